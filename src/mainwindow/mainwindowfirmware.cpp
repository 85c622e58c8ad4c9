// The start window's firmware check and writing, done by its firmware panel.
#include "mainwindow/mainwindow.h"

#include "mainwindow/firmwarepanel.h"
#include "update/basefirmwareupdate.h"
#include "ui_mainwindow.h"

#include <QTimer>

int MainWindow::CheckForLocalFirmwareFilesInRunTimeFolder(QString &msgToDisplay)
{
    return firmwarePanel->firmwareUpdate()->CheckForLocalFirmwareFilesInRunTimeFolder(msgToDisplay);
}

void MainWindow::sendCheckForUpdateRequest()
{
    // Only a connected base is checked; the answer waits for the feedback's
    // end, so the user sees that something happened even when it repeats.
    if (usbBaseIsConnected() && !firmwarePanel->isWriting()) {
        deferredStatus = -1;
        firmwareOutcomeText = nullptr;
        showSupportLink(false);
        ui->baseStatus->setStyleSheet(QStringLiteral("color: black"));
        ui->baseStatus->setText(QCoreApplication::translate("MainWindow", CheckingForUpdate));
        ui->checkForUpdate->setEnabled(false);
        checkFeedbackTimer->start();
    }
    firmwarePanel->firmwareUpdate()->sendCheckForUpdateRequest();
}

void MainWindow::checkFeedbackEnded()
{
    updatePanelButtons();
    // Without an answer yet, the status shown before comes back; the answer
    // replaces it when it arrives.
    const int status = deferredStatus >= 0 ? deferredStatus : panelStatus;
    deferredStatus = -1;
    if (!firmwarePanel->isWriting())
        updateBaseStatus(ScanningStatus(status));
}

void MainWindow::getLatestFirmwareVersion()
{
    firmwarePanel->firmwareUpdate()->getLatestFirmwareVersion();
}

void MainWindow::updateFirmwareUpdateButtonStatus()
{
    firmwarePanel->firmwareUpdate()->updateFirmwareUpdateButtonStatus();
}

void MainWindow::updateFirmwareButtonClicked()
{
    firmwarePanel->firmwareUpdate()->updateFirmwareButtonClicked();
}
