#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class Controller;
class QThread;
class ISleeper;
class UpdateBaseRFMicroFirmware;
class UpdateBaseUSBMicroFirmware;

// Writes a pair of firmware files into the USB base: the RF micro first, then
// the USB micro. Both files are checked completely before the base is asked
// anything; the controller's reader loop is stopped while the base's reports
// are read here directly, and started again (with a status query) on every
// path. Every record must be acknowledged by the base.
//
// A write takes seconds (fixed pauses for the base, and up to 20 reads of
// 50 ms per answer awaited), so the start window runs it on a thread of its
// own (startBothFirmwares): the window keeps repainting and answering while
// the base is written. The update* functions run it on the calling thread;
// there pending events are processed after the RF status query and, with
// the debug view, at each step. The writer's signals are emitted on the
// writing thread and reach the interface queued. Results are FirmwareResult
// codes (0 success; 17, 18 and 19 the bootloader and USB handshakes, 20 an
// unacknowledged record).
class BaseFirmwareWriter : public QObject
{
    Q_OBJECT
public:
    static const QString debugUiFileName;        // "debugUi.txt" in the working folder
    static const char *const EnteringBootloader; // debug view texts
    static const char *const UpdatingMainFirmware;
    static const char *const UpdatingUSBFirmware;

    static constexpr int ReportReads = 20;
    static constexpr int UsbStartAttempts = 9;
    static constexpr int RFProgressMaximum = 0x3800;

    // None is owned; sleeper null means real pauses.
    BaseFirmwareWriter(Controller *controller, UpdateBaseRFMicroFirmware *rfFlasher,
                       UpdateBaseUSBMicroFirmware *usbFlasher, ISleeper *sleeper = nullptr,
                       QObject *parent = nullptr);
    ~BaseFirmwareWriter() override;

    // Both micros from these files (absolute paths or relative to the working
    // folder), on the calling thread.
    int updateBothFirmwares(const QString &rfPath, const QString &usbPath);
    // The USB micro alone, on the calling thread.
    int updateUSBMicroFirmware(const QString &usbPath);
    // The same on a thread of the writer's own; interface thread only. False
    // (and nothing started) while a write runs. writingStarted is emitted
    // before they return, writingFinished on the interface thread once the
    // base has been written and the reader loop runs again.
    bool startBothFirmwares(const QString &rfPath, const QString &usbPath);
    bool startUSBMicroFirmware(const QString &usbPath);

    bool isWriting() const { return writing; }
    // What the base's last status report said; both are cleared before each
    // write, so an earlier report or an earlier write decides nothing.
    bool getStatusAAFlag() const { return statusAAFlag; }
    bool isBootloaderReady() const { return bootloaderReady; }
    // The record count of the USB file: the progress maximum.
    int getUsbLineCount() const { return usbLineCount; }
    // Waits for a write running on the writer's thread (tests, shutdown).
    void waitForThread();

    // Replaces QCoreApplication::processEvents (tests).
    void setProcessEvents(std::function<void()> processEvents);
    // Replaces the real pauses (tests); null restores them. Not owned.
    void setSleeper(ISleeper *sleeper);

signals:
    // Before the first command goes to the base; the interface shows its
    // warning and blocks input until writingFinished.
    void writingStarted();
    void writingFinished(int result);
    // How far the write is, 0 to 100: the RF micro takes the first half, the
    // USB micro the second (not with the debug view, which shows its own).
    void progress(int percent);
    // The debug view (only while debugUi.txt exists).
    void debugStep(const QString &text);
    void debugProgressMaximum(int maximum);
    void debugProgress(int value);

private:
    bool begin(const QString &rfPath, const QString &usbPath);
    int writeBoth();
    int writeUSBAlone();
    void runOnThread(int (BaseFirmwareWriter::*body)());
    int writeRF(const QString &rfPath);
    int writeUSB(const QString &usbPath);
    int updateBaseRFMicroFirmware();
    int burnBaseRFMicroFirmwareIntoFlash();
    int updateBaseUSBMicroFirmware();
    int burnBaseUSBMicroFirmwareIntoFlash();
    int openInput(class UpdateBaseFirmware *flasher, const QString &path);

    void readReport(unsigned char *report);
    // Reads until test holds for a report, at most ReportReads times; the
    // last report read stays in report.
    bool waitForReport(unsigned char *report, const std::function<bool(const unsigned char *)> &test);
    void queryStatusAndTest(class UpdateBaseFirmware *flasher);
    int finish(int result);

    bool debugView() const;
    void showDebugStep(const QString &text);
    void pause(unsigned long milliseconds);
    void processEvents();
    void reportProgress(int done, int total, int offset);

    Controller *controller;
    UpdateBaseRFMicroFirmware *rfFlasher;
    UpdateBaseUSBMicroFirmware *usbFlasher;
    std::unique_ptr<ISleeper> ownSleeper;
    ISleeper *sleeper;
    std::function<void()> processEventsHook;

    QString rfPath;
    QString usbPath;
    // Set and cleared on the interface thread; the rest is written by the
    // writing thread and read once writingFinished has arrived.
    bool writing = false;
    QThread *writingThread = nullptr;
    std::atomic<bool> statusAAFlag{false};
    std::atomic<bool> bootloaderReady{false};
    std::atomic<int> usbLineCount{0};
};
