#pragma once
// The reading tst_ui_presses gives a UI test: each line that reaches past a person's presses
// (a script run, a control's state or scroll written, a control's signal sent by hand, a screen's
// handler called in place of its button) without a reason of a few words beside it.
#include "SourceText.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace pressscan {

// What one class of the program offers its page: the methods a control of the page calls
// (a Q_INVOKABLE or public slot that changes something, a property's setter) and its parts (a
// method giving a pointer to another class).
struct ClassFacts
{
    QStringList bases;
    QSet<QString> handlers;
    QHash<QString, QString> parts;
};
using Classes = QHash<QString, ClassFacts>;

// Index of the bracket closing the one at `open`, or the text's end.
inline qsizetype closing(const QString &code, qsizetype open)
{
    const QChar in = code.at(open);
    const QChar out = in == u'(' ? u')' : u'}';
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code.at(i) == in)
            ++depth;
        else if (code.at(i) == out && --depth == 0)
            return i;
    }
    return code.size();
}

// The classes declared in `header` (C++ with comments and strings blanked) added to `into`.
inline void readClasses(const QString &header, Classes &into)
{
    static const QRegularExpression classHead(QStringLiteral(R"(\bclass\s+(?:[A-Z_]+\s+)?(\w+)\s*(?:final\s*)?(:[^{;]*)?\{)"));
    static const QRegularExpression base(QStringLiteral(R"(\b(?:public|protected|private)?\s*(?:\w+::)*(\w+)\s*(?:,|$))"));
    static const QRegularExpression invokable(QStringLiteral(R"(\bQ_INVOKABLE\s+(static\s+)?[^;{(]*?\b(\w+)\s*\()"));
    static const QRegularExpression writer(QStringLiteral(R"(\bQ_PROPERTY\s*\([^)]*\bWRITE\s+(\w+))"));
    static const QRegularExpression access(QStringLiteral(R"(\b(public|protected|private|signals|Q_SIGNALS)\s*(slots|Q_SLOTS)?\s*:)"));
    static const QRegularExpression declared(QStringLiteral(R"(\b(\w+)\s*\()"));
    static const QRegularExpression part(QStringLiteral(R"(\b(\w+)\s*\*\s*(\w+)\s*\()"));
    for (auto it = classHead.globalMatch(header); it.hasNext();) {
        const auto m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        const QString body = header.mid(open, closing(header, open) - open);
        ClassFacts &facts = into[m.captured(1)];
        for (const QString &b : m.captured(2).mid(1).split(u',')) {
            const auto bm = base.match(b.trimmed());
            if (bm.hasMatch())
                facts.bases << bm.captured(1);
        }
        for (auto i = invokable.globalMatch(body); i.hasNext();) {
            const auto d = i.next();
            const qsizetype end = closing(body, d.capturedEnd() - 1);
            if (d.captured(1).isEmpty() && !body.mid(end + 1).trimmed().startsWith(QLatin1String("const")))
                facts.handlers << d.captured(2);
        }
        for (auto i = writer.globalMatch(body); i.hasNext();)
            facts.handlers << i.next().captured(1);
        // A public slot: every declaration from "public slots:" to the next access label.
        qsizetype from = -1;
        for (auto i = access.globalMatch(body);; ) {
            const auto a = i.hasNext() ? i.next() : QRegularExpressionMatch();
            const qsizetype to = a.hasMatch() ? a.capturedStart() : body.size();
            if (from >= 0)
                for (const QString &decl : body.mid(from, to - from).split(u';')) {
                    const auto d = declared.match(decl.mid(decl.lastIndexOf(u'}') + 1));
                    if (d.hasMatch())
                        facts.handlers << d.captured(1);
                }
            if (!a.hasMatch())
                break;
            from = a.captured(1) == QLatin1String("public") && !a.captured(2).isEmpty() ? a.capturedEnd() : -1;
        }
        for (auto i = part.globalMatch(body); i.hasNext();) {
            const auto p = i.next();
            facts.parts.insert(p.captured(2), p.captured(1));
        }
    }
}

// The program's classes, read once from the headers under `srcRoot`.
inline const Classes &programClasses(const QString &srcRoot)
{
    static const Classes classes = [&] {
        Classes read;
        QDirIterator it(srcRoot, {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                readClasses(sourcetext::blanked(QString::fromUtf8(f.readAll()), sourcetext::Strings::Blank), read);
        }
        return read;
    }();
    return classes;
}

// Whether `method` of class `cls` (or of a class it derives from) is a handler; `part` gets the
// class a part-giving method returns.
inline bool handles(const Classes &classes, const QString &cls, const QString &method, QString *part = nullptr, int depth = 0)
{
    const auto it = classes.constFind(cls);
    if (it == classes.cend() || depth > 8)
        return false;
    if (it->handlers.contains(method))
        return true;
    if (part && part->isEmpty() && classes.contains(it->parts.value(method)))
        *part = it->parts.value(method);
    for (const QString &b : it->bases)
        if (handles(classes, b, method, part, depth + 1))
            return true;
    return false;
}

// Positions in `code` (comments blanked) where a handler of a program class is called: on a
// name declared as one (a variable, a parameter, a function giving one), on a cast to one, or
// down its parts ("t->checkout()->pay()").
inline QList<qsizetype> handlerCalls(const QString &code, const Classes &classes)
{
    static const QRegularExpression declaredAs(QStringLiteral(R"(\b(\w+)\s*(?:const\s*)?[*&]\s*(?:const\s+)?(?:\w+::)*(\w+)\s*[=;,)({])"));
    static const QRegularExpression autoCast(QStringLiteral(R"(\bauto\s*[*&]?\s*(\w+)\s*=[^;]*?<\s*(?:const\s+)?(\w+)\s*\*\s*>)"));
    static const QRegularExpression pointer(QStringLiteral(R"(\bQPointer\s*<\s*(\w+)\s*>\s*(\w+))"));
    static const QRegularExpression cast(QStringLiteral(R"(<\s*(?:const\s+)?(\w+)\s*\*\s*>\s*\()"));
    static const QRegularExpression word(QStringLiteral(R"(\b\w+\b)"));
    static const QRegularExpression step(QStringLiteral(R"(\s*(?:->|\.)\s*(\w+)\s*\()"));
    // Each way a name gets its class: which capture is the class, which the name.
    struct Naming
    {
        const QRegularExpression *re;
        int cls, name;
    };
    QHash<QString, QString> typed;
    for (const Naming &n : {Naming{&declaredAs, 1, 2}, Naming{&autoCast, 2, 1}, Naming{&pointer, 1, 2}})
        for (auto it = n.re->globalMatch(code); it.hasNext();) {
            const auto m = it.next();
            if (classes.contains(m.captured(n.cls)))
                typed.insert(m.captured(n.name), m.captured(n.cls));
        }
    // A part kept by name: "auto *checkout = t->checkout();".
    static const QRegularExpression keptPart(QStringLiteral(R"(\bauto\s*[*&]?\s*(\w+)\s*=\s*(\w+)\s*->\s*(\w+)\s*\(\s*\)\s*;)"));
    for (auto it = keptPart.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        QString part;
        if (typed.contains(m.captured(2)) && !handles(classes, typed.value(m.captured(2)), m.captured(3), &part) && !part.isEmpty())
            typed.insert(m.captured(1), part);
    }
    QList<qsizetype> calls;
    const auto walk = [&](qsizetype pos, QString cls) {
        for (;;) {
            const auto s = step.match(code, pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (!s.hasMatch())
                return;
            QString part;
            if (handles(classes, cls, s.captured(1), &part)) {
                calls << s.capturedStart(1);
                return;
            }
            if (part.isEmpty())
                return;
            cls = part;
            pos = closing(code, s.capturedEnd() - 1) + 1;
        }
    };
    for (auto it = word.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString cls = typed.value(m.captured());
        const QStringView before = QStringView(code).left(m.capturedStart()).trimmed();
        if (cls.isEmpty() || before.endsWith(u'.') || before.endsWith(QLatin1String("->")) || before.endsWith(QLatin1String("::")))
            continue;
        qsizetype pos = m.capturedEnd();
        while (pos < code.size() && code.at(pos).isSpace())
            ++pos;
        walk(pos < code.size() && code.at(pos) == u'(' ? closing(code, pos) + 1 : m.capturedEnd(), cls);
    }
    for (auto it = cast.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (classes.contains(m.captured(1)))
            walk(closing(code, m.capturedEnd() - 1) + 1, m.captured(1));
    }
    return calls;
}

// Item methods that only read (where a row lies, which item is at an index): no press.
inline bool onlyReads(const QString &method)
{
    static const QStringList reads{QStringLiteral("itemAtIndex"), QStringLiteral("itemAt"),   QStringLiteral("indexAt"),
                                   QStringLiteral("pointPosition"), QStringLiteral("mapToItem"), QStringLiteral("mapFromItem"),
                                   QStringLiteral("childAt"),       QStringLiteral("contains")};
    return reads.contains(method);
}

// What a control shows or holds that only a press, a key or the wheel changes: a sheet shown, a
// choice made, a field typed, a list or drawer moved.
inline bool controlState(const QString &property)
{
    static const QStringList state{QStringLiteral("visible"),  QStringLiteral("opened"),   QStringLiteral("checked"),
                                   QStringLiteral("checkState"), QStringLiteral("currentIndex"), QStringLiteral("text"),
                                   QStringLiteral("editText"), QStringLiteral("value"),    QStringLiteral("position"),
                                   QStringLiteral("contentY"), QStringLiteral("contentX"), QStringLiteral("enabled"),
                                   QStringLiteral("focus"),    QStringLiteral("down"),     QStringLiteral("expanded")};
    return state.contains(property);
}

// Whether the text after "reach:" says why: three words of two letters or more at least.
inline bool saysWhy(const QString &line)
{
    static const QRegularExpression reach(QStringLiteral(R"(//\s*reach:(.*)$)"));
    static const QRegularExpression word(QStringLiteral(R"(\b\p{L}{2,})"));
    const auto m = reach.match(line);
    if (!m.hasMatch())
        return false;
    int words = 0;
    for (auto it = word.globalMatch(m.captured(1)); it.hasNext(); it.next())
        ++words;
    return words >= 3;
}

// "file:line: line" of each reach past a person's presses in `cpp` without its reason beside it:
// on the same line, or on a comment line just before.
inline QStringList unexplainedReaches(const QString &cpp, const QString &file, const Classes &classes)
{
    static const QRegularExpression invoke(QStringLiteral(R"(\binvokeMethod\s*\()"));
    static const QRegularExpression firstLiteral(QStringLiteral(R"re("(\w*)")re"));
    static const QRegularExpression pop(QStringLiteral(R"(\bpopPage\b)"));
    // Any signal sent by hand; a control's signal called as a function.
    static const QRegularExpression emitted(QStringLiteral(
        R"(\b(emit|Q_EMIT)\b|\bQMetaObject::activate\b|(->|\.)\s*invoke\s*\(|(->|\.)\s*(activated|clicked|doubleClicked|pressAndHold|)"
        R"(pressed|released|canceled|toggled|tapped|triggered|accepted|rejected|applied|discarded|editingFinished|textEdited|)"
        R"(moved|valueModified|highlighted|linkActivated|aboutToShow|aboutToHide|opened|closed)\s*\()"));
    static const QRegularExpression rawPress(QStringLiteral(
        R"(\bQTest::(mouseClick|mousePress|mouseRelease|mouseDClick|touchEvent)\b|\bQWindowSystemInterface::handleMouseEvent\b)"));
    // A script run: an expression made, a program evaluated, a script function called.
    static const QRegularExpression script(QStringLiteral(
        R"(\bQQmlExpression\b\s*(\w+\s*)?[({]|\bsetExpression\s*\(|\bevaluate\s*\(\s*[^)\s]|(->|\.)\s*(call|callWithInstance|callAsConstructor)\s*\()"));
    static const QRegularExpression setState(QStringLiteral(R"(\b(setProperty|QQmlProperty::write)\s*\()"));
    static const QRegularExpression setter(QStringLiteral(R"((->|\.)\s*(setVisible|setEnabled|setFocus|forceActiveFocus|setX|setY|setPosition)\s*\()"));
    static const QRegularExpression handle(QStringLiteral(R"(\bQQmlProperty\b\s*(\w*)\s*([({]))"));
    static const QRegularExpression handleWrite(QStringLiteral(R"(\b(\w+)\s*\.\s*write\s*\()"));
    const QString code = sourcetext::blanked(cpp, sourcetext::Strings::Keep);
    const QStringList lines = cpp.split(u'\n');
    // The string named in the `index`th argument of the call whose bracket opens at `open`: a
    // method or a property; empty when a variable names it.
    const auto named = [&](qsizetype open, int index) {
        const qsizetype close = closing(code, open);
        qsizetype from = open + 1;
        for (qsizetype i = from; i <= close; ++i) {
            const QChar c = code.at(qMin(i, code.size() - 1));
            if (c == u'(' || c == u'{') {
                i = closing(code, i);
            } else if (c == u'"') {
                i = code.indexOf(u'"', i + 1);
                if (i < 0)
                    break;
            } else if (c == u',' || i == close) {
                if (index-- == 0)
                    return firstLiteral.match(code.mid(from, i - from)).captured(1);
                from = i + 1;
            }
        }
        return QString();
    };
    QList<qsizetype> at;
    for (auto it = invoke.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        if (!onlyReads(named(m.capturedEnd() - 1, 1)))
            at << m.capturedStart();
    }
    for (auto it = setState.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString property = named(m.capturedEnd() - 1, m.captured(1) == QLatin1String("setProperty") ? 0 : 1);
        if (property.isEmpty() || controlState(property))
            at << m.capturedStart();
    }
    // A property's handle written: at once ("QQmlProperty(item, "x").write(v)") or kept by name.
    QHash<QString, QString> handles;
    for (auto it = handle.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const qsizetype close = closing(code, m.capturedStart(2));
        const QString property = named(m.capturedStart(2), 1);
        if (!m.captured(1).isEmpty())
            handles.insert(m.captured(1), property);
        else if (QStringView(code).mid(close + 1).trimmed().startsWith(QLatin1String(".write"))
                 && (property.isEmpty() || controlState(property)))
            at << m.capturedStart();
    }
    for (auto it = handleWrite.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const auto h = handles.constFind(m.captured(1));
        if (h != handles.cend() && (h->isEmpty() || controlState(*h)))
            at << m.capturedStart();
    }
    for (const QRegularExpression *re : {&pop, &emitted, &rawPress, &script, &setter})
        for (auto it = re->globalMatch(code); it.hasNext();)
            at << it.next().capturedStart();
    at += handlerCalls(code, classes);
    QList<int> flagged;
    for (const qsizetype pos : std::as_const(at)) {
        const int line = int(code.left(pos).count(u'\n'));
        const bool explained = saysWhy(lines.value(line))
            || (line > 0 && lines.value(line - 1).trimmed().startsWith(u'/') && saysWhy(lines.value(line - 1)));
        if (!explained && !flagged.contains(line))
            flagged << line;
    }
    std::sort(flagged.begin(), flagged.end());
    QStringList found;
    for (const int line : std::as_const(flagged))
        found << file + u':' + QString::number(line + 1) + QStringLiteral(": ") + lines.value(line).trimmed();
    return found;
}

} // namespace pressscan
