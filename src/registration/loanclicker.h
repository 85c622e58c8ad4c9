#pragma once

#include "registration/iloanclicker.h"

#include <QDialog>
#include <QMap>
#include <QString>

class CaptureBaseCodeModel;
class Controller;
class IDesignStyle;
class TallyvoxLite;
class TallyvoxSettings;
class VoteEventsQt;

// The loaner-remote dialog. Lending remotes from it is not built yet: the
// dialog says so. It already keeps the loans of the running class session
// (those restored with a resumed session) for the session record.
// Main thread only.
class LoanClicker : public QDialog, public ILoanClicker
{
    Q_OBJECT
public:
    LoanClicker(TallyvoxSettings *settings, Controller *controller,
                CaptureBaseCodeModel *captureModel, VoteEventsQt *voteEvents, IDesignStyle *style,
                TallyvoxLite *toolbar, QWidget *parent = nullptr);

    void clearRemoteIDTemporaryRegistrationIfNewSession() override;
    void setToolBarShownState(bool shown) override;
    bool getRemoteIDTemporaryRegistered(const QString &remoteId, QString &name) const override;
    void setResumeSessionFlag(bool resume, const QMap<QString, QString> &loans) override;

    bool isToolBarShown() const { return m_toolBarShown; }

public slots:
    void displayLoanClicker();

private:
    QMap<QString, QString> m_sessionLoans; // remote ID to student
    bool m_resume = false;
    bool m_toolBarShown = false;
};
