#pragma once

class QObject;
class QWidget;

// The floating polling toolbar as the state machine drives it. The toolbar
// window implements it (or an adapter over it does). Main thread only.
class IPollingToolbar
{
public:
    // The toolbar's panels, one per stage of the base and the poll.
    enum Layout {
        LayoutReady = 0,
        LayoutScanning = 1,
        LayoutSearching = 2,
        LayoutConnecting = 3,
        LayoutPolling = 4,
        LayoutStopped = 5,
        LayoutRollCall = 6,
        LayoutFrequencyAlert = 7, // controls off
        LayoutClosing = 8
    };

    virtual ~IPollingToolbar() = default;

    // The toolbar window: its bool properties displayWin, polling and
    // minimized are assigned by the machine's states; it is photographed when
    // a poll starts and is the parent of the poll's warning box.
    virtual QWidget *toolbarWindow() = 0;
    // The vote-control panel, whose QString properties toolTipVoteTrigger and
    // toolTipShowHideCharts the machine's states assign; may be null.
    virtual QObject *voteControl() = 0;

    virtual void setWidgetLayout(const int &layout) = 0;
    // To the stored left and top position, or the default one.
    virtual void setDefaultSizeAndPosition() = 0;
    // Stores the toolbar's position in the settings.
    virtual void windowClosing() = 0;
    // Resets the vote controls at the end of a class session.
    virtual void reInit() = 0;
    // Adds (true) or removes (false) the long-answer entry of the
    // question-type menu.
    virtual void updateVoteModeMenu(bool withLongAnswer) = 0;
};
