#pragma once

#include <QWidget>

class ActionList;
class IDesignStyle;
class QTimer;
class VoteTimer;

namespace Ui {
class PollingVoteStateWidget;
}

// The poll clock and the running vote count, with two small buttons that ask
// (through the registry's actions 6 and 7) for more or less time. Visible only
// while a poll runs. Main thread only.
class PollingVoteStateWidget : public QWidget
{
    Q_OBJECT
public:
    // None of the pointers is owned; all may be null.
    PollingVoteStateWidget(ActionList *actions, VoteTimer *voteTimer, IDesignStyle *style,
                           QWidget *parent = nullptr);
    ~PollingVoteStateWidget() override;

    // Right-justified to four characters; longer numbers whole.
    void setTotalVoteNumberLabel(const int &count);
    static QString voteCountText(int count);

    void switchNormalStyle();
    void switchSmallStyle();

public slots:
    void refreshUiOnStartVotes();
    void refreshLcd();
    void refreshUiOnStopVotes();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::PollingVoteStateWidget *ui;
    ActionList *m_actions;
    VoteTimer *m_voteTimer;
    IDesignStyle *m_style;
    QTimer *m_refreshTimer;
};
