// The base panel of the start window: base status, firmware version,
// frequency and the fixed-frequency controls.
#include "mainwindow/mainwindow.h"

#include "app/baseconnectionstate.h"
#include "app/controller.h"
#include "mainwindow/firmwarepanel.h"
#include "ui_mainwindow.h"
#include "update/basefirmwareupdate.h"
#include "update/firmwareserver.h"
#include "update/localfirmwarefiles.h"

#include <QTimer>

#include <algorithm>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// A line made of a constant and a value, looked up as one text; without a
// translation of the whole line, the constant alone is translated.
QString translatedLine(const char *prefix, const QString &value)
{
    const QString whole = QString::fromUtf8(prefix) + value;
    const QString lookedUp = QCoreApplication::translate("MainWindow", whole.toUtf8().constData());
    return lookedUp != whole ? lookedUp : translated(prefix) + value;
}

QString joinLines(std::initializer_list<const char *> texts)
{
    QStringList lines;
    for (const char *text : texts)
        lines << translated(text);
    return lines.join(QStringLiteral("\r\n"));
}

// A long reason for a refused certificate (Qt's reasons for two errors), for
// the room the status keeps; a longer one makes the status taller.
const char kLongestRefusal[] = "The certificate is self-signed, and untrusted; The host name did not match any of "
                               "the valid hosts for this certificate";

const char kNotSupported[] = QT_TRANSLATE_NOOP(
    "MainWindow",
    "The base firmware cannot be updated because \r\nthe existing base firmware version is not supported. \r\nPlease "
    "check the utility requirements and contact \r\nsupport for assistance.");

} // namespace

const char *const MainWindow::FirmwareDownloadFailed = QT_TRANSLATE_NOOP(
    "MainWindow", "Your base firmware could not be updated. \r\nPlease check your connection and try again. \r\nIf "
                  "you continue to experience problems, please contact");

MainWindow::StatusDisplay MainWindow::statusDisplay(int status, const QString &refusal)
{
    StatusDisplay display;
    switch (status) {
    case StatusBaseNotFound:
        display.text = joinLines({BaseNotFound, PleaseConnectABaseAndTryAgain});
        display.red = true;
        break;
    case StatusNoNetwork:
        display.text = joinLines({NoNetworkIsAailable, PleaseTryAgain});
        display.red = true;
        break;
    case StatusDownloadFailed:
        display.text = translated(FirmwareDownloadFailed);
        display.red = true;
        break;
    case StatusServerRefused:
        // The reason is shown whole, however many certificate errors it names.
        display.text = refusal == FirmwareServer::AddressNotHttps
                           ? translated(BaseFirmwareUpdate::ServerAddressRefused)
                           : translated(BaseFirmwareUpdate::ServerRefused).arg(refusal);
        display.red = true;
        break;
    case StatusUpdateAvailable:
        display.text = joinLines(
            {BaseFirmwareUpdateIsAvailable, PleaseSelectUpdateFirmwareLine1, PleaseSelectUpdateFirmwareLine2});
        break;
    case StatusUpToDate:
        display.text = translated(BaseFirmwareUpToDate);
        break;
    case StatusVersionNotSupported:
        display.text = translated(kNotSupported);
        display.red = true;
        break;
    case StatusSelectSubfrequencies:
        display.text = joinLines({BaseSelectSubfrequencyCodesLine1, BaseSelectSubfrequencyCodesLine2});
        break;
    case StatusFixedFrequencyEnabled:
        display.text = translated(BaseFixedFrequencyEnabled);
        break;
    case StatusFixedFrequencyDisabled:
        display.text = translated(BaseFixedFrequencyDisabled);
        break;
    default:
        display.text = QStringLiteral("...");
        break;
    }
    return display;
}

MainWindow::ScanningStatus MainWindow::firmwareDecision(int current, int minimum, int latest)
{
    if (current < minimum)
        return StatusVersionNotSupported;
    if (current < latest)
        return StatusUpdateAvailable;
    return StatusUpToDate;
}

bool MainWindow::usbBaseIsConnected() const
{
    return controller && controller->getRemoteBaseState() == BaseConnected;
}

void MainWindow::clearFrequencyButtons()
{
    for (QButtonGroup *group : {ui->frequency1, ui->frequency2}) {
        group->setExclusive(false);
        for (QAbstractButton *button : group->buttons())
            button->setChecked(false);
        group->setExclusive(true);
    }
}

void MainWindow::updateBaseStatus(MainWindow::ScanningStatus status)
{
    // The warning stays up while firmware is written; the outcome replaces
    // it at the end.
    if (firmwarePanel && firmwarePanel->isWriting())
        return;
    if (checkFeedbackTimer->isActive()) {
        deferredStatus = status;
        return;
    }
    firmwareOutcomeText = nullptr;
    firmwareOutcomeArguments.clear();
    fixedFrequencyAllowed = true;
    const int shown = scanStatus == 0 ? int(StatusBaseNotFound) : int(status);
    panelStatus = shown;

    StatusDisplay display =
        statusDisplay(shown, firmwarePanel ? firmwarePanel->firmwareUpdate()->serverRefusal() : QString());
    if (shown == StatusBaseNotFound) {
        fixedFrequencyAllowed = false;
        baseFirmwareMajor = 0;
        baseFirmwareMinor = 0;
        currentFirmwareVersion = 0;
    }

    if (fixedFrequencyAllowed) {
        ui->enableFixedFreq->setEnabled(true);
        ui->freqGroupBox->setEnabled(ui->enableFixedFreq->isChecked());
    } else {
        clearFrequencyButtons();
        ui->enableFixedFreq->setChecked(false);
        ui->enableFixedFreq->setEnabled(false);
        ui->freqGroupBox->setEnabled(false);
    }

    // The fixed-frequency confirmations tell what the user just did and
    // stay; the note on a firmware pair in the working folder comes back
    // with the next status.
    const bool fixedFrequencyConfirmation = shown == StatusSelectSubfrequencies
                                            || shown == StatusFixedFrequencyEnabled
                                            || shown == StatusFixedFrequencyDisabled;
    if (shown != StatusBaseNotFound && !fixedFrequencyConfirmation) {
        QString message;
        const int local = CheckForLocalFirmwareFilesInRunTimeFolder(message);
        if (local >= 0) {
            display.text = message;
            // Only a pair that cannot be installed is an error.
            display.red = local == 10;
        } else if (!message.isEmpty()) {
            // Firmware files the user laid that are not used: why, above
            // what the update server's side says, when the window has room
            // for both; a longer status (an error the user must act on)
            // shows alone, and the note comes back with the next status.
            const QString joined = message + QStringLiteral("\r\n") + display.text;
            if (fitsStatusBlock(joined, shown == StatusDownloadFailed)) {
                display.text = joined;
                display.red = true;
            }
        }
    }
    ui->baseStatus->setStyleSheet(display.red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    ui->baseStatus->setTextFormat(Qt::PlainText);
    ui->baseStatus->setText(display.text);
    showSupportLink(shown == StatusDownloadFailed && display.text.endsWith(translated(FirmwareDownloadFailed)));
    updatePanelButtons();
}

QString MainWindow::withSupportLink(const QString &text)
{
    // A link takes the palette's link colour, not the label's style.
    return text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
           + QStringLiteral(" <a href='%1' style='color: red'>%2</a>").arg(supportSiteUrl, tr("Tallyvox support."));
}

void MainWindow::showSupportLink(bool shown)
{
    // The link ends the status's last sentence in the same paragraph: on a
    // line of its own it stood apart from the sentence it finishes.
    QLabel *status = ui->baseStatus;
    if (shown && status->textFormat() != Qt::RichText) {
        const QString text = status->text();
        status->setTextFormat(Qt::RichText);
        status->setText(withSupportLink(text));
    } else if (!shown && status->textFormat() != Qt::PlainText) {
        status->setTextFormat(Qt::PlainText);
        status->clear();
    }
    fitStatusBlock();
}

bool MainWindow::fitsStatusBlock(const QString &text, bool withLink) const
{
    const QMargins margins = ui->verticalLayout_3->contentsMargins();
    QLabel probe;
    probe.setTextFormat(withLink ? Qt::RichText : Qt::PlainText);
    probe.setText(withLink ? withSupportLink(text) : text);
    probe.setFont(ui->baseStatus->font());
    probe.setWordWrap(true);
    // Clear of the frequency line by the half line fitStatusBlock adds.
    return probe.heightForWidth(width() - margins.left() - margins.right())
           <= ui->baseStatus->maximumHeight() - ui->baseStatus->fontMetrics().lineSpacing() / 2;
}

void MainWindow::fitStatusBlock()
{
    // The status takes one to five lines (more in a longer language); the
    // block keeps the height of the tallest, so that the lines below it
    // never move.
    QLabel *status = ui->baseStatus;
    status->ensurePolished();
    const QMargins margins = ui->verticalLayout_3->contentsMargins();
    const int width = this->width() - margins.left() - margins.right();
    QLabel probe;
    probe.setFont(status->font());
    probe.setWordWrap(true);
    const auto heightOf = [&probe, width](const QString &text, Qt::TextFormat format = Qt::PlainText) {
        probe.setTextFormat(format);
        probe.setText(text);
        return probe.heightForWidth(width);
    };
    int block = heightOf(withSupportLink(statusDisplay(StatusDownloadFailed).text), Qt::RichText);
    QStringList texts{translated(CheckingForUpdate), translated(FirmwarePanel::UpdatingBaseFirmware),
                      translated(FirmwarePanel::BaseFirmwareUpdateComplete),
                      translated(FirmwarePanel::BaseFirmwareUpdateFailed)};
    texts << translated(LocalFirmwareFiles::OlderThanMinimum).arg(QStringLiteral("10.10"));
    for (const char *note : {LocalFirmwareFiles::SameAsInstalled, LocalFirmwareFiles::OlderThanInstalled,
                             LocalFirmwareFiles::NewerThanInstalled})
        texts << translated(note);
    for (int shown = StatusBaseNotFound; shown <= StatusRefresh; ++shown)
        texts << statusDisplay(shown, QString::fromLatin1(kLongestRefusal)).text;
    // Firmware files that are not used, above the longest status they join
    // wholly (a taller status is shown without them).
    const QString longestStatus = statusDisplay(StatusUpdateAvailable).text;
    for (const char *note : {LocalFirmwareFiles::NotUsedTwoRFFiles, LocalFirmwareFiles::NotUsedTwoUSBFiles})
        texts << translated(note) + QStringLiteral("\r\n") + longestStatus;
    texts << translated(LocalFirmwareFiles::NotUsedWrongVersion)
                     .arg(QStringLiteral("update_v0700.hex"), QStringLiteral("6.02"), QStringLiteral("7.0"))
                 + QStringLiteral("\r\n") + longestStatus;
    texts << translated(BaseFirmwareUpdate::WrongVersionReached)
                 .arg(QStringLiteral("update_v0700.hex"), QStringLiteral("6.02"), QStringLiteral("7.0"));
    for (const QString &text : texts)
        block = std::max(block, heightOf(text));
    // A status taller than all of those (a refusal naming more errors) is
    // shown whole all the same.
    block = std::max(block, heightOf(status->text(), status->textFormat()));

    // The form's own line for the link stays empty: the link is in the status.
    ui->labelHyperLink->clear();
    ui->labelHyperLink->hide();
    // The debug view of a firmware write needs two more rows; there the
    // status takes only the room its text needs.
    if (ui->labelBurnFlash->isVisibleTo(this)) {
        status->setMinimumHeight(0);
        status->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // Half a line's room under the tallest text keeps it clear of the
    // frequency line.
    block += status->fontMetrics().lineSpacing() / 2;
    status->setFixedHeight(block);
}

void MainWindow::updatePanelButtons()
{
    // Each button is on exactly when pressing it does something: Check for
    // Update asks a connected USB base and the update server, Update
    // Firmware decides on its own conditions.
    const bool writing = firmwarePanel && firmwarePanel->isWriting();
    ui->checkForUpdate->setEnabled(!writing && scanStatus != 0 && usbBaseIsConnected()
                                   && !checkFeedbackTimer->isActive());
    updateFirmwareUpdateButtonStatus();
}

void MainWindow::updateBaseFrequency()
{
    QString pair;
    if (scanStatus != 0) {
        auto letter = [](int code, int first) {
            return code >= first && code <= first + 3 ? QString(QChar('A' + code - first)) : QString();
        };
        pair = letter(baseFrequencyCode1, 0x21) + letter(baseFrequencyCode2, 0x41);
    }
    ui->baseFrequency->setText(translatedLine(CurrentBaseFrequency, pair));
}

void MainWindow::updateBaseFixedFrequency()
{
    if (baseFixedFrequency != 0) {
        ui->enableFixedFreq->setEnabled(true);
        ui->enableFixedFreq->setChecked(true);
    } else {
        ui->enableFixedFreq->setChecked(false);
    }
    if (ui->enableFixedFreq->isChecked() && fixedFrequencyAllowed) {
        ui->freqGroupBox->setEnabled(true);
        const QList<QAbstractButton *> row1 = {ui->f1A, ui->f1B, ui->f1C, ui->f1D};
        const QList<QAbstractButton *> row2 = {ui->f2A, ui->f2B, ui->f2C, ui->f2D};
        auto index = [](int nibble) { return nibble >= 0xB && nibble <= 0xD ? nibble - 0xA : 0; };
        row1.at(index((baseFixedFrequency >> 4) & 0xF))->setChecked(true);
        row2.at(index(baseFixedFrequency & 0xF))->setChecked(true);
    } else {
        clearFrequencyButtons();
        ui->freqGroupBox->setEnabled(false);
    }
}

void MainWindow::updateBaseFirmwareVersion()
{
    QString version = QStringLiteral("...");
    // 0.0 is no version: the base has not answered yet.
    if (usbBaseIsConnected() && (baseFirmwareMajor != 0 || baseFirmwareMinor != 0)) {
        version = baseFirmwareMinor >= 1 && baseFirmwareMinor <= 9
                      ? QStringLiteral("%1.0%2").arg(baseFirmwareMajor).arg(baseFirmwareMinor)
                      : QStringLiteral("%1.%2").arg(baseFirmwareMajor).arg(baseFirmwareMinor);
    }
    currentFirmwareVersion = baseFirmwareMajor * 256 + baseFirmwareMinor;
    ui->firmwareVersion->setText(translatedLine(BaseFirmwareVersion, version));
    // A version that arrives after the update server's answer decides again.
    if (panelStatus == StatusVersionNotSupported)
        updateBaseStatus(firmwareDecision(currentFirmwareVersion, minFirmwareVersion, latestFirmwareVersion));
}

void MainWindow::usbBaseStatusChanged()
{
    updateUsbBaseConnectedIndicator(usbBaseIsConnected());
    updatePanelButtons();
}

void MainWindow::usbBaseFirmwareVersionReceived(int major, int minor)
{
    baseFirmwareMajor = major;
    baseFirmwareMinor = minor;
    updateBaseFirmwareVersion();
    // After a write, the version reached against the version promised.
    if (firmwarePanel)
        firmwarePanel->baseVersionReported(major * 256 + minor);
    // A firmware pair in the working folder may now be the installed one.
    updatePanelButtons();
}

void MainWindow::usbBaseCurrentFrequencyReceived(int code1, int code2)
{
    baseFrequencyCode1 = code1;
    baseFrequencyCode2 = code2;
    updateBaseFrequency();
}

void MainWindow::usbBaseFixedFrequencyReceived(int fixedFrequency)
{
    baseFixedFrequency = fixedFrequency;
    updateBaseFixedFrequency();
}

void MainWindow::usbBaseCurrentStatusReceived(int s1, int s2, int s3, int s4, int s5, int s6)
{
    Q_UNUSED(s2)
    Q_UNUSED(s4)
    Q_UNUSED(s5)
    Q_UNUSED(s6)
    if (s1 == 0xAA) {
        statusAAFlag = true;
        return;
    }
    statusAAFlag = false;
    if (s3 == 0xB1)
        bootloaderReady = true;
}

void MainWindow::usbBaseRFMicroFirmwareDataRecordAckReceived()
{
}

void MainWindow::usbBaseSendBasebandPacketAckReceived()
{
}

void MainWindow::setEnableFixedFreq()
{
    const bool enable = ui->enableFixedFreq->isChecked();
    if (controller)
        controller->setEnableFixedFreq(enable);
    if (enable) {
        updateBaseStatus(StatusSelectSubfrequencies);
        ui->freqGroupBox->setEnabled(true);
    } else {
        clearFrequencyButtons();
        updateBaseStatus(StatusFixedFrequencyDisabled);
        ui->freqGroupBox->setEnabled(false);
    }
}

void MainWindow::changedFrequency1(int id)
{
    Q_UNUSED(id)
    const int code1 = ui->frequency1->checkedId();
    const int code2 = ui->frequency2->checkedId();
    auto valid = [](int code) { return code >= 'A' && code <= 'D'; };
    if (!valid(code1) || !valid(code2))
        return;
    if (controller)
        controller->setFixedFrequencies(char(code1), char(code2));
    updateBaseStatus(StatusFixedFrequencyEnabled);
}

void MainWindow::changedFrequency2(int id)
{
    changedFrequency1(id);
}

void MainWindow::retranslatePanel()
{
    updateBaseFirmwareVersion();
    updateBaseFrequency();
    if (firmwareOutcomeText) {
        const QStringList &a = firmwareOutcomeArguments;
        ui->baseStatus->setText(a.isEmpty() ? translated(firmwareOutcomeText)
                                            : translated(firmwareOutcomeText).arg(a.value(0), a.value(1), a.value(2)));
        return;
    }
    // Shown again as it was, without deciding anything anew.
    if (checkFeedbackTimer->isActive()) {
        ui->baseStatus->setText(translated(CheckingForUpdate));
        return;
    }
    updateBaseStatus(ScanningStatus(panelStatus));
}
