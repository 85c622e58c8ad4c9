#pragma once

#include "app/ipollingtoolbar.h"

class TallyvoxLite;

// The polling toolbar window as the state machine drives it.
// Main thread only.
class PollingToolbarAdapter : public IPollingToolbar
{
public:
    explicit PollingToolbarAdapter(TallyvoxLite *toolbar) : m_toolbar(toolbar) {}

    QWidget *toolbarWindow() override;
    QObject *voteControl() override;
    void setWidgetLayout(const int &layout) override;
    void setDefaultSizeAndPosition() override;
    void windowClosing() override;
    void reInit() override;
    void updateVoteModeMenu(bool withLongAnswer) override;

private:
    TallyvoxLite *m_toolbar;
};
