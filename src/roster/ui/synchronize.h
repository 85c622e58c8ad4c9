#pragma once

#include <QDialog>

class ClsRegistrationDownload;
class IRegistrationCourse;
class IRegistrationWindow;
class MobivoxManager;
class RegistrationSync;
class TallyvoxSettings;
class TallyvoxVariables;
class Ui_Synchronize;
class WebRegistration;

// "Synchronize": brings the course's remote registrations up to date from
// what the students registered online, opened by the gradebook's Sync
// action. The run itself is RegistrationSync's; this window shows its
// progress and end. Main thread only.
class Synchronize : public QDialog
{
    Q_OBJECT
public:
    // The run reads and writes the course through course, or else through the
    // gradebook's loaded course; without either there is no run. The
    // gradebook, when given, is the window's parent and reloads after a run
    // that wrote registrations or went to its end.
    Synchronize(MobivoxManager *manager, TallyvoxSettings *settings, TallyvoxVariables *variables,
                IRegistrationWindow *gradebook, IRegistrationCourse *course = nullptr);
    ~Synchronize() override;

    ClsRegistrationDownload *downloader() const { return m_downloader; }
    WebRegistration *webRegistration() const { return m_webRegistration; }
    RegistrationSync *run() const { return m_sync; }

signals:
    void gradebookReloadRequested();

public slots:
    // Runs one synchronisation; returns once the window has been closed.
    void displaySynchronizeWindow();

private slots:
    void progressChanged(int handled, int total);
    void syncComplete();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui_Synchronize *m_ui;
    ClsRegistrationDownload *m_downloader;
    WebRegistration *m_webRegistration;
    RegistrationSync *m_sync;
};
