#pragma once

#include <QDialog>

#include <functional>

class ActionList;
class ExportSessionData;
class QLabel;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QDialogButtonBox;

// The export's options: sessions one by one or aggregated, and which points.
// Whichever way it closes, the gradebook window is enabled again. Main
// thread only.
class ExportCustomization : public QDialog
{
    Q_OBJECT
public:
    ExportCustomization(ExportSessionData *parent, ActionList *actions, int sessionMode,
                        int pointsMode, QWidget *gradebook);

    void getUserInputs(bool &lastName, bool &firstName, bool &studentId, bool &remoteId,
                       int &sessionMode, int &pointsMode) const;
    int sessionMode() const { return m_sessionMode; }
    int pointsMode() const { return m_pointsMode; }

    QRadioButton *eachSessionButton;
    QRadioButton *aggregateButton;
    QRadioButton *totalButton;
    QRadioButton *performanceButton;
    QRadioButton *participationButton;
    QRadioButton *bothButton;
    QPushButton *backButton;
    QDialogButtonBox *buttonBox;

public slots:
    void eachSessionSelected() { m_sessionMode = 0; }
    void aggregateSessionSelected() { m_sessionMode = 1; }
    void totalPointsSelected() { m_pointsMode = 0; }
    void perfPointsOnlySelected() { m_pointsMode = 1; }
    void partPointsOnlySelected() { m_pointsMode = 2; }
    void bothPointsSelected() { m_pointsMode = 3; }
    void backButtonClicked();
    void exportButtonClicked();
    void cancelButtonClicked();

protected:
    // The same options for another owner: Back triggers backAction, the main
    // button calls confirm once the dialog is closed and the gradebook enabled.
    ExportCustomization(QDialog *parent, ActionList *actions, int sessionMode, int pointsMode,
                        QWidget *gradebook, int backAction, std::function<void()> confirm);

    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    virtual void retranslate();

    QLabel *m_prompt;
    QGroupBox *m_sessionsGroup;
    QGroupBox *m_pointsGroup;

private:
    QWidget *m_gradebook;
    std::function<void()> m_confirm;
    int m_backAction;
    ActionList *m_actions;
    int m_sessionMode;
    int m_pointsMode;
};
