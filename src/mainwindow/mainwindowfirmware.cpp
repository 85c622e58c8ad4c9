// The start window's firmware check. The update-information request and the
// local firmware pair are not part of this window yet: until they are, no
// local pair is ever found and nothing is asked of the update server.
#include "mainwindow/mainwindow.h"

#include "app/baseconnectionstate.h"
#include "app/controller.h"
#include "ui_mainwindow.h"

int MainWindow::CheckForLocalFirmwareFilesInRunTimeFolder(QString &msgToDisplay)
{
    msgToDisplay.clear();
    return -1;
}

void MainWindow::sendCheckForUpdateRequest()
{
    if (controller && controller->getRemoteBaseState() == BaseConnected) {
        getLatestFirmwareVersion();
        controller->sendQueryBaseFirmwareVerisonRequest();
        controller->sendQueryBaseFixedFrequencyRequest();
        controller->sendQueryBaseStatusRequest();
    }
    updateFirmwareUpdateButtonStatus();
}

void MainWindow::getLatestFirmwareVersion()
{
}

void MainWindow::updateFirmwareUpdateButtonStatus()
{
    if (scanStatus == 0) {
        ui->updateFirmware->setEnabled(false);
        return;
    }
    QString message;
    const int local = CheckForLocalFirmwareFilesInRunTimeFolder(message);
    ui->updateFirmware->setEnabled(local != 10 && local != 20);
}

void MainWindow::updateFirmwareButtonClicked()
{
}
