/*
 * Runs the kasbon page: it fetches the list, groups it by customer, and feeds the sheets, the
 * waiting writes, the refusals and the recap print. A full load fetches first, then rereads
 * summary, logs and waiting rows from the device, then refreshes an open customer sheet. Payments
 * and new records go through form objects that report back by signals, after which the screen
 * loads again. Records, marks and groups are replaced together, since the pay checks read the
 * marks beside the records.
 */
#include "KasbonHomeScreen.h"
#include "KasbonCache.h"
#include "KasbonLookAlikes.h"
#include "KasbonMarks.h"
#include "KasbonRecap.h"
#include "KasbonRecapRows.h"
#include "KasbonRecord.h"
#include "KasbonRefusals.h"
#include "KasbonRowText.h"
#include "KasbonWaiting.h"
#include "KasbonWriteLife.h"
#include "KasbonWrites.h"
#include "Clock.h"
#include "DesktopKeyboardHelper.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "Logging.h"
#include "PrinterHelper.h"
#include "ReadFailure.h"
#include "ReceiptText.h"

using kasbon::CustomerGroup;

KasbonHomeScreen::KasbonHomeScreen(QObject *parent)
    : SessionScreen(parent),
      m_repayment(new KasbonRepaymentForm(this, {}, Money())), // replaced at every opening; never shown empty
      m_creation(new KasbonCreateForm(this))
{
    adoptForm(m_repayment);
    adoptForm(m_creation);
    // Only the interval is set here; applySummaryAndLogs starts and stops both timers. The
    // one-second clock moves the countdown, the other fires when a look falls due, and both end in
    // tick, which copes with being called twice.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &KasbonHomeScreen::tick);
    m_lookDue.setParent(this);
    m_lookDue.setObjectName(QStringLiteral("kasbonLook"));
    connect(&m_lookDue, &DueTimer::timeout, this, &KasbonHomeScreen::tick);
}

QString KasbonHomeScreen::formatRupiah(Money amount)
{
    return formatRpFull(amount);
}

QString KasbonHomeScreen::countLine() const
{
    return QString::number(m_groups.count()) + QStringLiteral(" Pelanggan • ") + QString::number(m_records.size())
           + QStringLiteral(" Nota Transaksi");
}

QString KasbonHomeScreen::emptyTitle() const
{
    // An empty list means "no kasbon" only when the server itself gave it; from the device it only
    // means that nothing could be loaded.
    return m_source == KasbonList::Source::Server ? QStringLiteral("Tidak ada data Kas Bon")
                                                  : QStringLiteral("Daftar Kas Bon tidak dapat dimuat");
}

QString KasbonHomeScreen::emptyDetail() const
{
    // Read from the device only: what the server holds is not known.
    if (m_source != KasbonList::Source::Server)
        return QStringLiteral("Server tidak dapat dihubungi dan catatan di perangkat ini tidak memuat kasbon yang cocok, "
                              "jadi belum diketahui apakah ada kasbon. Tarik ke bawah untuk memuat ulang.");
    // A search outranks the filter: with both set, the line names the searched text.
    if (!m_query.isEmpty())
        return QStringLiteral("Tidak ditemukan hasil untuk \"") + m_query + u'"';
    return QStringLiteral("Belum ada transaksi kasbon sesuai filter yang dipilih.");
}

QString KasbonHomeScreen::sourceNote() const
{
    if (m_source == KasbonList::Source::Server)
        return {};
    if (m_source == KasbonList::Source::Samples)
        return QStringLiteral("Daftar Kas Bon tidak dapat dimuat dari server dan belum ada yang tersimpan di perangkat "
                              "ini, jadi ringkasannya belum diketahui. Data contoh: kartu di bawah bukan utang sungguhan.");
    return QStringLiteral("Daftar Kas Bon tidak dapat dimuat dari server. Yang tampil adalah daftar dari perangkat ini, ")
           + (m_readAt.isValid() ? QStringLiteral("per ") + readfailure::whenRead(m_readAt)
                                 : QStringLiteral("waktu pembacaan terakhirnya tidak diketahui"))
           + QStringLiteral("; isinya mungkin sudah berubah.");
}

QString KasbonHomeScreen::cashierName() const
{
    return kasbon::cashierName(user());
}

QJsonObject KasbonHomeScreen::user() const
{
    return session() ? session()->userRecord() : QJsonObject();
}

QString KasbonHomeScreen::token() const
{
    return session() ? session()->token() : QString();
}

void KasbonHomeScreen::componentComplete()
{
    // The first load runs once, even if completion is reported again.
    if (m_opened)
        return;
    m_opened = true;
    loadData();
}

void KasbonHomeScreen::loadData()
{
    load();
}

void KasbonHomeScreen::fetchKasbonItems()
{
    // Reads the list alone. Unlike loadData it does not raise m_running, and it leaves the
    // summary, the waiting rows and an open sheet as they are.
    fetchList();
}

QCoro::Task<void> KasbonHomeScreen::load()
{
    // Loads can overlap, so they are counted instead of flagged: with two, m_running goes 1, 2, 1,
    // 0, and the signal goes out only when the first begins and the last ends.
    const bool wasLoading = isLoading();
    ++m_running;
    if (!wasLoading)
        emit loadingChanged();
    co_await guarded(this, fetchList());
    // After the fetch: the summary counts what it brought.
    applySummaryAndLogs();
    refreshSheet();
    --m_running;
    if (!isLoading())
        emit loadingChanged();
}

QCoro::Task<void> KasbonHomeScreen::fetchList()
{
    // The ticket is taken before the wait. If the user types "a" and then "ab", the answer for "a"
    // may arrive last; its ticket is then no longer current and it is dropped. Address, token,
    // search and filter are copied here too, so that one request does not mix old and new values.
    const LatestOnly::Token ticket = m_fetches.start();
    const QString base = sessionApiBase(), bearer = token(), query = m_query, filter = m_filter;
    const QJsonObject who = user();
    const KasbonList list = co_await guarded(this, kasbon::fetchNotes(base, query, filter, bearer, who, this));
    if (!m_fetches.isCurrent(ticket))
        co_return; // a newer search or chip decides what is shown
    m_records = list.records;
    m_marks = list.marks;
    m_source = list.source;
    m_readAt = list.readAt;
    m_groups.reset(kasbon::groupByCustomer(m_records, list.facts, Clock::now(), m_marks));
    emit listChanged();
}

void KasbonHomeScreen::applySummaryAndLogs()
{
    // Works from what is stored on the device, without asking the server, so it can also run after
    // a save or a dismissal. It rebuilds the rows of three lists, so references into the old rows
    // must not be used after it.
    const QJsonObject who = user();
    m_summary = KasbonCache(sessionApiBase(), who).summary();
    emit summaryChanged();
    QList<QJsonObject> rows;
    for (const QJsonValue &v : KasbonCache(sessionApiBase(), who).repaymentLog()) {
        QJsonObject e = v.toObject();
        // The name is filled in on the row's copy only; the stored log entry keeps its empty one.
        if (json::text(e.value(QLatin1String("cashier_name"))).isEmpty())
            e.insert(QStringLiteral("cashier_name"), cashierName());
        rows.append(e);
    }
    m_logs.reset(rows);
    m_unsent.reset(kasbon::waitingWrites(sessionApiBase(), who));
    // Each row's button label, timed: the rows are made anew here, the guards outlive them.
    QHash<QString, PressGuard> guards;
    for (const kasbon::UnsentWrite &w : m_unsent.rows()) {
        // Copying the old guard keeps its timing across the rebuild. Since the new table is filled
        // from the present rows only, guards of writes that are gone drop out.
        guards.insert(w.ref, m_pressGuards.value(w.ref));
        guards[w.ref].shown(kasbonrow::pressLabel(w));
    }
    m_pressGuards = guards;
    bool waiting = false;
    for (const kasbon::UnsentWrite &w : m_unsent.rows())
        waiting = waiting || (kasbonrow::stillInWait(w) && w.lookDue.isValid());
    if (waiting && !m_clock.isActive())
        m_clock.start();
    else if (!waiting)
        m_clock.stop();
    // The test asks whether there is a next look at all; a due time of 0 ms still counts as one.
    // The timer gets a function instead of a number, so the time left can be worked out afresh
    // from the rows.
    if (waiting && msUntilNextLook())
        m_lookDue.start([this] { return msUntilNextLook().value_or(0); });
    else
        m_lookDue.stop();
    QList<QJsonObject> refusals;
    for (const QJsonValue &v : KasbonRefusals(who).notices())
        refusals.append(v.toObject());
    m_refusals.reset(refusals);
}

std::optional<qint64> KasbonHomeScreen::msUntilNextLook() const
{
    // Due on the clock that does not step; the rows keep that moment however the clock moves.
    std::optional<qint64> next;
    const qint64 now = Clock::monotonicMs();
    // The smallest time left wins: with now at 1000 and looks due at 5000 and 3000, next becomes
    // 4000 and then 2000. Rows already looked for since their last send are passed over, and
    // without any other row the result is empty. An overdue row gives a negative number.
    for (const kasbon::UnsentWrite &w : m_unsent.rows())
        if (kasbonrow::stillInWait(w) && w.lookDue.isValid() && m_lookedWhenDue.value(w.ref) != w.sentAt)
            next = std::min(next.value_or(w.lookDueMono - now), w.lookDueMono - now);
    return next;
}

void KasbonHomeScreen::tick()
{
    m_unsent.refresh(); // the countdown
    // A load in progress already ends by rereading the waiting rows, so no second one is started
    // from here; a look that is due waits for a later tick.
    if (m_running > 0)
        return;
    // A write whose wait is over is looked for once by itself; the cashier decides what follows.
    // Due on the clock that does not step; once per send, however the wall clock went since.
    const qint64 now = Clock::monotonicMs();
    for (const kasbon::UnsentWrite &w : m_unsent.rows())
        if (kasbonrow::stillInWait(w) && w.lookDue.isValid() && now >= w.lookDueMono && m_lookedWhenDue.value(w.ref) != w.sentAt
            && !kasbon::isChecking(w.ref) && !kasbon::isSending(w.ref)) {
            // Noted before the load starts, so the next tick does not ask again for the same send.
            // The send time is the stored value: once the write is sent again with a new time, it
            // gets one more look. The return matters too, as loadData may replace the rows this
            // loop walks over.
            m_lookedWhenDue.insert(w.ref, w.sentAt);
            loadData();
            return;
        }
}

void KasbonHomeScreen::resendWrite(int row, bool notTheLookAlikes)
{
    if (row < 0 || row >= m_unsent.count())
        return;
    // The row number is turned into the write's reference at once, because row numbers shift
    // whenever the list is rebuilt.
    actOnWrite(m_unsent.at(row).ref, kasbonrow::actionOf(m_unsent.at(row)), notTheLookAlikes);
}

QVariantMap KasbonHomeScreen::pressOnWrite(const QString &ref) const
{
    // The guard is asked for the label, not the row, as the row may have changed just before the
    // press. The label is split at the colon: "send:ask" gives the action "send" with askFirst
    // true, a plain "look" gives "look" with false.
    const QString label = m_pressGuards.value(ref).pressed();
    return {{QStringLiteral("action"), label.section(u':', 0, 0)}, {QStringLiteral("askFirst"), label.endsWith(QLatin1String(":ask"))}};
}

void KasbonHomeScreen::actOnWrite(const QString &ref, const QString &action, bool notTheLookAlikes)
{
    // A write already being looked for or sent is left alone, so a double press starts one
    // attempt. An action other than the two below does nothing.
    if (ref.isEmpty() || kasbon::isSending(ref) || kasbon::isChecking(ref))
        return;
    if (action == QLatin1String("look"))
        resend(ref, false, false);
    else if (action == QLatin1String("send"))
        resend(ref, notTheLookAlikes, true);
}

// The parameters are taken by value because the coroutine outlives its caller, and because the
// reference text may come from a row that applySummaryAndLogs replaces below.
QCoro::Task<void> KasbonHomeScreen::resend(QString ref, bool notTheLookAlikes, bool send)
{
    using kasbon::ResendOutcome;
    const QString base = sessionApiBase(), bearer = token();
    const QJsonObject who = user();
    // Looking before the rows are redrawn.
    auto sending = kasbon::resendWrite(base, bearer, who, ref, notTheLookAlikes, send);
    // The task has already run up to its first wait when it was created, so this redraw can show
    // the write as busy. Awaiting it first would leave the old button on screen until the answer
    // came.
    applySummaryAndLogs();
    const ResendOutcome outcome = co_await guarded(this, std::move(sending));
    const QString success = QStringLiteral("success"), error = QStringLiteral("error");
    switch (outcome) {
    case ResendOutcome::Missing:
        emit noticeShown(QStringLiteral("Tidak ditemukan di server setelah ditunggu. Tekan \"Kirim Ulang\" untuk mengirimnya "
                                        "lagi dengan kunci yang sama."),
                         QStringLiteral("navy"));
        break;
    case ResendOutcome::Accepted:
    emit noticeShown(QStringLiteral("Terkirim ke server."), success);
        break;
    case ResendOutcome::OnServer:
        emit noticeShown(QStringLiteral("Sudah tercatat di server. Tidak dikirim ulang."), success);
        break;
    case ResendOutcome::LookAlikes:
        emit noticeShown(QStringLiteral("Server sudah mencatat catatan serupa. Pilih \"Sudah Tercatat\" bila itu catatan ini, "
                                        "atau \"Kirim Ulang\" lalu pastikan bila bukan."),
                         error);
        break;
    case ResendOutcome::TooEarly:
        emit noticeShown(QStringLiteral("Belum ditemukan di server, tetapi server mungkin masih memprosesnya. Tidak dikirim "
                                        "ulang sebelum waktu tunggu habis; diperiksa lagi otomatis."),
                         QStringLiteral("navy"));
        break;
    case ResendOutcome::LookFailed:
        emit noticeShown(QStringLiteral("Server tidak bisa diperiksa, jadi tidak dikirim ulang. Coba lagi nanti."), error);
        break;
    case ResendOutcome::Unknown:
        emit noticeShown(QStringLiteral("Terkirim, tetapi jawaban server belum datang. Server mungkin sudah mencatatnya: "
                                        "diperiksa lagi otomatis."),
                         error);
        break;
    case ResendOutcome::NotSent:
        emit noticeShown(QStringLiteral("Masih belum terkirim: server tidak terjangkau. Tetap tersimpan di daftar."), error);
        break;
    // Neither of these gets a notice here, but the reload after the switch still brings the rows
    // up to date.
    case ResendOutcome::Refused: // listed with the refusals until dismissed
    case ResendOutcome::NotWaiting:
        break;
    }
    loadData();
}

void KasbonHomeScreen::settleAsStored(int row)
{
    // The bounds are checked first, as the last test both reads the row and does the settling.
    // When that reports failure, no success notice is shown.
    if (row < 0 || row >= m_unsent.count() || !kasbon::settleAsStored(sessionApiBase(), user(), m_unsent.at(row).ref))
        return;
    emit noticeShown(QStringLiteral("Ditandai sudah tercatat di server."), QStringLiteral("success"));
    loadData();
}

void KasbonHomeScreen::dismissRefusal(int row)
{
    if (row < 0 || row >= m_refusals.count())
        return;
    KasbonRefusals(user()).dismiss(m_refusals.at(row).value(QLatin1String("id")).toString());
    applySummaryAndLogs();
}

void KasbonHomeScreen::forgetRefusal(const QString &id)
{
    if (id.isEmpty())
        return;
    // Called when a form has shown the refusal in its own sheet, so the cashier does not meet the
    // same refusal again in the page's list.
    KasbonRefusals(user()).dismiss(id);
    applySummaryAndLogs();
}

KasbonForm *KasbonHomeScreen::currentForm(KasbonForm::Kind kind) const
{
    if (kind == KasbonForm::Kind::Repayment)
        return m_repayment;
    return m_creation;
}

void KasbonHomeScreen::noteSave(KasbonForm *form, int delta)
{
    const KasbonForm::Kind kind = form->kind();
    m_saves[int(kind)] += delta;
    // The count goes to the form now on screen, which need not be the one saving. If a sheet is
    // reopened during a save, the new form therefore shows as saving until the old save has ended.
    currentForm(kind)->setSavesRunning(m_saves[int(kind)]);
    if (delta < 0) {
        applySummaryAndLogs(); // the write's state in the cache has changed
        // Deletion is deferred because this runs inside the form's own signal: the form still has
        // to return from it and may have further signals to send.
        if (currentForm(kind) != form)
            form->deleteLater(); // an earlier opening, kept only for its save
    }
}

void KasbonHomeScreen::adoptForm(KasbonForm *form)
{
    form->setSession(session());
    // A form opened while an earlier one is still saving starts with that save counted, instead of
    // only learning of it when it ends.
    form->setSavesRunning(m_saves[int(form->kind())]);
    connect(form, &KasbonForm::saveStarted, this, [this, form] { noteSave(form, +1); });
    connect(form, &KasbonForm::saveEnded, this, [this, form] { noteSave(form, -1); });
    connect(form, &KasbonForm::refusalShown, this, &KasbonHomeScreen::forgetRefusal);
    connect(form, &KasbonForm::notice, this, &KasbonHomeScreen::noticeShown);
    connect(form, &KasbonForm::written, this, &KasbonHomeScreen::afterWrite);
    connect(form, &KasbonForm::answerLost, this, &KasbonHomeScreen::afterLostAnswer);
}

void KasbonHomeScreen::replaceForm(KasbonForm *old)
{
    if (!old)
        return;
    // Marked as replaced in either case, so a late answer is not shown in a sheet that now belongs
    // to the newer form.
    old->replaced();
    if (!old->ownSaveRunning())
        old->deleteLater(); // one still saving goes when its save ends
}

void KasbonHomeScreen::sessionSet()
{
    // Only the two current forms follow a change of session; a replaced form that is still saving
    // keeps the one it was given.
    m_repayment->setSession(session());
    m_creation->setSession(session());
}

void KasbonHomeScreen::setSearchText(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    emit searchChanged();
    emit listChanged(); // the empty-state line names the search
    fetchKasbonItems();
}

void KasbonHomeScreen::chooseFilter(const QString &filter)
{
    if (filter != m_filter) {
        m_filter = filter;
        emit filterChanged();
    }
    fetchKasbonItems(); // the chip already chosen fetches again too
}

QString KasbonHomeScreen::handleKeyEvent(int key, int modifiers, bool searchFocused, const QString &searchText)
{
    // The returned word tells the page what was done or what it still has to do; an empty one
    // means the key was not used here. Opening a new kasbon comes first, so it works from inside
    // the search field too.
    if (DesktopKeyboardHelper::isF1(key, modifiers) || DesktopKeyboardHelper::isCtrlN(key, modifiers)) {
        showCreateKasbonModal();
        return QStringLiteral("newKasbon");
    }
    if (DesktopKeyboardHelper::isF3(key, modifiers) || DesktopKeyboardHelper::isCtrlF(key, modifiers))
        return QStringLiteral("focusSearch");
    if (!DesktopKeyboardHelper::isEsc(key, modifiers))
        return QString();
    // Esc works in steps: the first press leaves the field, the next clears the text, and with
    // nothing left to clear the key is not used.
    if (searchFocused)
        return QStringLiteral("blurSearch");
    if (searchText.isEmpty())
        return QString();
    m_query.clear();
    emit searchChanged();
    emit listChanged();
    fetchKasbonItems();
    return QStringLiteral("clearSearch");
}

void KasbonHomeScreen::payGroup(int row)
{
    if (row < 0 || row >= m_groups.count())
        return;
    const CustomerGroup &g = m_groups.at(row);
    const int target = kasbon::payTarget(g, m_marks);
    if (target >= 0)
        showRepaymentModal(g.invoices.at(target).toObject());
}

void KasbonHomeScreen::openGroup(int row)
{
    if (row < 0 || row >= m_groups.count())
        return;
    showCustomerInvoicesModal(m_groups.at(row));
    emit invoicesRequested(row);
}

void KasbonHomeScreen::showCreateKasbonModal()
{
    KasbonForm *old = m_creation;
    // The member must point to the new form before replaceForm runs: noteSave compares against it
    // to tell an earlier opening from the current one.
    m_creation = new KasbonCreateForm(this);
    adoptForm(m_creation);
    replaceForm(old);
    emit creationChanged();
    emit newKasbonRequested();
}

void KasbonHomeScreen::showRepaymentModal(const QJsonObject &record)
{
    // Every way to pay, from a card, the sheet, a panel or the detail, passes this check, so
    // callers need not repeat it. The amount owed is worked out once below, with the marks of the
    // list on screen.
    if (!kasbonrow::canPayRecord(record, m_marks))
        return; // samples and records the server has not taken yet cannot be paid
    KasbonForm *old = m_repayment;
    m_repayment = new KasbonRepaymentForm(this, record, kasbon::owedAfterWaiting(record, m_marks));
    adoptForm(m_repayment);
    replaceForm(old);
    emit repaymentChanged();
    emit repaymentRequested(json::text(record.value(QLatin1String("id"))));
}

void KasbonHomeScreen::afterWrite(const QString &message, const QString &kind)
{
    loadData();
    emit noticeShown(message, kind);
}

QCoro::Task<void> KasbonHomeScreen::afterLostAnswer(QJsonObject result, bool create, QString customer, Money amount)
{
    // The read has to finish first: it may find the write on the server, and then the message
    // reports success instead of a write still waiting. A result without a reference cannot be
    // looked up and counts as not sent.
    co_await guarded(this, load());
    // Told after the read that followed it, so the message and the list say the same.
    const QString ref = json::text(result.value(kasbon::kClientRef));
    const QJsonArray notes = KasbonCache(sessionApiBase(), user()).notes();
    const kasbon::WaitState state = ref.isEmpty() ? kasbon::WaitState::NotSent
                                                  : kasbon::waitStateOf(notes, ref, kasbon::KasbonMarks().book(notes));
    emit noticeShown(kasbon::pendingWriteMessage(create, customer, amount, state),
                     state == kasbon::WaitState::Settled ? QStringLiteral("success") : QStringLiteral("navy"));
}

void KasbonHomeScreen::showCustomerInvoicesModal(const CustomerGroup &group)
{
    // A copy, so the sheet stays whole when a fetch replaces the groups.
    m_sheetGroup = group;
    m_sheetOpen = true;
    QList<QJsonObject> rows;
    for (const QJsonValue &v : group.invoices)
        rows.append(v.toObject());
    m_panels.reset(rows);
    emit sheetChanged();
}

void KasbonHomeScreen::closeCustomerInvoices()
{
    // The group and panels stay filled, for the detail or recap opened from them; the flag only
    // stops later loads from refreshing the sheet.
    m_sheetOpen = false;
}

void KasbonHomeScreen::refreshSheet()
{
    // A payment made from above the sheet: the sheet shows the debt as it is now.
    if (!m_sheetOpen)
        return;
    // Matched by key, since positions change between fetches. If a search or filter has removed
    // the customer from the list, the sheet keeps what it last showed.
    for (const CustomerGroup &g : m_groups.rows())
        if (g.key == m_sheetGroup.key) {
            showCustomerInvoicesModal(g);
            return;
        }
}

QVariantMap KasbonHomeScreen::sheet() const
{
    const CustomerGroup &g = m_sheetGroup;
    return {{QStringLiteral("customerName"), g.customerName},
            {QStringLiteral("initial"), kasbonrow::upperInitial(g.customerName)},
            {QStringLiteral("phoneLine"), QStringLiteral("No. HP: ") + g.customerPhone + QStringLiteral(" • ")
                                              + QString::number(g.invoices.size()) + QStringLiteral(" Nota Kasbon")},
            {QStringLiteral("remainingText"), formatRupiah(g.totalRemaining)},
            {QStringLiteral("hasRemaining"), g.totalRemaining.isPositive()},
            {QStringLiteral("canPay"), kasbon::payTarget(g, m_marks) >= 0},
            {QStringLiteral("canPrint"), !g.isSample}};
}

QJsonObject KasbonHomeScreen::panelRecord(int panel) const
{
    return panel >= 0 && panel < m_panels.count() ? m_panels.at(panel) : QJsonObject();
}

void KasbonHomeScreen::paySheet()
{
    const int target = kasbon::payTarget(m_sheetGroup, m_marks);
    if (target >= 0)
        showRepaymentModal(m_sheetGroup.invoices.at(target).toObject());
}

void KasbonHomeScreen::payPanel(int panel)
{
    showRepaymentModal(panelRecord(panel));
}

void KasbonHomeScreen::showDetailModal(int panel)
{
    const QJsonObject r = panelRecord(panel);
    if (r.isEmpty())
        return;
    // Kept apart from the panels, so payDetail pays the record whose detail is open even after a
    // refresh has reordered them.
    m_detailRecord = r;
    m_detail = kasbonrow::noteDetail(r, cashierName(), m_marks);
    emit detailChanged();
    emit detailRequested();
}

void KasbonHomeScreen::payDetail()
{
    showRepaymentModal(m_detailRecord);
}

void KasbonHomeScreen::showItemDetailModal(int panel, int line)
{
    const QJsonObject r = panelRecord(panel);
    const QJsonArray items = r.value(QLatin1String("items")).toArray();
    // This also covers a wrong panel number: its record is empty, so it has no items and every
    // line is out of range.
    if (line < 0 || line >= items.size())
        return;
    const kasbon::GoodsLine g = kasbon::readGoodsLine(items.at(line));
    m_itemDetail = kasbonrow::itemDetail(r, g);
    emit itemDetailChanged();
    emit itemDetailRequested();
}

std::optional<QString> KasbonHomeScreen::generateRecapReceiptText(const CustomerGroup &group) const
{
    return receipt::buildKasbonRecap(kasbon::recapOf(group), user(), Clock::now());
}

void KasbonHomeScreen::showRecapReceiptModal()
{
    const CustomerGroup &g = m_sheetGroup;
    if (g.isSample)
        return;
    m_recapRows = kasbon::recapPreviewRows(g, user(), Clock::now());
    m_recapStatus.clear();
    m_recapPrinting = false;
    emit recapChanged();
    emit recapRequested();
}

void KasbonHomeScreen::printRecap()
{
    if (!m_recapPrinting)
        printRecapJob();
}

QCoro::Task<void> KasbonHomeScreen::printRecapJob()
{
    const auto text = generateRecapReceiptText(m_sheetGroup);
    // Without a text the job ends before any state changes, so the button does not stay blocked.
    if (!text)
        co_return;
    m_recapPrinting = true;
    m_recapStatus = QStringLiteral("Mengirim struk ke printer...");
    emit recapChanged();
    const QString label = PrinterHelper::getSelectedPrinter().value_or(QString());
    const QString address = PrinterHelper::getPrinterIp().value_or(QString());
    PrintResult result;
    bool sent = false;
    // A Wi-Fi label without a stored address does not pass here and goes on to the tests below.
    if (PrinterLabel::isWifi(label) && !address.isEmpty()) {
        result = co_await guarded(this, PrinterHelper::printToWifi(address, *text)); // the stored address, no logo
        sent = true;
    } else if (PrinterLabel::isBluetooth(label)) {
        if (const auto device = PrinterLabel::bluetoothAddress(label)) {
            result = co_await guarded(this, PrinterHelper::printToBluetooth(*device, *text));
            sent = true;
        }
    } else {
        emit printerChooserRequested();
    }
    m_recapPrinting = false;
    // "sent" means that a print was tried, not that it worked; result.ok decides that. If the
    // chooser was opened, or the Bluetooth label held no address, nothing was tried and the status
    // returns to ready.
    if (sent && !result.ok)
        m_recapStatus = QStringLiteral("Error cetak: ") + result.error;
    else
        m_recapStatus = sent ? QStringLiteral("Struk rekap berhasil dicetak! ✅") : QStringLiteral("Siap cetak struk rekap");
    emit recapChanged();
}
