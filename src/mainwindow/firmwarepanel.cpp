/*
 * Ties the firmware writer's signals to the start window's base panel. writingStarted() blocks
 * input and shows the warning, the progress slots move the bar, and writingFinished() gives input
 * back and shows the outcome. inputBlocked is the shared switch: while it is set, status updates
 * and the enabling of the update button are dropped, and eventFilter() swallows clicks and keys.
 * blockInput() and restoreInput() form a pair, the second switching on exactly what the first
 * recorded. A close attempt during a write is refused at once and explained a moment later.
 */
#include "mainwindow/firmwarepanel.h"

#include "mainwindow/mainwindow.h"
#include "update/basefirmwareupdate.h"
#include "update/basefirmwarewriter.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>

// These are source texts; translated() looks them up at the moment of display, so the pointer
// stored in firmwareOutcomeText does not depend on the language.
const char *const FirmwarePanel::UpdatingBaseFirmware = QT_TRANSLATE_NOOP(
    "MainWindow", "Updating base firmware. Please wait.\r\nWarning: DO NOT disconnect the base during\r\nupdate.");
const char *const FirmwarePanel::BaseFirmwareUpdateComplete =
    QT_TRANSLATE_NOOP("MainWindow", "Your base firmware update is complete.");
const char *const FirmwarePanel::BaseFirmwareUpdateFailed = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The firmware update has failed. Your files may be\ncorrupt. Please unplug the base and plug it back in.\nIf you "
    "continue to receive an error, please remove your\nlocal firmware files to update the firmware from the\nTallyvox "
    "server.");
const char *const FirmwarePanel::CloseRefusedWhileWriting = QT_TRANSLATE_NOOP(
    "MainWindow", "The base firmware is being updated.\nPlease wait until the update is complete before closing.");

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

FirmwarePanel::FirmwarePanel(MainWindow *window, Controller *controller, TallyvoxVariables *variables)
    : QObject(window), window(window), update(new BaseFirmwareUpdate(controller, variables, this, nullptr, this))
{
    BaseFirmwareWriter *writer = update->writer();
    // The connections are automatic: a signal emitted on the writer's thread is queued and handled
    // in the interface thread, where this panel lives. The slots touch widgets and depend on that.
    connect(writer, &BaseFirmwareWriter::writingStarted, this, &FirmwarePanel::writingStarted);
    connect(writer, &BaseFirmwareWriter::writingFinished, this, &FirmwarePanel::writingFinished);
    connect(writer, &BaseFirmwareWriter::debugStep, this, &FirmwarePanel::debugStep);
    connect(writer, &BaseFirmwareWriter::debugProgressMaximum, this, &FirmwarePanel::debugProgressMaximum);
    connect(writer, &BaseFirmwareWriter::debugProgress, this, &FirmwarePanel::debugProgress);
    connect(writer, &BaseFirmwareWriter::progress, this, &FirmwarePanel::progress);
    // This filter sees the window's Close event at all times; blockInput() adds the
    // application-wide one only for the length of a write.
    window->installEventFilter(this);
}

FirmwarePanel::~FirmwarePanel()
{
    // The override cursor belongs to the application and would outlast the panel if it were
    // destroyed before writingFinished() came.
    if (cursorOverridden)
        QApplication::restoreOverrideCursor();
}

bool FirmwarePanel::isWriting() const
{
    return update->writer()->isWriting();
}

unsigned int FirmwarePanel::getScanStatus() const
{
    return window->getScanStatus();
}

int FirmwarePanel::getPanelStatus() const
{
    return window->getPanelStatus();
}

int FirmwarePanel::getBaseFirmwareVersion() const
{
    // The major number counts in steps of 256, so versions compare as single numbers: 6 and 2 give
    // 1538, which is above 5 and 9 with 1289.
    return window->baseFirmwareMajor * 256 + window->baseFirmwareMinor;
}

void FirmwarePanel::updateBaseStatus(int status)
{
    // An update-server answer that arrives while writing must not replace the
    // warning or switch the buttons back on; the outcome is shown at the end.
    if (inputBlocked)
        return;
    window->updateBaseStatus(MainWindow::ScanningStatus(status));
}

void FirmwarePanel::setFirmwareLimits(int minimumVersion, int latestVersion)
{
    // The window decides again on these when a version arrives later.
    window->minFirmwareRequired = update->getMinFirmwareRequired();
    window->minFirmwareVersion = minimumVersion;
    window->latestFirmwareVersion = latestVersion;
    window->currentFirmwareVersion = getBaseFirmwareVersion();
}

void FirmwarePanel::setUpdateFirmwareEnabled(bool enabled)
{
    // While writing, the button stays off; it gets its state back afterwards.
    if (!inputBlocked)
        window->ui->updateFirmware->setEnabled(enabled);
}

bool FirmwarePanel::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window ends the application, which would stop the base's
    // threads in the middle of a write.
    if (watched == window && event->type() == QEvent::Close && isWriting()) {
        event->ignore();
        // Told once the close has been refused, outside the close's own call.
        if (!closeRefusedShown) {
            // The flag stays set until the message is gone, so repeated attempts to close the
            // window queue only one box.
            closeRefusedShown = true;
            QTimer::singleShot(0, this, &FirmwarePanel::showCloseRefused);
        }
        return true;
    }
    // While writing, no click or key reaches the window, whatever a redraw of
    // the panel may have switched on meanwhile.
    if (inputBlocked) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel: {
            // isAncestorOf() does not look past a window's border, so widgets of a separate
            // dialog, such as the OK button of the box that asks to wait, keep working. Receivers
            // that are not widgets are let through.
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == window || window->isAncestorOf(widget)))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Only what is enabled at this moment gets recorded and switched off; things that were off before
// are not in the lists and stay off when restoreInput() runs.
void FirmwarePanel::blockInput()
{
    if (inputBlocked)
        return;
    inputBlocked = true;
    qApp->installEventFilter(this);
    blockedWidgets.clear();
    blockedActions.clear();
    const auto blockAction = [this](QAction *action) {
        if (action && action->isEnabled() && !action->isSeparator()) {
            blockedActions << action;
            action->setEnabled(false);
        }
    };
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // The default action goes first: disabling it disables its button as well, which then
        // fails the test below and is not recorded a second time. The button comes back with its
        // action.
        if (auto *tool = qobject_cast<QToolButton *>(button))
            blockAction(tool->defaultAction());
        if (button->isEnabled()) {
            blockedWidgets << button;
            button->setEnabled(false);
        }
    }
    if (QWidget *bar = window->menuWidget(); bar && bar->isEnabled()) {
        blockedWidgets << bar;
        bar->setEnabled(false);
    }
    // An action that sits in a tool button and in a menu is already off when it is met again, so
    // it enters the list once.
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions())
            blockAction(action);
    }
    for (QAction *action : window->actions())
        blockAction(action);
}

void FirmwarePanel::restoreInput()
{
    if (!inputBlocked)
        return;
    // An action or widget deleted during the write leaves a null QPointer behind and is skipped.
    for (const QPointer<QAction> &action : blockedActions) {
        if (action)
            action->setEnabled(true);
    }
    for (const QPointer<QWidget> &widget : blockedWidgets) {
        if (widget)
            widget->setEnabled(true);
    }
    blockedActions.clear();
    blockedWidgets.clear();
    qApp->removeEventFilter(this);
    inputBlocked = false;
}

void FirmwarePanel::showCloseRefused()
{
    // A write that ended before this turn came needs no waiting any more.
    if (!isWriting()) {
        closeRefusedShown = false;
        return;
    }
    QMessageBox box(QMessageBox::Warning, window->windowTitle(), translated(CloseRefusedWhileWriting),
                    QMessageBox::Ok, window);
    // execBox() returns only when the box is closed, and meanwhile writingFinished() may close it
    // through this pointer. The box lives on this method's stack, so the pointer is cleared right
    // after.
    closeRefusedBox = &box;
    window->execBox(box);
    closeRefusedBox = nullptr;
    closeRefusedShown = false;
}

void FirmwarePanel::writingStarted()
{
    blockInput();
    // Feedback still pending from an update check is dropped together with its deferred status, so
    // that it cannot replace the warning while the base is being written.
    window->checkFeedbackTimer->stop();
    window->deferredStatus = -1;
    window->firmwareOutcomeText = UpdatingBaseFirmware;
    window->firmwareOutcomeArguments.clear();
    window->showSupportLink(false);
    QLabel *status = window->ui->baseStatus;
    status->setText(translated(UpdatingBaseFirmware));
    status->setStyleSheet(QStringLiteral("color: red"));
    QProgressBar *bar = window->ui->progressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->show();
    // Override cursors are stacked by Qt, so the flag matches each set with one restore.
    if (!cursorOverridden) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        cursorOverridden = true;
    }
}

void FirmwarePanel::writingFinished(int result)
{
    if (cursorOverridden) {
        QApplication::restoreOverrideCursor();
        cursorOverridden = false;
    }
    // This clears inputBlocked, and has to come before the panel is redrawn: until then
    // updateBaseStatus() and setUpdateFirmwareEnabled() do nothing.
    restoreInput();
    // The request to wait is over: the status below says how the write ended.
    if (closeRefusedBox)
        closeRefusedBox->done(QMessageBox::Ok);
    // The debug view keeps its widgets; the plain bar was only for the write.
    if (window->ui->labelBurnFlash->isHidden())
        window->ui->progressBar->hide();
    QLabel *status = window->ui->baseStatus;
    window->firmwareOutcomeText = result == 0 ? BaseFirmwareUpdateComplete : BaseFirmwareUpdateFailed;
    window->firmwareOutcomeArguments.clear();
    if (result == 0) {
        status->setText(translated(BaseFirmwareUpdateComplete));
        status->setStyleSheet(QStringLiteral("color: black"));
    } else {
        status->setText(translated(BaseFirmwareUpdateFailed));
        status->setStyleSheet(QStringLiteral("color: red"));
    }
    // What writing switched off came back as it was; a button that would
    // now do nothing (the pair just written is the base's own) goes off.
    window->updatePanelButtons();
}

void FirmwarePanel::baseVersionReported(int version)
{
    // Nothing changes on screen when there was no promised version to check, when it was reached,
    // or when a new write is already running.
    const BaseFirmwareUpdate::WriteOutcome outcome = update->baseVersionReported(version);
    if (!outcome.checked || outcome.reached || inputBlocked)
        return;
    window->firmwareOutcomeText = BaseFirmwareUpdate::WrongVersionReached;
    window->firmwareOutcomeArguments = outcome.arguments;
    const QStringList &a = outcome.arguments;
    // arg() with three strings fills all places in one pass, so a "%" inside an argument is not
    // taken for a place; value() gives an empty string for a missing one.
    window->ui->baseStatus->setText(translated(BaseFirmwareUpdate::WrongVersionReached).arg(a.value(0), a.value(1), a.value(2)));
    window->ui->baseStatus->setStyleSheet(QStringLiteral("color: red"));
    window->updatePanelButtons();
}

void FirmwarePanel::debugStep(const QString &text)
{
    // A shown label marks the debug view: writingFinished() then leaves the progress bar on
    // screen.
    window->ui->labelBurnFlash->show();
    window->ui->labelBurnFlash->setText(text);
    window->ui->progressBar->show();
}

void FirmwarePanel::debugProgressMaximum(int maximum)
{
    // The minimum of 0 from writingStarted() stays; only the upper end moves from 100 to the scale
    // of the debug figures.
    window->ui->progressBar->show();
    window->ui->progressBar->setMaximum(maximum);
}

void FirmwarePanel::progress(int percent)
{
    // The value fits the range 0 to 100 set by writingStarted(), which has also shown the bar
    // already.
    window->ui->progressBar->setValue(percent);
}

void FirmwarePanel::debugProgress(int value)
{
    window->ui->progressBar->show();
    window->ui->progressBar->setValue(value);
}
