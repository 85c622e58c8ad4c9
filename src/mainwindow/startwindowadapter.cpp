/*
 * Passes the state machine's calls on to the main window, answering null or false when there is
 * none.
 */
#include "mainwindow/startwindowadapter.h"

#include "mainwindow/mainwindow.h"

QWidget *StartWindowAdapter::startWindow()
{
    return m_window;
}

QAction *StartWindowAdapter::getAction(int menuIndex)
{
    // Checked before the cast, so an index outside the range never reaches the window.
    if (!m_window || menuIndex < StartNewSession || menuIndex > OpenGradebook)
        return nullptr;
    return m_window->getAction(static_cast<MainWindow::ActionMenu>(menuIndex));
}

bool StartWindowAdapter::getMobivoxEnabled()
{
    return m_window && m_window->getMobivoxEnabled();
}

void StartWindowAdapter::disableResultsChartShowHideAction()
{
    if (m_window)
        m_window->disableResultsChartShowHideAction();
}
