#pragma once

#include "reports/sessionlistdialog.h"

#include <QMap>
#include <QStringList>

class ActionList;
class TallyvoxVariables;
class UploadCustomization;

// The first step of a score upload: pick the stored sessions; the options
// (UploadCustomization) follow, and their Upload builds the score tables and
// emits onStartUploadingScores(), on which SyncLMS sends them. Opened by the
// Upload Scores action. Main thread only.
class UploadSessionData : public SessionListDialog
{
    Q_OBJECT
public:
    UploadSessionData(ActionList *actions, TallyvoxSettings *settings, TallyvoxVariables *variables,
                      QWidget *gradebook);
    ~UploadSessionData() override;

    // Called by the options' Upload: builds scoreRows and sessionInfo for the
    // chosen sessions and emits onStartUploadingScores().
    void uploadButtonClicked();

    UploadCustomization *customization() const { return m_customization; }
    const QMap<int, QStringList> &selectedSessions() const { return m_selectedSessions; }
    const QMap<int, QStringList> &scoreRows() const { return m_scoreRows; }
    const QMap<int, QStringList> &sessionInfo() const { return m_sessionInfo; }

signals:
    void onStartUploadingScores();

public slots:
    void displayUploadSessionDataWindow();
    void nextButtonClicked() override;

protected:
    void retranslate() override;

private:
    ActionList *m_actions;
    UploadCustomization *m_customization;
    QMap<int, QStringList> m_selectedSessions;
    QMap<int, QStringList> m_scoreRows;
    QMap<int, QStringList> m_sessionInfo;
    int m_entryMode = 0;
    int m_pointsMode = 0;
    unsigned int m_lmsType = 1;
};
