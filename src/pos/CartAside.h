#pragma once
// A cart sale set aside comes back to the checkout sheet when its look is due and the sheet is
// free; while the sheet or another one is in use over the terminal, it waits and says so once.
// The checkout owns it and gives it what it needs as functions.
#include "DueTimer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct PendingWrite;

class CartAside
{
public:
    struct Hooks {
        std::function<QList<PendingWrite>()> keptSales; // this till's kept sales (cashier, shift)
        std::function<QByteArray()> sheetKey; // the sale the sheet holds, if any
        std::function<bool()> sheetBusy; // the sheet is open or holds a sale
        std::function<void()> bringBack; // takes the next one back to the sheet
        std::function<void(const QString &)> sayWaiting; // one due waits: said once
    };

    explicit CartAside(Hooks hooks);
    CartAside(const CartAside &) = delete;
    CartAside &operator=(const CartAside &) = delete;

    // Counts down to the earliest due one (none: stops).
    void armBack();
    // A sheet or dialog is in use over the terminal: one coming due waits for it.
    void holdFor(bool held);
    // Taken back: set aside again later, it is told of again.
    void forgetTold() { m_toldDue.clear(); }

private:
    std::optional<qint64> nextBackMs() const;
    void comeDue();

    Hooks m_hooks;
    bool m_held = false;
    QByteArray m_toldDue; // the set-aside sale whose waiting was last said
    DueTimer m_timer;
};
