#pragma once

#include <QMap>
#include <QString>

// What the rest of the application asks of the loaner-remote dialog: the
// remotes lent for the running class session. Main thread only.
class ILoanClicker
{
public:
    virtual ~ILoanClicker() = default;

    // Forgets the session-only loans unless a resumed session is starting,
    // and resets the resume flag.
    virtual void clearRemoteIDTemporaryRegistrationIfNewSession() = 0;
    // Records whether the polling toolbar is shown.
    virtual void setToolBarShownState(bool shown) = 0;
    // Empties name first; true, with name set to the student, when the remote
    // is lent for the running class session (lent in it, or restored with a
    // resumed session); false otherwise. Changes nothing else.
    virtual bool getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const = 0;
    // With true, the next class session continues an interrupted one: loans
    // (remote ID to student) become its loans and are kept when it starts.
    virtual void setResumeSessionFlag(bool resume, const QMap<QString, QString> &loans) = 0;
};
