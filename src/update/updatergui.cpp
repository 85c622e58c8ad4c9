#include "update/updatergui.h"

#include "mainwindow/tallyvoxvariables.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UpdaterGUI::UpdaterGUI(IUpdater *updater, UpdateDownloadManager *downloads,
                       TallyvoxVariables *variables, QWidget *parent)
    : QDialog(parent),
      m_update(new QAction(tr("Update %1").arg(variables ? variables->appName : QString()), this)),
      m_cancel(new QAction(tr("Cancel update"), this))
{
    setWindowTitle(tr("Software Update"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Checking for updates is not available in this version."), this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, m_cancel, &QAction::trigger);
    layout->addWidget(buttons);
}

QAction *UpdaterGUI::getAction(int menuIndex) const
{
    switch (menuIndex) {
    case UpdateAction:
        return m_update;
    case CancelUpdateAction:
        return m_cancel;
    default:
        return nullptr;
    }
}

void UpdaterGUI::closeEvent(QCloseEvent *event)
{
    // The window is hidden by the state it belongs to; closing it is a cancel.
    event->ignore();
    m_cancel->trigger();
}
