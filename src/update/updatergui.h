#pragma once

#include <QDialog>

class IUpdater;
class QAction;
class TallyvoxVariables;
class UpdateDownloadManager;

// The software update window, shown while the update state is active. Looking
// for an update is not built yet: the window says so and offers only to
// close, which triggers its cancel action and so leaves the update state.
// Main thread only.
class UpdaterGUI : public QDialog
{
    Q_OBJECT
public:
    enum ActionMenu { UpdateAction = 0, CancelUpdateAction = 1 };

    UpdaterGUI(IUpdater *updater, UpdateDownloadManager *downloads, TallyvoxVariables *variables,
               QWidget *parent = nullptr);

    // "Update %1" for 0, "Cancel update" for 1, null otherwise.
    QAction *getAction(int menuIndex) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *m_update;
    QAction *m_cancel;
};
