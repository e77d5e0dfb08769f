/*
 * Presents one user record, with a fallback text for each missing field, and sends the two changes
 * a user can make here: photo and password. open() fills m_user from the caller's record or else
 * the session's, and the text getters read that copy; m_assignments is taken separately in
 * sessionSet(). Both changes are coroutines that pause while the server works, so each has a busy
 * state that turns away a second start. A new avatar is written to m_user and to the stored
 * record, while a password request hangs on an object whose destruction abandons it.
 */
#include "ProfileScreen.h"
#include "ApiClient.h"
#include "ApiService.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "ServerAddresses.h"
#include "Session.h"

#include <QDebug>
#include <QDir>
#include <QImage>
#include <QTemporaryFile>
#include <memory>
#include "core/Logging.h"

namespace {

QJsonObject part(const QJsonObject &user, const char *key)
{
    return user.value(QLatin1String(key)).toObject(); // anything but an object reads as empty
}

} // namespace

ProfileScreen::ProfileScreen(QObject *parent) : SessionScreen(parent) {}

bool ProfileScreen::isOwnerOf(const QJsonArray &assignments, const QJsonObject &user)
{
    // These words are searched for inside the lower-cased role name, so "Store Manager" counts
    // through "manager".
    static const QStringList roleWords = {QStringLiteral("owner"), QStringLiteral("admin"), QStringLiteral("manager"),
                                          QStringLiteral("pemilik")};
    for (const QJsonValue &a : assignments) {
        const QJsonValue names = a.toObject().value(QLatin1String("role_names"));
        // An assignment without a list of role names is skipped; later assignments and the groups
        // can still decide.
        if (!names.isArray())
            continue;
        for (const QJsonValue &n : names.toArray()) {
            const QString name = json::text(n).toLower();
            for (const QString &w : roleWords)
                if (name.contains(w))
                    return true;
        }
    }
    // Groups, unlike role names, must equal an entry once lower-cased: "Tenant_Admin" matches,
    // "tenant_admin_2" does not.
    static const QStringList groups = {QStringLiteral("superadmin"), QStringLiteral("admin"),
                                       QStringLiteral("developer"), QStringLiteral("support"),
                                       QStringLiteral("tenant_admin")};
    const QJsonValue userGroups = user.value(QLatin1String("groups"));
    if (userGroups.isArray())
        for (const QJsonValue &g : userGroups.toArray())
            if (groups.contains(json::text(g).toLower()))
                return true;
    return false;
}

QString ProfileScreen::initialsOf(const QString &name)
{
    // Two blanks in a row produce an empty piece that still uses up one of the two places: "Budi
    // Santoso" gives "BS", but with a double blank between the words only "B".
    const QStringList pieces = name.split(u' ');
    QString out;
    for (int i = 0; i < 2 && i < pieces.size(); ++i)
        if (!pieces.at(i).isEmpty())
            out += pieces.at(i).left(pieces.at(i).at(0).isHighSurrogate() ? 2 : 1).toUpper();
    return out.isEmpty() ? QStringLiteral("U") : out;
}

QString ProfileScreen::displayNameOf(const QJsonObject &user)
{
    // The employee's full name comes first, then name, then username, and "User" when none is
    // present.
    const QJsonValue full = part(user, "employee").value(QLatin1String("full_name"));
    if (json::isPresent(full))
        return json::text(full);
    const QJsonValue name = json::first(user, {"name", "username"});
    return json::isPresent(name) ? json::text(name) : QStringLiteral("User");
}

QString ProfileScreen::passwordFormError(const QString &current, const QString &next, const QString &confirm)
{
    // The order decides which message is shown when several rules fail: "abc" against "abd"
    // reports the mismatch, not the length. Exactly 6 characters pass, counted as UTF-16 units.
    if (current.isEmpty() || next.isEmpty() || confirm.isEmpty())
        return QStringLiteral("Semua field wajib diisi.");
    if (next != confirm)
        return QStringLiteral("Konfirmasi password baru tidak cocok.");
    if (next.size() < 6)
        return QStringLiteral("Password baru minimal 6 karakter.");
    return {};
}

void ProfileScreen::sessionSet()
{
    // Without a session the list becomes empty, so the branch list and a total counted from it do
    // not keep old entries.
    m_assignments = session() ? session()->assignments() : QJsonArray();
    emit givenChanged();
    emit userChanged(); // the branch total counts them
}

void ProfileScreen::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // The caller's copy is newer than the login-time record once an avatar was uploaded.
    if (!m_given.isEmpty())
        m_user = m_given;
    else
        m_user = session() ? session()->userRecord() : QJsonObject();
    emit userChanged();
}

void ProfileScreen::setUserData(const QVariantMap &user)
{
    // Only the given record changes here. open() copies it into m_user once, so a record set after
    // that does not reach the fields on show.
    m_given = QJsonObject::fromVariantMap(user);
    emit givenChanged();
}

QString ProfileScreen::userText(std::initializer_list<const char *> path, const QString &fallback, bool blankFalls) const
{
    // The path walks nested objects, as in business then name. With blankFalls an empty text or a
    // lone "-" also counts as missing: a branch phone of "-" shows "Tidak ada telepon", while a
    // username of "-" is shown as it is.
    const QJsonValue v = json::at(m_user, path);
    if (!json::isPresent(v))
        return fallback;
    const QString t = json::text(v);
    if (blankFalls && (t.isEmpty() || t == QLatin1String("-")))
        return fallback;
    return t;
}

QString ProfileScreen::avatarUrl() const
{
    const QJsonValue avatar = m_user.value(QLatin1String("avatar"));
    return getRealAvatarUrl(json::isPresent(avatar) ? std::optional(json::text(avatar)) : std::nullopt,
                            sessionApiBase());
}

QString ProfileScreen::email() const { return userText({"email"}, QStringLiteral("-"), false); }
QString ProfileScreen::username() const { return userText({"username"}, QStringLiteral("-"), false); }

QString ProfileScreen::roleChip() const
{
    return isOwner() ? QStringLiteral("Owner / Pemilik") : QStringLiteral("Staf Kasir");
}

QString ProfileScreen::businessHeading() const
{
    return isOwner() ? QStringLiteral("Informasi Bisnis & Semua Cabang") : QStringLiteral("Informasi Toko & Cabang");
}

QString ProfileScreen::businessName() const
{
    return userText({"business", "name"}, QStringLiteral("Velko Business"), false);
}

QString ProfileScreen::branchTotal() const
{
    // The business's own count wins over the number of assignments, which covers only the branches
    // this user is assigned to. With no count and 3 assignments the result is "3 Cabang".
    const QJsonValue count = part(m_user, "business").value(QLatin1String("branch_count"));
    const QString n = json::isPresent(count) ? json::text(count) : QString::number(m_assignments.size());
    return n + QStringLiteral(" Cabang");
}

QStringList ProfileScreen::assignedBranches() const
{
    QStringList out;
    // An assignment without a branch name still gets a line, so the list has one entry per
    // assignment.
    for (const QJsonValue &a : m_assignments)
        out.append(json::text(a.toObject().value(QLatin1String("branch_name")), QStringLiteral("Cabang")));
    return out;
}

QString ProfileScreen::branchName() const { return userText({"branch", "name"}, QStringLiteral("Cabang Utama"), false); }
QString ProfileScreen::branchAddress() const { return userText({"branch", "address"}, QStringLiteral("Tidak ada alamat"), true); }
QString ProfileScreen::branchPhone() const { return userText({"branch", "phone"}, QStringLiteral("Tidak ada telepon"), true); }
QString ProfileScreen::userPhone() const
{
    return userText({"employee", "phone"}, QStringLiteral("Tidak ada nomor telepon"), true);
}
QString ProfileScreen::userAddress() const
{
    return userText({"employee", "address"}, QStringLiteral("Tidak ada alamat pengguna"), true);
}

bool ProfileScreen::hasCamera() const
{
    // This build takes pictures from files only; a camera source needs Qt Multimedia.
    return false;
}

void ProfileScreen::pickAndUploadImage(const QUrl &file)
{
    // One upload at a time, and only local files, since upload() opens the picture by its path.
    if (m_uploading || !file.isLocalFile())
        return;
    upload(file.toLocalFile());
}

// The path is taken by value so that the coroutine owns it; a reference could dangle once the
// caller has returned.
QCoro::Task<void> ProfileScreen::upload(QString localPath)
{
    QImage picture(localPath);
    if (picture.isNull()) {
        qCDebug(lcHome).noquote() << "Profile photo: the picked file is not a picture";
        co_return;
    }
    // Re-encoded at quality 70, as the picker of the phone app sends it.
    auto jpeg = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/velko-avatar-XXXXXX.jpg"));
    // RGB888 has no alpha channel, which JPEG cannot store either. The file name from the template
    // is unique, so two uploads cannot share a file.
    if (!jpeg->open() || !picture.convertToFormat(QImage::Format_RGB888).save(jpeg.get(), "JPEG", 70)) {
        qCDebug(lcHome).noquote() << "Profile photo: the picture could not be re-encoded";
        co_return;
    }
    // Closing flushes the data, so the upload can read the whole picture by name. The file itself
    // stays until jpeg is destroyed at the end of the coroutine, which is after the request.
    jpeg->close();

    // Set only after the picture has been prepared, so the early returns above have no busy flag
    // to undo.
    m_uploading = true;
    emit uploadingChanged();
    const std::optional<QString> token = ApiService::getToken();
    // Starts as the network message, so a missing token or no answer needs no branch of its own;
    // the branches below replace or clear it.
    QString failure = QStringLiteral("Kesalahan jaringan saat mengunggah foto.");
    if (token) {
        // Built before the co_await: GCC 12 cannot keep a braced list's array across one.
        FileItems files;
        files.append({QStringLiteral("avatar"), jpeg->fileName()});
        const QString base = sessionApiBase();
        const ApiResult r = co_await guarded(this, ApiClient::instance().postMultipart(
            base, QStringLiteral("/users/update-avatar"), *token, {}, files, 0, this));
        if (r.answered() && r.status != 200) {
            // The server's own message is preferred, and the fixed text stands in when it is
            // empty.
            failure = r.message().isEmpty() ? QStringLiteral("Gagal mengunggah foto.") : r.message();
        } else if (r.answered() && !r.statusTrue()) {
            failure = r.message().isEmpty() ? QStringLiteral("Gagal mengunggah foto.") : r.message();
        } else if (r.answered() && r.data().isObject()) {
            failure.clear();
            const QJsonValue avatar = r.data().toObject().value(QLatin1String("avatar"));
            if (avatar != QJsonValue::Undefined) {
                // The page's copy is changed before userChanged is emitted, so avatarUrl() already
                // reads the new picture.
                m_user.insert(QStringLiteral("avatar"), json::text(avatar));
                // Only the avatar changes in the stored user: another page may have stored a
                // branch into it meanwhile.
                LocalStore &store = LocalStore::instance();
                const QJsonValue stored = json::parse(store.getString(SessionKeys::user).value_or(QString()).toUtf8());
                // When the stored text is not an object, the page's own record is written in its
                // place, so the new avatar is still kept. The launcher's reloadLocalUser() reads
                // the same key.
                QJsonObject written = stored.isObject() ? stored.toObject() : m_user;
                written.insert(QStringLiteral("avatar"), json::text(avatar));
                store.setString(SessionKeys::user, QString::fromUtf8(json::compact(written)));
                emit userChanged();
                showToast(QStringLiteral("Foto profil berhasil diperbarui."), true);
            }
        }
    }
    if (!failure.isEmpty())
        showToast(failure);
    m_uploading = false;
    emit uploadingChanged();
}

void ProfileScreen::changePassword(const QString &current, const QString &next, const QString &confirm)
{
    if (passwordBusy())
        return;
    // Checked and sent in trimmed form, so blanks around a password neither count towards the 6
    // characters nor reach the server.
    const QString c = current.trimmed(), n = next.trimmed(), k = confirm.trimmed();
    const QString error = passwordFormError(c, n, k);
    if (!error.isEmpty()) {
        showToast(error);
        return;
    }
    sendPassword(c, n, k);
}

void ProfileScreen::cancelPasswordChange()
{
    if (!m_passwordRequest)
        return;
    // Deleting the object empties every QPointer to it, so passwordBusy() already reads false when
    // the signal goes out, and sendPassword() can tell that it was abandoned.
    delete m_passwordRequest.data(); // aborts the request
    emit passwordBusyChanged();
}

QCoro::Task<void> ProfileScreen::sendPassword(QString current, QString next, QString confirm)
{
    // This local pointer belongs to this one request. After a cancel, m_passwordRequest may
    // already point to a newer request, so only the local one shows whether this request was
    // dropped.
    QPointer<QObject> request = new QObject(this);
    m_passwordRequest = request;
    emit passwordBusyChanged();
    const QJsonObject body{{QStringLiteral("current_password"), current},
                           {QStringLiteral("new_password"), next},
                           {QStringLiteral("new_password_confirm"), confirm}};
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = sessionApiBase(), bearer = ApiService::getToken().value_or(QString());
    const ApiResult r = co_await guarded(this, ApiClient::instance().postJson(base, QStringLiteral("/users/change-password"),
                                                                              bearer, body, 0, request.data()));
    // Leaves without a message or a signal, because cancelPasswordChange() has already reported
    // the end of the busy state.
    if (!request) // abandoned by "Batal"
        co_return;
    // deleteLater() waits for the event loop, so the pointer is cleared by hand; otherwise
    // passwordBusy() would still be true when the signal is handled.
    m_passwordRequest.clear();
    request->deleteLater();
    emit passwordBusyChanged();
    // Three outcomes: success closes the dialog and shows a toast, a refusal shows the server's
    // reason, and no answer at all is reported as a network error. The dialog is told to close
    // only in the first case.
    if (r.ok()) {
        emit passwordChanged();
        showToast(QStringLiteral("Password berhasil diperbarui."), true);
    } else if (r.answered()) {
        showToast(r.message().isEmpty() ? QStringLiteral("Gagal merubah password.") : r.message());
    } else {
        showToast(QStringLiteral("Kesalahan jaringan saat mengubah password."));
    }
}
