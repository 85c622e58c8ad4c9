#pragma once

#include "app/istartwindow.h"

class MainWindow;

// The start window as the state machine sees it. Main thread only.
class StartWindowAdapter : public IStartWindow
{
public:
    explicit StartWindowAdapter(MainWindow *window) : m_window(window) {}

    QWidget *startWindow() override;
    QAction *getAction(int menuIndex) override;
    bool getMobivoxEnabled() override;
    void disableResultsChartShowHideAction() override;

private:
    MainWindow *m_window;
};
