#include "app/startup.h"

#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/tallyvoxvariables.h"
#include "foundation/workingfolder.h"
#include "platform/lockholder.h"
#include "platform/processlock.h"
#include "records/clssession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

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

// The files the program saves in a folder of each kind, by exact name: an
// earlier version's unmarked leftover is known only beside one of them.
enum class FolderKind { Working, Resources, Classes, Course, Records, Images, Other };

bool isSavedIn(FolderKind kind, const QString &name)
{
    static const QSet<QString> working{QStringLiteral("updateFlag")};
    static const QSet<QString> resources{QStringLiteral("LMS_Wizard.xml"), QStringLiteral("Config.xml"),
                                         QStringLiteral("Web_Voting_Config.xml"), QStringLiteral("global_config.csv"),
                                         QStringLiteral("poll_config.xml")};
    static const QSet<QString> classes{QStringLiteral("Options.csv")};
    static const QSet<QString> course{QStringLiteral("roster.txt"),        QStringLiteral("gradebook.csv"),
                                      QStringLiteral("gb_export.csv"),     QStringLiteral("roster_canvas.csv"),
                                      QStringLiteral("gradesexport.csv"),  QStringLiteral("MoodleRoster.txt"),
                                      QStringLiteral("sakaigradebook.csv"), QStringLiteral("UploadFile.csv")};
    static const QSet<QString> records{QStringLiteral("RemoteID.csv"), QStringLiteral("GradebookRemovedID.csv"),
                                       QStringLiteral("config.csv")};
    // A session record and its copy: "L", yyMMddhhmm, ".xml" or ".xraw".
    static const QRegularExpression record(QStringLiteral("^L[0-9]{10}\\.(xml|xraw)$"));
    // A question's screenshot and chart picture.
    static const QRegularExpression picture(QStringLiteral("^L[0-9]{10}_[QC][0-9]+\\.jpg$"));
    switch (kind) {
    case FolderKind::Working:
        return working.contains(name);
    case FolderKind::Resources:
        return resources.contains(name);
    case FolderKind::Classes:
        return classes.contains(name);
    case FolderKind::Course:
        return course.contains(name);
    case FolderKind::Records:
        return records.contains(name) || record.match(name).hasMatch();
    case FolderKind::Images:
        return picture.match(name).hasMatch();
    case FolderKind::Other:
        break;
    }
    return false;
}

// A folder of the working folder itself, not a link to one elsewhere.
bool isOwnFolder(const QFileInfo &folder)
{
    return folder.isDir() && !folder.isSymLink();
}

int sweep(const QDir &folder, FolderKind kind, qint64 olderThanSeconds, const QDateTime &installed)
{
    // Only a regular file itself beside its leftover: the save of a link
    // writes where the link leads.
    QStringList targets;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (isSavedIn(kind, name))
            targets << name;
    }
    return SaveFile::removeStaleTemporaryFiles(folder.path(), targets, SaveFile::Marked::OfAnyTarget, olderThanSeconds,
                                               olderThanSeconds, installed);
}

} // namespace

int Startup::removeStaleSaves(qint64 olderThanSeconds, const QDateTime &installed)
{
    // The folders the program saves in and the folders of each course. A
    // link to a folder is not followed: it may lead anywhere, and the save
    // through it removes its own target's leftovers there.
    const QDir working(WorkingFolder::path());
    int removed = sweep(working, FolderKind::Working, olderThanSeconds, installed);
    const QFileInfo resources(working.filePath(QStringLiteral("Resources")));
    if (isOwnFolder(resources))
        removed += sweep(QDir(resources.filePath()), FolderKind::Resources, olderThanSeconds, installed);
    const QFileInfo classesInfo(working.filePath(QStringLiteral("Classes")));
    if (!isOwnFolder(classesInfo))
        return removed;
    const QDir classes(classesInfo.filePath());
    removed += sweep(classes, FolderKind::Classes, olderThanSeconds, installed);
    for (const QFileInfo &course : classes.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDir courseFolder(course.filePath());
        removed += sweep(courseFolder, FolderKind::Course, olderThanSeconds, installed);
        for (const QFileInfo &sub : courseFolder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const QString name = sub.fileName();
            const FolderKind kind = name.contains(QLatin1String("SessionData")) ? FolderKind::Records
                                    : clsSession::isImageFolderName(name)       ? FolderKind::Images
                                                                                : FolderKind::Other;
            removed += sweep(QDir(sub.filePath()), kind, olderThanSeconds, installed);
        }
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
    const bool firstCall = !inheritanceChecked;
    inheritanceChecked = true;
    const ProcessLock::Result result = m_lock->lock(firstCall && !m_lock->isHeld());
    // Another version's lock, handed over by an installer whose update
    // information named the wrong version, would otherwise stay open for the
    // program's whole life and pass to every program it opens (a browser),
    // which would keep that version out.
    if (firstCall)
        m_lock->closeInheritedSiblings(QStringLiteral("tallyvox-base-utility-*.lock"));
    switch (result) {
    case ProcessLock::Locked:
        break;
    case ProcessLock::Busy:
        return AlreadyRunning;
    case ProcessLock::Failed:
        return CheckFailed;
    }
    // The layout of Qt's lock files, which older versions read.
    if (!m_lock->writeContents(LockHolder::ofThisProcess()))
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
