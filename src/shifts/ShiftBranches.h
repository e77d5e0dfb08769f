#pragma once
// The shift page's branch choice: the user's own branches at once, the dashboard's list when it
// answers, and the chosen one applied to the session before anything is sent for it.
#include <QJsonArray>
#include <QObject>
#include <QVariantList>
#include <optional>

#include <QCoroTask>

class ShiftPage;

class ShiftBranches : public QObject
{
    Q_OBJECT
public:
    ShiftBranches(ShiftPage &page, QObject *parent);

    QVariantList optionList() const; // {value, label}
    int selectedIndex() const;       // -1: none shown
    std::optional<qint64> selectedId() const { return m_selectedId; }
    const QJsonArray &branches() const { return m_branches; }
    // The first branch listed when none is chosen yet; none when there is none to take.
    std::optional<qint64> chosenOrFirst();

    QCoro::Task<void> fetch();
    void apply(qint64 id);
    void chooseAt(int index);

signals:
    void changed();

private:
    std::optional<qint64> fallbackId() const;

    ShiftPage &m_page;
    QJsonArray m_branches;
    std::optional<qint64> m_selectedId;
};
