#pragma once

#include "update/ibasefirmwarepanel.h"

#include <QList>
#include <QObject>
#include <QPointer>

class BaseFirmwareUpdate;
class Controller;
class MainWindow;
class QAction;
class QMessageBox;
class QWidget;
class TallyvoxVariables;

// The firmware part of the start window: it lets the base firmware check and
// writing (BaseFirmwareUpdate) work on the window's base panel. Firmware is
// written on the writer's own thread; meanwhile the panel shows the red
// warning, the wait cursor and the write's progress, keeps every button and
// menu entry from acting, refuses to close the window with a message, and
// shows the outcome afterwards. With "debugUi.txt" in the working folder it
// shows the steps and their own progress figures instead.
//
// Interface thread only. Made by the window, as its child.
class FirmwarePanel : public QObject, public IBaseFirmwarePanel
{
    Q_OBJECT
public:
    // Texts of the writing, translated in the "MainWindow" context.
    static const char *const UpdatingBaseFirmware;
    static const char *const BaseFirmwareUpdateComplete;
    static const char *const BaseFirmwareUpdateFailed;
    static const char *const CloseRefusedWhileWriting;

    // None is owned.
    FirmwarePanel(MainWindow *window, Controller *controller, TallyvoxVariables *variables);
    ~FirmwarePanel() override;

    BaseFirmwareUpdate *firmwareUpdate() const { return update; }
    bool isWriting() const;
    // The base reported its firmware version; after a write, a version other
    // than the one promised replaces the outcome shown.
    void baseVersionReported(int version);

    // IBaseFirmwarePanel, over the window's panel.
    unsigned int getScanStatus() const override;
    int getPanelStatus() const override;
    int getBaseFirmwareVersion() const override;
    void updateBaseStatus(int status) override;
    void setFirmwareLimits(int minimumVersion, int latestVersion) override;
    void setUpdateFirmwareEnabled(bool enabled) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void writingStarted();
    void writingFinished(int result);
    void debugStep(const QString &text);
    void debugProgressMaximum(int maximum);
    void debugProgress(int value);
    void progress(int percent);
    void showCloseRefused();

private:
    void blockInput();
    void restoreInput();

    MainWindow *window;
    BaseFirmwareUpdate *update;
    bool inputBlocked = false;
    bool cursorOverridden = false;
    bool closeRefusedShown = false;
    // The box asking to wait while it is open, closed when the write ends.
    QPointer<QMessageBox> closeRefusedBox;
    // What writing switched off, to be switched on again afterwards.
    QList<QPointer<QWidget>> blockedWidgets;
    QList<QPointer<QAction>> blockedActions;
};
