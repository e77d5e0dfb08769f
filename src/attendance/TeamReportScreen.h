#pragma once
// What the owner's team attendance and payroll reports share: the month of the opening year,
// the branch dropdown (assignments first, a report's non-empty "branches" after) and the fetch
// cycle (the spinner in place of the body; a failure keeps the report and says why). Each
// report lays its sections out as one list of lines, so a long month creates only the rows in
// sight.
#include "AttendanceService.h"
#include "LatestOnly.h"
#include "PayrollRules.h"
#include "RowListModel.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include <QCoroTask>

// One line of a report's list.
struct ReportLine {
    QString kind; // "caption", "empty", "recap", "log", "payroll"
    QString title;
    QString subtitle;
    QString amount; // a payroll row's take-home pay, a recap row's "Izin: " badge
    payroll::Tone badge;
    QString letter;
    int source = -1; // the row a tap opens
};

class TeamReportScreen : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a report's own view")
    Q_INTERFACES(QQmlParserStatus)
    // The branch list until a report supplies one.
    Q_PROPERTY(QVariantList assignments READ assignmentList WRITE setAssignments NOTIFY branchesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int month READ month NOTIFY reportChanged)
    Q_PROPERTY(int year READ year CONSTANT)
    Q_PROPERTY(QString monthCaption READ monthCaption NOTIFY reportChanged)
    Q_PROPERTY(QStringList monthOptions READ monthOptions CONSTANT)
    Q_PROPERTY(QStringList branchOptions READ branchOptions NOTIFY branchesChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY branchesChanged)
    Q_PROPERTY(bool showBranchFilter READ showBranchFilter NOTIFY branchesChanged)
    Q_PROPERTY(RowListModelBase *lines READ lines CONSTANT)
public:
    explicit TeamReportScreen(QObject *parent = nullptr);

    QVariantList assignmentList() const { return m_assignments.toVariantList(); }
    void setAssignments(const QVariantList &assignments);
    bool loading() const { return m_loading; }
    int month() const { return m_month; }
    int year() const { return m_year; }
    QString monthCaption() const { return payroll::monthCaption(m_month, m_year); }
    QStringList monthOptions() const;
    QStringList branchOptions() const;
    int branchIndex() const;
    bool showBranchFilter() const { return !m_branchList.isEmpty(); }
    RowListModelBase *lines() { return &m_lines; }
    const RowListModel<ReportLine> &lineModel() const { return m_lines; }
    std::optional<qint64> selectedBranchId() const { return m_branchId; }

    // Takes the assignments as the branch list and fetches; runs once.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseMonth(int month);
    // An index of branchOptions: 0 is "Semua Cabang".
    Q_INVOKABLE void chooseBranch(int index);
    // Also the pull-to-refresh; completes once the answer is applied.
    QCoro::Task<> fetchReport();
    Q_INVOKABLE void refresh() { fetchReport(); }
    // Takes a successful report's "data": its sections, and its "branches" when not empty.
    void showReport(const QJsonObject &report);

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void loadingChanged();
    void reportChanged();
    void branchesChanged();
    // A red snack bar.
    void failed(const QString &message);

protected:
    virtual QCoro::Task<AttendanceResult> request(std::optional<int> branchId, int month, int year) = 0;
    // Takes the report's sections from its "data" and returns the lines to show.
    virtual QList<ReportLine> apply(const QJsonObject &data) = 0;
    // The lines of the report held (empty at first).
    virtual QList<ReportLine> currentLines() const = 0;
    virtual QString failureText() const = 0;

    AttendanceService m_service;

private:
    struct BranchChoice {
        std::optional<qint64> id;
        QString name;
    };
    QList<BranchChoice> choices() const;
    void setLoading(bool loading);

    RowListModel<ReportLine> m_lines;
    LatestOnly m_loads;
    QJsonArray m_assignments;
    QJsonArray m_branchList;
    std::optional<payroll::BranchEntry> m_chosen; // the selected branch as it was named
    std::optional<qint64> m_branchId;
    int m_month = 1;
    int m_year = 1970;
    bool m_loading = true;
    bool m_started = false;
};
