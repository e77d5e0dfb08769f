#pragma once
// A waiting kasbon write's marks where they live: under "marks" in the context of its life in the
// store of unsettled writes (the days it went out on, what was listed before it, the look-alikes
// the last list held). The cache keeps the write and its status alone; the rules read a waiting
// write with its marks on it, put there as the cache is read and taken back to the store (where
// they changed) as it is kept. A write settled in this run keeps its marks here until the run
// ends: a fetch begun before its answer still reads the list against them.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "PendingWrites.h"

class KasbonCache;

namespace kasbon {

inline const QString kMarks = QStringLiteral("marks");
extern const QStringList kKeptMarks;
// The marks an entry carries as the rules read it.
QJsonObject marksOf(const QJsonObject &entry);
void keepSettledMarks(const QString &ref, const QJsonObject &marks);

// Every kasbon write's marks by reference, the store read once, and only when some entry asks.
class KasbonMarks
{
public:
    // The filed write under `ref`, if the store keeps it.
    const PendingWrite *filed(const QString &ref);
    // Its kept marks, else those it settled with in this run.
    QJsonObject of(const QString &ref);
    // The cache as kept → as the rules read it: a write that went out "pending" again, with its
    // marks on it.
    QJsonArray onto(const QJsonArray &kept);
    // The marks of the waiting writes in `records` go to their lives in the store (where they
    // changed); false when the store refused.
    bool keep(const QJsonArray &records, const KasbonCache &whose);

private:
    const QHash<QString, PendingWrite> &byRef();
    std::optional<QHash<QString, PendingWrite>> m_filed;
};

} // namespace kasbon
