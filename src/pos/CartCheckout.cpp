#include "CartCheckout.h"

#include "ApiClient.h"
#include "CatalogModels.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "Logging.h"
#include "ServerClock.h"
#include "StoredSaleFinder.h"
#include "WriteNotices.h"

CartCheckout::CartCheckout(CartListModel *cart, QObject *parent) : QObject(parent), m_cart(cart)
{
    connect(&m_timers, &WriteTimers::late, this, [this] {
        if (m_phase == Phase::Posting) {
            m_late = true;
            emit changed();
        }
    });
    connect(&m_timers, &WriteTimers::due, this, &CartCheckout::dueLook);
    connect(&m_timers, &WriteTimers::tick, this, &CartCheckout::changed); // the countdown
}

void CartCheckout::setSession(SessionContext *session)
{
    m_road.setSession(session);
    emit changed();
}

void CartCheckout::setShiftId(qint64 id)
{
    m_road.setShiftId(id);
}

void CartCheckout::setTotals(const pos::CartTotals &totals)
{
    m_totals = totals;
    emit changed();
}

void CartCheckout::setCustomer(const Customer &customer)
{
    const bool otherMember = !pos::sameMember(customer.member, m_customer.member);
    m_customer = customer;
    // Another member (one just registered at the checkout): its own e-mail, or none.
    if (otherMember && !valuesFixed() && m_customer.type == QLatin1String("member"))
        m_values.email = pos::memberEmail(m_customer.member);
    emit changed();
}

QCoro::Task<void> CartCheckout::learnShiftSales()
{
    if (m_road.shiftId() > 0 && m_road.hasSession())
        co_await guarded(this, pos::readKnownBefore(this, m_road.road(timing().request)));
}

QString CartCheckout::payMethod() const
{
    return m_values.methodShown(kasbonAllowed());
}

Money CartCheckout::due() const
{
    if (m_done)
        return m_doneTotal;
    return locked() ? m_sent.totals.total : m_totals.total;
}

QString CartCheckout::totalText() const
{
    return formatRpFull(due());
}

QVariantList CartCheckout::cashSuggestions() const
{
    return pos::CheckoutValues::suggestionTexts(due());
}

QString CartCheckout::changeText() const
{
    return cashChange(m_values.paid, due()).text;
}

bool CartCheckout::changeShort() const
{
    return m_values.paid < due();
}

QString CartCheckout::memberPickText() const
{
    return valuesFixed() ? QString() : pos::memberPickText(m_customer.type, m_customer.pickAwaited);
}

bool CartCheckout::canPay() const
{
    switch (m_phase) {
    case Phase::Editing:
        // A done sale's sheet offers nothing until it opens again; an empty cart has nothing to
        // sell.
        if (m_done || !m_cart || m_cart->lines().isEmpty())
            return false;
        // Not to the member chosen before a lost registration, nor to none: the cashier picks.
        if (!memberPickText().isEmpty())
            return false;
        return payMethod() != QLatin1String("cash") || !changeShort();
    case Phase::NotFound:
    case Phase::LookFailed:
    case Phase::Waiting:
        return true;
    default:
        return false;
    }
}

bool CartCheckout::canDiscard() const
{
    return outcomeUnknown() && (m_phase == Phase::NotFound || m_phase == Phase::LookFailed || m_phase == Phase::Waiting);
}

QString CartCheckout::restoredText() const
{
    if (!m_open || !m_restored || !outcomeUnknown())
        return {};
    return pos::restoredSaleNote(m_restoredAside, m_restoredSentAt, !m_cart || m_cart->lines().isEmpty());
}

QString CartCheckout::unknownText() const
{
    pos::SaleLookState s{m_phase, outcomeUnknown(), m_late, 0, &m_choices};
    if (m_phase == Phase::Waiting && outcomeUnknown())
        s.msUntilDue = m_attempt.gate().msUntilDue(Clock::now());
    return pos::saleUnknownText(s);
}

void CartCheckout::setNotes(const QString &n)
{
    if (valuesFixed())
        return;
    m_values.notes = n;
    emit changed();
}

void CartCheckout::setSendEmail(bool on)
{
    if (valuesFixed())
        return;
    m_values.sendEmail = on;
    emit changed();
}

void CartCheckout::setEmail(const QString &e)
{
    if (valuesFixed())
        return;
    m_values.email = e;
    emit changed();
}

void CartCheckout::setError(const QString &message)
{
    m_error = message;
    emit changed();
}

void CartCheckout::setPhase(Phase p)
{
    m_phase = p;
    if (p != Phase::Posting) {
        m_late = false;
        m_timers.stopLate();
    }
    if (p == Phase::Waiting)
        m_timers.tickOn();
    else
        m_timers.tickOff();
    m_payGuard.shown(payLabel());
    emit changed();
}

void CartCheckout::show()
{
    m_done = false;
    // An unsettled sale keeps its sheet and its values.
    if (!locked()) {
        m_values.reset(m_totals.total, m_customer.type == QLatin1String("member") ? pos::memberEmail(m_customer.member)
                                                                                  : QString());
        m_error.clear();
    }
    m_open = true;
    emit changed();
    emit showRequested();
}

bool CartCheckout::close()
{
    // A sale on its way or of unknown outcome must be settled here first (or set aside).
    if (locked())
        return false;
    m_open = false;
    emit changed();
    m_aside.armBack();
    return true;
}

void CartCheckout::choosePayMethod(const QString &method)
{
    if (valuesFixed())
        return;
    m_values.chooseMethod(method, m_totals.total, kasbonAllowed());
    emit changed();
}

void CartCheckout::typeAmount(const QString &text)
{
    if (valuesFixed()) {
        emit changed(); // the field shows the sent amount again
        return;
    }
    m_values.typeAmount(text);
    emit changed();
}

void CartCheckout::pickSuggestion(int index)
{
    if (!valuesFixed() && m_values.pickSuggestion(index, m_totals.total))
        emit changed();
}

void CartCheckout::chooseCustomer(const QString &type)
{
    if (valuesFixed())
        return;
    emit customerTypeRequested(type == QLatin1String("member") ? type : QStringLiteral("walkin"));
    m_values.email = m_customer.type == QLatin1String("member") ? pos::memberEmail(m_customer.member) : QString();
    emit changed();
}

void CartCheckout::chooseMember(int index)
{
    if (valuesFixed())
        return;
    emit memberRequested(index);
    m_values.email = pos::memberEmail(m_customer.member);
    emit changed();
}

void CartCheckout::setWalkinName(const QString &name)
{
    if (valuesFixed()) {
        emit walkinNameRefused();
        emit changed();
        return;
    }
    emit walkinNameRequested(name);
}

QJsonObject CartCheckout::bodyNow() const
{
    pos::OrderInput in;
    in.branchId = m_road.branchId();
    in.notes = m_values.notes;
    in.discount = m_totals.discount;
    in.tax = m_totals.tax;
    in.customerType = m_customer.type;
    in.member = m_customer.member;
    in.walkinName = m_customer.walkinName;
    in.cart = m_cart ? m_cart->lines() : QList<CartItem>();
    in.sendEmail = m_values.sendEmail;
    in.email = m_values.email;
    in.method = payMethod();
    in.paid = m_values.paid;
    if (in.method != QLatin1String("cash"))
        in.referenceNo = QStringLiteral("POS-REF-") + QString::number(Clock::now().toMSecsSinceEpoch());
    return pos::orderBody(in);
}

void CartCheckout::press()
{
    if (m_phase == Phase::NotFound && m_payGuard.pressed() != payLabel()) {
        lookAgain();
        return;
    }
    pay();
}

void CartCheckout::pay()
{
    if (!canPay())
        return;
    switch (m_phase) {
    case Phase::Editing:
        submit();
        break;
    case Phase::NotFound:
        resend();
        break;
    case Phase::LookFailed:
    case Phase::Waiting:
        lookAgain();
        break;
    default:
        break;
    }
}

void CartCheckout::restoreFrom(const PendingWrite &w)
{
    m_sent = pos::SentSale::fromKept(w);
    // The sheet shows what went out.
    m_attempt.restore(w);
    m_sent.showOn(m_values, w.body.toObject());
    m_error.clear();
}

bool CartCheckout::resumeUnsettled()
{
    if (locked())
        return false;
    // Only this server's, this cashier's and this shift's: another account never sees it. The
    // one the sheet held comes first; a set-aside one only once its look is due, the earliest due
    // first.
    const std::optional<PendingWrite> pick = m_attempt.nextFor(owner());
    if (!pick) {
        m_aside.armBack();
        return false;
    }
    m_fromCart = !pick->setAside();
    m_done = false;
    m_restored = true;
    m_restoredAside = pick->setAside();
    m_restoredSentAt = pick->sentAt;
    m_aside.forgetTold(); // set aside again later, it is told of again
    m_payGuard.reset();
    restoreFrom(*pick);
    m_open = true;
    emit changed();
    emit showRequested();
    lookAgain();
    return true;
}

QCoro::Task<void> CartCheckout::submit()
{
    if (locked())
        co_return;
    if (!m_cart || m_cart->lines().isEmpty()) {
        setError(QStringLiteral("Keranjang belanja masih kosong."));
        co_return;
    }
    if (!owner().complete()) {
        setError(QStringLiteral("Shift atau akun kasir tidak terbaca, jadi transaksi belum dikirim. Buka kembali "
                                "halaman kasir."));
        co_return;
    }
    if (payMethod() == QLatin1String("kasbon") && (m_customer.type != QLatin1String("member") || !m_customer.member)) {
        setError(QStringLiteral("Untuk metode Kas Bon, silakan pilih Pelanggan terdaftar terlebih dahulu."));
        co_return;
    }
    m_payGuard.reset();
    m_restored = false;
    // A new attempt: its own body, key and reference; what it carries is kept for its receipt
    // and for the look, and in the store before it goes out.
    const QJsonObject body = bodyNow();
    m_sent = pos::SentSale{m_cart ? m_cart->lines() : QList<CartItem>(),
                  m_totals,
                  payMethod(),
                  m_values.paid,
                  pos::customerText(m_customer.type, m_customer.member, m_customer.walkinName),
                  pos::expectedCartSale(body, m_totals.total)};
    // What the shift held right before it goes out: only a sale missing from it can be this one.
    setPhase(Phase::Posting);
    m_timers.countLate(timing().request);
    const pos::KnownBefore known = co_await guarded(this, pos::readKnownBefore(this, m_road.road(timing().knownBefore)));
    pos::takeKnownBefore(m_sent.expected, known);
    m_road.stamp(m_sent.expected);
    m_fromCart = true;
    if (!m_attempt.begin(m_sent.pending(owner().scope(), body))) {
        m_phase = Phase::Editing;
        const QString message = QStringLiteral("Transaksi tidak dapat dicatat di perangkat ini, jadi belum dikirim. "
                                               "Periksa ruang penyimpanan, lalu coba lagi.");
        emit errorRaised(message);
        setError(message);
        co_return;
    }
    co_await post();
}

QCoro::Task<void> CartCheckout::post()
{
    m_error.clear();
    // From the request's deadline on, the sheet says the answer is late.
    setPhase(Phase::Posting);
    m_timers.countLate(timing().request);
    const ApiRequest req = m_road.salePost(m_attempt.body(), m_attempt.key());
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    m_attempt.settle(r);

    if (CartSaleRoad::stored(r)) {
        const QJsonValue data = r.data();
        // The sale it has just made tells how it keeps a sale's fields, and the zone of its
        // record times.
        pos::learnSaleForms(this, m_road.road(timing().request), m_sent.expected, data.toObject().value(QLatin1String("id")));
        ServerClock::instance().learnRecordZone(m_road.base(), data.toObject().value(QLatin1String("created_at")), r.serverDate);
        complete(data.toObject(), r.answered() && (data.isObject() || data.isUndefined() || data.isNull()));
        co_return;
    }
    if (m_attempt.unknown()) {
        // Nothing goes out again before the stored sales were looked at. The sheet's own box
        // says so; no error message covers it.
        co_await look();
        co_return;
    }
    // Refused, or it never left: nothing is pending any more (settled above).
    const QString message = CartSaleRoad::refusal(r);
    m_phase = Phase::Editing;
    emit errorRaised(message);
    setError(message);
}

QCoro::Task<void> CartCheckout::lookAgain()
{
    if (outcomeUnknown() && !processing())
        co_await look();
}

QCoro::Task<void> CartCheckout::look()
{
    m_timers.stopDue();
    setPhase(Phase::Looking);
    m_choices.clear();
    const pos::ExpectedSale expected = m_sent.expected;
    // Taken before the first read: only a look begun late enough can say "not found".
    const Clock::Moment lookStart = Clock::moment();
    m_lookStart = lookStart;
    const pos::SaleLook found = co_await guarded(this, pos::findStoredSale(this, m_road.road(timing().request), expected, m_attempt.key()));
    if (!outcomeUnknown())
        co_return; // settled meanwhile
    // What the look listed is known from now on: never another sale's later.
    if (!SeenRecords(LocalStore::instance(), m_road.seenScope()).add(found.listed))
        qCWarning(lcPos) << "[checkout] the sales seen could not be kept";
    switch (found.outcome) {
    case pos::SaleLook::Outcome::Found:
        // Listed only after an earlier look found nothing: this sale stored late, or another's.
        if (m_attempt.gate().wasMissing()) {
            m_choices.sales = found.matches;
            m_choices.late = true;
            setPhase(Phase::Choosing);
            break;
        }
        emit noticeRaised(QStringLiteral("Transaksi sudah tersimpan di server."));
        complete(found.found(), true);
        break;
    case pos::SaleLook::Outcome::Several:
        m_choices.sales = found.matches;
        m_choices.also = found.alsoFits;
        m_choices.fitOthers = found.othersFit();
        m_choices.reason = found.reason;
        m_choices.late = m_attempt.gate().wasMissing();
        setPhase(Phase::Choosing);
        break;
    case pos::SaleLook::Outcome::NotFound:
        m_attempt.lookFoundNothing(lookStart);
        // Before the server could have finished, nothing found proves nothing: wait for the due look.
        setPhase(m_attempt.mayResend() ? Phase::NotFound : Phase::Waiting);
        armDueLook();
        break;
    case pos::SaleLook::Outcome::Failed:
        qCInfo(lcPos).noquote() << "[checkout] the look for an unanswered sale failed:" << found.error;
        setPhase(Phase::LookFailed);
        armDueLook();
        break;
    }
}

void CartCheckout::armDueLook()
{
    m_timers.armDue(m_attempt.gate(), m_attempt.mayResend(), m_phase == Phase::LookFailed);
}

void CartCheckout::dueLook()
{
    if (outcomeUnknown() && (m_phase == Phase::Waiting || m_phase == Phase::LookFailed))
        look();
}

void CartCheckout::setAside()
{
    if (!canSetAside())
        return;
    const std::optional<QDateTime> due = m_attempt.setAside(PendingWrite::asidePlace(m_attempt.key()));
    if (!due) {
        setError(QStringLiteral("Transaksi tidak dapat disisihkan karena penyimpanan perangkat menolak. Selesaikan "
                                "transaksi ini dahulu."));
        return;
    }
    m_timers.stopDue();
    m_timers.tickOff();
    m_choices.clear();
    m_phase = Phase::Editing;
    m_error.clear();
    m_open = false;
    emit changed();
    emit saleSetAside(UnsettledWrite::setAsideText(QStringLiteral("Transaksi"), *due));
    m_aside.armBack();
}

void CartCheckout::chooseStored(int index)
{
    if (!choosing() || index < 0 || index >= m_choices.sales.size())
        return;
    complete(m_choices.sales.at(index), true);
}

void CartCheckout::noneOfThese()
{
    if (!choosing())
        return;
    // The cashier ruled them out: a later look never offers them again.
    for (const QJsonObject &o : std::as_const(m_choices.sales))
        if (const auto id = json::wholeOpt(o.value(QLatin1String("id"))))
            m_sent.expected.known.insert(*id);
    m_choices.clear();
    if (!m_attempt.keep(m_sent.kept()))
        qCWarning(lcPos) << "[checkout] the sales ruled out could not be kept";
    // With those ruled out, the look that listed them found nothing of this sale.
    m_attempt.lookFoundNothing(m_lookStart);
    // Sent again only once a late-enough look found nothing.
    setPhase(m_attempt.mayResend() ? Phase::NotFound : Phase::Waiting);
    armDueLook();
}

QCoro::Task<void> CartCheckout::resend()
{
    if (m_phase != Phase::NotFound || !outcomeUnknown() || !m_attempt.mayResend())
        co_return;
    // The same look first: the sale may have been stored since.
    co_await lookAgain();
    if (m_phase != Phase::NotFound || !outcomeUnknown() || !m_attempt.mayResend())
        co_return;
    m_attempt.resendKey(); // the held key: the same body and key again
    co_await post();
}

void CartCheckout::discard()
{
    if (!canDiscard())
        return;
    // A sale it may have stored stays weighed by every look of its shift: never taken alone by
    // the next sale of the same basket.
    if (!m_attempt.letGo()) {
        setError(QStringLiteral("Transaksi tidak dapat dibatalkan karena penyimpanan perangkat menolak. Periksa "
                                "ruang penyimpanan, lalu coba lagi."));
        return;
    }
    m_timers.stopDue();
    m_timers.tickOff();
    m_phase = Phase::Editing;
    m_error.clear();
    emit changed();
}

void CartCheckout::complete(const QJsonObject &order, bool readable)
{
    const ReceiptData data = m_sent.receipt(order, readable, m_road.user());
    if (!readable)
        emit errorRaised(QStringLiteral("Transaksi tersimpan, tetapi jawaban server tidak terbaca. "
                                        "Periksa nomor invoice di riwayat transaksi."));
    if (const auto id = json::wholeOpt(order.value(QLatin1String("id"))))
        SeenRecords(LocalStore::instance(), m_road.seenScope()).add({*id});
    // Answered, found alone or confirmed by the cashier: this till's own, never another's.
    pos::saleIsOwn(m_road.base(), m_road.shiftId(), order.value(QLatin1String("id")));
    // The sheet goes out as it was: the sale's total and customer, not the emptied cart's.
    m_doneTotal = due();
    m_doneCustomer = m_customer;
    m_done = true;
    // The sale is done: its key and reference go with it.
    m_attempt.finish();
    m_timers.stopDue();
    m_timers.tickOff();
    m_choices.clear();
    m_phase = Phase::Editing;
    m_open = false;
    emit changed();
    emit saleCompleted(data, m_sent.lines, m_fromCart);
    m_fromCart = true;
    m_aside.armBack();
}

void CartCheckout::preview()
{
    const QString customer = pos::customerText(m_customer.type, m_customer.member, m_customer.walkinName);
    const QList<CartItem> lines = m_cart ? m_cart->lines() : QList<CartItem>();
    emit previewRequested(pos::localReceipt(m_road.user(), m_totals, payMethod(), m_values.paid, customer, Clock::now(), true), lines);
}
