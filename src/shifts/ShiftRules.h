#pragma once
// Rules over a cashier shift as the server sends it (the active-shift call, the shift list, the
// detail), the shift page's branch choice and the cash a cashier types.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "Money.h"

struct ApiResult;

// One flag value counts as resto when it is the boolean true or its text is exactly "1" or
// "true" (so 1 and "1" count, "TRUE", 1.5 and a missing value do not).
bool isRestoValue(const QJsonValue &v);
// A restaurant shift: "resto_mode" is resto, else "restoMode" is.
bool isRestoShift(const QJsonObject &shift);

// The shift's "id" when it is a whole number (42, 42.0, "42"); none otherwise.
std::optional<qint64> shiftIdOf(const QJsonObject &shift);

// The store key holding the POS mode chosen for a shift: "active_resto_mode_42".
QString restoModeKey(qint64 shiftId);
// The POS mode the terminal opens in: the stored mode for the shift, else (none stored, or a
// stored -1) 1 for a restaurant shift and 0 for any other.
int terminalModeFor(std::optional<qint64> storedMode, bool restoShift);

// One shift as a summary: the active shift, a row of the shift list.
struct ShiftRecord {
    QJsonObject raw;
    std::optional<qint64> id;
    QString idText;          // "id" as sent, for labels
    QString status;          // as sent
    std::optional<qint64> branchId; // "branch_id", else "branch"."id"
    QString branchName;      // "branch_name", else "branch"."name", else "Cabang " + raw "branch_id"
    QString startedAt;       // "started_at", else "opened_at", else "-" (the hub)
    QString openedAt;        // "opened_at", else "started_at", else "-" (the list, the shift page)
    Money startingCash;      // "starting_cash", else "open_cash" (the hub)
    Money openCash;          // "open_cash" only (the list)
    Money closeCash;
    QString totalOrders;     // as sent, "0" when missing
    Money totalSales;
    bool resto = false;      // isRestoShift
    bool openedByOwner = false; // "is_owner" or "opened_by_is_owner" is the boolean true
    QString openedBy;        // first of "opened_by", "user_id", "cashier_id", "created_by" as text

    static ShiftRecord from(const QJsonObject &shift);
};

// One shift in full (GET "/shifts/" + id).
struct ShiftDetail {
    struct Payment {
        QString method; // upper-cased, "-" when missing
        Money amount;
    };
    struct ProductSold {
        QString name;    // "product_name", "-"
        QString variant; // "variant_name", empty when none
        bool hasVariant = false; // "variant_name" present and not null (even empty)
        qint64 qty = 0;  // "total_qty" as a whole number
    };
    struct Order {
        qint64 id = 0;
        QString invoiceNo;
        QString createdAt;
        Money grandTotal;
    };
    QJsonObject raw;
    QString idText;
    QString status;          // as sent; empty when missing
    QString openedAt;        // "-" when missing
    QString closedAt;
    QString username;
    Money openCash, closeCash, totalRevenue, expectedCash, difference;
    QList<Order> orders;
    QList<Payment> payments;
    QList<ProductSold> products;
    QString notes;           // trimmed; empty when only blanks
    QJsonValue restoMode;    // "resto_mode" as sent
    QString businessName;    // upper-cased, "VELKO POS"
    QString businessLogo;
    QString branchName;      // "Cabang Kasir Utama"
    QString branchAddress, branchPhone;

    static ShiftDetail from(const QJsonObject &detail);
};

// The shift page's header: the first present of the detail's "resto_mode", the shift's
// "resto_mode" and "restoMode", tested as one value.
bool isRestoHeader(const std::optional<QJsonObject> &detail, const QJsonObject &shift);
// The start time the shift page shows: the detail's "opened_at", else the shift's "opened_at",
// else its "started_at", else "-".
QString shiftStartText(const std::optional<QJsonObject> &detail, const QJsonObject &shift);

// The owner test of the shift page: "role" holds owner, pemilik, admin or manager; "user_type"
// or "type" holds owner or pemilik; else the assignments ("assignments", else "roles") by the
// role rule.
bool isUserOwner(const QJsonObject &user);

// Cash a cashier typed: an amount, or the message that refuses it. `negative` is the message
// for an amount below 0, `invalid` for anything unreadable; a blank text is `blank` when given,
// else `invalid`.
using TypedCash = std::variant<Money, QString>;
TypedCash readTypedCash(const QString &typed, const QString &negative, const QString &invalid,
                        const QString &blank = QString());
TypedCash readOpeningCash(const QString &typed);
TypedCash readClosingCash(const QString &typed);

// A supervisor PIN as sent: trimmed and upper-cased; none unless exactly 6 characters.
std::optional<QString> normalisedPin(const QString &typed);

// A branch the page offers: the value is the id (0 when unreadable), the label its name.
struct BranchOption {
    qint64 value = 0;
    QString label;
    bool operator==(const BranchOption &) const = default;
};
// The branches named by a list of assignments, in order: objects with a whole "branch_id",
// the first of each id; named by "branch_name", else "branch"."name", else "Cabang " + id.
QJsonArray branchesFromAssignments(const QJsonValue &assignments);
// The user's own list: "assignments", else "roles" (undefined when neither is present).
QJsonValue userAssignments(const QJsonObject &user);
// The server's "branches" rows as options ("name", else "branch_name", else "Cabang " + value).
QList<BranchOption> branchOptions(const QJsonArray &branches);
// Which branch stays chosen once `branches` arrives: the current choice when some row carries
// it, else the fallback, else the first row's id.
std::optional<qint64> branchChoice(const QJsonArray &branches, std::optional<qint64> current,
                                   std::optional<qint64> fallback);

// The assignment list made current for a branch: the first assignment of that branch moves to
// the front; with none of that branch, the first assignment is rewritten to it. None when the
// list stays as it is (empty, or the branch already first).
std::optional<QJsonArray> assignmentsForBranch(const QJsonArray &assignments, qint64 branchId);

// A request's failure as the cashier reads it.
QString failureText(const ApiResult &r);
// The refusal of an opening: "message", else "errors"."general", else "Gagal membuka shift.".
QString openRefusalText(const QJsonObject &body);

// What GET "/shifts/active" says: the open shift (an inner none when "has_active_shift" is not
// the boolean true), or an outer none when the answer cannot tell (a refusal, no answer, or an
// open shift that is not an object).
std::optional<std::optional<QJsonObject>> readActiveShift(const ApiResult &r);
