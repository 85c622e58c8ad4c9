#pragma once

#include <QString>
#include <QtGlobal>

class QMessageLogContext;

// The general log, written by the installed Qt message handler.
extern const char *const kGeneralLogFileName; // "tallyvox_base_utility_log.txt"
// The error log, written only by direct calls of errorMessageHandler.
extern const char *const kErrorLogFileName;   // "errorlog.txt"

// Appends "Debug: %1" etc. and a line feed to the general log in the working
// folder; aborts the process after writing a fatal message. Safe on any thread:
// each entry is one append-mode write.
void myMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Appends the same line ended by CR LF LF to "errorlog.txt". Never aborts.
void errorMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Direct callers' shorthand for errorMessageHandler with an empty context.
void logError(QtMsgType type, const QString &message);

// The line text of both logs for a message type; empty for QtInfoMsg.
QString logLineText(QtMsgType type, const QString &message);

// Truncates the general log once it has reached maxBytes (1 GiB at start-up).
// Returns true when it truncated.
bool capGeneralLog(qint64 maxBytes = Q_INT64_C(1073741824));

// The same for the error log.
bool capErrorLog(qint64 maxBytes = Q_INT64_C(1073741824));
