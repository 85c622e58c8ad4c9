#pragma once

// Runs sheetvalues.py, which reads workbooks and CSV files as the users' tools
// do (openpyxl, LibreOffice, Python's csv); its JSON answer, or a null
// document when it failed (its errors go to the test's log).
#include "support/testdata.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

inline QJsonDocument sheetValues(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{TALLYVOX_FINDTESTDATA("sheetvalues.py")} + arguments);
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}
