#pragma once

#include "reports/exportcourse.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One run of the Report Settings dialog without a window: the session
// summary workbook of each chosen session and the overall summary workbook,
// written into the destination folder. The data files live only in a
// temporary folder of the run, so nothing of the user's in the destination
// is touched but the workbooks themselves, each replaced whole or not at all.
// Runs on any one thread (the dialog's worker), which gets the progress
// calls; the sessions' reports are made on threads of the run's own. The
// course snapshot must not be used elsewhere meanwhile.
class ReportRun
{
public:
    struct Request
    {
        ExportCourse course;
        QString courseName;
        QString destination;
        QList<int> sessions;   // positions in the course's session list
        QString studentLabels; // "@name, @StudentId, @RemoteId, " or part of it
        bool sessionSummary = false;
        bool overallSummary = false;
    };
    struct Result
    {
        QStringList workbooks; // paths written, in order
        QStringList failures;  // one text per report that failed, and what a workbook left out
    };
    // Called before each report and once at the end (done == total), in
    // increasing order, on the thread that called run().
    using Progress = std::function<void(int done, int total)>;

    static const QString sessionSummaryReport; // "sessionSummary.xlsx"
    static const QString overallSummaryReport; // "overallSummary.xlsx"
    static const QString overallSummaryData;   // "OverallSummary.xml"

    static Result run(const Request &request, const Progress &progress = {});

    // The identification columns the writers turn into headers.
    static QString studentLabels(bool name, bool studentId, bool remoteId);

private:
    // The workbook of one data file; false with a failure text added.
    static bool makeWorkbook(const QString &report, const QString &destination, const QString &data,
                             const QString &output, Result &result);
};
