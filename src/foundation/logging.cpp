#include "foundation/logging.h"

#include "foundation/workingfolder.h"

#include <QFile>
#include <QMessageLogContext>

#include <cstdlib>

const char *const kGeneralLogFileName = "tallyvox_base_utility_log.txt";
const char *const kErrorLogFileName = "errorlog.txt";

namespace {

// One write per entry on a file opened for appending keeps entries whole when
// several threads log at once, without a lock. Opened for reading too: an SMB
// client refuses a write-only append, and smbnetfs loses its connection on it.
void appendEntry(const char *fileName, const QByteArray &entry)
{
    QFile file(WorkingFolder::resolve(QString::fromLatin1(fileName)));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    file.write(entry);
    file.flush();
    file.close();
}

} // namespace

QString logLineText(QtMsgType type, const QString &message)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug: %1").arg(message);
    case QtWarningMsg:
        return QStringLiteral("Warning: %1").arg(message);
    case QtCriticalMsg:
        return QStringLiteral("Critical: %1").arg(message);
    case QtFatalMsg:
        return QStringLiteral("Fatal: %1").arg(message);
    default:
        return QString();
    }
}

void myMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    appendEntry(kGeneralLogFileName, logLineText(type, message).toUtf8() + '\n');
    if (type == QtFatalMsg)
        std::abort();
}

void errorMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    appendEntry(kErrorLogFileName, logLineText(type, message).toUtf8() + "\r\n\n");
}

void logError(QtMsgType type, const QString &message)
{
    errorMessageHandler(type, QMessageLogContext(), message);
}

namespace {

bool capLogFile(const char *fileName, qint64 maxBytes)
{
    QFile file(WorkingFolder::resolve(QString::fromLatin1(fileName)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const bool tooLarge = file.size() >= maxBytes;
    file.close();
    if (!tooLarge)
        return false;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

bool capGeneralLog(qint64 maxBytes)
{
    return capLogFile(kGeneralLogFileName, maxBytes);
}

bool capErrorLog(qint64 maxBytes)
{
    return capLogFile(kErrorLogFileName, maxBytes);
}
