#pragma once

#include "settings/itoolbarstyleswitch.h"

#include <QDialog>
#include <QPoint>

#include <memory>

class ActionList;
class BaseManagementEventsQt;
class IDesignStyle;
class IRefreshTimer;
class IVoteSessionStack;
class LeftBar;
class PollingStoppedStateWidget;
class PollingVoteStateWidget;
class QApplication;
class QHBoxLayout;
class QStackedLayout;
class QStackedWidget;
class RefreshCoalescer;
class StatusWidget;
class TallyvoxSettings;
class VoteControlWidget;
class VoteTimer;
struct SessionsParameters;

namespace Ui {
class TallyvoxLite;
}

// The small frameless toolbar that floats above the presentation for the
// whole of a class session: a left bar (close, minimise), a status line for
// the base's connection phases, and the poll controls with the live timer and
// vote count. It holds no polling logic; the state machine drives it through
// setWidgetLayout, the properties displayWin, polling and minimized, and a few
// calls at the start and end of a class session. Main thread only.
class TallyvoxLite : public QDialog, public IToolbarStyleSwitch
{
    Q_OBJECT
    Q_PROPERTY(bool displayWin READ getDisplayWin WRITE setDisplayWin)
    Q_PROPERTY(bool polling READ getPolling WRITE setPolling)
    Q_PROPERTY(bool minimized READ getMinimized WRITE setMinimized)
public:
    // Layout codes of setWidgetLayout; any other code acts as Ready.
    enum LayoutCode {
        Ready = 0,
        Scanning = 1,
        Searching = 2,
        Connecting = 3,
        Polling = 4,
        Stopped = 5,
        RollCall = 6,
        FrequencyAlert = 7,
        Closing = 8
    };

    // None of the pointers is owned; all may be null except in main, where
    // every collaborator exists.
    TallyvoxLite(QApplication *application, IVoteSessionStack *sessionStack, SessionsParameters *parameters,
                 TallyvoxSettings *settings, ActionList *actions, VoteTimer *voteTimer,
                 BaseManagementEventsQt *baseEvents, IDesignStyle *style, QWidget *parent = nullptr);
    ~TallyvoxLite() override;

    bool getDisplayWin() const { return displayWin; }
    // False hides the toolbar; true only records it (the caller shows it).
    void setDisplayWin(bool value);
    bool getPolling() const { return polling; }
    // Recorded only; the style sheets pick the polling background by it.
    void setPolling(bool value);
    bool getMinimized() const { return minimized; }
    void setMinimized(bool value);

    // What each layout shows (from the ready layout, not minimised):
    //   code              status line                  poll controls  clock+count  left bar
    //   0 ready           -                            on             -            on
    //   1 scanning        "Scanning frequency ..."     -              -            on
    //   2 searching       "Searching for a base..."    -              -            on
    //   3 connecting      "Base found. Connecting..."  -              -            on
    //   4 polling         -                            on, stop look  shown        off
    //   5 stopped         -                            start off      -            as before
    //   6 roll call       "Roll call"                  -              -            off
    //   7 frequency alert -                            all off        -            off
    //   8 closing         "Closing ..."                -              -            as before
    // Minimised, only the left bar shows, and during a poll also the poll
    // controls with the clock and count. Any other code acts as 0.
    void setWidgetLayout(const int &code);
    int getWidgetLayout() const { return m_layoutCode; }
    // Place the toolbar at the start of a class session: the stored position,
    // or the default one, and never off every screen.
    void setDefaultSizeAndPosition();
    // Stores the frame's left and top in the settings.
    void windowClosing();
    // The vote controls back to their first mode (end of a class session).
    void reInit();

    LeftBar *getLeftBar() const { return m_leftBar; }
    VoteControlWidget *getVoteControlWidget() const { return m_voteControl; }
    // Where the ready layout puts the toolbar back.
    QPoint getReturnPosition() const { return m_returnPosition; }

    // Replaces the timer that paces vote-count refreshes (tests); not owned.
    void setVoteCountRefreshTimer(IRefreshTimer *timer);

public slots:
    void switchNormalStyle() override;
    void switchSmallStyle() override;
    void updateToolBarSize();
    void moveIfOffScreen();
    void resetLocationSlot();
    // Asks for the current poll's vote count to be shown. A burst of votes
    // (hundreds a second) is folded into at most one refresh per 100 ms; a
    // vote after a quiet spell shows at once.
    void newVoteReceived();
    // Escape does not hide the toolbar: only the state machine does
    // (displayWin), so the machine never believes a vanished toolbar shown.
    void reject() override;

protected:
    // Likewise a close request from the window system: the close button of
    // the left bar (action 16) is the way to end a class session.
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showVoteCount();
    void repolish();
    void setStatusText(const QString &text);
    // The status line a layout shows, in the current language; empty for
    // the layouts that show none.
    QString statusTextFor(int code) const;
    QRect desktopGeometry() const;

    VoteControlWidget *m_voteControl;
    ActionList *m_actions;
    IVoteSessionStack *m_sessionStack;
    Ui::TallyvoxLite *ui;
    SessionsParameters *m_parameters;
    VoteTimer *m_voteTimer;
    BaseManagementEventsQt *m_baseEvents;
    IDesignStyle *m_style;
    QHBoxLayout *m_mainLayout = nullptr;
    LeftBar *m_leftBar = nullptr;
    QWidget *m_controlsContainer = nullptr;
    QPoint m_dragOffset;
    QStackedLayout *m_mainStack = nullptr;
    StatusWidget *m_statusPanel = nullptr;
    QStackedWidget *m_pollingStack = nullptr;
    PollingVoteStateWidget *m_pollingPanel = nullptr;
    PollingStoppedStateWidget *m_stoppedPanel = nullptr;
    QHBoxLayout *m_controlsLayout = nullptr;
    bool displayWin = false;
    bool polling = false;
    bool minimized = false;
    int m_layoutCode = Ready;
    QApplication *m_application;
    TallyvoxSettings *m_settings;
    QPoint m_returnPosition;
    std::unique_ptr<RefreshCoalescer> m_voteCountRefresh;
};
