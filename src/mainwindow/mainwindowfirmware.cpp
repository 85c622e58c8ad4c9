// The start window's firmware check and writing, done by its firmware panel.
#include "mainwindow/mainwindow.h"

#include "mainwindow/firmwarepanel.h"
#include "update/basefirmwareupdate.h"

int MainWindow::CheckForLocalFirmwareFilesInRunTimeFolder(QString &msgToDisplay)
{
    return firmwarePanel->firmwareUpdate()->CheckForLocalFirmwareFilesInRunTimeFolder(msgToDisplay);
}

void MainWindow::sendCheckForUpdateRequest()
{
    firmwarePanel->firmwareUpdate()->sendCheckForUpdateRequest();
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
