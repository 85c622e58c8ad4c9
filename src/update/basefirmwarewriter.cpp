/*
 * Writes firmware files into the base's two micros, the RF one before the USB one. A run passes
 * through begin, which turns away a second one, then writeBoth or writeUSBAlone, then finish,
 * which emits the result. The body runs either on the caller's thread or on a thread of its own
 * that hands the result back. For each micro the device reader loop is stopped, so that the base's
 * answers come to the writer, and started again afterwards. statusAAFlag and bootloaderReady carry
 * the base's answers into the RF step.
 */
#include "update/basefirmwarewriter.h"

#include "app/controller.h"
#include "base/sleeperboost.h"
#include "foundation/workingfolder.h"
#include "update/firmwareresult.h"
#include "update/updatebaserfmicrofirmware.h"
#include "update/updatebaseusbmicrofirmware.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstring>

const QString BaseFirmwareWriter::debugUiFileName = QStringLiteral("debugUi.txt");
const char *const BaseFirmwareWriter::EnteringBootloader =
    QT_TRANSLATE_NOOP("MainWindow", "Entering bootloader mode");
const char *const BaseFirmwareWriter::UpdatingMainFirmware =
    QT_TRANSLATE_NOOP("MainWindow", "Updating Tallyvox base main firmware");
const char *const BaseFirmwareWriter::UpdatingUSBFirmware =
    QT_TRANSLATE_NOOP("MainWindow", "Updating Tallyvox base USB firmware");

constexpr int BaseFirmwareWriter::ReportReads;
constexpr int BaseFirmwareWriter::UsbStartAttempts;
constexpr int BaseFirmwareWriter::RFProgressMaximum;

namespace {

constexpr int kReportLength = 64;
// Long enough for the reader thread to finish its current read (at most
// 1000 ms) once it is paused, so that no report of the base goes to it.
constexpr unsigned long kReaderPauseMs = 2000;
constexpr unsigned long kBootloaderPauseMs = 150;
constexpr unsigned long kUsbHandshakePauseMs = 1000;
constexpr unsigned long kUsbStartPauseMs = 100;

// This test and the two after it look at fixed leading bytes, well inside the 64-byte report. A
// zeroed buffer passes none of them, so an empty read is not taken for an answer.
bool isStatusReport(const unsigned char *r) { return r[0] == 0x01 && r[1] == 0x15; }
bool isRecordAcknowledgement(const unsigned char *r)
{
    return r[0] == 0x02 && r[1] == 0x18 && r[2] == 0x0E;
}
bool isUsbStartAcknowledgement(const unsigned char *r)
{
    return r[0] == 0x01 && r[1] == 0x40 && r[2] == 0xAA;
}

// An empty name stays empty, so the flasher reports it as such.
QString resolved(const QString &path)
{
    return path.isEmpty() ? path : WorkingFolder::resolve(path);
}

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

} // namespace

// In the last initialiser the parameter hides the member of the same name. ownSleeper has to be
// declared before sleeper in the class, because its get() is read there.
BaseFirmwareWriter::BaseFirmwareWriter(Controller *controller, UpdateBaseRFMicroFirmware *rfFlasher,
                                       UpdateBaseUSBMicroFirmware *usbFlasher, ISleeper *sleeper,
                                       QObject *parent)
    : QObject(parent),
      controller(controller),
      rfFlasher(rfFlasher),
      usbFlasher(usbFlasher),
      ownSleeper(sleeper ? nullptr : std::make_unique<SleeperBoost>()),
      sleeper(sleeper ? sleeper : ownSleeper.get())
{
}

BaseFirmwareWriter::~BaseFirmwareWriter()
{
    // The window refuses to close while writing; this only waits when the
    // process ends regardless.
    waitForThread();
}

void BaseFirmwareWriter::setSleeper(ISleeper *replacement)
{
    if (!replacement && !ownSleeper)
        ownSleeper = std::make_unique<SleeperBoost>();
    sleeper = replacement ? replacement : ownSleeper.get();
}

void BaseFirmwareWriter::setProcessEvents(std::function<void()> processEvents)
{
    processEventsHook = std::move(processEvents);
}

// Prepares the state on the caller's thread before a writing thread exists, so that thread finds
// the paths and flags complete. The two flags are reset because an answer from an earlier run says
// nothing about the base now.
bool BaseFirmwareWriter::begin(const QString &rf, const QString &usb)
{
    // Events are processed while writing; a second press must not start a
    // second write over the first.
    if (writing)
        return false;
    writing = true;
    rfPath = resolved(rf);
    usbPath = resolved(usb);
    statusAAFlag = false;
    bootloaderReady = false;
    emit writingStarted();
    return true;
}

// Each step runs only if the one before it succeeded, and the first failing code is returned. A
// failure in the USB part is therefore returned although the RF micro has already been rewritten.
int BaseFirmwareWriter::writeBoth()
{
    reportProgress(0, 1, 0);
    // A bad USB file must not be found after the RF micro has been rewritten.
    int result = rfFlasher->checkFile(rfPath);
    if (result == FirmwareResult::Success)
        result = usbFlasher->checkFile(usbPath);
    if (result == FirmwareResult::Success)
        result = writeRF(rfPath);
    if (result == FirmwareResult::Success)
        result = writeUSB(usbPath);
    return result;
}

int BaseFirmwareWriter::writeUSBAlone()
{
    int result = usbFlasher->checkFile(usbPath);
    if (result == FirmwareResult::Success)
        result = writeUSB(usbPath);
    return result;
}

// Blocks until the write is through. Interface events are processed in between, which is where a
// second call meets Busy.
int BaseFirmwareWriter::updateBothFirmwares(const QString &rf, const QString &usb)
{
    if (!begin(rf, usb))
        return FirmwareResult::Busy;
    return finish(writeBoth());
}

int BaseFirmwareWriter::updateUSBMicroFirmware(const QString &usb)
{
    if (!begin(QString(), usb))
        return FirmwareResult::Busy;
    return finish(writeUSBAlone());
}

bool BaseFirmwareWriter::startBothFirmwares(const QString &rf, const QString &usb)
{
    if (!begin(rf, usb))
        return false;
    runOnThread(&BaseFirmwareWriter::writeBoth);
    return true;
}

bool BaseFirmwareWriter::startUSBMicroFirmware(const QString &usb)
{
    if (!begin(QString(), usb))
        return false;
    runOnThread(&BaseFirmwareWriter::writeUSBAlone);
    return true;
}

void BaseFirmwareWriter::runOnThread(int (BaseFirmwareWriter::*body)())
{
    // The thread only talks to the base (through the controller, whose base
    // calls are safe from any thread while the reader loop is paused) and to
    // the two flashers, which nothing else touches while writing.
    writingThread = QThread::create([this, body] {
        const int result = (this->*body)();
        // Queued so that finish runs on the thread this object lives in. That thread needs a
        // running event loop; without one writing would stay true and no result would be emitted.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                waitForThread();
                finish(result);
            },
            Qt::QueuedConnection);
    });
    writingThread->setObjectName(QStringLiteral("firmware writer"));
    writingThread->start();
}

void BaseFirmwareWriter::waitForThread()
{
    if (!writingThread)
        return;
    writingThread->wait();
    delete writingThread;
    writingThread = nullptr;
}

int BaseFirmwareWriter::finish(int result)
{
    if (result == FirmwareResult::Success)
        qInfo().noquote() << QStringLiteral("BaseFirmwareWriter: base firmware written");
    else
        qWarning().noquote() << QStringLiteral("BaseFirmwareWriter: base firmware not written, code %1")
                                    .arg(result);
    // Cleared before the signal, so that a receiver can start another write from its slot.
    writing = false;
    emit writingFinished(result);
    return result;
}

int BaseFirmwareWriter::openInput(UpdateBaseFirmware *flasher, const QString &path)
{
    flasher->closeFile(path);
    int result = flasher->validateFileName(path);
    if (result == FirmwareResult::Success)
        result = flasher->canOpenFile(path);
    if (result == FirmwareResult::Success)
        result = flasher->openFile(path);
    return result;
}

// There is no early return between stopping and starting the loop, so the reader runs again after
// a failure too. The status query comes last so that the restarted loop can pick up its answer,
// which carries the version BaseFirmwareUpdate waits for.
int BaseFirmwareWriter::writeRF(const QString &path)
{
    controller->stopDeviceReaderLoop();
    pause(kReaderPauseMs);
    int result = openInput(rfFlasher, path);
    if (result == FirmwareResult::Success) {
        queryStatusAndTest(rfFlasher);
        processEvents();
        result = updateBaseRFMicroFirmware();
    }
    controller->startDeviceReaderLoop();
    controller->sendQueryBaseStatusRequest();
    return result;
}

// Stops the loop again, since writeRF has restarted it, and waits anew: a pair spends 2 * 2000 =
// 4000 ms in these pauses.
int BaseFirmwareWriter::writeUSB(const QString &path)
{
    controller->stopDeviceReaderLoop();
    pause(kReaderPauseMs);
    int result = openInput(usbFlasher, path);
    if (result == FirmwareResult::Success) {
        queryStatusAndTest(usbFlasher);
        result = updateBaseUSBMicroFirmware();
    }
    controller->startDeviceReaderLoop();
    controller->sendQueryBaseStatusRequest();
    return result;
}

// Sorts the status answer into the two flags: 0xAA in byte 2 sets statusAAFlag, otherwise 0xB1 in
// byte 4 sets bootloaderReady. A buffer left all zero clears statusAAFlag and leaves
// bootloaderReady as it was.
void BaseFirmwareWriter::queryStatusAndTest(UpdateBaseFirmware *flasher)
{
    flasher->queryBaseStatus();
    unsigned char report[kReportLength];
    waitForReport(report, isStatusReport);
    if (report[2] == 0xAA) {
        statusAAFlag = true;
    } else {
        statusAAFlag = false;
        if (report[4] == 0xB1)
            bootloaderReady = true;
    }
}

// With statusAAFlag set, the base is first queried through the original interface and then told to
// enter the bootloader; 0xB1 after the query or 0xAA after the command is enough to go on. Without
// the flag, a base already known to be ready is written at once, and another one gets only the
// enter command. The failure code tells which way was taken.
int BaseFirmwareWriter::updateBaseRFMicroFirmware()
{
    if (debugView()) {
        emit debugStep(QString());
        emit debugProgressMaximum(RFProgressMaximum);
        emit debugProgress(0);
        processEvents();
    }
    unsigned char report[kReportLength];
    const auto enterAndWait = [&]() {
        rfFlasher->enterBootloaderMode();
        showDebugStep(translated(EnteringBootloader));
        pause(kBootloaderPauseMs);
        return waitForReport(report, [](const unsigned char *r) { return r[2] == 0xAA; });
    };

    if (statusAAFlag) {
        rfFlasher->queryBaseBootloaderModeWithOriginalInterface();
        if (waitForReport(report, [](const unsigned char *r) { return r[2] == 0xB1; }))
            bootloaderReady = true;
        if (enterAndWait()) {
            bootloaderReady = true;
            return burnBaseRFMicroFirmwareIntoFlash();
        }
        if (bootloaderReady)
            return burnBaseRFMicroFirmwareIntoFlash();
        return FirmwareResult::BootloaderNotConfirmedAfterQuery;
    }
    if (bootloaderReady)
        return burnBaseRFMicroFirmwareIntoFlash();
    if (enterAndWait()) {
        bootloaderReady = true;
        return burnBaseRFMicroFirmwareIntoFlash();
    }
    return FirmwareResult::BootloaderNotConfirmedAfterEnter;
}

// Calls the flasher until it returns something other than Success. That happens at the end of the
// file as well as on an error, so ifInputFileComplete decides which it was. A missing
// acknowledgement ends the write at once.
int BaseFirmwareWriter::burnBaseRFMicroFirmwareIntoFlash()
{
    unsigned char report[kReportLength];
    int result = FirmwareResult::Success;
    // A checksum record leaves the figure as it was.
    int progress = 0;
    do {
        showDebugStep(translated(UpdatingMainFirmware));
        result = rfFlasher->burnFirmwareIntoFlash(rfPath, progress);
        if (debugView()) {
            emit debugProgress(progress);
            processEvents();
        } else {
            reportProgress(progress, RFProgressMaximum, 0);
        }
        // Every command that left must be taken by the base before the next.
        if (result == FirmwareResult::Success && !waitForReport(report, isRecordAcknowledgement))
            return FirmwareResult::NotAcknowledged;
    } while (result == FirmwareResult::Success);
    return rfFlasher->ifInputFileComplete() ? int(FirmwareResult::Success) : result;
}

int BaseFirmwareWriter::updateBaseUSBMicroFirmware()
{
    if (debugView()) {
        emit debugStep(translated(UpdatingUSBFirmware));
        emit debugProgress(0);
    }
    int lines = 0;
    // Yields the line count that serves as the total for the progress, and finds bad content
    // before the start command is sent.
    const int result = usbFlasher->validateFirmwareContent(lines);
    usbLineCount = lines;
    if (debugView()) {
        emit debugProgressMaximum(lines);
        processEvents();
    }
    if (result != FirmwareResult::Success)
        return result;

    pause(kUsbHandshakePauseMs);
    unsigned char report[kReportLength];
    // Each attempt pauses 100 ms after the command and another 100 ms before each of its
    // ReportReads reads, so the base has time to answer before the command is repeated.
    for (int attempt = 0; attempt < UsbStartAttempts; ++attempt) {
        usbFlasher->startFirmwareUpdate();
        pause(kUsbStartPauseMs);
        for (int read = 0; read < ReportReads; ++read) {
            pause(kUsbStartPauseMs);
            readReport(report);
            if (isUsbStartAcknowledgement(report))
                return burnBaseUSBMicroFirmwareIntoFlash();
        }
    }
    return FirmwareResult::UsbStartNotAcknowledged;
}

// Unlike the RF loop, this one reads no acknowledgement itself between calls; the end of the file
// is told from an error in the same way.
int BaseFirmwareWriter::burnBaseUSBMicroFirmwareIntoFlash()
{
    int result = FirmwareResult::Success;
    int progress = 0;
    do {
        showDebugStep(translated(UpdatingUSBFirmware));
        result = usbFlasher->burnFirmwareIntoFlash(usbPath, progress);
        if (debugView()) {
            emit debugProgress(progress);
            processEvents();
        } else {
            reportProgress(progress, usbLineCount, 50);
        }
    } while (result == FirmwareResult::Success);
    if (!usbFlasher->ifInputFileComplete())
        return result;
    if (debugView())
        emit debugProgress(usbLineCount);
    return FirmwareResult::Success;
}

// Zeroed before each read, so that bytes of an earlier report cannot pass a test when the read
// fills in less or nothing.
void BaseFirmwareWriter::readReport(unsigned char *report)
{
    std::memset(report, 0, kReportLength);
    controller->readDeviceOnce(report, kReportLength);
}

// Reads up to ReportReads times and drops reports that do not match. The last one read stays in
// the buffer, which queryStatusAndTest evaluates without asking whether the wait succeeded.
bool BaseFirmwareWriter::waitForReport(unsigned char *report,
                                       const std::function<bool(const unsigned char *)> &test)
{
    std::memset(report, 0, kReportLength);
    for (int read = 0; read < ReportReads; ++read) {
        readReport(report);
        if (test(report))
            return true;
    }
    return false;
}

// Looked up at each call, so the file can switch the view even during a write. While it exists,
// reportProgress is silent and the debug signals take its place.
bool BaseFirmwareWriter::debugView() const
{
    return QFileInfo::exists(WorkingFolder::resolve(debugUiFileName));
}

void BaseFirmwareWriter::showDebugStep(const QString &text)
{
    if (debugView())
        emit debugStep(text);
}

void BaseFirmwareWriter::pause(unsigned long milliseconds)
{
    sleeper->sleep(milliseconds, 'm');
}

// Maps one micro's work onto half of the scale: 30 of 120 with offset 50 gives 50 + 50 * 30 / 120
// = 62 in whole numbers. done is held between 0 and total, so 200 of 120 gives 100. A total of 0
// would divide by zero and is left unreported.
void BaseFirmwareWriter::reportProgress(int done, int total, int offset)
{
    if (total <= 0 || debugView())
        return;
    emit progress(offset + 50 * std::min(std::max(done, 0), total) / total);
}

void BaseFirmwareWriter::processEvents()
{
    // The writing thread has no events of the interface to process.
    if (QThread::currentThread() != thread())
        return;
    if (processEventsHook)
        processEventsHook();
    else
        QCoreApplication::processEvents();
}
