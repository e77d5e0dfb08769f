/*
 * An HTTP server for tests that imitates the business API, its static files and a site on a second
 * port. handleRequest records a request, applies the trouble planned for its route, consults the
 * idempotency memory and has dispatch run the matching handler; answer and write send the result.
 * Planned trouble is a count per method and exact path that runs out by use. Demo data is
 * registered through the same on() and onStatic() calls a test uses, so a test can replace single
 * answers. reset() clears handlers, plans and records but leaves the listening sockets open.
 */
#include "FakeBusinessServer.h"
#include "FakeDemoKasbon.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QLocale>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <limits>

QByteArray fakeDemoAvatarPng(); // FakeDemoData.cpp
void loadDemoPos(FakeBusinessServer &server, const QJsonObject &data); // FakeDemoPos.cpp
void loadDemoOwnerRoutes(FakeBusinessServer &server); // FakeDemoOwner.cpp

namespace {

const QString kApiPrefix = QStringLiteral("/velko/public/api/v1");
// The API prefix begins with this one, so record() has to test the API prefix first.
const QString kStaticPrefix = QStringLiteral("/velko/public");
// Marks a recorded path as a static file, which keeps it apart from an API route with the same
// path.
const QString kStaticTag = QStringLiteral("static:");

QByteArray toJsonBytes(const QJsonValue &v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    // Scalars: QJsonDocument only holds containers, so write a one-element array and unwrap it.
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    // Takes off the two brackets: [true] becomes true.
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    // A method without a name here can still be recorded, but it matches a route only if one was
    // registered as UNKNOWN.
    default: return "UNKNOWN";
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 419: return "Page Expired";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    // Handlers may answer with any number; the phrase is just text, and a client goes by the code.
    default: return "Status";
    }
}

// Form-style decoding as the business server does it: "+" is a space, then %XX.
QString decodeQueryPart(QByteArray part)
{
    // The plus signs are replaced before the percent decoding, so an encoded plus survives:
    // "a%2Bb+c" becomes "a+b c".
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

// "attendance/today" and "/attendance/today" name the same route.
QString normalisedPath(const QString &path)
{
    // A tagged path is left alone, since a slash before the tag would make it differ from the
    // recorded form.
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(kStaticTag))
        return path;
    return QLatin1Char('/') + path;
}

FakeResponse notFound()
{
    return FakeResponse::fail(404, QStringLiteral("Not found"));
}

// Key of the planned trouble and of the handled counts: "post" and "login" give "POST /login". A
// trailing * has no special meaning here, so those settings need the exact path of the request.
QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method.toUpper()) + u' ' + normalisedPath(path);
}

// The parameter `name` of a header value such as `form-data; name="a"; filename="b.jpg"`.
QString headerParam(const QByteArray &value, const QByteArray &name)
{
    for (QByteArray piece : value.split(';')) {
        piece = piece.trimmed();
        // Comparing from the start of the piece keeps `name` from matching inside `filename`.
        if (!piece.startsWith(name + '='))
            continue;
        QByteArray v = piece.mid(name.size() + 1);
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return QString::fromUtf8(v);
    }
    return {};
}

// Cuts a multipart body at its boundary lines and keeps each part's name, file name, type and
// bytes. Any other content type, or one without a boundary, gives an empty list, and a body that
// breaks off gives the parts completed before the break.
QList<RecordedPart> multipartParts(const QByteArray &contentType, const QByteArray &body)
{
    QList<RecordedPart> parts;
    if (!contentType.toLower().startsWith("multipart/form-data"))
        return parts;
    // The boundary is taken from the header as sent, because its case matters; only the test of
    // the type above ignores case.
    const QByteArray boundary = "--" + headerParam(contentType, "boundary").toLatin1();
    if (boundary.size() <= 2)
        return parts;
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
        const qsizetype start = at + boundary.size();
        // Two dashes straight after the boundary mark the end of the whole body.
        if (body.mid(start, 2) == "--")
            break;
        // The search includes the line break before the boundary, so that break does not end up in
        // the part's bytes.
        const qsizetype next = body.indexOf("\r\n" + boundary, start);
        if (next < 0)
            break;
        const QByteArray chunk = body.mid(start + 2, next - start - 2); // after the CRLF
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        RecordedPart part;
        // Splitting at "\n" leaves a "\r" on each line, which trimming removes. A part without a
        // blank line has no headers to read and gets empty bytes.
        for (const QByteArray &line : chunk.left(split < 0 ? 0 : split).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray key = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                part.name = headerParam(value, "name");
                part.filename = headerParam(value, "filename");
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        part.bytes = split < 0 ? QByteArray() : chunk.mid(split + 4);
        parts.append(part);
        // Steps over the line break, so `at` again points at the dashes of a boundary as it did on
        // the first round.
        at = next + 2;
    }
    return parts;
}

FakeResponse unauthenticated()
{
    return FakeResponse::fail(401, QStringLiteral("Sesi tidak valid atau telah berakhir. Silakan login kembali."));
}

} // namespace

// ---- FakeResponse -------------------------------------------------------------------------

FakeResponse FakeResponse::json(int status, const QJsonValue &body)
{
    FakeResponse r;
    r.status = status;
    r.body = toJsonBytes(body);
    return r;
}

FakeResponse FakeResponse::ok(const QJsonValue &data, const QString &message)
{
    QJsonObject o{{QStringLiteral("status"), true}, {QStringLiteral("message"), message}};
    // Inserting Undefined would drop the key; an absent value is sent as null.
    o.insert(QStringLiteral("data"), data.isUndefined() ? QJsonValue() : data);
    return json(200, o);
}

FakeResponse FakeResponse::fail(int status, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("status"), false}, {QStringLiteral("message"), message}});
}

FakeResponse FakeResponse::html(int status, const QByteArray &html)
{
    return bytes(status, html, "text/html; charset=UTF-8");
}

FakeResponse FakeResponse::empty(int status)
{
    // With an empty content type, write() leaves that header out.
    return bytes(status, {}, {});
}

FakeResponse FakeResponse::bytes(int status, const QByteArray &body, const QByteArray &contentType)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

FakeResponse FakeResponse::dropped()
{
    // The mark is acted on in write(), which aborts the connection without sending a status line.
    FakeResponse r;
    r.drop = true;
    return r;
}

FakeResponse FakeResponse::hanging()
{
    // The mark is acted on in answer(), which returns without writing.
    FakeResponse r;
    r.hang = true;
    return r;
}

FakeResponse FakeResponse::delayed(int ms) const
{
    // Works on a copy, so a response held by a route keeps its own timing.
    FakeResponse r = *this;
    r.delayMs = ms;
    return r;
}

FakeResponse FakeResponse::cutOff() const
{
    FakeResponse r = *this;
    r.cut = true;
    return r;
}

// ---- RecordedRequest ----------------------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // record() stores header names in lower case, so the lookup ignores the case the caller uses.
    return headers.value(name.toLower());
}

// The pointer leads into this request's own list, so it must not outlive the request or a change
// to its parts; null when no part has the name.
const RecordedPart *RecordedRequest::part(const QString &name) const
{
    for (const RecordedPart &p : parts) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// The first value wins when a key is repeated. A missing key and a key without a value both give
// an empty string.
QString RecordedRequest::queryValue(const QString &key) const
{
    for (const auto &[k, v] : query) {
        if (k == key)
            return v;
    }
    return {};
}

// ---- FakeBusinessServer -------------------------------------------------------------------

FakeBusinessServer::FakeBusinessServer(QObject *parent) : QAbstractHttpServer(parent)
{
    // Lets requestRecorded carry its argument through queued connections and signal spies.
    qRegisterMetaType<RecordedRequest>();
}

FakeBusinessServer::~FakeBusinessServer() = default;

bool FakeBusinessServer::start(const QHostAddress &address, quint16 port)
{
    if (m_tcp) {
        qWarning("FakeBusinessServer: already listening on port %u", unsigned(m_tcp->serverPort()));
        return false;
    }
    // Listening comes before bind(), which expects a server that already listens; one that fails
    // to listen is deleted and m_tcp stays null.
    auto *tcp = new QTcpServer(this);
    if (!tcp->listen(address, port)) {
        qWarning("FakeBusinessServer: cannot listen: %s", qPrintable(tcp->errorString()));
        delete tcp;
        return false;
    }
    bind(tcp);
    m_tcp = tcp;
    return true;
}

bool FakeBusinessServer::start()
{
    // 250 * 250 * 254 addresses: a few tries find one whose port 8080 is free.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const quint32 r = QRandomGenerator::global()->bounded(250u * 250u * 254u);
        // Splits r into three octets, each raised by one, so none becomes 0 or 255: r = 63754
        // gives 127.2.2.1. Different values of r give different addresses.
        const QHostAddress address(QStringLiteral("127.%1.%2.%3")
                                       .arg(r / (250u * 254u) + 1)
                                       .arg(r / 254u % 250u + 1)
                                       .arg(r % 254u + 1));
        auto *site = new QTcpServer(this);
        auto *api = new QTcpServer(this);
        // The site needs its fixed port and is tried first, as that is the one likely to be taken;
        // the API then accepts any free port on the same address.
        if (site->listen(address, kSitePort) && api->listen(address, 0)) {
            bind(api);
            bind(site);
            m_tcp = api;
            m_siteTcp = site;
            return true;
        }
        // Both go, since one of them may already hold its port on the rejected address.
        delete api;
        delete site;
    }
    qWarning("FakeBusinessServer: no loopback address with port %u free: listening on 127.0.0.1 without the site",
             unsigned(kSitePort));
    // In this case m_siteTcp stays null, and hasSite() tells a test so.
    return start(QHostAddress::LocalHost);
}

// Adds the site to a server started at a given address. It needs the API listening already,
// because it shares its address, and refuses a second site.
bool FakeBusinessServer::serveSite(quint16 sitePort)
{
    if (!m_tcp || m_siteTcp)
        return false;
    auto *site = new QTcpServer(this);
    if (!site->listen(m_tcp->serverAddress(), sitePort)) {
        delete site;
        return false;
    }
    bind(site);
    m_siteTcp = site;
    return true;
}

quint16 FakeBusinessServer::port() const
{
    return m_tcp ? m_tcp->serverPort() : 0;
}

namespace {
QString hostText(const QTcpServer *tcp)
{
    const QHostAddress addr = tcp ? tcp->serverAddress() : QHostAddress(QHostAddress::LocalHost);
    QString h = addr.toString();
    if (addr.protocol() == QAbstractSocket::IPv6Protocol)
        h = QLatin1Char('[') + h + QLatin1Char(']');
    return h + QLatin1Char(':') + QString::number(tcp ? tcp->serverPort() : 0);
}
} // namespace

QString FakeBusinessServer::host() const
{
    return hostText(m_tcp);
}

bool FakeBusinessServer::hasSite() const
{
    return !m_siteTcp.isNull();
}

QString FakeBusinessServer::siteHost() const
{
    return hostText(m_siteTcp);
}

QString FakeBusinessServer::apiBase() const
{
    return QStringLiteral("http://") + host() + kApiPrefix;
}

QString FakeBusinessServer::staticBase() const
{
    return QStringLiteral("http://") + host() + kStaticPrefix;
}

// The response is copied into a handler that gives it for each matching request.
void FakeBusinessServer::on(const QByteArray &method, const QString &apiPath, FakeResponse response)
{
    on(method, apiPath, FakeHandler([response](const RecordedRequest &) { return response; }));
}

void FakeBusinessServer::on(const QByteArray &method, const QString &apiPath, FakeHandler handler)
{
    const QString p = normalisedPath(apiPath);
    Route route;
    route.method = method.toUpper();
    route.prefix = p.endsWith(QLatin1Char('*'));
    route.path = route.prefix ? p.chopped(1) : p;
    route.handler = std::move(handler);
    // Registering the same method and path again replaces the earlier handler. An exact route and
    // a prefix route with the same text are different and can stand side by side.
    m_routes.removeIf([&](const Route &r) {
        return r.method == route.method && r.prefix == route.prefix && r.path == route.path;
    });
    m_routes.append(std::move(route));
}

// The path must be written as it was registered, with the * if it had one. Requests then fall to
// another matching prefix route, or get 404.
void FakeBusinessServer::off(const QByteArray &method, const QString &apiPath)
{
    const QString p = normalisedPath(apiPath);
    const bool prefix = p.endsWith(QLatin1Char('*'));
    const QString path = prefix ? p.chopped(1) : p;
    m_routes.removeIf([&](const Route &r) { return r.method == method.toUpper() && r.prefix == prefix && r.path == path; });
}

void FakeBusinessServer::onStatic(const QString &path, FakeResponse response)
{
    onStatic(path, [response](const RecordedRequest &) { return response; });
}

void FakeBusinessServer::onStatic(const QString &path, FakeHandler handler)
{
    // Static files are found by path alone, so the handler answers whatever the method.
    m_static.insert(normalisedPath(path), std::move(handler));
}

void FakeBusinessServer::onSite(const QString &path, FakeHandler handler)
{
    // The key is the whole path, used for requests outside the API and static prefixes. The port a
    // request came in on plays no part in the choice.
    m_site.insert(normalisedPath(path), std::move(handler));
}

// The handler runs at once and just its answer is late, so the server's state changes well before
// the client hears of it.
void FakeBusinessServer::answerLateAfterWork(const QByteArray &method, const QString &apiPath, int delayMs, int times)
{
    m_lateAfterWork.insert(routeKey(method, apiPath), {delayMs, times});
}

// Here the handler itself waits for the delay, so until then the server's state is as if the
// request had not come.
void FakeBusinessServer::holdThenWork(const QByteArray &method, const QString &apiPath, int delayMs, int times)
{
    m_holdThenWork.insert(routeKey(method, apiPath), {delayMs, times});
}

// Like a hold with a delay, except that the test decides when the work is done, by calling
// releaseHeld().
void FakeBusinessServer::holdUntilReleased(const QByteArray &method, const QString &apiPath, int times)
{
    m_holdUntilReleased.insert(routeKey(method, apiPath), times);
}

int FakeBusinessServer::releaseHeld()
{
    // The list is emptied before any handler runs, so a request held in the meantime joins a fresh
    // list and waits for the next release.
    const auto held = std::exchange(m_held, {});
    for (const auto &[socket, rec] : held) {
        const FakeResponse response = dispatch(rec);
        ++m_handled[routeKey(rec.method, rec.path)];
        // The work is done and counted even when the client has left in the meantime; just the
        // answer is then skipped. The returned number includes such requests.
        if (socket)
            write(socket, rec, response);
    }
    return int(held.size());
}

// The handler never runs for these requests, unlike dropAnswersAfterWork, where the work is done
// and the answer lost.
void FakeBusinessServer::hangBeforeWork(const QByteArray &method, const QString &apiPath, int times)
{
    m_hangBeforeWork.insert(routeKey(method, apiPath), times);
}

void FakeBusinessServer::dropAnswersAfterWork(const QByteArray &method, const QString &apiPath, int times)
{
    m_dropAfterWork.insert(routeKey(method, apiPath), times);
}

// Counts the runs of a handler, not arrivals: a request left hanging or answered from the
// idempotency memory doesn't raise it, while a twin or workNow() does.
int FakeBusinessServer::handled(const QByteArray &method, const QString &path) const
{
    return m_handled.value(routeKey(method, path));
}

QDateTime FakeBusinessServer::clockNow() const
{
    return QDateTime::currentDateTime().addSecs(m_clockOffsetSecs);
}

QString FakeBusinessServer::stampNow() const
{
    // The ISO form takes precedence over a record zone. The literal zeros stretch the milliseconds
    // to six digits, as in "05.678000Z".
    if (m_isoUtcTimes)
        return clockNow().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
    // The zone is an offset in seconds from UTC: with 25200, 03:00 UTC is written as 10:00,
    // whatever the machine's own zone.
    if (m_recordZone)
        return clockNow().toUTC().addSecs(*m_recordZone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return clockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void FakeBusinessServer::cutAnswersAfterWork(const QByteArray &method, const QString &apiPath, int times)
{
    m_cutAfterWork.insert(routeKey(method, apiPath), times);
}

// Takes effect after the handler has run, so the client sees an error for work that was in fact
// done.
void FakeBusinessServer::failAnswersAfterWork(const QByteArray &method, const QString &apiPath, int status, int times)
{
    m_failAfterWork.insert(routeKey(method, apiPath), {status, times});
}

// Copies the first cashier's entry, so the password and assignments are the same and only the
// identity differs. Call it after loadDemoData(), which empties the user list.
void FakeBusinessServer::addSecondCashier()
{
    QJsonObject entry = demoData().value(QLatin1String("users")).toArray().at(1).toObject();
    QJsonObject user = entry.value(QLatin1String("user")).toObject();
    user.insert(QStringLiteral("id"), 4);
    user.insert(QStringLiteral("name"), QStringLiteral("Rina"));
    user.insert(QStringLiteral("username"), QStringLiteral("kasir2"));
    user.insert(QStringLiteral("email"), QStringLiteral("kasir2@velko.test"));
    entry.insert(QStringLiteral("user"), user);
    m_demoUsers.append(entry);
}

void FakeBusinessServer::reset()
{
    m_cutAfterWork.clear();
    m_twinDuringWork.clear();
    m_failAfterWork.clear();
    m_dateSkewSecs = 0;
    m_blankVariants = false;
    m_fieldForms = 0;
    m_shiftWithoutOrders = false;
    m_listPageSize = 0;
    m_clockOffsetSecs = 0;
    m_isoUtcTimes = false;
    m_recordZone.reset();
    m_routes.clear();
    m_static.clear();
    m_site.clear();
    m_idempotent.clear();
    m_dropAfterWork.clear();
    m_hangBeforeWork.clear();
    m_holdUntilReleased.clear();
    // Held requests are forgotten without an answer.
    m_held.clear();
    m_holdThenWork.clear();
    m_lateAfterWork.clear();
    // Remembering keys is the normal state, so this switch goes back to true where the others go
    // to false.
    m_keyMemory = true;
    m_handled.clear();
    m_requests.clear();
    m_demoUsers.clear();
    m_tokens.clear();
    m_orders = QJsonArray();
    m_demoShifts = {};
}

QList<RecordedRequest> FakeBusinessServer::requests() const
{
    return m_requests;
}

// Matches the recorded path exactly, without the API prefix; a static file is asked for with its
// "static:" tag.
QList<RecordedRequest> FakeBusinessServer::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> out;
    const QByteArray m = method.toUpper();
    const QString p = normalisedPath(path);
    for (const RecordedRequest &r : m_requests) {
        if (r.method == m && r.path == p)
            out.append(r);
    }
    return out;
}

// Counts arrivals, including requests that were hung, held or answered from memory; handled()
// counts the work done.
int FakeBusinessServer::count(const QByteArray &method, const QString &path) const
{
    return int(requests(method, path).size());
}

void FakeBusinessServer::clearRequests()
{
    // The handled counts and the idempotency memory stay, so a later repeat of a key is still
    // recognised.
    m_requests.clear();
}

RecordedRequest FakeBusinessServer::record(const QHttpServerRequest &request) const
{
    RecordedRequest r;
    r.method = methodName(request.method());
    const QUrl url = request.url();
    // Kept beside the shortened path because dispatch() needs the original prefix to tell an API
    // request from a site request.
    r.fullPath = url.path(QUrl::FullyEncoded);

    // %2F stays encoded so an id holding "/" is told apart from two path segments.
    const QString path = url.path(QUrl::PrettyDecoded);
    // "/velko/public/api/v1/login" becomes "/login", and "/velko/public/uploads/logo.png" becomes
    // "static:/uploads/logo.png". Requiring the slash keeps a longer name such as "v10" from
    // passing as the API.
    if (path == kApiPrefix)
        r.path = QStringLiteral("/");
    else if (path.startsWith(kApiPrefix + QLatin1Char('/')))
        r.path = path.mid(kApiPrefix.size());
    else if (path.startsWith(kStaticPrefix + QLatin1Char('/')))
        r.path = kStaticTag + path.mid(kStaticPrefix.size());
    else
        r.path = path;

    // The query is split while still encoded, so an encoded "&" or "=" inside a value doesn't cut
    // it apart.
    const QByteArray rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray &part : rawQuery.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            r.query.append({decodeQueryPart(part), QString()});
        else
            r.query.append({decodeQueryPart(part.left(eq)), decodeQueryPart(part.mid(eq + 1))});
    }

    for (const auto &[name, value] : request.headers()) {
        const QByteArray key = name.toLower();
        // Repeated headers are joined with a comma, as HTTP allows, so each name has one entry.
        if (r.headers.contains(key))
            r.headers[key] += ", " + value;
        else
            r.headers.insert(key, value);
    }

    r.body = request.body();
    r.parts = multipartParts(r.header("content-type"), r.body);
    // Undefined stays for an empty body or one that isn't a JSON object or array, which lets a
    // handler tell that from an empty object.
    r.json = QJsonValue(QJsonValue::Undefined);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &err);
    if (err.error == QJsonParseError::NoError && doc.isObject())
        r.json = doc.object();
    else if (err.error == QJsonParseError::NoError && doc.isArray())
        r.json = doc.array();
    return r;
}

// Runs the handler for a request and returns its answer without recording, counting or remembering
// anything; the callers do that.
FakeResponse FakeBusinessServer::dispatch(const RecordedRequest &req) const
{
    if (req.path.startsWith(kStaticTag)) {
        const auto it = m_static.constFind(req.path.mid(kStaticTag.size()));
        return it != m_static.cend() ? (*it)(req) : notFound();
    }
    // Only requests under the API base reach the routes: a client using a wrong base must see 404.
    if (!req.fullPath.startsWith(kApiPrefix)) {
        const auto it = m_site.constFind(req.path);
        return it != m_site.cend() ? (*it)(req) : notFound();
    }

    FakeHandler handler;
    qsizetype bestPrefix = -1;
    for (const Route &r : m_routes) {
        if (r.method != req.method)
            continue;
        if (!r.prefix && r.path == req.path) {
            handler = r.handler;
            bestPrefix = std::numeric_limits<qsizetype>::max();
            break;
        }
        if (r.prefix && req.path.startsWith(r.path) && r.path.size() > bestPrefix) {
            handler = r.handler;
            bestPrefix = r.path.size();
        }
    }
    // The handler is a copy, so it may add or replace routes while it runs.
    return handler ? handler(req) : notFound();
}

bool FakeBusinessServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const RecordedRequest rec = record(request);
    // Recorded before any planned trouble, so requests that are hung or held show up in requests()
    // too.
    m_requests.append(rec);
    emit requestRecorded(rec);

    const QString route = routeKey(rec.method, rec.path);
    // Does the same work once beforehand and discards the result, so the real request meets the
    // state its twin left. The twin's answer is not stored under the idempotency key.
    if (const auto twin = m_twinDuringWork.find(route); twin != m_twinDuringWork.end() && *twin > 0) {
        --*twin;
        dispatch(rec);
        ++m_handled[route];
    }
    if (const auto hang = m_hangBeforeWork.find(route); hang != m_hangBeforeWork.end() && *hang > 0) {
        --*hang;
        answer(socket, rec, FakeResponse::hanging());
        return true;
    }
    if (const auto hold = m_holdUntilReleased.find(route); hold != m_holdUntilReleased.end() && *hold > 0) {
        --*hold;
        // The guarded pointer turns null if the client disconnects before releaseHeld() is called.
        m_held.append({QPointer<QTcpSocket>(socket), rec});
        return true;
    }
    if (const auto hold = m_holdThenWork.find(route); hold != m_holdThenWork.end() && hold->second > 0) {
        --hold->second;
        QTimer::singleShot(hold->first, this, [this, s = QPointer<QTcpSocket>(socket), rec, route] {
            const QByteArray key = rec.header("idempotency-key");
            const QString keyed = route + u' ' + QString::fromLatin1(key.toHex());
            // The memory is looked up when the timer fires, not on arrival. If a retry with the
            // same key was served during the delay, this request gets that stored answer and the
            // work is not done twice.
            const FakeResponse response = key.isEmpty() || !m_keyMemory || !m_idempotent.contains(keyed)
                                              ? dispatch(rec)
                                              : m_idempotent.value(keyed);
            if (!m_idempotent.contains(keyed)) {
                ++m_handled[route];
                if (!key.isEmpty() && m_keyMemory && response.status < 500)
                    m_idempotent.insert(keyed, response);
            }
            if (s)
                write(s, rec, response);
        });
        return true;
    }
    const QByteArray key = rec.header("idempotency-key");
    // The route is part of the key, so the same idempotency key on another route is a separate
    // write.
    const QString keyed = route + u' ' + QString::fromLatin1(key.toHex());
    if (!key.isEmpty() && m_keyMemory) {
        const auto seen = m_idempotent.constFind(keyed);
        // A repeated key gets the first answer without running the handler, and uses up none of
        // the planned trouble below. A sale whose answer was dropped and is sent again thus counts
        // once in handled().
        if (seen != m_idempotent.cend()) {
            answer(socket, rec, *seen);
            return true;
        }
    }
    const FakeResponse response = dispatch(rec);
    ++m_handled[route];
    // A failure that asks for a retry (5xx, 408, 429) is not the write's answer: it is not kept.
    const bool retryable = response.status >= 500 || response.status == 408 || response.status == 429;
    // Stored before the answer is dropped, cut or replaced below, so a retry receives the
    // handler's real answer.
    if (!key.isEmpty() && m_keyMemory && !response.hang && !response.drop && !retryable)
        m_idempotent.insert(keyed, response);
    // At most one of these applies to a request, in the order drop, cut, fail, late; the counts of
    // those not reached stay for later requests.
    if (const auto drop = m_dropAfterWork.find(route); drop != m_dropAfterWork.end() && *drop > 0) {
        --*drop;
        answer(socket, rec, FakeResponse::dropped());
        return true;
    }
    if (const auto cut = m_cutAfterWork.find(route); cut != m_cutAfterWork.end() && *cut > 0) {
        --*cut;
        answer(socket, rec, response.cutOff());
        return true;
    }
    if (const auto fail = m_failAfterWork.find(route); fail != m_failAfterWork.end() && fail->second > 0) {
        --fail->second;
        const int status = fail->first;
        // 500 comes as a JSON failure like the API's own; other codes come as an HTML page, so the
        // client also meets a body it can't parse as JSON.
        answer(socket, rec, status == 500 ? FakeResponse::fail(500, QStringLiteral("Server Error"))
                                          : FakeResponse::html(status, "<html><body>Bad Gateway</body></html>"));
        return true;
    }
    if (const auto late = m_lateAfterWork.find(route); late != m_lateAfterWork.end() && late->second > 0) {
        --late->second;
        answer(socket, rec, response.delayed(late->first));
        return true;
    }
    answer(socket, rec, response);
    return true;
}

void FakeBusinessServer::twinDuringWork(const QByteArray &method, const QString &apiPath, int times)
{
    m_twinDuringWork.insert(routeKey(method, apiPath), times);
}

// Runs the latest matching request again as separate work, past the idempotency memory and any
// planned trouble. Returns the status, or 0 when no such request was recorded.
int FakeBusinessServer::repeatAsAnotherParty(const QByteArray &method, const QString &apiPath)
{
    const QList<RecordedRequest> sent = requests(method, apiPath);
    return sent.isEmpty() ? 0 : workNow(sent.last());
}

// Goes straight to the handler, so the run shows in handled() but not in requests().
int FakeBusinessServer::workNow(const RecordedRequest &req)
{
    const FakeResponse response = dispatch(req);
    ++m_handled[routeKey(req.method, req.path)];
    return response.status;
}

void FakeBusinessServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // handleRequest takes everything; kept for completeness.
    answer(socket, record(request), notFound());
}

// Decides when a response goes out; write() decides what is sent.
void FakeBusinessServer::answer(QTcpSocket *socket, const RecordedRequest &req, const FakeResponse &response)
{
    if (response.hang)
        return; // the socket stays open until the client gives up or the server goes away
    if (response.delayMs > 0) {
        // The socket is deleted by the HTTP server when the client disconnects first.
        QTimer::singleShot(response.delayMs, this, [this, s = QPointer<QTcpSocket>(socket), req, response] {
            if (s)
                write(s, req, response);
        });
        return;
    }
    write(socket, req, response);
}

void FakeBusinessServer::write(QTcpSocket *socket, const RecordedRequest &req, const FakeResponse &response)
{
    if (response.drop) {
        socket->abort();
        // Status 0 in this signal means that no complete answer was sent.
        emit requestServed(req.method, req.path, 0);
        return;
    }
    const bool close = req.header("connection").toLower().contains("close");
    // A header set by the handler takes the place of the generated one, so it isn't sent twice;
    // names are compared without regard to case.
    const auto given = [&response](const QByteArray &name) {
        return std::any_of(response.headers.cbegin(), response.headers.cend(),
                           [&name](const auto &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    };
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty() && !given("Content-Type"))
        out += "Content-Type: " + response.contentType + "\r\n";
    // The full length is announced even when the body will be cut: a body of 100 bytes promises
    // 100 and sends 50, which is how the client notices the loss.
    if (!given("Content-Length"))
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Follows the server's shifted clock, and m_dateSkewSecs moves this header alone, apart from
    // the times in the records. The C locale keeps the day and month names English on any machine.
    if (!given("Date"))
        out += "Date: " + QLocale::c().toString(clockNow().addSecs(m_dateSkewSecs).toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " GMT\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "\r\n";
    if (response.cut) {
        // Half the body, then the connection goes: the client learns the status, not the answer.
        out += response.body.left(response.body.size() / 2);
        socket->write(out);
        socket->flush();
        socket->disconnectFromHost();
        emit requestServed(req.method, req.path, 0);
        return;
    }
    // HEAD gets the same headers, length included, but no body.
    if (req.method != "HEAD")
        out += response.body;
    socket->write(out);
    // disconnectFromHost() lets pending bytes go out first, where abort() would discard them.
    if (close)
        socket->disconnectFromHost();
    emit requestServed(req.method, req.path, response.status);
}

// ---- demo data ----------------------------------------------------------------------------

void FakeBusinessServer::loadDemoData()
{
    const QJsonObject data = demoData();
    // Tokens point at users by position, so both lists are emptied together and logins from before
    // a reload stop working.
    m_demoUsers.clear();
    m_tokens.clear();
    for (const QJsonValue &u : data.value(QLatin1String("users")).toArray())
        m_demoUsers.append(u.toObject());

    on("POST", QStringLiteral("/login"), [this](const RecordedRequest &r) { return demoLogin(r); });
    on("GET", QStringLiteral("/users/get-profile"), [this](const RecordedRequest &r) { return demoProfile(r); });

    // Wraps a fixed response in a check of the token at the time of each request, so a login made
    // later is honoured.
    const auto signedIn = [this](FakeResponse response) {
        return FakeHandler([this, response](const RecordedRequest &r) {
            return demoUserFor(r) ? response : unauthenticated();
        });
    };
    on("GET", QStringLiteral("/products"),
       signedIn(FakeResponse::ok(QJsonObject{{QStringLiteral("products"), data.value(QLatin1String("products"))}})));
    on("GET", QStringLiteral("/shifts/active"),
       signedIn(FakeResponse::ok(QJsonObject{{QStringLiteral("has_active_shift"), false},
                                             {QStringLiteral("shift"), QJsonValue()}})));
    on("GET", QStringLiteral("/orders/summary"), signedIn(FakeResponse::ok(data.value(QLatin1String("today_summary")))));

    loadDemoAttendance();

    onStatic(QStringLiteral("/uploads/logo.png"), FakeResponse::bytes(200, demoLogoPng(), "image/png"));
    onStatic(QStringLiteral("/uploads/avatars/1.png"), FakeResponse::bytes(200, fakeDemoAvatarPng(), "image/png"));
    // A later on() for the same method and path replaces an earlier one, so the order of these
    // loaders decides which handler stays.
    loadDemoPos(*this, data);
    loadDemoOwnerRoutes(*this);
    loadDemoHub();
    FakeKasbonLedger::install(*this, FakeKasbonLedger::demoDebts());
    loadDemoOrders(data.value(QLatin1String("today_summary")).toObject());
    loadDemoTables(data);
    loadDemoHistory();
    loadDemoPins();
}

FakeResponse FakeBusinessServer::demoLogin(const RecordedRequest &req)
{
    const QJsonObject body = req.json.toObject();
    const QJsonValue email = body.value(QLatin1String("email"));
    const QJsonValue password = body.value(QLatin1String("password"));
    // Missing or non-text fields give 422, which sets a malformed login apart from wrong
    // credentials, answered with 401 below.
    if (!req.json.isObject() || !email.isString() || !password.isString())
        return FakeResponse::fail(422, QStringLiteral("Email dan kata sandi wajib diisi"));

    for (qsizetype i = 0; i < m_demoUsers.size(); ++i) {
        const QJsonObject &entry = m_demoUsers.at(i);
        const QJsonObject user = entry.value(QLatin1String("user")).toObject();
        // The email is compared without regard to case, the password exactly.
        if (user.value(QLatin1String("email")).toString().compare(email.toString(), Qt::CaseInsensitive) != 0
            || entry.value(QLatin1String("password")).toString() != password.toString())
            continue;
        // Shaped like the server's own tokens: "<id>|<random>".
        std::array<quint32, 5> random{};
        QRandomGenerator::system()->fillRange(random.data(), random.size());
        // Five 32-bit numbers make 20 bytes, written as 40 hex digits.
        const QByteArray randomBytes(reinterpret_cast<const char *>(random.data()), sizeof(random));
        const QString token = QString::number(m_tokens.size() + 1) + QLatin1Char('|')
                              + QString::fromLatin1(randomBytes.toHex());
        // Stores the user's position, not a copy. Each login adds a token, so a user's earlier
        // tokens stay valid beside the new one.
        m_tokens.insert(token, i);
        return FakeResponse::ok(QJsonObject{{QStringLiteral("token"), token},
                                            {QStringLiteral("user"), user},
                                            {QStringLiteral("assignments"), entry.value(QLatin1String("assignments"))}},
                                QStringLiteral("Login berhasil"));
    }
    return FakeResponse::fail(401, QStringLiteral("Email atau kata sandi salah"));
}

// Finds the user entry behind the bearer token. The pointer leads into m_demoUsers, so use it
// before that list changes; null means not signed in.
const QJsonObject *FakeBusinessServer::demoUserFor(const RecordedRequest &req) const
{
    const QByteArray auth = req.header("authorization");
    if (!auth.startsWith("Bearer "))
        return nullptr;
    // Skips the seven characters of "Bearer ", leaving the token as demoLogin() issued it.
    const auto it = m_tokens.constFind(QString::fromUtf8(auth.mid(7)));
    if (it == m_tokens.cend() || *it >= m_demoUsers.size())
        return nullptr;
    return &m_demoUsers.at(*it);
}

FakeResponse FakeBusinessServer::demoProfile(const RecordedRequest &req) const
{
    const QJsonObject *entry = demoUserFor(req);
    if (!entry)
        return unauthenticated();
    return FakeResponse::ok(QJsonObject{{QStringLiteral("user"), entry->value(QLatin1String("user"))}});
}
