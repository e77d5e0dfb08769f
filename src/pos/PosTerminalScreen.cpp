#include "PosTerminalScreen.h"

#include "ApiClient.h"
#include "ClickSound.h"
#include "Clock.h"
#include "Format.h"
#include "Guarded.h"
#include "Json.h"
#include "LocalStore.h"
#include "ProductPictures.h"
#include "ReceiptLogo.h"
#include "Session.h"
#include "TableRules.h"
#include "TerminalKeys.h"

#include <QDebug>
#include "core/Logging.h"

namespace {

const QString kConnectionFailed = QStringLiteral("Gagal terhubung ke server untuk mengambil produk");
const QString kMemberNetworkError = QStringLiteral("Kesalahan jaringan saat menambahkan pelanggan");

} // namespace

PosTerminalScreen::PosTerminalScreen(QObject *parent)
    : SessionScreen(parent), m_products(new ProductListModel(this)), m_cart(new CartListModel(this)),
      m_pictures(new ProductPictures(this))
{
    m_products->setPictureSource([this](const Product &p) { return m_pictures->cardSourceFor(p); });
    m_cart->setPictureSource([this](const Product &p) { return m_pictures->sourceFor(p); });
    connect(m_pictures, &ProductPictures::picturesChanged, this, [this](const QSet<qint64> &ids) {
        m_products->picturesChanged(ids);
        m_cart->picturesChanged();
    });
    connect(m_cart, &CartListModel::linesChanged, this, &PosTerminalScreen::totalsChanged);
    setUpCartCheckout();
    setUpTableRoads();
}

PosTerminalScreen::~PosTerminalScreen() = default;

QString PosTerminalScreen::token() const
{
    return session() ? session()->token() : QString();
}

void PosTerminalScreen::setShiftId(qint64 v)
{
    m_shiftId = v;
    emit givenChanged();
}

void PosTerminalScreen::setMode(int v)
{
    m_mode = v;
    emit givenChanged();
}

void PosTerminalScreen::setSelectedCategory(const QString &c)
{
    if (c == m_selectedCategory)
        return;
    m_selectedCategory = c;
    applyFilter();
}

void PosTerminalScreen::setSearchQuery(const QString &q)
{
    if (q == m_searchQuery)
        return;
    m_searchQuery = q;
    applyFilter();
}

void PosTerminalScreen::applyFilter()
{
    m_products->applyFilter(m_selectedCategory, m_searchQuery);
    emit filterChanged();
}

void PosTerminalScreen::setLoading(bool on)
{
    if (m_isLoading == on)
        return;
    m_isLoading = on;
    emit loadingChanged();
}

pos::CartTotals PosTerminalScreen::totals() const
{
    return pos::cartTotals(m_cart->lines(), m_discountValue, m_discountType);
}

QString PosTerminalScreen::subtotalText() const { return formatRpFull(totals().subtotal); }

QString PosTerminalScreen::discountText() const
{
    const Money d = totals().discount;
    return d.isPositive() ? QStringLiteral("-") + formatRpFull(d) : QStringLiteral("Rp 0");
}

bool PosTerminalScreen::hasDiscount() const { return totals().discount.isPositive(); }
QString PosTerminalScreen::taxText() const { return formatRpFull(totals().tax); }
QString PosTerminalScreen::totalText() const { return formatRpFull(totals().total); }

void PosTerminalScreen::setDiscountValue(double v)
{
    m_discountValue = v;
    emit totalsChanged();
}

void PosTerminalScreen::setDiscountType(const QString &t)
{
    m_discountType = t;
    emit totalsChanged();
}

QString PosTerminalScreen::actionLabel() const
{
    if (m_currentMode != 1)
        return QStringLiteral("Lanjutkan Pembayaran");
    if (m_currentTableOrder)
        return QStringLiteral("Tambah Menu Ke Meja");
    return QStringLiteral("Pesan untuk ") + (m_selectedTable ? pos::tableName(*m_selectedTable) : QStringLiteral("Meja"));
}

std::optional<qint64> PosTerminalScreen::branchId() const
{
    if (!session())
        return std::nullopt;
    if (const auto chosen = session()->branchId())
        return chosen;
    return session()->user().branchId;
}

void PosTerminalScreen::open()
{
    m_currentMode = m_mode;
    emit modeChanged();
    m_pictures->setServer(baseUrl(), token());
    m_pictures->attachTo(this);
    loadLogo(false);
    fetchProducts(false);
    fetchContacts();
    fetchPosEmployees();
    if (m_currentMode == 1)
        fetchTables();
    // Writes of this till whose answer never came come back to be settled first.
    if (!m_cartCheckout->resumeUnsettled())
        m_cartCheckout->learnShiftSales(); // the shift's sales so far are known to this till
    restoreTableWrites();
    restoreMemberWrite();
}

WriteOwner PosTerminalScreen::memberOwner() const
{
    // A member belongs to no shift.
    return WriteOwner{baseUrl(), session() ? WriteOwner::userOf(session()->userRecord()) : QString(), 0};
}

QVariantMap PosTerminalScreen::memberPending() const
{
    if (!m_memberWrite.active() || !m_memberWrite.unknown())
        return {};
    const QJsonObject body = m_memberWrite.body().toObject();
    return {{QStringLiteral("name"), body.value(QLatin1String("name")).toString()},
            {QStringLiteral("phone"), body.value(QLatin1String("phone")).toString()}};
}

QCoro::Task<void> PosTerminalScreen::restoreMemberWrite()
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

void PosTerminalScreen::refresh()
{
    fetchProducts(true);
    loadLogo(true);
}

QCoro::Task<void> PosTerminalScreen::loadLogo(bool force)
{
    // Named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString base = baseUrl(), bearer = token();
    const auto logo = co_await guarded(this, ReceiptLogo::loadCachedLogo(base, bearer, force, this));
    if (logo)
        m_logo = *logo;
}

QCoro::Task<void> PosTerminalScreen::fetchProducts(bool forceRefreshImages)
{
    // A refresh may overlap the load before it: the newest answer wins.
    const auto load = m_productLoads.start();
    setLoading(true);
    ApiRequest req;
    req.base = baseUrl();
    req.path = QStringLiteral("/products");
    req.token = token();
    req.timeoutMs = timing().request;
    if (const auto branch = branchId()) {
        const QString id = QString::number(*branch);
        req.query.append({QStringLiteral("branch_id"), id});
        req.headers.append({"X-Branch-Id", id.toLatin1()});
        req.headers.append({"X-Branch-ID", id.toLatin1()});
    }
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    if (!m_productLoads.isCurrent(load))
        co_return;

    if (!r.answered()) {
        setLoading(false);
        showError(kConnectionFailed);
        co_return;
    }
    if (r.status != 200 || !r.statusTrue()) {
        setLoading(false);
        const QString message = r.message();
        showError(message.isEmpty() ? QStringLiteral("Gagal mengambil produk") : message);
        co_return;
    }
    const QJsonValue data = r.data();
    QString why;
    const auto products = data.isObject() ? pos::readProducts(data.toObject().value(QLatin1String("products")), &why)
                                          : std::nullopt;
    if (!products) {
        qCWarning(lcPos).noquote() << "Gagal membaca produk:" << (why.isEmpty() ? QStringLiteral("no data") : why);
        setLoading(false);
        showError(kConnectionFailed);
        co_return;
    }
    m_categories = pos::categoriesOf(*products);
    m_products->setProducts(*products);
    emit catalogChanged();
    applyFilter();
    setLoading(false);
    m_pictures->catalogLoaded(m_products->products(), forceRefreshImages);
}

QCoro::Task<void> PosTerminalScreen::fetchPosEmployees()
{
    ++m_loadingEmployees;
    emit employeesChanged();
    ApiRequest req;
    req.base = baseUrl();
    req.path = QStringLiteral("/pos/employees");
    req.token = token();
    req.timeoutMs = timing().employeeList;
    if (const auto branch = branchId()) {
        req.query.append({QStringLiteral("branch_id"), QString::number(*branch)});
        req.headers.append({"X-Branch-Id", QByteArray::number(*branch)});
    }
    qCDebug(lcPos).noquote() << "[POS_EMP] Fetching from" << ApiClient::buildUrl(req).toString();
    const ApiResult r = co_await guarded(this, ApiClient::instance().send(req, this));
    qCDebug(lcPos).noquote() << "[POS_EMP]" << r.logSummary();
    if (r.ok() && r.object().contains(QLatin1String("data"))) {
        const QJsonValue list = json::at(r.body, {"data", "employees"});
        bool valid = list.isNull() || list.isUndefined() || list.isArray();
        for (const QJsonValue &e : list.toArray())
            valid = valid && e.isObject();
        if (valid) {
            m_employees = pos::readEmployees(list.toArray());
        } else {
            qCDebug(lcPos) << "Error fetching POS employees: employees is not a list of objects";
        }
    } else if (!r.answered()) {
        qCDebug(lcPos).noquote() << "Error fetching POS employees:" << r.error;
    }
    --m_loadingEmployees;
    emit employeesChanged();
}

void PosTerminalScreen::reloadEmployees()
{
    fetchPosEmployees();
}

QCoro::Task<void> PosTerminalScreen::fetchContacts()
{
    co_await reloadContacts();
}

QCoro::Task<bool> PosTerminalScreen::reloadContacts()
{
    const QString base = baseUrl(), bearer = token();
    const ApiResult r = co_await guarded(this, ApiClient::instance().get(base, QStringLiteral("/contacts"),
                                                                         bearer, {}, timing().request, this));
    if (!r.ok() || !r.data().isArray())
        co_return false;
    m_contacts = r.data().toArray();
    emit membersChanged();
    co_return true;
}

void PosTerminalScreen::addToCartAt(int row)
{
    if (const Product *p = m_products->at(row))
        addToCart(*p);
}

void PosTerminalScreen::addToCart(const Product &p)
{
    if (p.needsCustomization()) {
        m_custom = p;
        m_customVariant = p.variants.isEmpty() ? std::nullopt : std::optional(p.variants.first());
        m_customAddons.clear();
        emit customizationChanged();
        emit customizationRequested();
        return;
    }
    if (pos::isServiceProduct(p)) {
        if (!m_employees.isEmpty() || isLoadingEmployees())
            openEmployeePicker(p, std::nullopt, {}, QString());
        else
            loadEmployeesThenPick(p);
        return;
    }
    performAddToCart(p);
}

QCoro::Task<void> PosTerminalScreen::loadEmployeesThenPick(Product p)
{
    co_await guarded(this, fetchPosEmployees());
    openEmployeePicker(p, std::nullopt, {}, QString());
}

void PosTerminalScreen::performAddToCart(const Product &p, const std::optional<ProductVariant> &variant,
                                   const QList<ProductAddon> &addons, const QString &notes,
                                   std::optional<qint64> employeeId, const std::optional<QString> &employeeName)
{
    m_cart->add(p, variant, addons, notes, employeeId, employeeName);
    if (employeeName && !employeeName->isEmpty())
        snack(p.name + QStringLiteral(" (Pegawai: ") + *employeeName + QStringLiteral(") ditambahkan ke keranjang"),
              QStringLiteral("employee"), QStringLiteral("badge"), 2000);
    else
        snack(p.name + QStringLiteral(" ditambahkan ke keranjang"), QStringLiteral("accent"), QStringLiteral("check"),
              2000);
}

void PosTerminalScreen::retailEnter(const QString &text)
{
    if (m_currentMode != 2)
        return;
    const QString code = text.trimmed();
    if (code.isEmpty())
        return;
    const qsizetype found = pos::findByCodeOrName(m_products->products(), code);
    if (found < 0) {
        snack(QStringLiteral("Produk dengan SKU/Nama \"") + code + QStringLiteral("\" tidak ditemukan."),
              QStringLiteral("error"), QStringLiteral("warning"), 2000);
        return;
    }
    const Product p = m_products->products().at(found);
    addToCart(p);
    setSearchQuery(QString());
    ClickSound::play();
    emit retailEntryDone();
    snack(QStringLiteral("Ditambahkan: ") + p.name, QStringLiteral("accent"), QStringLiteral("check"), 1000, true);
}

QVariantMap PosTerminalScreen::customization() const
{
    if (!m_custom)
        return {};
    const Product &p = *m_custom;
    QVariantList variants, addons;
    for (const auto &v : p.variants)
        variants.append(QVariantMap{{QStringLiteral("label"), v.name + QStringLiteral(" (+Rp ")
                                                                  + formatRupiah(v.price) + QLatin1Char(')')},
                                    {QStringLiteral("selected"), m_customVariant && m_customVariant->id == v.id}});
    for (const auto &a : p.addons) {
        const bool ticked = std::any_of(m_customAddons.cbegin(), m_customAddons.cend(),
                                        [&](const ProductAddon &c) { return c.id == a.id; });
        addons.append(QVariantMap{{QStringLiteral("name"), a.name},
                                  {QStringLiteral("priceText"), QStringLiteral("+Rp ") + formatRupiah(a.price)},
                                  {QStringLiteral("ticked"), ticked}});
    }
    return {{QStringLiteral("name"), p.name},
            {QStringLiteral("description"), p.description.value_or(QString())},
            {QStringLiteral("variants"), variants},
            {QStringLiteral("addons"), addons},
            {QStringLiteral("priceText"), formatRpFull(pos::itemPrice(p, m_customVariant, m_customAddons))}};
}

void PosTerminalScreen::chooseVariant(int index)
{
    if (!m_custom || index < 0 || index >= m_custom->variants.size())
        return;
    m_customVariant = m_custom->variants.at(index);
    emit customizationChanged();
}

void PosTerminalScreen::toggleAddon(int index, bool ticked)
{
    if (!m_custom || index < 0 || index >= m_custom->addons.size())
        return;
    const ProductAddon a = m_custom->addons.at(index);
    m_customAddons.removeIf([&](const ProductAddon &c) { return c.id == a.id; });
    if (ticked)
        m_customAddons.append(a);
    emit customizationChanged();
}

void PosTerminalScreen::confirmCustomization(const QString &notes)
{
    if (!m_custom)
        return;
    const Product p = *m_custom;
    const auto variant = m_customVariant;
    const auto addons = m_customAddons;
    m_custom.reset();
    m_customVariant.reset();
    m_customAddons.clear();
    emit customizationChanged();
    if (pos::isServiceProduct(p) && !m_employees.isEmpty())
        openEmployeePicker(p, variant, addons, notes.trimmed());
    else
        performAddToCart(p, variant, addons, notes.trimmed());
}

void PosTerminalScreen::openEmployeePicker(const Product &p, const std::optional<ProductVariant> &variant,
                                     const QList<ProductAddon> &addons, const QString &notes)
{
    m_pending = PendingLine{p, variant, addons, notes};
    m_editRow = -1;
    emit pickerChanged();
    emit employeePickerRequested();
}

QString PosTerminalScreen::pickerTitle() const
{
    if (m_editRow >= 0 && m_editRow < m_cart->lines().size())
        return QStringLiteral("Item: ") + m_cart->lines().at(m_editRow).product.name;
    if (m_pending)
        return QStringLiteral("Layanan: ") + m_pending->product.name;
    return {};
}

qint64 PosTerminalScreen::pickerCurrentEmployee() const
{
    if (m_editRow >= 0 && m_editRow < m_cart->lines().size())
        return m_cart->lines().at(m_editRow).employeeId.value_or(-1);
    return -1;
}

QVariantList PosTerminalScreen::employeesFor(const QString &search) const
{
    QVariantList out;
    for (const auto &e : m_employees) {
        if (!pos::employeeMatches(e, search))
            continue;
        const QString name = pos::employeeName(e);
        out.append(QVariantMap{{QStringLiteral("id"), pos::employeeId(e)},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("role"), pos::employeeRole(e)},
                               {QStringLiteral("initials"), pos::initialsOf(name)}});
    }
    return out;
}

void PosTerminalScreen::pickEmployee(qint64 id)
{
    if (!m_pending)
        return;
    const PendingLine line = *m_pending;
    m_pending.reset();
    std::optional<qint64> empId;
    std::optional<QString> empName;
    for (const auto &e : m_employees) {
        if (id >= 0 && pos::employeeId(e) == id) {
            empId = id;
            empName = pos::employeeName(e);
            break;
        }
    }
    performAddToCart(line.product, line.variant, line.addons, line.notes, empId, empName);
}

void PosTerminalScreen::editLineEmployee(int row)
{
    if (row < 0 || row >= m_cart->lines().size())
        return;
    m_pending.reset();
    m_editRow = row;
    emit pickerChanged();
    emit employeePickerRequested();
}

void PosTerminalScreen::setLineEmployee(qint64 id)
{
    const int row = m_editRow;
    m_editRow = -1;
    emit pickerChanged();
    if (row < 0 || row >= m_cart->lines().size())
        return;
    const QString product = m_cart->lines().at(row).product.name;
    if (id < 0) {
        m_cart->setEmployee(row, std::nullopt, std::nullopt);
        snack(QStringLiteral("Penugasan pegawai untuk \"") + product + QStringLiteral("\" dihapus"),
              QStringLiteral("plain"), QString(), 2000);
        return;
    }
    for (const auto &e : m_employees) {
        if (pos::employeeId(e) != id)
            continue;
        const QString name = pos::employeeName(e);
        m_cart->setEmployee(row, id, name);
        snack(QStringLiteral("Pegawai pengerja ") + product + QStringLiteral(" diubah ke: ") + name,
              QStringLiteral("employee"), QStringLiteral("badge"), 2000);
        return;
    }
}

void PosTerminalScreen::increment(int row)
{
    m_cart->increment(row);
}

void PosTerminalScreen::decrement(int row)
{
    m_cart->decrement(row);
    if (m_cart->lines().isEmpty() && m_discountValue != 0)
        setDiscountValue(0);
}

void PosTerminalScreen::clearCart()
{
    // The discount and the customer choice stay for the next sale.
    m_cart->clear();
}

void PosTerminalScreen::shortcutCheckout()
{
    if (m_cart->lines().isEmpty()) {
        snack(QStringLiteral("Keranjang belanja masih kosong."), QStringLiteral("plain"), QString(), 4000);
        return;
    }
    showCheckoutSheet();
}

QString PosTerminalScreen::keyAction(int key, int modifiers) const
{
    return pos::terminalKeyName(pos::terminalKeyAction(m_currentMode, m_restoView, key, modifiers));
}

void PosTerminalScreen::requestCheckout()
{
    if (m_cart->lines().isEmpty() && m_currentMode != 1) {
        snack(QStringLiteral("Keranjang belanja masih kosong."), QStringLiteral("plain"), QString(), 4000);
        return;
    }
    // In Resto the cart goes to the table: a new order, or more for the open one.
    if (m_currentMode == 1) {
        if (m_currentTableOrder)
            addItemsToTableOrder();
        else
            placeTableOrder();
        return;
    }
    showCheckoutSheet();
}

QStringList PosTerminalScreen::memberLabels() const
{
    QStringList out;
    for (const QJsonValue &c : m_contacts)
        out.append(pos::memberLabel(c.toObject()));
    return out;
}

int PosTerminalScreen::selectedMemberIndex() const
{
    if (!m_selectedMember)
        return -1;
    return int(pos::memberIndexById(m_contacts, m_selectedMember->value(QLatin1String("id"))));
}

void PosTerminalScreen::setCustomerType(const QString &t)
{
    m_customerType = t;
    if (t == QLatin1String("member") && !m_selectedMember && !m_contacts.isEmpty())
        m_selectedMember = m_contacts.first().toObject();
    emit membersChanged();
}

void PosTerminalScreen::setWalkinName(const QString &n)
{
    if (n == m_walkinName)
        return;
    m_walkinName = n;
    emit walkinNameChanged();
}

void PosTerminalScreen::letMemberCandidatesGo()
{
    m_memberCandidates.clear();
    if (m_memberWrite.active())
        m_memberWrite.finish();
    emit memberRegistrationChanged();
}

void PosTerminalScreen::selectMember(int index)
{
    if (index < 0 || index >= m_contacts.size())
        return;
    m_selectedMember = m_contacts.at(index).toObject();
    emit membersChanged();
    // The cashier picked one of the look-alikes of a lost registration: that settles it.
    if (m_memberCandidates.contains(json::text(m_selectedMember->value(QLatin1String("id")))))
        letMemberCandidatesGo();
}

bool PosTerminalScreen::registerMember(const QString &name, const QString &phone)
{
    if (m_memberSaving)
        return false; // one registration at a time: the dialog waits for its answer
    if (name.trimmed().size() < 2) {
        snack(QStringLiteral("Nama minimal 2 karakter"), QStringLiteral("plain"), QString(), 4000);
        return false;
    }
    registerThenRefresh(name.trimmed(), phone.trimmed());
    return true;
}

void PosTerminalScreen::setMemberState(bool saving, const QString &notice)
{
    m_memberSaving = saving;
    m_memberNotice = notice;
    emit memberRegistrationChanged();
}

void PosTerminalScreen::memberDialogClosed()
{
    if (!m_memberSaving && !m_memberNotice.isEmpty())
        setMemberState(false, QString());
}

QCoro::Task<void> PosTerminalScreen::registerThenRefresh(QString name, QString phone)
{
    co_await guarded(this, addNewMember(name, phone));
    emit memberRegistrationFinished();
}

QCoro::Task<bool> PosTerminalScreen::lookForLostMember()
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

QCoro::Task<void> PosTerminalScreen::addNewMember(QString name, QString phone)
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
    ApiRequest req;
    req.method = "POST";
    req.base = baseUrl();
    req.path = QStringLiteral("/contacts");
    req.token = token();
    req.json = body;
    req.timeoutMs = timing().request;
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
    if (index >= 0)
        m_selectedMember = m_contacts.at(index).toObject();
    else
        m_selectedMember.reset();
    emit membersChanged();
}

void PosTerminalScreen::showError(const QString &message)
{
    snack(message, QStringLiteral("error"), QStringLiteral("warning"), 4000);
}

void PosTerminalScreen::showSuccess(const QString &message)
{
    snack(message, QStringLiteral("success"), QStringLiteral("check"), 4000);
}

void PosTerminalScreen::snack(const QString &message, const QString &kind, const QString &icon, int durationMs, bool queued)
{
    emit snackRequested(message, kind, icon, durationMs, queued);
}
