#pragma once

#include "foundation/workingfolder.h"

#include <QCoreApplication>
#include <QDir>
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
