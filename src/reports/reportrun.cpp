/*
 * Runs a whole report request: one workbook for each chosen session, made on worker threads, then
 * the optional overall workbook on the calling thread. Each workbook takes two steps, a writer
 * that puts an XML document into a temporary folder and the Excel engine that turns it into a file
 * in the destination. Workers take jobs from a shared list and keep results inside their job, and
 * the calling thread merges them in session order and reports progress.
 */
#include "reports/reportrun.h"

#include "foundation/temporaryrecord.h"
#include "records/clslectures.h"
#include "records/clssession.h"
#include "reports/dlsessionsummary.h"
#include "reports/dlstudentsummary.h"
#include "reports/myexcelreport.h"
#include "reports/myxsltmain.h"
#include "reports/reportcourse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

const QString ReportRun::sessionSummaryReport = QStringLiteral("sessionSummary.xlsx");
const QString ReportRun::overallSummaryReport = QStringLiteral("overallSummary.xlsx");
const QString ReportRun::overallSummaryData = QStringLiteral("OverallSummary.xml");

// Each label keeps its trailing separator, the last one too: name and remoteId alone give "@name,
// @RemoteId, ".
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

// Appends to result without a lock, so each worker passes the result of its own job.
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
    // The engine's text is filled in last, so a "%1" inside it is not taken for a marker.
    result.failures << QCoreApplication::translate("Reports", "%1: the workbook could not be made (error %2, %3).\n%4")
                           .arg(output)
                           .arg(code)
                           .arg(error)
                           .arg(text.trimmed());
    return false;
}

ReportRun::Result ReportRun::run(const Request &request, const Progress &progress)
{
    Result result;
    QList<int> sessions;
    const clsLectures *lectures = request.course.lectures;
    // With session summaries off this loops over an empty list. An index out of range is not
    // dropped here but goes on to the writer.
    for (int index : request.sessionSummary ? request.sessions : QList<int>()) {
        // An unreadable record is no session: it gets no workbook.
        if (lectures && index >= 0 && index < lectures->sessionList.size()
            && !lectures->sessionList.at(index)->isLoaded())
            continue;
        sessions << index;
    }
    // Progress is called before each item and once at the end: two sessions and the overall
    // summary give 0, 1 and 2 of 3, then 3 of 3.
    const int total = sessions.size() + (request.overallSummary ? 1 : 0);
    int done = 0;
    const auto step = [&] {
        if (progress)
            progress(done, total);
    };

    // Declared before the workers, which are joined before it goes out of scope, so the folder
    // outlives their documents.
    RecordedFolder work;
    if (!work.isValid()) {
        result.failures << QCoreApplication::translate("Reports", "No temporary folder for the report data: %1")
                               .arg(work.errorString());
        return result;
    }
    const QString folder = work.path() + QLatin1Char('/');
    const ReportCourse course(request.course);

    // The sessions' documents and workbooks are made on worker threads, each
    // with its own writer and engine state; the names are given here, in
    // session order, as one writer would give them.
    struct SessionJob {
        int index = 0;
        QString name;
        Result result;
        bool finished = false;
    };
    // Sized once and never resized, because workers hold pointers into it.
    std::vector<SessionJob> jobs(sessions.size());
    DLSessionSummary names(&course);
    for (int i = 0; i < sessions.size(); ++i) {
        jobs[i].index = sessions.at(i);
        jobs[i].name = names.reserveName(request.courseName, sessions.at(i));
    }

    std::mutex lock; // guards next and every job's finished
    std::condition_variable finished;
    size_t next = 0;
    const auto makeSessions = [&] {
        for (;;) {
            SessionJob *job;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (next == jobs.size())
                    return;
                // Taking the job and advancing the index under one lock gives each job to exactly
                // one worker.
                job = &jobs[next++];
            }
            DLSessionSummary writer(&course);
            const QString data = folder + job->name + QStringLiteral(".xml");
            if (writer.generateSessionSummaryReport(data, request.courseName, job->index, request.studentLabels) == 0) {
                // Notices land among the failures although the workbook is still attempted, so a
                // failure entry does not mean that a workbook is absent.
                for (const QString &notice : writer.notices())
                    job->result.failures << job->name + QStringLiteral(".xlsx: ") + notice;
                makeWorkbook(sessionSummaryReport, request.destination, data, job->name + QStringLiteral(".xlsx"),
                             job->result);
                // Removed at once, whether or not the workbook was made, so documents do not pile
                // up during a long run.
                QFile::remove(data);
            } else {
                job->result.failures << writer.failures();
            }
            {
                std::lock_guard<std::mutex> hold(lock);
                // Set under the lock after the last write to the job's result, which makes that
                // result visible to the waiting thread.
                job->finished = true;
            }
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    if (!jobs.empty()) {
        my_xslt_initialise();
        // No more threads than jobs, and at least one: 3 jobs on 8 cores start 3 threads, 20 jobs
        // start 8.
        const size_t count = std::min(jobs.size(), size_t(std::max(1, QThread::idealThreadCount())));
        for (size_t i = 0; i < count; ++i)
            workers.emplace_back(makeSessions);
    }
    // Progress and results go in session order, from this thread.
    for (SessionJob &job : jobs) {
        step();
        {
            std::unique_lock<std::mutex> hold(lock);
            // The condition covers a job that finished before the wait began, and wake-ups meant
            // for another job.
            finished.wait(hold, [&job] { return job.finished; });
        }
        // Read without the lock, as the worker no longer touches a finished job.
        result.workbooks << job.result.workbooks;
        result.failures << job.result.failures;
        ++done;
    }
    // Needed before the locals the workers refer to are destroyed; destroying a thread that was
    // not joined would also end the program.
    for (std::thread &worker : workers)
        worker.join();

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
