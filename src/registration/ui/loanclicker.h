#pragma once

#include "registration/iloanclicker.h"

#include <QDialog>
#include <QMap>
#include <QString>

class CaptureBaseCodeModel;
class Controller;
class IDesignStyle;
class IRosterStudents;
class RemoteIDFileHandler;
class TallyvoxLite;
class TallyvoxSettings;
class VoteEventsQt;
namespace Ui {
class LoanClicker;
}

// The loaner-remote dialog: lends a spare remote to a roster student for the
// term (a record in RemoteID.csv) or for the running class session (held
// here, written into the session record as the vote's loaned-to student).
// While a class session runs, opening it starts a remote-ID capture, so a
// remote that transmits its ID fills the ID field.
// Main thread only; captured IDs arrive queued from the base's parser thread.
class LoanClicker : public QDialog, public ILoanClicker
{
    Q_OBJECT
public:
    // What a check decided.
    enum Result {
        Cancelled = 0,      // the user cancelled a confirmation
        NothingToChange = 1,
        NewLoan = 2,
        TakeOver = 3        // the remote was another student's; confirmed
    };

    // One session loan.
    struct TemporaryRegistration {
        QString studentEntry;
        QString firstName;
        QString lastName;
        QString studentId;
    };

    LoanClicker(TallyvoxSettings *settings, Controller *controller, CaptureBaseCodeModel *captureModel,
                VoteEventsQt *voteEvents, IDesignStyle *style, TallyvoxLite *toolbar,
                IRosterStudents *roster = nullptr, QWidget *parent = nullptr);
    ~LoanClicker() override;

    void clearRemoteIDTemporaryRegistrationIfNewSession() override;
    void setToolBarShownState(bool shown) override;
    bool getToolBarShownState() const { return m_toolBarShownState; }
    bool getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const override;
    void setResumeSessionFlag(bool resume, const QMap<QString, QString> &loans) override;
    bool getResumeSessionFlag() const { return m_resumeSessionFlag; }
    bool isToolBarShown() const { return m_toolBarShownState; }
    bool isCaptureStarted() const { return m_captureStarted; }

    // For tests and pictures: the form's fields.
    void setRemoteIdText(const QString &text);
    QString remoteIdText() const;
    QStringList studentEntries() const;
    // Selects the entry of this student ID; false when none lists it.
    bool selectStudent(const QString &studentId);
    void selectTemporary();
    void selectPermanent();
    bool isTemporaryEnabled() const;

public slots:
    void displayLoanClicker();
    void saveClicked();
    void reject() override;
    bool validateRemoteID(QString text);
    void captureRemoteIDSlot(const QString &code, const QString &clickerID);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool loadData();
    void fitTexts();
    void showLoanClickerUI();
    void showAgain();
    void hideLoanClickerUI();
    void switchTransmitActive();
    void switchTransmitInactive();
    bool validateDataEntry();
    int validateAgainstRemoteIDCsvFile();
    int validateAgainstTemporaryRegistrationMap();
    void updateTemporaryRemoteID();
    void updateStudentInfo();
    int warn(const QString &text, const QString &informative, bool assignOrCancel);
    void noChangesBox();
    bool writeFailed(bool written, const QString &error);
    QWidget *toolbarWindow() const;

    Ui::LoanClicker *ui;
    TallyvoxSettings *m_settings;         // not owned
    Controller *m_controller;             // not owned
    CaptureBaseCodeModel *m_captureModel; // not owned, not used
    VoteEventsQt *m_voteEvents;           // not owned
    IDesignStyle *m_style;                // not owned
    QWidget *m_toolbar;                   // not owned
    IRosterStudents *m_roster;            // not owned
    RemoteIDFileHandler *m_registrationHandler;
    const QString m_messageTitle;
    bool m_toolBarShownState = false;
    bool m_captureStarted = false;
    QString m_remoteId;
    QString m_firstName;
    QString m_lastName;
    QString m_studentId;
    QString m_studentEntry;
    QString m_studentFullName;
    QMap<QString, TemporaryRegistration> m_temporaryRegistrationMap; // remote ID to loan
    QMap<QString, QString> m_resumedRegistrationMap;                 // remote ID to student ID
    bool m_resumeSessionFlag = false;
    // The size the form was drawn at; fitTexts() only ever widens it.
    int m_formWidth = 0;
    int m_formHeight = 0;
};
