#pragma once
// A loopback stand-in for the business server. Responses are written to the socket by hand so
// a route can also answer late, never, or drop the connection. Every request is recorded.
#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QTcpServer;
class QTcpSocket;
class QHttpServerRequest;

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;   // answer after this delay
    bool drop = false; // close the connection without answering
    bool hang = false; // never answer (keep the socket open)
    bool cut = false;  // send the status, the headers and half the body, then close
    // More response headers ("Location" ...); a "Content-Type" or "Content-Length" given here
    // replaces the one the server would write.
    QList<std::pair<QByteArray, QByteArray>> headers;

    static FakeResponse json(int status, const QJsonValue &body);
    // 200 {"status":true,"message":message,"data":data}
    static FakeResponse ok(const QJsonValue &data, const QString &message = QStringLiteral("OK"));
    // {"status":false,"message":message}
    static FakeResponse fail(int status, const QString &message);
    static FakeResponse html(int status, const QByteArray &html = "<html><body>Error</body></html>");
    static FakeResponse empty(int status);
    static FakeResponse bytes(int status, const QByteArray &body, const QByteArray &contentType);
    static FakeResponse dropped();
    static FakeResponse hanging();
    FakeResponse cutOff() const; // this answer with its body cut off halfway
    FakeResponse delayed(int ms) const;
};

// One part of a multipart/form-data body, as sent.
struct RecordedPart {
    QString name;
    QString filename; // empty for a text field
    QByteArray contentType;
    QByteArray bytes;
};

struct RecordedRequest {
    QByteArray method;                        // upper case: "GET", "POST" ...
    QString path;                             // below the API base ("/login"), "static:/uploads/a.png"
                                              // below /velko/public, else the URL path; decoded
                                              // except "%2F", so "a%2Fb" stays one segment
    QString fullPath;                         // the URL path as received (percent-encoded)
    QList<std::pair<QString, QString>> query; // decoded items in order ("+" reads as a space)
    QMap<QByteArray, QByteArray> headers;     // names lower-cased; repeated headers joined by ", "
    QByteArray body;
    QJsonValue json;                          // Undefined when the body is not a JSON object or array
    QList<RecordedPart> parts;                // a multipart/form-data body's parts, in order
    const RecordedPart *part(const QString &name) const; // the first part of that name

    QByteArray header(const QByteArray &name) const; // case-insensitive
    QString queryValue(const QString &key) const;    // first value of key, null when absent
};

using FakeHandler = std::function<FakeResponse(const RecordedRequest &)>;

class FakeBusinessServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit FakeBusinessServer(QObject *parent = nullptr);
    ~FakeBusinessServer() override;

    // The site root of a real server answers on port 8080 of the API's host, where the client
    // asks for a product picture first (onSite). start() listens on a free port of a loopback
    // address of its own (127.x.y.z) and on port 8080 of that address for the site, trying
    // other addresses while either is taken: tests run side by side, and a refused 8080 makes
    // Qt 6.4 warn "must only be called once" (docs/qt-notes.md, "Ending"), which the UI harness
    // counts as a fault.
    static constexpr quint16 kSitePort = 8080;
    bool start();
    // Listens on `address` only (no site port unless serveSite is asked).
    bool start(const QHostAddress &address, quint16 port = 0);
    // Also answers on `sitePort` of the address it listens on, as the site root; false when taken.
    bool serveSite(quint16 sitePort = kSitePort);
    bool hasSite() const;
    QString siteHost() const; // "127.x.y.z:8080"
    quint16 port() const;
    QString host() const;       // "127.x.y.z:PORT"
    QString apiBase() const;    // "http://127.x.y.z:PORT/velko/public/api/v1"
    QString staticBase() const; // "http://127.x.y.z:PORT/velko/public"

    // A route path ending in "*" matches every path with that prefix; exact routes win, then the
    // longest prefix. A later route for the same method and path replaces the earlier one.
    // A missing leading "/" is added ("attendance/today" is "/attendance/today").
    void on(const QByteArray &method, const QString &apiPath, FakeResponse response);
    void on(const QByteArray &method, const QString &apiPath, FakeHandler handler);
    // The route `on` set for exactly this method and path is gone: a wider one answers again.
    void off(const QByteArray &method, const QString &apiPath);
    void onStatic(const QString &path, FakeResponse response); // below /velko/public, any method
    void onStatic(const QString &path, FakeHandler handler);
    // A path of the site root, outside the API and the static files ("/uploads/a.png" as asked
    // at http://host:8080/uploads/a.png), any method.
    void onSite(const QString &path, FakeHandler handler);

    // Like the business server, a request carrying an "Idempotency-Key" already seen for the
    // same method and path gets the first answer again; its handler does not run again. An
    // answer asking for a retry (5xx, 408, 429) is not kept. With the key memory off the key is
    // ignored and every request runs its handler, as on a server that does not honour it.
    void setKeyMemory(bool on) { m_keyMemory = on; }
    // What a split part does to its order's discount: lower it by what the part left unpaid of
    // its lines (the client's share; the default), or keep it whole on what remains.
    enum class PartDiscount { LowersByShare, KeepsWhole };
    void setPartDiscount(PartDiscount d) { m_partDiscount = d; }
    PartDiscount partDiscount() const { return m_partDiscount; }
    // The next `times` requests to method and path run their handler, then the connection is
    // closed unanswered (the work is done, the answer is lost).
    void dropAnswersAfterWork(const QByteArray &method, const QString &apiPath, int times = 1);
    // The next `times` requests to method and path run their handler, whose answer is written
    // only after `delayMs` (past the client's deadline: the work is done, the answer comes late).
    void answerLateAfterWork(const QByteArray &method, const QString &apiPath, int delayMs, int times = 1);
    // The next `times` requests to method and path are held `delayMs` before their handler runs
    // (the work is stored only then, as by a slow server or a proxy holding the request) and
    // answered after it, if the client still waits. Key memory applies as to any request.
    void holdThenWork(const QByteArray &method, const QString &apiPath, int delayMs, int times = 1);
    // The next `times` requests to method and path wait, unworked, until releaseHeld(); then
    // they are worked and answered as any other (if the client still waits).
    void holdUntilReleased(const QByteArray &method, const QString &apiPath, int times = 1);
    // Works and answers every request held so far; how many there were.
    int releaseHeld();
    int heldCount() const { return int(m_held.size()); }
    // The next `times` requests to method and path are never answered and their handler does
    // not run (the server never got to the work).
    void hangBeforeWork(const QByteArray &method, const QString &apiPath, int times = 1);
    // The next `times` requests to method and path are first done once by another party (its
    // handler runs for an identical request, another record), while this one is on its way.
    void twinDuringWork(const QByteArray &method, const QString &apiPath, int times = 1);
    // Another party makes an identical record now: the handler runs again for the latest request
    // to method and path (a new record, whatever its key). Its answer's status; 0 without one.
    int repeatAsAnotherParty(const QByteArray &method, const QString &apiPath);
    // The server gets to `req` only now (it hung before its work): its handler runs, its record
    // is made, and no answer goes anywhere. Its answer's status.
    int workNow(const RecordedRequest &req);
    // How many times a route's handler ran (repeats answered from an idempotency key excluded).
    int handled(const QByteArray &method, const QString &path) const;

    // The server's clock runs `secs` ahead of this machine's (behind when negative): its "Date"
    // header and the times it stamps on records (clockNow()) follow it. reset() sets it back to 0.
    void setClockOffset(qint64 secs) { m_clockOffsetSecs = secs; }
    // The server's local time now.
    QDateTime clockNow() const;
    // How it stamps "created_at": "yyyy-MM-dd HH:mm:ss" in its local time, or (on) as an ISO UTC
    // time with microseconds and "Z", as many frameworks write it.
    void setIsoUtcTimes(bool on) { m_isoUtcTimes = on; }
    // Its local zone, `secs` from UTC, for zone-less record times (none: this machine's).
    void setRecordZone(std::optional<int> secs) { m_recordZone = secs; }
    QString stampNow() const;
    // Its "Date" header runs `secs` ahead of the clock it stamps records with (behind when
    // negative), as when the proxy's clock is not the application's.
    void setDateSkew(qint64 secs) { m_dateSkewSecs = secs; }
    // A sale line sent without a variant is stored with "variant_id": 0 and "variant_name": "".
    void setBlankVariants(bool on) { m_blankVariants = on; }
    // How it keeps a sale's fields in its own forms (flags, 0: as sent): the cashier's employee
    // number (1000 + the user's id) in "cashier_id", the user in "cashier" ("id", "name") and no
    // "user_id"; a walk-in's "contact_id" as 0; the payment's method in capitals; (PaidAsApplied,
    // not among AllFieldForms) the payment's "paid_amount" as the amount applied, the total, not
    // the cash handed over. For sales and table payments alike, in the answer and in every read
    // after it.
    enum FieldForm { EmployeeCashier = 1, WalkinAsZero = 2, MethodInCapitals = 4, AllFieldForms = 7, PaidAsApplied = 8 };
    void setFieldForms(int forms) { m_fieldForms = forms; }
    // A stored sale of the demo user `user` in those forms.
    QJsonObject inFieldForms(QJsonObject sale, const QJsonObject &user) const;
    // A shift's detail carries no "orders" (its sales are only in the order list).
    void setShiftDetailWithoutOrders(bool on) { m_shiftWithoutOrders = on; }
    // The order list pages by `rows` whatever "limit" asks (0: as asked).
    void setListPageSize(int rows) { m_listPageSize = rows; }
    int listPageSize(int asked) const { return m_listPageSize > 0 ? m_listPageSize : asked; }
    // The next `times` requests to method and path run their handler, whose answer is then
    // replaced by a `status` (500: the application's error page; 502, 504: a proxy's).
    void failAnswersAfterWork(const QByteArray &method, const QString &apiPath, int status, int times = 1);
    // A second cashier of the cashier's branch: "Rina", kasir2@velko.test / kasir123 (demo data).
    void addSecondCashier();
    bool shiftDetailWithoutOrders() const { return m_shiftWithoutOrders; }
    // The next `times` requests to method and path run their handler, whose answer is then cut
    // off halfway through its body (the work is done, the answer is broken).
    void cutAnswersAfterWork(const QByteArray &method, const QString &apiPath, int times = 1);

    void reset(); // forget routes, recorded requests and demo sessions
    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    void clearRequests();

    // Demo data: an owner, a cashier with a branch, an employee, a small catalog. POST /login
    // checks e-mail and password; the other demo routes need the bearer token of a login.
    void loadDemoData();
    struct DemoAccount {
        QString email, password, role;
    };
    static QList<DemoAccount> demoAccounts();
    static QJsonObject demoData(); // the parsed demo fixture
    static QByteArray demoLogoPng();
    // The sales POST "/orders" took, in order (demo data): the posted body with the server's id,
    // invoice number, date and totals.
    const QJsonArray &takenOrders() const { return m_orders; }
    // Whether the request carries the bearer token of a demo login.
    bool isSignedIn(const RecordedRequest &req) const { return demoUserFor(req) != nullptr; }

    // Demo shifts. The demo starts with none open; opening one in `supervisedBranch` needs one of
    // `demoPins`, each accepted once (an owner needs none).
    static constexpr qint64 supervisedBranch = 1;
    static QStringList demoPins();
    // Opens a shift for the demo user of `email` as the server would (tests that start inside one).
    QJsonObject openDemoShift(const QString &email, const QJsonValue &restoMode = QJsonValue(0), double openCash = 500000);
    // A sale the demo took: it counts in the open shift of the request's user.
    void demoShiftTookOrder(const RecordedRequest &req, const QJsonObject &order);
    // A table payment (whole or a split part) the demo took: it counts in today's summary and
    // in the open shift like a sale.
    void demoTookTablePayment(const RecordedRequest &req, const QJsonObject &payment);
    // Every demo shift, oldest first.
    QJsonArray demoShifts() const { return m_demoShifts; }
    // The owner's one-time PINs as stored (demo data): seeded with a used and an expired one and
    // the `demoPins`.
    QJsonArray demoPosPins() const { return m_posPins; }
    // The branch a demo request asks for: "branch_id" in the query, else "X-Branch-Id"; none
    // when neither is a whole number.
    static std::optional<qint64> askedBranch(const RecordedRequest &req);

signals:
    void requestRecorded(const RecordedRequest &request);
    // After the answer was written; status 0 when the connection was dropped. Hanging requests
    // never report.
    void requestServed(const QByteArray &method, const QString &path, int status);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QByteArray method;
        QString path; // without the trailing "*" for prefix routes
        bool prefix = false;
        FakeHandler handler;
    };

    RecordedRequest record(const QHttpServerRequest &request) const;
    FakeResponse dispatch(const RecordedRequest &req) const;
    void answer(QTcpSocket *socket, const RecordedRequest &req, const FakeResponse &response);
    void write(QTcpSocket *socket, const RecordedRequest &req, const FakeResponse &response);
    QString apiPrefix() const;

    // demo routes
    FakeResponse demoLogin(const RecordedRequest &req);
    FakeResponse demoProfile(const RecordedRequest &req) const;
    void loadDemoHub(); // shifts, stock, avatar and password (FakeDemoHub.cpp)
    FakeResponse demoOpenShift(const RecordedRequest &req);
    FakeResponse demoCloseShift(const RecordedRequest &req);
    FakeResponse demoShiftDetail(const RecordedRequest &req) const;
    qsizetype demoOpenShiftOf(qsizetype userIndex) const; // -1: none
    QJsonObject demoNewShift(qsizetype userIndex, qint64 branch, double openCash, bool resto);
    const QJsonObject *demoUserFor(const RecordedRequest &req) const;
    void loadDemoAttendance(); // FakeDemoAttendance.cpp
    void loadDemoOrders(const QJsonObject &todaySummary); // FakeDemoOrders.cpp
    void loadDemoTables(const QJsonObject &data);         // FakeDemoTables.cpp
    void loadDemoHistory(); // shift and order histories (FakeDemoHistory.cpp)
    void loadDemoPins();    // the owner's one-time PINs (FakeDemoPins.cpp)
    // The shift opening's approval: an active, unexpired "pos.open_session" PIN of the owner's
    // (the demo PINs among them), which becomes used by `cashierName`. False when refused.
    bool takeApprovalPin(const QString &pin, const QString &cashierName);
    QList<QJsonObject> historyOrdersOf(const QJsonObject &shift) const;
    static QJsonObject historyOrder(const QJsonObject &taken);

    QPointer<QTcpServer> m_tcp;
    QPointer<QTcpServer> m_siteTcp;
    QList<Route> m_routes;
    QMap<QString, FakeHandler> m_static;
    QMap<QString, FakeHandler> m_site;
    QHash<QString, FakeResponse> m_idempotent; // method + path + key → first answer
    QHash<QString, int> m_dropAfterWork;       // method + path → answers still to drop
    QHash<QString, int> m_hangBeforeWork;      // method + path → requests still to leave unworked
    QHash<QString, int> m_holdUntilReleased;   // method + path → requests still to hold
    QList<std::pair<QPointer<QTcpSocket>, RecordedRequest>> m_held; // held until releaseHeld()
    QHash<QString, std::pair<int, int>> m_holdThenWork; // method + path → delay, requests still to hold
    QHash<QString, std::pair<int, int>> m_lateAfterWork; // method + path → delay, answers still late
    QHash<QString, int> m_cutAfterWork;        // method + path → answers still to cut off
    QHash<QString, int> m_twinDuringWork;      // method + path → requests still twinned
    qint64 m_clockOffsetSecs = 0;
    bool m_isoUtcTimes = false;
    std::optional<int> m_recordZone;
    qint64 m_dateSkewSecs = 0;
    bool m_blankVariants = false;
    int m_fieldForms = 0;
    bool m_shiftWithoutOrders = false;
    int m_listPageSize = 0;
    QHash<QString, std::pair<int, int>> m_failAfterWork; // method + path → status, answers still to fail
    bool m_keyMemory = true;
    PartDiscount m_partDiscount = PartDiscount::LowersByShare;
    QHash<QString, int> m_handled;             // method + path → handler runs
    QList<RecordedRequest> m_requests;
    QJsonArray m_orders;                 // sales taken by POST /orders
    QList<QJsonObject> m_demoUsers;      // entries of the fixture's "users"
    QHash<QString, qsizetype> m_tokens;  // bearer token → index into m_demoUsers
    QJsonArray m_demoShifts;             // with "user_index" and the orders they took
    QJsonArray m_posPins;                // the owner's one-time PINs, "expires_at" as local time text
    QJsonArray m_historyShifts;          // seeded closed shifts with their sales in full
};

Q_DECLARE_METATYPE(RecordedRequest)
