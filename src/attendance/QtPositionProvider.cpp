/*
 * Each call to current() creates its own source, requests a single update and suspends until the
 * first usable position or error. The handlers write into locals of the suspended coroutine, and
 * the latch, declared after them, is destroyed first and takes the connections with it.
 */
#include "QtPositionProvider.h"
#include "SignalLatch.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QVariantMap>
#include <memory>

QtPositionProvider::QtPositionProvider(std::optional<QString> nmeaFile) : m_nmeaFile(std::move(nmeaFile)) {}

QCoro::Task<PositionFix> QtPositionProvider::current()
{
    std::unique_ptr<QGeoPositionInfoSource> source;
    if (m_nmeaFile) {
        source.reset(QGeoPositionInfoSource::createSource(
            QStringLiteral("nmea"), QVariantMap{{QStringLiteral("nmea.source"), *m_nmeaFile}}, nullptr));
    } else {
        source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
    }
    if (!source)
        co_return PositionFix{QStringLiteral("layanan lokasi tidak tersedia")};
    source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);

    PositionFix fix{QStringLiteral("lokasi tidak didapat")};
    SignalLatch latch;
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, latch.context(),
                     [&](const QGeoPositionInfo &info) {
                         // An invalid position leaves the wait running. After a release the
                         // coroutine resumes only in a later event, so a further signal could
                         // otherwise overwrite the result.
                         if (!info.isValid() || latch.isReleased())
                             return;
                         // The empty error string marks success.
                         fix = PositionFix{QString(), info.coordinate().latitude(), info.coordinate().longitude()};
                         latch.release();
                     });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, latch.context(),
                     [&](QGeoPositionInfoSource::Error e) {
                         if (latch.isReleased())
                             return;
                         fix.error = e == QGeoPositionInfoSource::AccessError
                                         ? QStringLiteral("izin lokasi ditolak")
                                         : QStringLiteral("lokasi tidak didapat");
                         latch.release();
                     });
    // Requested only once both handlers are connected; 0 selects the source's own default timeout.
    source->requestUpdate(0);
    co_await latch.wait();
    co_return fix;
}
