// The list model screens copy: rows, roles, and the signals views and `count` bindings rely on.
#include "RowListModel.h"

#include <QAbstractItemModelTester>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

struct Item {
    QString name;
    int qty = 0;
};

// Each role pairs a name with a getter that turns an Item into a value. The rows go in through
// reset() before a test attaches its spies, so this first fill is not among the signals a test
// counts.
std::unique_ptr<RowListModel<Item>> makeModel(QList<Item> rows)
{
    auto model = std::make_unique<RowListModel<Item>>(std::initializer_list<RowListModel<Item>::Role>{
        {"name", [](const Item &i) { return i.name; }},
        {"qty", [](const Item &i) { return i.qty; }},
    });
    model->reset(std::move(rows));
    return model;
}

// Reads through data(), with the role number looked up by its name as a delegate would, not from
// the Items themselves, so a wrong role table shows here too.
QStringList names(const RowListModel<Item> &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r), m.roleNames().key("name")).toString();
    return out;
}

} // namespace

class TestRowListModel : public QObject
{
    Q_OBJECT
private slots:
    void rolesReadRows()
    {
        auto m = makeModel({{QStringLiteral("Kopi"), 2}, {QStringLiteral("Teh"), 1}});
        const auto roles = m->roleNames();
        QCOMPARE(roles.size(), 2);
        QCOMPARE(m->data(m->index(1), roles.key("qty")).toInt(), 1);
        QCOMPARE(names(*m), (QStringList{QStringLiteral("Kopi"), QStringLiteral("Teh")}));
        // Out of range rows and unknown roles read as nothing.
        QVERIFY(!m->data(m->index(2), roles.key("name")).isValid());
        // Row 0 exists, so only the role can make these two reads invalid. The second one also
        // fixes the numbering: the two roles cannot be Qt::UserRole + 1 and + 2.
        QVERIFY(!m->data(m->index(0), Qt::DisplayRole).isValid());
        QVERIFY(!m->data(m->index(0), Qt::UserRole + 2).isValid());
    }

    // Each change announces exactly what it did; `count` notifies only when rows come or go.
    void changes_data()
    {
        // Each row starts from the list a, b. The five numbers count signals, not rows:
        // countChanged, rowsInserted, rowsRemoved, modelReset and dataChanged.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("countSignals");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("rowChanges");
        QTest::newRow("append one") << "append" << QStringList{"a", "b", "c"} << 1 << 1 << 0 << 0 << 0;
        // Two rows arrive, 2 becomes 4, yet there is one insertion and one count signal: a page is
        // announced as a single range.
        QTest::newRow("append a page") << "appendPage" << QStringList{"a", "b", "x", "y"} << 1 << 1 << 0 << 0 << 0;
        // An empty range cannot be announced as an insertion, so an empty page has to pass without
        // a signal.
        QTest::newRow("append nothing") << "appendNone" << QStringList{"a", "b"} << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("replace a row") << "replace" << QStringList{"a", "z"} << 0 << 0 << 0 << 0 << 1;
        // Index 2 is the first one past the two rows, the nearest miss.
        QTest::newRow("replace out of range") << "replaceBad" << QStringList{"a", "b"} << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("remove a row") << "remove" << QStringList{"b"} << 1 << 0 << 1 << 0 << 0;
        QTest::newRow("remove out of range") << "removeBad" << QStringList{"a", "b"} << 0 << 0 << 0 << 0 << 0;
        // Two rows give way to two others: views must reset, but the count stays 2 and its
        // bindings are left alone.
        QTest::newRow("reload, same count") << "resetSame" << QStringList{"p", "q"} << 0 << 0 << 0 << 1 << 0;
        QTest::newRow("reload, more rows") << "resetMore" << QStringList{"p", "q", "r"} << 1 << 0 << 0 << 1 << 0;
        // Clearing is a reset, not a removal: rowsRemoved stays at 0.
        QTest::newRow("clear") << "clear" << QStringList{} << 1 << 0 << 0 << 1 << 0;
        // The rows stay as they are; one dataChanged for the whole list makes views read them
        // again.
        QTest::newRow("refresh") << "refresh" << QStringList{"a", "b"} << 0 << 0 << 0 << 0 << 1;
    }
    void changes()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, after);
        QFETCH(int, countSignals);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, resets);
        QFETCH(int, rowChanges);
        auto m = makeModel({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
        // The tester listens to the model's own signals and checks its consistency around every
        // change. It has to be attached before the change, and a broken rule then fails the test
        // by itself.
        QAbstractItemModelTester tester(m.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(m.get(), &RowListModelBase::countChanged);
        QSignalSpy ins(m.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy rem(m.get(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy res(m.get(), &QAbstractItemModel::modelReset);
        QSignalSpy data(m.get(), &QAbstractItemModel::dataChanged);

        // The data table can only name a change, so the name is turned into the call here. A
        // misspelt name fails instead of passing as a change that did nothing.
        if (change == QLatin1String("append"))
            m->append(Item{QStringLiteral("c"), 3});
        else if (change == QLatin1String("appendPage"))
            m->append(QList<Item>{{QStringLiteral("x"), 1}, {QStringLiteral("y"), 1}});
        else if (change == QLatin1String("appendNone"))
            m->append(QList<Item>{});
        else if (change == QLatin1String("replace"))
            m->replace(1, {QStringLiteral("z"), 9});
        else if (change == QLatin1String("replaceBad"))
            m->replace(2, {QStringLiteral("z"), 9});
        else if (change == QLatin1String("remove"))
            m->remove(0);
        else if (change == QLatin1String("removeBad"))
            m->remove(-1);
        else if (change == QLatin1String("resetSame"))
            m->reset({{QStringLiteral("p"), 1}, {QStringLiteral("q"), 1}});
        else if (change == QLatin1String("resetMore"))
            m->reset({{QStringLiteral("p"), 1}, {QStringLiteral("q"), 1}, {QStringLiteral("r"), 1}});
        else if (change == QLatin1String("clear"))
            m->clear();
        else if (change == QLatin1String("refresh"))
            m->refresh();
        else
            QFAIL("unknown change");

        QCOMPARE(names(*m), after);
        QCOMPARE(m->count(), after.size());
        QCOMPARE(count.count(), countSignals);
        QCOMPARE(ins.count(), inserted);
        QCOMPARE(rem.count(), removed);
        QCOMPARE(res.count(), resets);
        QCOMPARE(data.count(), rowChanges);
    }

    void qmlBindingFollowsCount()
    {
        // Locals are destroyed in reverse order, so the engine outlives the component, the probe
        // and the model made after it.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // -1 tells a missing model from an empty one, which shows 0.
        component.setData("import QtQml\nQtObject { property var rows; readonly property int shown: rows ? rows.count : -1 }",
                          QUrl());
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(component.errorString()));
        auto m = makeModel({});
        // A class template cannot carry Q_OBJECT, so QML reaches `count` through the plain base
        // class; a QObject pointer is all it needs. Setting it takes `shown` from -1 to 0.
        probe->setProperty("rows", QVariant::fromValue(static_cast<QObject *>(m.get())));
        QCOMPARE(probe->property("shown").toInt(), 0);
        // Nothing touches `rows` from here on: the binding can only follow because countChanged
        // tells it to.
        m->append(Item{QStringLiteral("Kopi"), 1});
        QCOMPARE(probe->property("shown").toInt(), 1);
        m->remove(0);
        QCOMPARE(probe->property("shown").toInt(), 0);
    }
};

// Neither the model nor the QtQml probe needs a window system, so a plain core application is
// enough.
QTEST_GUILESS_MAIN(TestRowListModel)
#include "tst_rowlistmodel.moc"
