#include "reports/reportrun.h"

#include "reports/dlsessionsummary.h"
#include "reports/dlstudentsummary.h"
#include "reports/myexcelreport.h"
#include "reports/reportcourse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

const QString ReportRun::sessionSummaryReport = QStringLiteral("sessionSummary.xlsx");
const QString ReportRun::overallSummaryReport = QStringLiteral("overallSummary.xlsx");
const QString ReportRun::overallSummaryData = QStringLiteral("OverallSummary.xml");

QString ReportRun::studentLabels(bool name, bool studentId, bool remoteId)
{
    QString labels;
    if (name)
        labels += QStringLiteral("@name, ");
    if (studentId)
        labels += QStringLiteral("@StudentId, ");
    if (remoteId)
        labels += QStringLiteral("@RemoteId, ");
    return labels;
}

bool ReportRun::makeWorkbook(const QString &report, const QString &destination, const QString &data,
                             const QString &output, Result &result)
{
    const int code = myexcelreport::createReport(report, destination, data, output);
    if (code == 0) {
        result.workbooks << QDir(destination).filePath(output);
        return true;
    }
    int error = 0;
    const QString text = myexcelreport::GetLastError(&error);
    result.failures << QCoreApplication::translate("Reports", "%1: Error: createReport(%2)\nerror(%3)\n%4")
                           .arg(output)
                           .arg(code)
                           .arg(error)
                           .arg(text.trimmed());
    return false;
}

ReportRun::Result ReportRun::run(const Request &request, const Progress &progress)
{
    Result result;
    const QList<int> sessions = request.sessionSummary ? request.sessions : QList<int>();
    const int total = sessions.size() + (request.overallSummary ? 1 : 0);
    int done = 0;
    const auto step = [&] {
        if (progress)
            progress(done, total);
    };

    QTemporaryDir work;
    if (!work.isValid()) {
        result.failures << QCoreApplication::translate("Reports", "No temporary folder for the report data: %1")
                               .arg(work.errorString());
        return result;
    }
    const QString folder = work.path() + QLatin1Char('/');
    const ReportCourse course(request.course);

    DLSessionSummary sessionWriter(&course);
    for (int index : sessions) {
        step();
        QStringList names;
        const int known = sessionWriter.failures().size();
        if (sessionWriter.generateSessionSummaryXMLsForCoarse(&names, folder, request.courseName, {index},
                                                              request.studentLabels) != 0) {
            result.failures << sessionWriter.failures().mid(known);
        }
        for (const QString &name : qAsConst(names)) {
            const QString data = folder + name + QStringLiteral(".xml");
            makeWorkbook(sessionSummaryReport, request.destination, data, name + QStringLiteral(".xlsx"), result);
            QFile::remove(data);
        }
        ++done;
    }

    if (request.overallSummary) {
        step();
        DLStudentSummary overallWriter(&course);
        const QString data = folder + overallSummaryData;
        if (overallWriter.generateStudentSummaryReport(data, request.courseName, request.studentLabels) == 0)
            makeWorkbook(overallSummaryReport, request.destination, data, overallSummaryReport, result);
        else
            result.failures << overallWriter.error();
        ++done;
    }
    step();
    return result;
}
