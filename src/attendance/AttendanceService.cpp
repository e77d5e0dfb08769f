/*
 * Talks to the attendance, payroll and owner report endpoints and turns every reply into a plain
 * result. Each operation awaits one ApiService call and hands the ApiResult to a free function
 * that does all the judging, without network or object state. Reads pass through `decodedObject`
 * and then `succeeded`; the three uploads pass through `judgeUpload`, which also has to tell a
 * refused upload from one whose fate is unknown. On success chosen keys of the envelope's "data"
 * are copied into `values`, and typed records are built with their `fromJson`.
 */
#include "AttendanceService.h"
#include "ApiService.h"
#include "Clock.h"
#include "Json.h"

#include <QLocale>
#include <QStringList>
#include "core/Logging.h"


namespace {

// The envelope's "message" when present and not null. One that is not text is no message for
// a person: the fallback is shown and the value goes to the log.
QString nonNullMessage(const QJsonObject &body, const QString &fallback)
{
    const QJsonValue m = body.value(QLatin1String("message"));
    if (m.isUndefined() || m.isNull())
        return fallback;
    if (!m.isString()) {
        // Only the size of the value is logged, not its content.
        qCWarning(lcAttendance).noquote() << "A message that is not text:" << json::compact(m).size() << "bytes";
        return fallback;
    }
    return m.toString();
}

// The outcome of a GET: the decoded object, or none when the connection or the body failed.
std::optional<QJsonObject> decodedObject(const ApiResult &r)
{
    // The body must be an object before any caller looks at the envelope. Only an answer of the
    // wrong shape is logged here; a connection that failed passes without a line.
    if (!r.answered() || !r.body.isObject()) {
        if (r.kind == ApiResult::Kind::NotJson || r.answered())
            qCWarning(lcAttendance).noquote() << "An answer that is no JSON object:" << r.logSummary();
        return std::nullopt;
    }
    return r.body.toObject();
}

// Both levels must agree: HTTP status exactly 200 and `statusTrue()` on the envelope. Callers
// check the body's shape first, so a failure here still has a body whose message can be shown.
bool succeeded(const ApiResult &r)
{
    return r.status == 200 && r.statusTrue();
}

QueryItems periodQuery(std::optional<int> branchId, int month, int year)
{
    QueryItems q{{QStringLiteral("month"), QString::number(month)}, {QStringLiteral("year"), QString::number(year)}};
    // None, zero and negative ids all send the query without a branch_id.
    if (branchId && *branchId > 0)
        q.append({QStringLiteral("branch_id"), QString::number(*branchId)});
    return q;
}

// The texts in which the three uploads differ, so that `judgeUpload` can stay common to them.
// `diagTag` is a bare pointer and must point to a string literal or other storage that outlives
// the call.
struct MultipartKind {
    const char *diagTag;
    QString failure;
    QString success;
    QString unknown; // sent, and no answer that says what the server did
};

MultipartKind clockInKind()
{
    return {"Attendance Clock-In HTTP ", QStringLiteral("Gagal mencatat absensi masuk."),
            QStringLiteral("Absensi masuk berhasil."),
            QStringLiteral("Server tidak memberi jawaban yang jelas. Absensi masuk mungkin sudah tercatat; "
                           "status hari ini diperiksa.")};
}

MultipartKind clockOutKind()
{
    return {"Attendance Clock-Out HTTP ", QStringLiteral("Gagal mencatat absensi pulang."),
            QStringLiteral("Absensi pulang berhasil."),
            QStringLiteral("Server tidak memberi jawaban yang jelas. Absensi pulang mungkin sudah tercatat; "
                           "status hari ini diperiksa.")};
}

MultipartKind registerFaceKind()
{
    return {"Register Face HTTP ", QStringLiteral("Gagal merekam wajah."), QStringLiteral("Perekaman wajah berhasil."),
            QStringLiteral("Server tidak memberi jawaban yang jelas. Wajah mungkin sudah terekam; status wajah diperiksa.")};
}

// Shared steps of the three uploads: the diagnostic line, the body checks and the envelope.
// Gives the decoded object on success, else fills `out` with the failure. What the server sent
// is never shown to a person (a proxy's error page is no message for one) nor written to the log,
// which gets its status and size only.
std::optional<QJsonObject> judgeUpload(const ApiResult &r, const MultipartKind &kind, AttendanceResult &out)
{
    // An answer that is not JSON still carries an HTTP status, so it counts as answered here and
    // its status is judged below.
    const bool answered = r.kind == ApiResult::Kind::Answered || r.kind == ApiResult::Kind::NotJson;
    const QString diag = QLatin1String(kind.diagTag) + QString::number(r.status) + QStringLiteral(": ")
                         + QString::number(r.raw.size()) + QStringLiteral(" bytes");
    if (answered && r.status == 200)
        qCInfo(lcAttendance).noquote() << diag;
    else if (answered)
        qCWarning(lcAttendance).noquote() << diag;
    // A success status whose body cannot be read may still have recorded the upload.
    const bool unreadableSuccess = answered && r.status >= 200 && r.status < 300 && !r.body.isObject();
    // This must come before the plain failures. A 200 with an HTML page would otherwise be
    // reported as a wrong format, and the person might repeat an upload the server has already
    // recorded. A 404 with the same page is not caught by the body check, since its status is
    // outside 200 to 299.
    if (r.writeUnsettled() || unreadableSuccess) {
        if (!answered)
            qCWarning(lcAttendance).noquote() << QLatin1String(kind.diagTag) + QStringLiteral("no whole answer:") << r.error;
        out.outcomeUnknown = true;
        out.message = kind.unknown;
        return std::nullopt;
    }
    // Without an answer, and with `writeUnsettled()` having said no above, this is a definite
    // failure: the reason is shown and `outcomeUnknown` stays false.
    if (!answered) {
        qCWarning(lcAttendance).noquote() << QLatin1String(kind.diagTag) + QStringLiteral("not sent:") << r.error;
        out.message = QStringLiteral("Gagal terhubung ke server: ") + r.error;
        return std::nullopt;
    }
    // Statuses from 200 to 299 with an unreadable body have already left as unknown, so this text
    // goes with the others, such as a 404 page.
    if (r.kind == ApiResult::Kind::NotJson) {
        out.message = QStringLiteral("Format respon salah (bukan JSON). Status: ") + QString::number(r.status) + u'.';
        return std::nullopt;
    }
    // Valid JSON of another shape, for example an array sent with a 400.
    if (!r.body.isObject()) {
        out.message = QStringLiteral("Respon server tidak valid (bukan JSON object).");
        return std::nullopt;
    }
    const QJsonObject body = r.body.toObject();
    if (!succeeded(r)) {
        out.message = nonNullMessage(body, kind.failure);
        return std::nullopt;
    }
    // Set only after every check has passed, so a returned body and `success` go together and
    // callers need to test just one of them.
    out.success = true;
    out.message = nonNullMessage(body, kind.success);
    return body;
}

// Copies values untouched, JSON null included. Only an absent key is skipped, so a reader of
// `values` can tell "sent as null" from "not sent".
void passOn(QJsonObject &values, const QJsonObject &data, const QStringList &keys)
{
    for (const QString &k : keys) {
        const QJsonValue v = data.value(k);
        if (!v.isUndefined())
            values.insert(k, v);
    }
}

} // namespace

// Fixed notation keeps exponents out of the request: 0.00001 stays "0.00001" instead of "1e-05". A
// whole number comes out without a point, so 7 becomes "7" and then "7.0". `QString::number`
// ignores the user's locale, so the separator is a point everywhere. It stands outside the unnamed
// namespace because the header declares it.
QString coordinateText(double v)
{
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (!s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

namespace {

QString connectionText() { return QStringLiteral("Tidak dapat terhubung ke server."); }

// An answer without attendance or shift can still succeed, with that record left none. One that is
// there but can't be read fails the whole answer, so the screen doesn't take a damaged record for
// "not clocked in yet".
TodayResult todayResult(const ApiResult &r)
{
    TodayResult out;
    const auto body = decodedObject(r);
    if (!body) {
        out.message = connectionText();
        return out;
    }
    if (!succeeded(r)) {
        out.message = nonNullMessage(*body, QStringLiteral("Gagal memuat status absensi."));
        return out;
    }
    // `toObject` gives an empty object when "data" is missing or of another type, so the lookups
    // below simply find nothing.
    const QJsonObject data = body->value(QLatin1String("data")).toObject();
    const QJsonValue attendance = data.value(QLatin1String("attendance"));
    const QJsonValue shift = data.value(QLatin1String("shift"));
    if (json::isPresent(attendance)) {
        out.attendance = attendance.isObject() ? AttendanceRecord::fromJson(attendance.toObject()) : std::nullopt;
        if (!out.attendance)
            return TodayResult{{false, connectionText(), {}}, std::nullopt, std::nullopt};
    }
    if (json::isPresent(shift)) {
        out.shift = shift.isObject() ? ShiftSchedule::fromJson(shift.toObject()) : std::nullopt;
        // A fresh result is returned so that an attendance read just above doesn't travel along
        // with the failure. The initialiser is positional (success, message, values), so
        // reordering the members of AttendanceResult would break it; `outcomeUnknown` is not
        // listed and keeps its default.
        if (!out.shift)
            return TodayResult{{false, connectionText(), {}}, std::nullopt, std::nullopt};
    }
    out.success = true;
    passOn(out.values, data, {QStringLiteral("face_photo"), QStringLiteral("date"), QStringLiteral("day")});
    return out;
}

// A failed call, a refusal and an unreadable address all end as none; the return type has no room
// for a message.
std::optional<BranchLocation> branchResult(const ApiResult &r)
{
    const auto body = decodedObject(r);
    if (!body || !succeeded(r))
        return std::nullopt;
    return BranchLocation::fromJson(body->value(QLatin1String("data")).toObject());
}

QueryItems coordinates(double lat, double lng)
{
    return {{QStringLiteral("lat"), coordinateText(lat)}, {QStringLiteral("lng"), coordinateText(lng)}};
}

QueryItems clockInFields(const QString &deviceInfo, double lat, double lng)
{
    QueryItems f = coordinates(lat, lng);
    f.append({QStringLiteral("device_info"), deviceInfo});
    return f;
}

// No path gives an empty list, which is how `clockOut` sends no selfie. The other two uploads pass
// a plain QString, so they always get one entry.
QueryItems fileField(const char *name, const std::optional<QString> &path)
{
    if (!path)
        return {};
    return {{QLatin1String(name), *path}};
}

// The one upload that also fills `values` on failure, provided the body is an object.
AttendanceResult clockInResult(const ApiResult &r)
{
    AttendanceResult out;
    const auto body = judgeUpload(r, clockInKind(), out);
    if (body) {
        passOn(out.values, body->value(QLatin1String("data")).toObject(), {QStringLiteral("clock_in"), QStringLiteral("status")});
    } else if (r.body.isObject()) {
        // Sent for the record only; no screen reads them.
        const QJsonObject data = r.body.toObject().value(QLatin1String("data")).toObject();
        for (const QString &k : {QStringLiteral("distance"), QStringLiteral("radius")}) {
            const QJsonValue v = data.value(k);
            // Unlike `passOn`, this stores JSON null for a missing key, so both keys exist after
            // such a failure.
            out.values.insert(k, v.isUndefined() ? QJsonValue() : v);
        }
    }
    return out;
}

AttendanceResult clockOutResult(const ApiResult &r)
{
    AttendanceResult out;
    // When the body is none, `judgeUpload` has already filled `out`, so it goes back as it is.
    if (const auto body = judgeUpload(r, clockOutKind(), out))
        passOn(out.values, body->value(QLatin1String("data")).toObject(),
               {QStringLiteral("clock_out"), QStringLiteral("duration_minutes")});
    return out;
}

AttendanceResult registerFaceResult(const ApiResult &r)
{
    AttendanceResult out;
    if (const auto body = judgeUpload(r, registerFaceKind(), out))
        passOn(out.values, body->value(QLatin1String("data")).toObject(), {QStringLiteral("face_photo")});
    return out;
}

PayslipResult payslipResult(const ApiResult &r)
{
    PayslipResult out;
    const auto body = decodedObject(r);
    if (!body) {
        out.message = QStringLiteral("Gagal terhubung ke server.");
        return out;
    }
    if (!succeeded(r)) {
        out.message = nonNullMessage(*body, QStringLiteral("Gagal memuat slip gaji."));
        return out;
    }
    const QJsonObject data = body->value(QLatin1String("data")).toObject();
    const QJsonValue payslip = data.value(QLatin1String("payslip"));
    if (json::isPresent(payslip)) {
        out.payslip = payslip.isObject() ? Payslip::fromJson(payslip.toObject()) : std::nullopt;
        if (!out.payslip) {
            // Starts over from an empty result so that nothing read so far goes out with the
            // failure.
            PayslipResult failed;
            failed.message = QStringLiteral("Gagal terhubung ke server.");
            return failed;
        }
    }
    out.success = true;
    const QJsonValue has = data.value(QLatin1String("has_payslip"));
    // The server's own flag, kept apart from whether a payslip was parsed. The two can differ, so
    // test the `payslip` optional itself before reading it.
    out.hasPayslip = has.isBool() && has.toBool();
    passOn(out.values, data, {QStringLiteral("month"), QStringLiteral("year")});
    return out;
}

// Shared by both owner reports, which differ only in endpoint and failure text. The report is
// handed on unparsed under "data".
AttendanceResult reportResult(const ApiResult &r, const QString &failure)
{
    AttendanceResult out;
    const auto body = decodedObject(r);
    if (!body) {
        out.message = QStringLiteral("Gagal terhubung ke server.");
    } else if (!succeeded(r)) {
        out.message = nonNullMessage(*body, failure);
    } else {
        out.success = true;
        // Inserting an undefined value into a QJsonObject removes the key, so a success without
        // "data" leaves `values` empty.
        out.values.insert(QStringLiteral("data"), body->value(QLatin1String("data")));
    }
    return out;
}

} // namespace

QCoro::Task<TodayResult> AttendanceService::getToday() const
{
    co_return todayResult(co_await ApiService::get(QStringLiteral("attendance/today")));
}

QCoro::Task<std::optional<BranchLocation>> AttendanceService::getBranchLocation() const
{
    co_return branchResult(co_await ApiService::get(QStringLiteral("attendance/branch-location")));
}

// The parameters are taken by value because a coroutine can outlive the caller's variables; a
// reference could dangle once it is suspended. After the await only the local result is used, not
// `this`, so a late answer doesn't need the service object.
QCoro::Task<AttendanceResult> AttendanceService::clockIn(QString deviceInfo, QString selfiePath, double lat,
                                                         double lng, QByteArray idempotencyKey) const
{
    const ApiResult r = co_await ApiService::postMultipart(QStringLiteral("attendance/clock-in"),
                                                           clockInFields(deviceInfo, lat, lng),
                                                           fileField("selfie", selfiePath), idempotencyKey, timing().request);
    co_return clockInResult(r);
}

QCoro::Task<AttendanceResult> AttendanceService::clockOut(std::optional<QString> selfiePath, double lat, double lng,
                                                          QByteArray idempotencyKey) const
{
    // Sends the coordinates without the device_info that clocking in adds.
    const ApiResult r = co_await ApiService::postMultipart(QStringLiteral("attendance/clock-out"), coordinates(lat, lng),
                                                           fileField("selfie", selfiePath), idempotencyKey, timing().request);
    co_return clockOutResult(r);
}

QCoro::Task<AttendanceResult> AttendanceService::registerFace(QString facePhotoPath, QByteArray idempotencyKey) const
{
    // No form fields here, and the file part is named "face" where the clock uploads use "selfie".
    const ApiResult r = co_await ApiService::postMultipart(QStringLiteral("attendance/register-face"), {},
                                                           fileField("face", facePhotoPath), idempotencyKey, timing().request);
    co_return registerFaceResult(r);
}

QCoro::Task<PayslipResult> AttendanceService::getPayslip(int month, int year) const
{
    // The payslip query names no branch, hence the none in its place.
    co_return payslipResult(
        co_await ApiService::get(QStringLiteral("attendance/payslip"), periodQuery(std::nullopt, month, year)));
}

QCoro::Task<AttendanceResult> AttendanceService::getOwnerPayrollReport(std::optional<int> branchId, int month,
                                                                       int year) const
{
    co_return reportResult(co_await ApiService::get(QStringLiteral("owner/payroll-report"), periodQuery(branchId, month, year)),
                           QStringLiteral("Gagal memuat laporan payroll."));
}

QCoro::Task<AttendanceResult> AttendanceService::getOwnerAttendanceReport(std::optional<int> branchId, int month,
                                                                          int year) const
{
    co_return reportResult(
        co_await ApiService::get(QStringLiteral("owner/attendance-report"), periodQuery(branchId, month, year)),
        QStringLiteral("Gagal memuat laporan absensi."));
}
