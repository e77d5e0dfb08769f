// 500 writes of 100 KB values (cached pictures) into the settings store, side by side with the
// same writes through QSettings in an INI file. Prints both figures.
#include "LocalStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int writes = 500;
    const QString value(100 * 1024, u'A');
    QTemporaryDir dir;

    QElapsedTimer t;
    {
        LocalStore store(dir.filePath(QStringLiteral("bench.db")));
        t.start();
        for (int i = 0; i < writes; ++i)
            store.setString(QStringLiteral("product_image_base64_%1").arg(i), value + QString::number(i));
    }
    const qint64 storeMs = t.elapsed();

    {
        QSettings ini(dir.filePath(QStringLiteral("bench.ini")), QSettings::IniFormat);
        t.start();
        for (int i = 0; i < writes; ++i) {
            ini.setValue(QStringLiteral("product_image_base64_%1").arg(i), value + QString::number(i));
            ini.sync(); // every write durable, as the store's are
        }
    }
    const qint64 iniMs = t.elapsed();

    std::printf("%d writes of 100 KB\n", writes);
    std::printf("LocalStore (SQLite, WAL): %lld ms (%.2f ms per write)\n", storeMs, double(storeMs) / writes);
    std::printf("QSettings (INI, synced):  %lld ms (%.2f ms per write)\n", iniMs, double(iniMs) / writes);
    return 0;
}
