#pragma once

#include "foundation/logging.h"
#include "foundation/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

// The parsers log what they refuse; a fuzzer's millions of inputs would
// drown its report in those lines and fill the disk with the error log. Sets
// a working folder of its own (with "Resources"), whose logs go to /dev/null.
// It is in memory where there is a tmpfs: the inputs are written as files and
// every guarded save syncs to disk, which on a disk costs milliseconds a run.
// Returns its path.
inline QString quietWorkingFolder()
{
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/tallyvox-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/tallyvox-fuzz-XXXXXX"));
    static const bool ready = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        WorkingFolder::set(folder.path());
        QFile::link(QStringLiteral("/dev/null"), folder.filePath(QString::fromLatin1(kErrorLogFileName)));
        QFile::link(QStringLiteral("/dev/null"), folder.filePath(QString::fromLatin1(kGeneralLogFileName)));
        return QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    }();
    return ready ? folder.path() : QString();
}

// Replaces the file with the input; false when it cannot be written.
inline bool writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
    file.close();
    return written;
}

// The quiet working folder with a "Resources/Config.xml" that shows course
// codes and published courses only, so that the LMS connectors read those
// switches, and names no registration service, so that no roster reader
// asks one. False when it cannot be made.
inline bool lmsFuzzConfig()
{
    static const bool ready = [] {
        const QString folder = quietWorkingFolder();
        const QByteArray config =
            "<Config ShowCourseID=\"True|-\" ShowPublishedCoursesOnly=\"True\" CourseOfferingCaption=\"Course Offering\"/>";
        return !folder.isEmpty()
            && writeInput(folder + QStringLiteral("/Resources/Config.xml"), reinterpret_cast<const uint8_t *>(config.data()),
                          size_t(config.size()));
    }();
    return ready;
}

// Feeds the same bytes to an LMS connector's readers of the course list and
// of the class roster, under the configuration above.
template <typename Connector>
int fuzzConnectorReplies(const uint8_t *data, size_t size)
{
    if (!lmsFuzzConfig())
        return 0;
    static Connector connector;
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    connector.processCourseList(reply);
    QMap<QString, QStringList> internalIds;
    connector.formatCourseRoster(reply, internalIds);
    return 0;
}

// The quiet working folder's course "Classes/Chem" with its SessionData; its
// path, empty when it cannot be made.
inline QString fuzzCoursePath()
{
    static const QString path = [] {
        const QString folder = quietWorkingFolder();
        const QString course = folder + QStringLiteral("/Classes/Chem");
        return !folder.isEmpty() && QDir().mkpath(course + QStringLiteral("/SessionData")) ? course : QString();
    }();
    return path;
}
