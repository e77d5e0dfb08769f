// Server addresses from the login's server choice, and logo and avatar URLs on the API server.
#include "CloudServer.h"
#include "ServerAddresses.h"

#include <QtTest>

// The tables check pure text results, compared character by character, so a slash too many or a
// changed escape fails a row. The first table derives three addresses from one mode and host; the
// other two move a stored image address onto the API server, by rules that differ on purpose and
// should not be merged.
class TstServerAddresses : public QObject
{
    Q_OBJECT

private slots:
    void derivedAddresses_data();
    void derivedAddresses();
    void logoUrl_data();
    void logoUrl();
    void avatarUrl_data();
    void avatarUrl();
};

void TstServerAddresses::derivedAddresses_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("attendance");
    QTest::addColumn<QString>("staticBase");

    // The cloud addresses are taken from CloudServer and not written out, so the online rows check
    // that they are passed through unchanged whatever their values are.
    const QString cloudApi = CloudServer::apiBase();
    const QString cloudAtt = CloudServer::attendanceBase();
    const QString cloudStatic = CloudServer::staticBase();

    // The host is filled in to prove that it has no influence in online mode.
    QTest::newRow("online ignores host") << "online" << "192.168.1.10" << cloudApi << cloudAtt << cloudStatic;
    QTest::newRow("online with empty host") << "online" << "" << cloudApi << cloudAtt << cloudStatic;
    QTest::newRow("offline empty host") << "offline" << "" << "" << "" << "";
    // The host is trimmed before it is tested, so blanks alone count as empty.
    QTest::newRow("offline blank host") << "offline" << "   " << "" << "" << "";
    // A bare host gets the scheme and the fixed path added. The attendance API sits on port 8000
    // of the same host, without the "/velko/public" part.
    QTest::newRow("offline ip") << "offline" << "192.168.1.10"
                                << "http://192.168.1.10/velko/public/api/v1"
                                << "http://192.168.1.10:8000/api/v1"
                                << "http://192.168.1.10/velko/public";
    QTest::newRow("offline ip trimmed") << "offline" << "  192.168.1.10 \t"
                                        << "http://192.168.1.10/velko/public/api/v1"
                                        << "http://192.168.1.10:8000/api/v1"
                                        << "http://192.168.1.10/velko/public";
    QTest::newRow("offline ip with port") << "offline" << "192.168.1.10:8080"
                                          << "http://192.168.1.10:8080/velko/public/api/v1"
                                          << "http://192.168.1.10:8080:8000/api/v1"
                                          << "http://192.168.1.10:8080/velko/public";
    QTest::newRow("offline name") << "offline" << "kasir.local"
                                  << "http://kasir.local/velko/public/api/v1"
                                  << "http://kasir.local:8000/api/v1"
                                  << "http://kasir.local/velko/public";
    // A host that already has a scheme is taken as the complete API address, also for attendance,
    // with no path or port added. The static base is the same text with its API suffix cut off.
    QTest::newRow("https with api v1") << "offline" << "https://10.0.0.9/api/v1"
                                       << "https://10.0.0.9/api/v1" << "https://10.0.0.9/api/v1"
                                       << "https://10.0.0.9";
    // The surrounding blanks go first; otherwise neither the scheme at the start nor "/api/v2" at
    // the end would be recognised.
    QTest::newRow("http with api v2") << "offline" << " http://10.0.0.9:81/api/v2 "
                                      << "http://10.0.0.9:81/api/v2" << "http://10.0.0.9:81/api/v2"
                                      << "http://10.0.0.9:81";
    // There is no suffix to cut, so all three addresses are equal.
    QTest::newRow("http bare") << "offline" << "http://10.0.0.9"
                               << "http://10.0.0.9" << "http://10.0.0.9" << "http://10.0.0.9";
    // The suffix has to stand at the very end. The slash after "/api/v1" prevents the cut, and the
    // static base keeps the whole text.
    QTest::newRow("http trailing slash kept") << "offline" << "http://10.0.0.9/api/v1/"
                                              << "http://10.0.0.9/api/v1/" << "http://10.0.0.9/api/v1/"
                                              << "http://10.0.0.9/api/v1/";
    // The cut is made once and not repeated: of "/api/v1/api/v1" one "/api/v1" remains.
    QTest::newRow("only one api v1 cut") << "offline" << "http://h/api/v1/api/v1"
                                         << "http://h/api/v1/api/v1" << "http://h/api/v1/api/v1"
                                         << "http://h/api/v1";
    QTest::newRow("v1 then v2 cut") << "offline" << "http://h/api/v2/api/v1"
                                    << "http://h/api/v2/api/v1" << "http://h/api/v2/api/v1" << "http://h";
    QTest::newRow("white space before api v1") << "offline" << "http://h /api/v1"
                                               << "http://h /api/v1" << "http://h /api/v1" << "http://h";
    // Every mode but "online" is self-hosted, the empty text and other cases included.
    QTest::newRow("empty mode") << "" << "10.1.1.1"
                                << "http://10.1.1.1/velko/public/api/v1" << "http://10.1.1.1:8000/api/v1"
                                << "http://10.1.1.1/velko/public";
    // The mode is compared with its case, so "Online" does not select the cloud and the host is
    // used.
    QTest::newRow("Online capitalised") << "Online" << "10.1.1.1"
                                        << "http://10.1.1.1/velko/public/api/v1" << "http://10.1.1.1:8000/api/v1"
                                        << "http://10.1.1.1/velko/public";
}

void TstServerAddresses::derivedAddresses()
{
    QFETCH(QString, mode);
    QFETCH(QString, host);
    QFETCH(QString, api);
    QFETCH(QString, attendance);
    QFETCH(QString, staticBase);
    // The same pair goes through all three functions, since callers rely on the addresses
    // belonging to one server.
    QCOMPARE(serverApiUrl(mode, host), api);
    QCOMPARE(serverAttendanceApiUrl(mode, host), attendance);
    QCOMPARE(serverStaticBase(mode, host), staticBase);
}

void TstServerAddresses::logoUrl_data()
{
    QTest::addColumn<QString>("logo");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");

    const QString base = QStringLiteral("http://10.0.0.5/velko/public/api/v1");
    QTest::newRow("empty") << "" << base << "";
    // Everything before "uploads/" is dropped, the foreign host and the "/x" folder included, and
    // the rest is put on the base.
    QTest::newRow("absolute on another host") << "https://10.0.0.9/x/uploads/a.png" << base
                                              << "http://10.0.0.5/velko/public/uploads/a.png";
    // The closing slash hides the API suffix from the cut, so "/api/v1" stays in the result; the
    // slash itself is removed to avoid a double one.
    QTest::newRow("storage path, base with slash") << "/storage/uploads/logo.png"
                                                   << "http://10.0.0.5/velko/public/api/v1/"
                                                   << "http://10.0.0.5/velko/public/api/v1/uploads/logo.png";
    QTest::newRow("storage path") << "/storage/uploads/logo.png" << base
                                  << "http://10.0.0.5/velko/public/uploads/logo.png";
    // The cut is made at the first "uploads/", so the second one remains part of the path.
    // Searching from the end would lose "uploads/b/".
    QTest::newRow("uploads first occurrence") << "a/uploads/b/uploads/c.png" << base
                                              << "http://10.0.0.5/velko/public/uploads/b/uploads/c.png";
    // An address with "uploads/" is cut as text, which is why its query survives.
    QTest::newRow("uploads keeps query") << "/uploads/a.png?v=2" << base
                                         << "http://10.0.0.5/velko/public/uploads/a.png?v=2";
    QTest::newRow("api v2 base") << "uploads/a.png" << "https://cloud.example/api/v2"
                                 << "https://cloud.example/uploads/a.png";
    QTest::newRow("base without api") << "uploads/a.png" << "http://h/root/" << "http://h/root/uploads/a.png";
    // Without "uploads/" the whole path is kept, and its leading slash is dropped before joining.
    QTest::newRow("relative without uploads") << "/images/logo.png" << base
                                              << "http://10.0.0.5/velko/public/images/logo.png";
    QTest::newRow("plain file name") << "logo.png" << base << "http://10.0.0.5/velko/public/logo.png";
    // Here the address is parsed and its path alone is used: "/img/logo.png" stays, "?x=1" is
    // lost. This differs from the uploads case, where the query is kept.
    QTest::newRow("absolute without uploads drops host and query")
        << "https://cdn.example/img/logo.png?x=1" << base << "http://10.0.0.5/velko/public/img/logo.png";
    // A text starting with "//" is read as host plus path, so "h2" disappears as the host and
    // "/img/logo.png" is left.
    QTest::newRow("only one leading slash cut") << "//h2/img/logo.png" << base
                                                << "http://10.0.0.5/velko/public/img/logo.png";
    // The path must be taken in encoded form; a decoded one would put a raw blank into the result.
    QTest::newRow("encoded path stays encoded") << "http://x/img/my%20logo.png" << base
                                                << "http://10.0.0.5/velko/public/img/my%20logo.png";
    // The bracket is not closed, so QUrl cannot parse the text. The logo is then joined to the
    // base as if it were a relative name.
    QTest::newRow("unreadable url used as text") << "http://[::1/logo.png" << base
                                                 << "http://10.0.0.5/velko/public/http://[::1/logo.png";
}

void TstServerAddresses::logoUrl()
{
    QFETCH(QString, logo);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(getRealLogoUrl(logo, base), expected);
}

void TstServerAddresses::avatarUrl_data()
{
    // The avatar may be missing altogether, so the column holds an optional; none and an empty
    // text both give an empty result.
    QTest::addColumn<std::optional<QString>>("avatar");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");

    using Opt = std::optional<QString>;
    const QString base = QStringLiteral("http://10.0.0.5/velko/public/api/v1");
    QTest::newRow("none") << Opt() << base << "";
    QTest::newRow("empty") << Opt(QString()) << base << "";
    // An absolute avatar keeps its full path and query and goes to the root of the API host. The
    // "/velko/public" of the base is not added, unlike for a logo.
    QTest::newRow("absolute moved to api host")
        << Opt("https://cdn.example/storage/avatars/a.png?v=3") << base << "http://10.0.0.5/storage/avatars/a.png?v=3";
    // Scheme, host and port all come from the base: http on port 9000 turns into https on port
    // 8443.
    QTest::newRow("absolute takes base port")
        << Opt("http://old:9000/avatars/a.png") << "https://10.0.0.5:8443/velko/public/api/v1"
        << "https://10.0.0.5:8443/avatars/a.png";
    // The base has no port, so the old 9000 must be cleared and not carried over to the new host.
    QTest::newRow("absolute drops its own port") << Opt("http://old:9000/avatars/a.png") << base
                                                 << "http://10.0.0.5/avatars/a.png";
    // Decoding "%26" would turn it into "&" and split the value of n in two, so path and query are
    // copied as encoded.
    QTest::newRow("absolute keeps encoding") << Opt("http://old/avatars/a%20b.png?n=a%26b") << base
                                             << "http://10.0.0.5/avatars/a%20b.png?n=a%26b";
    QTest::newRow("absolute drops fragment and user") << Opt("http://u:p@old/a.png#top") << base
                                                      << "http://10.0.0.5/a.png";
    QTest::newRow("unreadable avatar unchanged") << Opt("http://[::1/a.png") << base << "http://[::1/a.png";
    // When the base cannot be parsed there is no host to move to, and the avatar is returned as it
    // came. An empty base is handled the same way.
    QTest::newRow("unreadable base keeps avatar") << Opt("http://old/a.png") << "http://[::1/api/v1"
                                                  << "http://old/a.png";
    QTest::newRow("empty base keeps avatar") << Opt("http://old/a.png") << "" << "http://old/a.png";
    QTest::newRow("relative, base api v1") << Opt("/storage/avatars/a.png") << base
                                           << "http://10.0.0.5/velko/public/storage/avatars/a.png";
    // The joining slash is added when the avatar has none, so both spellings lead to the same form
    // of address.
    QTest::newRow("relative without slash") << Opt("storage/a.png") << base
                                            << "http://10.0.0.5/velko/public/storage/a.png";
    QTest::newRow("relative, base api v2") << Opt("a.png") << "https://cloud.example/api/v2"
                                           << "https://cloud.example/a.png";
    QTest::newRow("relative, base without api") << Opt("/a.png") << "http://h/root" << "http://h/root/a.png";
    // Unlike the logo rule, a trailing "/" of the base is kept.
    QTest::newRow("relative, base with slash") << Opt("/a.png") << "http://h/api/v1/" << "http://h/api/v1//a.png";
    // One slash is cut and one is added for the join, so the double slash stays. Relative avatars
    // are joined as text, and "//" is not read as a host as it is for logos.
    QTest::newRow("only one leading slash cut") << Opt("//a.png") << base << "http://10.0.0.5/velko/public//a.png";
    QTest::newRow("scheme test is exact") << Opt("HTTP://old/a.png") << "http://h/api/v1"
                                          << "http://h/HTTP://old/a.png";
}

void TstServerAddresses::avatarUrl()
{
    QFETCH(std::optional<QString>, avatar);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    // The optional is passed on as fetched, so the function itself has to handle the missing
    // avatar.
    QCOMPARE(getRealAvatarUrl(avatar, base), expected);
}

QTEST_GUILESS_MAIN(TstServerAddresses)
#include "tst_serveraddresses.moc"
