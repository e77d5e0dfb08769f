#include "TerminalCustomer.h"

#include "ApiClient.h"
#include "Clock.h"
#include "Guarded.h"
#include "Json.h"
#include "PosModels.h"
#include "TerminalSession.h"

namespace {

const QString kMemberNetworkError = QStringLiteral("Kesalahan jaringan saat menambahkan pelanggan");

} // namespace

TerminalCustomer::TerminalCustomer(const TerminalSession *server, QObject *parent) : QObject(parent), m_server(server) {}

WriteOwner TerminalCustomer::memberOwner() const
{
    // A member belongs to no shift.
    const SessionContext *session = m_server->session();
    return WriteOwner{m_server->baseUrl(), session ? WriteOwner::userOf(session->userRecord()) : QString(), 0};
}

QVariantMap TerminalCustomer::memberPending() const
{
    if (!m_memberWrite.active() || !m_memberWrite.unknown())
        return {};
    const QJsonObject body = m_memberWrite.body().toObject();
    return {{QStringLiteral("name"), body.value(QLatin1String("name")).toString()},
            {QStringLiteral("phone"), body.value(QLatin1String("phone")).toString()}};
}

QCoro::Task<void> TerminalCustomer::restoreMemberWrite()
{
    const WriteOwner owner = memberOwner();
    if (!owner.complete() || m_memberWrite.active())
        co_return;
    const QList<PendingWrite> kept = m_memberWrite.keptFor(owner);
    if (kept.isEmpty())
        co_return;
    m_memberWrite.restore(kept.first());
    m_membersBefore.clear();
    for (const QJsonValue &id : kept.first().context.value(QLatin1String("known_ids")).toArray())
        m_membersBefore.insert(id.toString());
    setMemberState(true, QString());
    if (co_await guarded(this, lookForLostMember()))
        setMemberState(false, QStringLiteral("Pendaftaran pelanggan sebelumnya belum tercatat di server. Tekan "
                                             "\"Simpan\" untuk mengirim ulang data yang sama, atau ubah datanya."));
}

QCoro::Task<void> TerminalCustomer::fetchContacts()
{
    co_await reloadContacts();
}

QCoro::Task<bool> TerminalCustomer::reloadContacts()
{
    const QString base = m_server->baseUrl(), bearer = m_server->token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/contacts"),
                                                                         bearer, {}, timing().request, this));
    if (!r.ok() || !r.data().isArray())
        co_return false;
    m_contacts = r.data().toArray();
    emit membersChanged();
    co_return true;
}

QStringList TerminalCustomer::memberLabels() const
{
    QStringList out;
    for (const QJsonValue &c : m_contacts)
        out.append(pos::memberLabel(c.toObject()));
    return out;
}

int TerminalCustomer::selectedMemberIndex() const
{
    if (!m_selectedMember)
        return -1;
    return int(pos::memberIndexById(m_contacts, m_selectedMember->value(QLatin1String("id"))));
}

void TerminalCustomer::setCustomerType(const QString &t)
{
    m_customerType = t;
    // Never the first member in place of the pick a lost registration's look-alikes wait for.
    if (t == QLatin1String("member") && !m_selectedMember && !m_memberPickAwaited && !m_contacts.isEmpty())
        m_selectedMember = m_contacts.first().toObject();
    emit membersChanged();
}

void TerminalCustomer::setWalkinName(const QString &n)
{
    if (n == m_walkinName)
        return;
    m_walkinName = n;
    emit walkinNameChanged();
}

void TerminalCustomer::letMemberCandidatesGo()
{
    m_memberCandidates.clear();
    if (m_memberWrite.active())
        m_memberWrite.finish();
    emit memberRegistrationChanged();
}

void TerminalCustomer::selectMember(int index)
{
    if (index < 0 || index >= m_contacts.size())
        return;
    m_selectedMember = m_contacts.at(index).toObject();
    m_memberPickAwaited = false;
    emit membersChanged();
    // The cashier picked one of the look-alikes of a lost registration: that settles it.
    if (m_memberCandidates.contains(json::text(m_selectedMember->value(QLatin1String("id")))))
        letMemberCandidatesGo();
}

bool TerminalCustomer::registerMember(const QString &name, const QString &phone)
{
    if (memberSaving())
        return false; // one registration at a time: the dialog waits for its answer and the list
    if (name.trimmed().size() < 2) {
        emit snackRequested(QStringLiteral("Nama minimal 2 karakter"), QStringLiteral("plain"), QString(), 4000, false);
        return false;
    }
    registerThenRefresh(name.trimmed(), phone.trimmed());
    return true;
}

void TerminalCustomer::setMemberState(bool saving, const QString &notice)
{
    m_memberSaving = saving;
    m_memberNotice = notice;
    emit memberRegistrationChanged();
}

void TerminalCustomer::memberDialogClosed()
{
    if (!memberSaving() && !m_memberNotice.isEmpty())
        setMemberState(false, QString());
}

QCoro::Task<void> TerminalCustomer::registerThenRefresh(QString name, QString phone)
{
    // Busy until the list read after the answer is in too: the dialog closes only then, and a
    // press between the answer and its closing would be a second member.
    m_registering = true;
    emit memberRegistrationChanged();
    co_await guarded(this, addNewMember(name, phone));
    m_registering = false;
    emit memberRegistrationChanged();
    emit memberRegistrationFinished();
}

QCoro::Task<bool> TerminalCustomer::lookForLostMember()
{
    // The registration as it went out, whatever the dialog holds now.
    const QJsonObject sent = m_memberWrite.body().toObject();
    const QString name = sent.value(QLatin1String("name")).toString();
    const QString phone = sent.value(QLatin1String("phone")).toString();
    const Clock::Moment lookStart = Clock::moment();
    const bool listed = co_await guarded(this, reloadContacts());
    if (!listed) {
        setMemberState(false, QStringLiteral("Jawaban server tidak diterima. Pelanggan mungkin sudah tersimpan, "
                                             "tetapi daftar member tidak dapat dimuat. Tekan \"Simpan\" untuk "
                                             "memeriksa lagi; data tidak dikirim ulang sebelum daftar terbaca."));
        co_return false;
    }
    const QList<qsizetype> found = pos::newMembersMatching(m_contacts, m_membersBefore, name, phone);
    m_memberCandidates.clear();
    // Alone only when the list before the send was read and no look since found it missing.
    const bool alone = found.size() == 1 && m_memberWrite.kept().context.value(QLatin1String("known_read")).toBool()
                       && !m_memberWrite.gate().wasMissing();
    if (alone) {
        m_memberWrite.finish();
        m_selectedMember = m_contacts.at(found.first()).toObject();
        m_memberPickAwaited = false;
        emit membersChanged();
        setMemberState(false, QString());
        showSuccess(QStringLiteral("Pelanggan berhasil ditambahkan"));
        co_return false;
    }
    if (!found.isEmpty()) {
        // Still this attempt until the cashier picks one of them: "Simpan" with the same data
        // looks again, never a new key.
        m_memberCandidates.clear();
        for (const qsizetype i : found)
            m_memberCandidates.insert(json::text(m_contacts.at(i).toObject().value(QLatin1String("id"))));
        // The member chosen before is not the one just registered: a hurried sale or kasbon
        // would go to them. None is chosen until the cashier picks.
        m_selectedMember.reset();
        m_memberPickAwaited = true;
        emit membersChanged();
        setMemberState(false, QString());
        showError(found.size() > 1
                      ? QStringLiteral("Jawaban server tidak diterima. Ada beberapa pelanggan baru dengan nama dan "
                                       "telepon ini; pilih member yang benar dari daftar.")
                      : QStringLiteral("Jawaban server tidak diterima. Ada pelanggan baru dengan nama dan telepon ini, "
                                       "tetapi belum pasti dari pendaftaran ini; pilih member yang benar dari daftar."));
        co_return false;
    }
    m_memberWrite.lookFoundNothing(lookStart);
    if (!m_memberWrite.mayResend()) {
        setMemberState(false, m_memberWrite.gate().stillWorkingText(QStringLiteral("Pelanggan ini"), Clock::now()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> TerminalCustomer::addNewMember(QString name, QString phone)
{
    const QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("phone"), phone}};
    setMemberState(true, QString());
    QByteArray key;
    if (m_memberWrite.active() && m_memberWrite.unknown()) {
        // A registration whose answer never came, the same or edited since: the members first,
        // as the server holds them now; nothing goes out before a look begun late enough found
        // it missing.
        const bool edited = m_memberWrite.body() != QJsonValue(body);
        if (!co_await guarded(this, lookForLostMember())) {
            // Told of the look-alikes, the cashier's edited data is another registration.
            if (edited && m_memberWrite.active() && !m_memberCandidates.isEmpty())
                letMemberCandidatesGo();
            else if (edited && !m_memberWrite.active() && m_memberNotice.isEmpty())
                showError(QStringLiteral("Pendaftaran sebelumnya sudah tercatat; data yang diubah belum dikirim. "
                                         "Tekan \"Simpan\" lagi untuk mendaftarkannya sebagai pelanggan baru."));
            co_return;
        }
        if (edited)
            m_memberWrite.finish(); // not made: the edited one is a new registration
        else
            key = m_memberWrite.resendKey();
    }
    if (key.isEmpty()) {
        // The members the server listed right before this goes out: a lost answer's member is a
        // new one.
        const bool readNow = co_await guarded(this, reloadContacts());
        m_membersBefore.clear();
        QJsonArray known;
        for (const QJsonValue &c : m_contacts) {
            const QString id = json::text(c.toObject().value(QLatin1String("id")));
            m_membersBefore.insert(id);
            known.append(id);
        }
        PendingWrite w;
        w.scope = memberOwner().scope();
        w.body = body;
        w.sentAt = Clock::now().toUTC();
        w.what = QStringLiteral("Pelanggan baru ") + name;
        // Only a list read right now tells which members were there before it went out: an
        // older one misses those added since, by another till or by hand.
        w.context = QJsonObject{{QStringLiteral("known_ids"), known}, {QStringLiteral("known_read"), readNow}};
        if (!m_memberWrite.begin(w)) {
            setMemberState(false, QString());
            showError(QStringLiteral("Pelanggan tidak dikirim: perangkat gagal mencatatnya lebih dulu. Silakan coba lagi."));
            co_return;
        }
        key = m_memberWrite.key();
    }
    ApiRequest req = m_server->request(QStringLiteral("/contacts"));
    req.method = "POST";
    req.json = body;
    req.idempotencyKey = key;
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_memberWrite.settle(r);
    if (r.writeUnsettled()) {
        // Never sent again by itself: the list as the server now holds it tells.
        if (co_await guarded(this, lookForLostMember()))
            setMemberState(false, QStringLiteral("Jawaban server tidak diterima dan pelanggan ini belum ada di daftar "
                                                 "member. Tekan \"Simpan\" untuk mengirim ulang data yang sama, atau "
                                                 "\"Batal\"."));
        co_return;
    }
    setMemberState(false, QString());
    if (!r.answered()) {
        showError(kMemberNetworkError);
        co_return;
    }
    if ((r.status != 200 && r.status != 201) || !r.statusTrue()) {
        const QString message = r.message();
        showError(message.isEmpty() ? QStringLiteral("Gagal menambahkan pelanggan") : message);
        co_return;
    }
    showSuccess(QStringLiteral("Pelanggan berhasil ditambahkan"));
    co_await guarded(this, fetchContacts());
    if (!r.data().isObject() || m_contacts.isEmpty()) {
        showError(kMemberNetworkError);
        co_return;
    }
    // Never fall back to another customer: a sale or a debt would go to the wrong person.
    const qsizetype index = pos::memberIndexById(m_contacts, r.data().toObject().value(QLatin1String("id")));
    if (index >= 0) {
        m_selectedMember = m_contacts.at(index).toObject();
        m_memberPickAwaited = false;
    } else {
        m_selectedMember.reset();
    }
    emit membersChanged();
}


void TerminalCustomer::setCustomer(const QString &type, const std::optional<QJsonObject> &member)
{
    m_customerType = type;
    m_selectedMember = member;
    if (member)
        m_memberPickAwaited = false; // picked on a table's sheet
    emit membersChanged();
}

void TerminalCustomer::reset()
{
    setWalkinName(QString());
    setCustomer(QStringLiteral("walkin"), std::nullopt);
}

void TerminalCustomer::showError(const QString &message)
{
    emit snackRequested(message, QStringLiteral("error"), QStringLiteral("warning"), 4000, false);
}

void TerminalCustomer::showSuccess(const QString &message)
{
    emit snackRequested(message, QStringLiteral("success"), QStringLiteral("check"), 4000, false);
}
