// Every write button takes one press per gesture: its write is called from a WriteButton's
// onTaken (the one place the gesture rule holds), never from an onClicked, a key handler or a
// plain Button. A button that sends a write and skips the rule sends twice on a double click
// when the server answers between the two presses.
#include "SourceText.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Where a position of QML code lies: the type of the object around it and the handler or
// property its code belongs to.
struct Place
{
    QString type;
    QString handler;
};

// `code` has its comments blanked and its strings kept.
Place placeOf(const QString &code, qsizetype pos)
{
    static const QRegularExpression blockOf(QStringLiteral(R"(([\w.]+)\s*:\s*$)"));
    static const QRegularExpression objectOf(QStringLiteral(R"(\b([A-Z][\w.]*)\s*$)"));
    static const QRegularExpression functionOf(QStringLiteral(R"(\bfunction\s+(\w+)\s*\([^)]*\)\s*$)"));
    static const QRegularExpression lineHandler(QStringLiteral(R"((?:^|[\n;{])\s*([\w.]+)\s*:)"));
    QString handler;
    int depth = 0;
    for (qsizetype i = pos - 1; i >= 0; --i) {
        if (code.at(i) == u'}') {
            ++depth;
        } else if (code.at(i) == u'{' && depth > 0) {
            --depth;
        } else if (code.at(i) == u'{') {
            const QString before = code.mid(qMax<qsizetype>(0, i - 120), qMin<qsizetype>(i, 120));
            const auto function = functionOf.match(before);
            if (function.hasMatch()) {
                if (handler.isEmpty())
                    handler = function.captured(1);
                continue;
            }
            const auto block = blockOf.match(before);
            if (block.hasMatch()) {
                if (handler.isEmpty())
                    handler = block.captured(1);
                continue;
            }
            const auto object = objectOf.match(before);
            if (!object.hasMatch())
                continue; // a block of script: a function, an if
            if (handler.isEmpty()) {
                // On one line with its handler: the last "name:" that starts a statement.
                const QString body = code.mid(i, pos - i);
                for (auto it = lineHandler.globalMatch(body); it.hasNext();)
                    handler = it.next().captured(1);
            }
            return {object.captured(1), handler};
        }
    }
    return {};
}

// The write buttons' types: WriteButton, and every file whose root object is one. `files` as
// blanked() gives them, by path.
QSet<QString> writeButtonTypes(const QHash<QString, QString> &files)
{
    static const QRegularExpression root(QStringLiteral(R"(^\s*([A-Z][\w.]*)\s*\{)"), QRegularExpression::MultilineOption);
    QSet<QString> types{QStringLiteral("WriteButton")};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString name = it.key().section(u'/', -1).section(u'.', 0, 0);
            const auto m = root.match(it.value());
            if (m.hasMatch() && types.contains(m.captured(1)) && !types.contains(name)) {
                types.insert(name);
                grew = true;
            }
        }
    }
    return types;
}

struct WriteCall
{
    const char *what;
    const char *file;    // where its button is
    const char *call;    // the call that starts the write
    bool fileOnly;       // the call's words are common: only that file is read
};

// Every write a person starts with a button.
const WriteCall kWrites[] = {
    {"a new member", "src/pos/AddMemberDialog.qml", R"(\.registerMember\s*\()", false},
    {"a cart sale", "src/pos/CheckoutSheet.qml", R"(\bcheckout\.press\s*\()", false},
    {"a table payment", "src/pos/TableCheckoutSheet.qml", R"(\bpayment\.pay\s*\()", false},
    {"a split part", "src/pos/SplitBillSheet.qml", R"(\bbill\.submit\s*\()", false},
    {"a new kasbon", "src/kasbon/KasbonCreateSheet.qml", R"(\bform\.submit\s*\()", true},
    {"a repayment", "src/kasbon/KasbonRepaymentSheet.qml", R"(\bform\.submit\s*\()", true},
    {"a shift opened", "src/shifts/ShiftOpenForm.qml", R"(\.openShiftNow\s*\()", false},
    {"a shift closed", "src/shifts/ShiftActiveView.qml", R"(\.closeShift\s*\()", false},
    {"a shift closed past its notices", "src/shifts/ShiftCloseBlockedDialog.qml", R"(\bdialog\.continued\s*\()", true},
    {"an authorisation PIN", "src/shifts/OwnerPosPinView.qml", R"(\.generatePin\s*\()", false},
    {"the supervisor's PIN", "src/shifts/SupervisorPinDialog.qml", R"(\bdialog\.submit\s*\()", true},
    {"a clock-in or -out", "src/attendance/AttendanceHomeView.qml", R"(\.pressActionButton\s*\()", false},
    {"a table order placed or added to", "src/pos/CartPanel.qml", R"(\.requestCheckout\s*\()", false},
    {"a table order cancelled", "src/pos/PosTerminalView.qml", R"(\.confirmCancelTableOrder\s*\()", false},
    {"a table write sent again", "src/pos/TableWriteDialog.qml", R"(\bwrite\.pressFirst\s*\()", false},
    {"a kasbon sent again", "src/kasbon/KasbonSyncPanel.qml", R"(\.actOnWrite\s*\()", false},
    {"a clock-in or -out sent again", "src/attendance/AttendanceUnsettledCard.qml", R"(\.pressResend\s*\()", false},
    {"a new password", "src/home/ChangePasswordDialog.qml", R"(\bdialog\.save\s*\()", true},
    {"a PIN revoked", "src/shifts/OwnerPosPinRow.qml", R"(\brow\.revoke\s*\()", true},
    {"a receipt mailed", "src/pos/SaleSuccessSheet.qml", R"(\.sendReceiptEmailTapped\s*\()", false},
};

// "file:line: why" of each write call outside a write button's onTaken, each write no button
// calls, and each write button whose onClicked skips the rule; `files` blanked, by path.
QStringList faults(const QHash<QString, QString> &files)
{
    const QSet<QString> writeTypes = writeButtonTypes(files);
    QStringList found;
    const auto at = [](const QString &file, const QString &code, qsizetype pos) {
        return file + u':' + QString::number(code.left(pos).count(u'\n') + 1);
    };
    for (const WriteCall &w : kWrites) {
        const QRegularExpression call(QString::fromLatin1(w.call));
        int inItsFile = 0;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const bool itsFile = it.key() == QLatin1String(w.file);
            if (w.fileOnly && !itsFile)
                continue;
            const QString &code = it.value();
            for (auto m = call.globalMatch(code); m.hasNext();) {
                const qsizetype pos = m.next().capturedStart();
                const Place p = placeOf(code, pos);
                if (writeTypes.contains(p.type) && p.handler == QLatin1String("onTaken"))
                    inItsFile += itsFile;
                else
                    found << at(it.key(), code, pos) + QStringLiteral(": %1 started from %2.%3, not a write button's onTaken")
                                                           .arg(QLatin1String(w.what), p.type, p.handler);
            }
        }
        if (inItsFile == 0)
            found << QLatin1String(w.file) + QStringLiteral(": no write button starts ") + QLatin1String(w.what);
    }
    // "writes" is for a button that sends nothing in some mode; never off for good.
    static const QRegularExpression neverWrites(QStringLiteral(R"(\bwrites\s*:\s*false\b)"));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        for (auto m = neverWrites.globalMatch(it.value()); m.hasNext();)
            found << at(it.key(), it.value(), m.next().capturedStart()) + QStringLiteral(": a write button that never writes");
    static const QRegularExpression clicked(QStringLiteral(R"(\bonClicked\s*:)"));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString &code = it.value();
        for (auto m = clicked.globalMatch(code); m.hasNext();) {
            const qsizetype pos = m.next().capturedStart();
            const Place p = placeOf(code, pos + 1);
            if (writeTypes.contains(p.type))
                found << at(it.key(), code, pos) + QStringLiteral(": a %1's onClicked skips its gesture rule").arg(p.type);
        }
    }
    return found;
}

// The program's QML files, blanked, by path; read once.
const QHash<QString, QString> &programFiles()
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> read = sourcetext::filesUnder(QStringLiteral(VELKO_SOURCE_DIR), QStringLiteral("src"),
                                                              QStringLiteral("*.qml"));
        for (QString &code : read)
            code = sourcetext::blanked(code, sourcetext::Strings::Blank);
        return read;
    }();
    return files;
}

} // namespace

class TestWriteButtons : public QObject
{
    Q_OBJECT
private slots:
    // The reading of a small QML text: where a call lies.
    void placeOfACall_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("handler");
        QTest::newRow("one line") << "Item {\n    WriteButton {\n        text: \"x\"\n        onTaken: s.pay()\n    }\n}"
                                  << "WriteButton" << "onTaken";
        QTest::newRow("in a block") << "WriteButton {\n    onTaken: {\n        if (a) { b() }\n        s.pay()\n    }\n}"
                                    << "WriteButton" << "onTaken";
        QTest::newRow("after a child object")
            << "Button {\n    BusyIndicator { running: true }\n    onClicked: s.pay()\n}" << "Button" << "onClicked";
        QTest::newRow("a key of a field") << "TextField {\n    Keys.onReturnPressed: s.pay()\n}" << "TextField"
                                          << "Keys.onReturnPressed";
        QTest::newRow("a function of the root") << "AppDialog {\n    function go() {\n        s.pay()\n    }\n}"
                                                << "AppDialog" << "go";
    }
    void placeOfACall()
    {
        QFETCH(QString, qml);
        QFETCH(QString, type);
        QFETCH(QString, handler);
        const qsizetype pos = qml.indexOf(QLatin1String("s.pay()"));
        const Place p = placeOf(qml, pos);
        QCOMPARE(p.type, type);
        QCOMPARE(p.handler, handler);
    }

    // Buttons that skip the rule, each named; the rule kept, nothing named.
    void faultsNamed_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<int>("faults");
        const QString pay = QStringLiteral("sheet.checkout.press()");
        QTest::newRow("a write button's onTaken") << "WriteButton {\n    onTaken: " + pay + "\n}" << 0;
        QTest::newRow("a plain button") << "Button {\n    onClicked: " + pay + "\n}" << 2;
        QTest::newRow("a write button's onClicked") << "WriteButton {\n    onClicked: " + pay + "\n}" << 3;
        QTest::newRow("Enter in a field") << "Item {\n    TextField { onAccepted: " + pay + " }\n    WriteButton { onTaken: " + pay
                                                 + " }\n}"
                                          << 1;
        QTest::newRow("a tap handler") << "Item {\n    TapHandler { onTapped: " + pay + " }\n}" << 2;
        QTest::newRow("a write button that never writes")
            << "WriteButton {\n    writes: false\n    onTaken: " + pay + "\n}" << 1;
        QTest::newRow("a write button that writes in one mode")
            << "WriteButton {\n    writes: sheet.mode === 1\n    onTaken: " + pay + "\n}" << 0;
        QTest::newRow("a type made of a write button")
            << "Item {\n    SaveButton { onTaken: " + pay + " }\n}" << 0;
    }
    void faultsNamed()
    {
        QFETCH(QString, qml);
        QFETCH(int, faults);
        // The program's files, with the cart sale's sheet replaced by the case.
        QHash<QString, QString> files = programFiles();
        files.insert(QStringLiteral("src/pos/CheckoutSheet.qml"), sourcetext::blanked(qml, sourcetext::Strings::Blank));
        files.insert(QStringLiteral("src/test/SaveButton.qml"),
                     sourcetext::blanked(QStringLiteral("WriteButton {\n    text: \"Simpan\"\n}"), sourcetext::Strings::Blank));
        const QStringList found = ::faults(files);
        QVERIFY2(found.size() == faults, qPrintable(found.join(u'\n')));
    }

    // The program's own write buttons.
    void everyWriteButtonTakesOnePressPerGesture()
    {
        const QHash<QString, QString> &files = programFiles();
        QVERIFY(files.size() > 50);
        const QStringList found = ::faults(files);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        QVERIFY(writeButtonTypes(files).contains(QStringLiteral("KasbonSaveButton")));
    }
};

QTEST_GUILESS_MAIN(TestWriteButtons)
#include "tst_write_buttons.moc"
