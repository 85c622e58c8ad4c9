/*
 * Builds what poll tests need: votes, and a course on disk. makeVote stamps a vote with the local
 * time of the call, while PollFixture lays out the folders, then creates the settings and points
 * them at the course. The file helpers work inside that course's SessionData folder.
 */
#pragma once

#include "session/voteelement.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <memory>

// The vote comes from new and nothing here frees it.
inline IVoteElement *makeVote(const QString &clickerID, const QString &answer,
                              IVoteConstants::VoteMode mode, bool remoteVk = false,
                              bool remoteVkNotAlpha = false)
{
    return new VoteElement(boost::posix_time::microsec_clock::local_time(), clickerID.toStdString(),
                           answer.toStdString(), mode, 0, remoteVk, remoteVkNotAlpha);
}

// A working folder with one course, "Classes/Chem", and a settings store on it.
struct PollFixture
{
    TempWorkingFolder folder;
    // Declared after folder, so it is destroyed first, while the folder object still exists.
    std::unique_ptr<TallyvoxSettings> settings;

    PollFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem/SessionData"));
        settings.reset(new TallyvoxSettings);
        settings->setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem")));
    }

    QString sessionDataFile(const QString &name) const
    {
        return folder.filePath(QStringLiteral("Classes/Chem/SessionData/") + name);
    }

    bool writeRegistrations(const QByteArray &content) const
    {
        QFile file(sessionDataFile(QStringLiteral("RemoteID.csv")));
        // False when the file cannot be opened or takes fewer bytes than given.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
    }
};
