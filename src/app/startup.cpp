#include "app/startup.h"

#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/tallyvoxvariables.h"
#include "foundation/workingfolder.h"
#include "lms/lmsconfig.h"
#include "platform/processlock.h"
#include "mainwindow/tallyvoxoptions.h"
#include "registration/remoteidfilehandler.h"
#include "registration/removedclickerid.h"
#include "reports/reportrun.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"
#include "webvoting/webconfigmanager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

QString Startup::workingFolderFor(const QString &applicationDir)
{
    const QString folder = WorkingFolder::fromApplicationDir(applicationDir);
    return folder.isEmpty() ? QStringLiteral("/") : folder;
}

bool Startup::enterWorkingFolder(const QString &folder)
{
    WorkingFolder::set(folder);
    return QDir::setCurrent(WorkingFolder::path());
}

bool Startup::capLog(qint64 capBytes)
{
    const bool general = capGeneralLog(capBytes);
    const bool errors = capErrorLog(capBytes);
    return general || errors;
}

namespace {

// The folders the sweep visits, each with the files this program saves in it.
enum class Folder { Resources, Classes, Course, SessionData, Images, Reports };

bool isSavedIn(Folder folder, const QString &name)
{
    switch (folder) {
    case Folder::Resources: {
        static const QStringList names{LMSConfig::LmsWizardFIleName, LMSConfig::ConfigFileName,
                                       QFileInfo(WebConfigManager::relativePath()).fileName(),
                                       TallyvoxSettings::GLOBAL_CONFIG_FILE_NAME,
                                       TallyvoxSettings::POLL_CONFIG_FILE_NAME};
        // Firmware files come under the names the update server gives them.
        return names.contains(name) || name.endsWith(QLatin1String(".hex"));
    }
    case Folder::Classes:
        return name == TallyvoxOptions::FileName;
    case Folder::Course: {
        // The roster file of each LMS, and the score export's proposed name.
        for (const QString &roster : LMSManagement::LMSFilename) {
            if (!roster.isEmpty() && name == roster)
                return true;
        }
        return name == QLatin1String("UploadFile.csv");
    }
    case Folder::SessionData: {
        static const QStringList names{RemoteIDFileHandler::fileName, RemovedClickerID::fileName,
                                       TallyvoxSettings::CONFIG_FILE_NAME};
        // Records ("L" and the session's start), their copies and the
        // older CSV records with their raw copies.
        static const QRegularExpression record(QStringLiteral("\\AL.*\\.(xml|xraw|csv|raw)\\z"));
        return names.contains(name) || record.match(name).hasMatch();
    }
    case Folder::Images: {
        // The question's and the chart's picture of each poll.
        static const QRegularExpression picture(QStringLiteral("_[QC][0-9]+\\.jpg\\z"));
        return picture.match(name).hasMatch();
    }
    case Folder::Reports:
        return name == ReportRun::overallSummaryReport;
    }
    return false;
}

} // namespace

int Startup::removeStaleSaves(qint64 olderThanSeconds)
{
    const QDir working(WorkingFolder::path());
    QList<QPair<QString, Folder>> folders{{working.filePath(QStringLiteral("Resources")), Folder::Resources}};
    const QDir classes(working.filePath(QStringLiteral("Classes")));
    folders.append({classes.path(), Folder::Classes});
    for (const QString &course : classes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir courseFolder(classes.filePath(course));
        folders.append({courseFolder.path(), Folder::Course});
        folders.append({courseFolder.filePath(TallyvoxSettings::SESSION_DATA_FOLDER), Folder::SessionData});
        folders.append({courseFolder.filePath(QStringLiteral("Images")), Folder::Images});
        folders.append({courseFolder.filePath(QStringLiteral("Reports")), Folder::Reports});
    }
    int removed = 0;
    for (const auto &folder : qAsConst(folders)) {
        const Folder kind = folder.second;
        removed += SaveFile::removeStaleTemporaryFiles(folder.first, olderThanSeconds,
                                                       [kind](const QString &target) { return isSavedIn(kind, target); });
    }
    return removed;
}

quint64 Startup::freeSpaceKB(const QString &folder)
{
    return TallyvoxVariables::measureFreeSpaceKB(folder);
}

Startup::InstanceLock::InstanceLock(const QString &lockFolder, const QString &version)
    : m_fileName(lockFolder.isEmpty()
                     ? QString()
                     : QDir(lockFolder).absoluteFilePath(QStringLiteral("tallyvox-base-utility-%1.lock").arg(version)))
    , m_lock(new ProcessLock(m_fileName))
{
}

Startup::InstanceLock::~InstanceLock() = default;

bool Startup::InstanceLock::isHeld() const
{
    return m_lock->isHeld();
}

QString Startup::InstanceLock::userFolder()
{
    // Qt checks that the folder is the user's alone (mode 0700), and makes
    // one in the temporary folder when the session names none.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

Startup::InstanceLock::Result Startup::InstanceLock::acquire()
{
    if (m_fileName.isEmpty())
        return CheckFailed;
    // Only what this process got at its start counts as handed over.
    static bool inheritanceChecked = false;
    const bool adopt = !inheritanceChecked && !m_lock->isHeld();
    inheritanceChecked = true;
    switch (m_lock->lock(adopt)) {
    case ProcessLock::Locked:
        break;
    case ProcessLock::Busy:
        return AlreadyRunning;
    case ProcessLock::Failed:
        return CheckFailed;
    }
    // The layout of Qt's lock files, which older versions read.
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                              + QCoreApplication::applicationName().toUtf8() + '\n'
                              + QSysInfo::machineHostName().toUtf8() + '\n';
    if (!m_lock->writeContents(holder))
        qDebug("Startup::InstanceLock::acquire()--the holder was not written into %s", qPrintable(m_fileName));
    return Acquired;
}

void Startup::InstanceLock::shareWithChildren(bool on)
{
    m_lock->shareWithChildren(on);
}

void Startup::InstanceLock::release()
{
    m_lock->close();
}

QString Startup::InstanceLock::message(Result result)
{
    switch (result) {
    case AlreadyRunning:
        return QCoreApplication::translate("QObject", "Tallyvox is already running. \nOnly one instance of Tallyvox "
                                                      "can run at a time.");
    case CheckFailed:
        return QCoreApplication::translate("QObject", "An Internal error has occurred. \nNot able to check if "
                                                      "multiple instance are used");
    case Acquired:
        break;
    }
    return QString();
}

int Startup::InstanceLock::exitCode(Result result)
{
    switch (result) {
    case AlreadyRunning:
        return 0;
    case CheckFailed:
        return -2;
    case Acquired:
        break;
    }
    return 0;
}
