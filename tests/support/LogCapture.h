#pragma once
// Every line the program logs while one of these lives, debug lines of the program's own
// categories included, in the order written (from any thread).
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

class LogCapture
{
public:
    LogCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("velko.*.debug=true"));
        lines().clear();
        m_previous = qInstallMessageHandler(record);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList taken() const
    {
        QMutexLocker lock(&mutex());
        return lines();
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex());
        lines() << message;
    }

    QtMessageHandler m_previous = nullptr;
};
