#pragma once

#include "session/iresumesessionparser.h"

#include <QMap>
#include <QObject>
#include <QString>

class clsSession;
class IVoteSession;
class IVoteSessionStack;
class TallyvoxSettings;
class VoteSessionStackProcess;

// Rebuilds the running class session from the newest session record of a
// course: every stored question becomes a poll of the (empty) class session,
// with each remote's final answer replayed as its vote, or with the stored
// counts for an anonymous question, and the new class session takes the
// record's name so that it goes on writing the same file.
//
// A resume stays pending until the class session opens
// (resumedSessionOpened). A pending resume is dropped, and the previous
// session name restored, when another course is selected, when a new resume
// is asked for, or through discardPendingResume when the class session does
// not start after all; its polls never reach another course or session.
//
// Main thread only, while no class session is open.
class ResumeSessionParser : public QObject, public IResumeSessionParser
{
    Q_OBJECT
public:
    static const QString dataFolder;    // "SessionData"
    static const QString recordPattern; // "L" + ten digits + ".xml"

    // None of the pointers is owned.
    ResumeSessionParser(TallyvoxSettings *settings, VoteSessionStackProcess *process, IVoteSessionStack *stack,
                        QObject *parent = nullptr);

    // True when the newest record of coursePath's "SessionData" folder was
    // read and replayed into the class session; loans then holds its lent
    // remotes (remote ID to student). False, with nothing changed, when
    // there is no record, when the newest one cannot be read or holds no
    // question, or when a class session is already running.
    bool checkForResumeFromXML(QString coursePath, QMap<QString, QString> &loans) override;
    void cleanInternalState() override;
    bool lastRecordDamaged() const override { return m_lastRecordDamaged; }

    // The session name of a record path: of its last 15 characters, the
    // first 11 ("L" and ten digits).
    static QString retrieveSessionNameFromXML(const QString &filePath);
    // The file name of the newest record in folder by the time in its name
    // (yyMMddhhmm), not by modification time: a record rescored later is
    // not the last session. Empty when there is none.
    static QString newestRecord(const QString &folder);

    // Fills the processing data, the stack's tallies and loans from one
    // record. Always true.
    bool parseAllParamsPerQ(clsSession &record, QMap<QString, QString> &loans);

    // True from a successful resume until its class session opens or it is
    // dropped.
    bool hasPendingResume() const { return m_pending; }
    QString pendingCourse() const { return m_pendingCourse; }
    // The class session holding the resumed polls has opened: from now on
    // they belong to it.
    void resumedSessionOpened();
    // Drops a pending resume: the class session and the processing data are
    // emptied and the session name from before the resume comes back.
    // Nothing happens without a pending resume, nor once the class session
    // holds other polls than the resumed ones (it has been used or ended).
    void discardPendingResume();

private slots:
    // Another course selected while a resume waits: drop it. A rename keeps
    // it (the old folder is gone; the record moved with the course).
    void onSettingsUpdated(bool);

private:
    bool m_lastRecordDamaged = false;
    TallyvoxSettings *const m_settings;
    VoteSessionStackProcess *const m_process;
    IVoteSessionStack *const m_stack;
    int m_legacyColumnCount = 0;

    bool m_pending = false;
    QString m_pendingCourse;        // the course folder as resolved
    QString m_sessionNameBefore;    // restored when the resume is dropped
    QMap<unsigned int, IVoteSession *> m_resumedPolls;
};
