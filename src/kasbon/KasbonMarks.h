#pragma once
// A waiting kasbon write's marks where they live: under "marks" in the context of its life in the
// store of unsettled writes (the days it went out on, what was listed before it, the look-alikes
// the last list held). The cache keeps the write and its status alone and never holds a mark:
// the rules read them from a book taken here, and a mark is written here where it changes. A
// write settled in this run keeps its marks here until the run ends: a fetch begun before its
// answer still reads the list against them.
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "KasbonRecord.h"
#include "PendingWrites.h"

class KasbonCache;

namespace kasbon {

inline const QString kMarks = QStringLiteral("marks");
extern const QStringList kKeptMarks;
// The marks an entry of an older cache carries on itself.
QJsonObject carriedMarks(const QJsonObject &entry);
void keepSettledMarks(const QString &ref, const QJsonObject &marks);

// Every kasbon write's marks by reference, the store read once, and only when some write asks.
class KasbonMarks
{
public:
    // The filed write under `ref`, if the store keeps it.
    const PendingWrite *filed(const QString &ref);
    // Its kept marks, else those it settled with in this run.
    QJsonObject of(const QString &ref);
    // The marks of the writes of `notes` (the cache as read): a write that went out has those of
    // its life; one settled in this run what it was listed beside; an entry of an older cache read
    // as it stands, those it carries.
    MarkBook book(const QJsonArray &notes);
    // The marks of the write under `ref` are `marks` now: kept with its life, when that is filed
    // for `whose`. False when the store refused.
    bool save(const KasbonCache &whose, const QString &ref, const QJsonObject &marks);
    // The same for every write whose marks differ between `before` and `after`.
    bool saveChanged(const KasbonCache &whose, const MarkBook &before, const MarkBook &after);
    // `change` applied to the marks of the write under `ref`, kept at once.
    bool change(const KasbonCache &whose, const QString &ref, const std::function<void(QJsonObject &)> &change);

private:
    QHash<QString, PendingWrite> &byRef();
    std::optional<QHash<QString, PendingWrite>> m_filed;
};

} // namespace kasbon
