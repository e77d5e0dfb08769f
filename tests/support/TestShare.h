#pragma once
// A long UI test program runs as several ctest tests, each a share of its cases, so that no one
// process holds up the end of the run (tests/CMakeLists.txt, VELKO_TEST_SHARES). The share comes
// as VELKO_TEST_SHARE=k/n: the program lists its own cases (every function, and every data row
// of a function with data, as Qt Test's -datatags names them) and runs case i when i % n == k - 1,
// so shares 1..n run every case exactly once, in the program's own order. A share starts where
// the whole program starts: cases that lean on an earlier one's state are named together
// (VELKO_TEST_SHARE_TOGETHER), so every share passes alone.
// VELKO_TEST_SHARE_LIST=1 prints the share's cases instead of running them (tests/ShareCheck.cmake).
#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace testshare {

struct Share
{
    int k = 0; // 1..n
    int n = 0;
};

inline std::optional<Share> parse(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d+)\s*/\s*(\d+)\s*$)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const Share s{m.captured(1).toInt(), m.captured(2).toInt()};
    if (s.n < 1 || s.k < 1 || s.k > s.n)
        return std::nullopt;
    return s;
}

// The cases of share k of n: every n-th from the (k-1)-th, in the program's order. Neighbours (a
// function's two window sizes, say) go to different shares, which evens out their lengths. The
// functions of one group in `together` ("a+b,c+d": a case leaning on what an earlier one left)
// count as one, at the place of their first case, and run in one share.
inline QStringList pick(const QStringList &cases, Share share, const QString &together = {})
{
    QHash<QString, int> groupOf; // function -> group
    const QStringList groups = together.split(u',', Qt::SkipEmptyParts);
    for (int g = 0; g < groups.size(); ++g)
        for (const QString &f : groups.at(g).split(u'+', Qt::SkipEmptyParts))
            groupOf.insert(f.trimmed(), g);
    QHash<int, qsizetype> unitOfGroup;
    qsizetype units = 0;
    QStringList mine;
    for (const QString &one : cases) {
        const QString function = one.section(u':', 0, 0);
        qsizetype unit = units;
        if (const auto g = groupOf.constFind(function); g != groupOf.cend()) {
            const auto seen = unitOfGroup.constFind(g.value());
            if (seen != unitOfGroup.cend())
                unit = seen.value();
            else
                unitOfGroup.insert(g.value(), units++);
        } else {
            ++units;
        }
        if (unit % share.n == share.k - 1)
            mine << one;
    }
    return mine;
}

// Qt Test's -datatags lines ("Class function" or "Class function tag") as the command line's
// "function" or "function:tag". A tag with global data rows is run by function, whole.
inline QStringList casesFromDataTags(const QString &listing)
{
    QStringList cases;
    for (const QString &line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QString text = line.trimmed();
        const qsizetype afterClass = text.indexOf(u' ');
        if (afterClass < 0)
            continue;
        const qsizetype afterFunction = text.indexOf(u' ', afterClass + 1);
        const QString function = text.mid(afterClass + 1, afterFunction < 0 ? -1 : afterFunction - afterClass - 1);
        const QString tag = afterFunction < 0 ? QString() : text.mid(afterFunction + 1);
        const QString one = tag.isEmpty() || tag.contains(QStringLiteral("__global__")) ? function : function + u':' + tag;
        if (!function.isEmpty() && !cases.contains(one))
            cases << one;
    }
    return cases;
}

// The cases this program has, asked of a second run of itself with -datatags (it calls the _data
// functions only, no initTestCase), with no display needed.
inline QStringList ownCases(const QString &program)
{
    QProcess lister;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELKO_TEST_SHARE"));
    env.remove(QStringLiteral("VELKO_TEST_SHARE_LIST"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    lister.setProcessEnvironment(env);
    lister.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lister.start(program, {QStringLiteral("-datatags")});
    if (!lister.waitForFinished(120000) || lister.exitStatus() != QProcess::NormalExit || lister.exitCode() != 0)
        return {};
    return casesFromDataTags(QString::fromUtf8(lister.readAllStandardOutput()));
}

// The arguments qExec runs with: as given, or, under VELKO_TEST_SHARE and with no cases named
// on the command line, the share's cases appended. Empty with `done` set when the share only
// lists its cases, or names a share that cannot be (an error, exit status 2).
inline QStringList arguments(const QStringList &given, int *done)
{
    *done = -1;
    const QString asked = qEnvironmentVariable("VELKO_TEST_SHARE");
    if (asked.isEmpty())
        return given;
    const auto share = parse(asked);
    if (!share) {
        std::fprintf(stderr, "VELKO_TEST_SHARE=%s is not k/n with 1 <= k <= n\n", qPrintable(asked));
        *done = 2;
        return {};
    }
    // Options of Qt Test that take a value: the value names no case.
    static const QStringList valued{QStringLiteral("-o"), QStringLiteral("-maxwarnings"), QStringLiteral("-eventdelay"),
                                    QStringLiteral("-keydelay"), QStringLiteral("-mousedelay"), QStringLiteral("-seed"),
                                    QStringLiteral("-repeat")};
    for (qsizetype i = 1; i < given.size(); ++i) {
        if (valued.contains(given.at(i)))
            ++i;
        else if (!given.at(i).startsWith(u'-'))
            return given; // the cases named run, whatever the share
    }
    const QStringList all = ownCases(QCoreApplication::applicationFilePath());
    if (all.isEmpty()) {
        std::fprintf(stderr, "VELKO_TEST_SHARE: the program's cases could not be listed\n");
        *done = 2;
        return {};
    }
    const QStringList mine = pick(all, *share, qEnvironmentVariable("VELKO_TEST_SHARE_TOGETHER"));
    if (qEnvironmentVariableIntValue("VELKO_TEST_SHARE_LIST") == 1) {
        for (const QString &one : mine)
            std::printf("%s\n", qPrintable(one));
        *done = 0;
        return {};
    }
    if (mine.isEmpty()) { // more shares than cases: nothing to run here
        *done = 0;
        return {};
    }
    return given + mine;
}

} // namespace testshare
