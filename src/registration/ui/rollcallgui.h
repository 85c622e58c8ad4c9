#pragma once

#include "registration/rollcallcountdown.h"
#include "registration/ui/irollcallscreen.h"

#include <QDialog>
#include <QVariant>

class Controller;
class IRosterStudents;
class QQuickItem;
class QQuickWidget;
class QTimer;
class RollCallModel;
class TallyvoxSettings;
class VoteEventsQt;
namespace Ui {
class RollCallGUI;
}

// The roll-call window: the course roster as pages of cards (the Qt Quick
// grid "qrc:/rollcall/Grid.qml"), the group, registration and countdown
// counters, and Close. The roll-call state fills it on entry (loadData) and
// empties it on exit (cleanData, which writes the registrations back).
// It lives in the library tallyvox_rollcall (Qt Quick), is built at the
// first roll call and lives as long as the application. Main thread only;
// registrations made on the vote threads reach it as queued signals.
class RollCallGUI : public QDialog, public IRollCallScreen
{
    Q_OBJECT
public:
    RollCallGUI(TallyvoxSettings *settings, Controller *controller, RollCallModel *model,
                VoteEventsQt *voteEvents, IRosterStudents *roster, QWidget *parent = nullptr);
    ~RollCallGUI() override;

    // Reads the current course's roster and fills the model and the grid.
    // False when the roll call cannot start (the roster file is missing).
    bool loadData() override;
    void showFilled() override;
    // Writes what the roll call changed to RemoteID.csv ("Error writing to
    // disk" when it cannot), then empties the model and the grid.
    void cleanData() override;
    void dismiss() override;
    void prepareClosing();

    // The grid calls it after every page.
    Q_INVOKABLE void getPageInfo(int lastStudentIndex, int totalToVisualizeStudents, int tableLenght);

    // For tests and pictures: the grid's root item and the counters' texts.
    QQuickItem *grid() const;
    QString groupText() const;
    QString registeredText() const;
    QString timerText() const;
    bool isClosing() const { return m_closing; }

public slots:
    void closeClicked() override;
    void registerClickerCodeSlot(QString code, QString clickerID);
    void unRegisterClickerSlot(QString clickerID);
    void timetick();
    void addTime();
    void subtractTime();
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    // Its own texts in the current language; the counts and the clock are
    // figures and stay as they are.
    void retranslate();
    void showInfo();
    QVariant callGrid(const char *function, const QVariantList &arguments = QVariantList());
    void showCounts();
    void showSeconds();

    Ui::RollCallGUI *ui;
    TallyvoxSettings *m_settings;      // not owned
    Controller *m_controller;          // not owned
    RollCallModel *m_model;            // not owned
    QObject *m_voteEvents;             // not owned
    IRosterStudents *m_roster;         // not owned
    QQuickWidget *m_view;
    QTimer *m_timer;
    RollCallCountdown m_countdown;
    bool m_closing = false;
    bool m_cursorPushed = false;
    unsigned int m_numberOfStudents = 0;
};
