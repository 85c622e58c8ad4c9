#include "app/startup.h"

#include "foundation/logging.h"
#include "foundation/temporaryrecord.h"
#include "foundation/tallyvoxvariables.h"
#include "foundation/workingfolder.h"
#include "platform/lockholder.h"
#include "platform/processlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

int Startup::removeAbandonedTemporaries()
{
    return TemporaryRecord::removeAbandoned();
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
