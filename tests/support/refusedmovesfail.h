#pragma once

#include <QString>
#include <QtTest>

// A score write's move refused by its queue is a fault of whoever asked for
// it, whatever the run then reports: from the first call on, that warning
// fails the test function under way. Installed once per process, before the
// test's own handler it passes every message on to.
inline void failOnRefusedScoreWriteMoves()
{
    static bool installed = false;
    static QtMessageHandler previous = nullptr;
    if (installed)
        return;
    installed = true;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (previous)
            previous(type, context, message);
        if (type == QtWarningMsg && message.startsWith(QLatin1String("ScoreWriteQueue: refused"))
            && QTest::currentTestFunction())
            QTest::qFail(qPrintable(message), context.file ? context.file : __FILE__, context.line);
    });
}
