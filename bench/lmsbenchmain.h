#pragma once

#include "foundation/workingfolder.h"
#include "lms/lmsintegrator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The main of an LMS benchmark: the connectors read their settings from a
// working folder, so the run has one of its own with an empty configuration.
inline int runLmsBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    WorkingFolder::set(folder.path());
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    QFile config(folder.filePath(QStringLiteral("Resources/Config.xml")));
    if (config.open(QIODevice::WriteOnly))
        config.write("<Config/>");
    config.close();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

struct UploadRun
{
    bool uploaded = false; // ended without an issue row or an error
    QString stop;          // the first issue or the error, if any
    double seconds = 0;
};

// Runs an upload to its end as the synchronisation dialog does: from row 1
// in batches of 30, the next chunk after every completion without issues,
// until the last row or an issue, an error or nothing to send.
inline UploadRun runUpload(LMSIntegrator *connector, const ScoreTable &scores, const UploadSessionTable &sessions)
{
    UploadRun run;
    const int lastRow = scores.size() - 1;
    int nextRow = 1;
    bool more = true;
    bool ended = false;
    QEventLoop loop;
    auto end = [&](bool uploaded, const QString &stop) {
        run.uploaded = uploaded;
        run.stop = stop;
        ended = true;
        loop.quit();
    };
    QObject::connect(connector, &LMSIntegrator::on_completedGradesUpload, &loop, [&](QList<QStringList> issues) {
        more = issues.isEmpty() && nextRow < lastRow;
        end(issues.isEmpty(), issues.value(0).value(1));
    });
    QObject::connect(connector, &LMSIntegrator::on_errReturnedGradesUpload, &loop,
                     [&](QNetworkReply::NetworkError, QString error) {
                         more = false;
                         end(false, error);
                     });
    QObject::connect(connector, &LMSIntegrator::on_noScoresToUpload, &loop, [&] {
        more = false;
        end(false, QStringLiteral("no scores to upload"));
    });
    QElapsedTimer clock;
    clock.start();
    while (more) {
        ended = false;
        connector->uploadGrades(scores, sessions, QStringLiteral("77"), nextRow, 30, false);
        if (!ended)
            loop.exec();
        ++nextRow;
    }
    run.seconds = clock.elapsed() / 1000.0;
    return run;
}
