/*
 * Forwards firmware commands and base queries to a protocol object that queues reports, which a
 * writer thread passes on to the simulated station. Any step that looks at replies first waits for
 * the command queue to empty, because the writing happens on that other thread. The readerRunning
 * flag picks the path of a status reply: while it is set the reply becomes controller signals at
 * once, otherwise it stays in the station until readDeviceOnce fetches it. Stopping and starting
 * the reader loop switches that flag, and the read counters show whether a read came at the wrong
 * time.
 */
#pragma once

// A USB base for the firmware tests: the controller's firmware commands and
// queries go through the real protocol and writer to a simulated base
// station, and readDeviceOnce reads the station's replies. No reader thread:
// while the reader loop counts as running, the replies to a status query are
// decoded here (version and status reach the controller as the reader's
// would), and a read of the test's own counts as a fault.

#include "base/protocoltallyvox.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/specificationcollectiontallyvox1479f03rev7.h"
#include "base/writerbaseloop.h"
#include "support/fakesleeper.h"
#include "support/fakeusbbase.h"

#include <QtTest>

#include <atomic>
#include <cstring>
#include <thread>

class StationFirmwareBase : public FakeUsbBase
{
public:
    StationFirmwareBase()
    {
        // The writer must run before openBase and drain: drain waits for the queue to empty, and
        // only this thread empties it.
        writerThread = std::thread([this] { writer.run(); });
        station.setListeningTimeScale(0);
        opened = protocol.openBase();
        drain();
        // Reports written while opening are dropped together with their replies, so commands() and
        // firmwareCommandCount() see only what a test causes.
        station.clearWrittenReports();
    }
    ~StationFirmwareBase() override
    {
        // The stop request has to come before join, which waits for run() to return; destroying a
        // thread still joinable would end the program.
        writer.requestStop();
        writerThread.join();
    }

    bool stopDeviceReaderLoop() override
    {
        FakeUsbBase::stopDeviceReaderLoop();
        // From here on replies stay pending in the station, where readDeviceOnce can fetch them.
        readerRunning = false;
        return true;
    }
    bool startDeviceReaderLoop() override
    {
        FakeUsbBase::startDeviceReaderLoop();
        readerRunning = true;
        return true;
    }
    void readDeviceOnce(unsigned char *buffer, int length) override
    {
        ++reads;
        // The read still goes through; only the counter records it, for a test to compare with 0.
        if (readerRunning)
            ++readsWhileReaderRuns;
        // Without this wait the read could come before the queued command has reached the station
        // and produced its reply.
        waitForWriter();
        std::memset(buffer, 0, static_cast<size_t>(length));
        unsigned char report[64] = {};
        station.getInputReportTimeOut(report, 64, nullptr, nullptr, 0);
        // At most 64 bytes are copied. A longer buffer keeps zeros after them, and a shorter one
        // gets just its own length.
        std::memcpy(buffer, report, static_cast<size_t>(std::min(length, 64)));
    }

    bool setRFMicroFirmwareCRC(unsigned char a, unsigned char b, bool flag) override
    {
        return protocol.setRFMicroFirmwareCRC(a, b, flag);
    }
    bool setRFMicroFirmwareDataRecord(unsigned char a, unsigned char b, unsigned char *data, int length,
                                      bool flag) override
    {
        return protocol.setRFMicroFirmwareDataRecord(a, b, data, length, flag);
    }
    bool startRFMicroFirmwareDownload(bool flag) override
    {
        return protocol.startRFMicroFirmwareDownload(flag);
    }
    bool endRFMicroFirmwareDownload(bool flag) override { return protocol.endRFMicroFirmwareDownload(flag); }
    bool startUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool flag) override
    {
        return protocol.startUSBMicroFirmwareUpdate(a, b, c, flag);
    }
    bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool flag) override
    {
        return protocol.setUSBMicroFirmwareDataBlock(data, length, flag);
    }
    bool endUSBMicroFirmwareUpdate(unsigned char a, unsigned char b, unsigned char c, bool flag) override
    {
        return protocol.endUSBMicroFirmwareUpdate(a, b, c, flag);
    }
    void sendQueryBaseFirmwareVersionRequest() override
    {
        // The call goes to FakeUsbBase as well as to the protocol, as the tests check callCount
        // for these queries.
        FakeUsbBase::sendQueryBaseFirmwareVersionRequest();
        protocol.sendQueryBaseFirmwareVersionRequest();
        if (readerRunning)
            deliverReplies();
    }
    void sendQueryBaseFixedFrequencyRequest() override
    {
        FakeUsbBase::sendQueryBaseFixedFrequencyRequest();
        protocol.sendQueryBaseFixedFrequencyRequest();
        if (readerRunning)
            deliverReplies();
    }
    void sendQueryBaseStatusRequest() override
    {
        FakeUsbBase::sendQueryBaseStatusRequest();
        protocol.sendQueryBaseStatusRequest();
        if (readerRunning)
            deliverReplies();
    }
    void sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override
    {
        FakeUsbBase::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
        // No delivery follows here even while the reader counts as running, so the reply waits for
        // an explicit read.
        protocol.sendQueryBaseBootloaderModeWithOriginalInterfaceRequest();
    }

    // The value byte of every command written since the last clear.
    QList<int> commands() const
    {
        QList<int> values;
        for (const std::vector<unsigned char> &report : station.writtenReports())
            values << report[2];
        return values;
    }
    // Commands that write firmware or ask for the boot loader.
    int firmwareCommandCount() const
    {
        int count = 0;
        for (const std::vector<unsigned char> &report : station.writtenReports()) {
            const unsigned char value = report[2];
            // The values 0x15 and 0x17 count only with certain third bytes: 0x17 with 0x5A adds
            // one, 0x17 with 0x00 adds nothing. 0x40 to 0x42 count whatever follows.
            const bool bootloaderQuery = value == 0x15 && report[3] == 0xB1;
            const bool rf = value == 0x17 && (report[3] == 0x5A || report[3] == 0x0C || report[3] == 0x0B
                                              || report[3] == 0xA5);
            count += (bootloaderQuery || rf || value == 0x40 || value == 0x41 || value == 0x42) ? 1 : 0;
        }
        return count;
    }

    void waitForWriter()
    {
        // Qt events are processed while waiting. After 10 seconds it only warns, so the test goes
        // on and fails in its own checks.
        if (!QTest::qWaitFor([this] { return writer.isCommandsQueueEmpty(); }, 10000))
            qWarning("the writer did not finish");
    }
    // What the reader thread and parser would make of the waiting replies.
    void deliverReplies()
    {
        waitForWriter();
        unsigned char report[64];
        while (station.pendingInputReports() > 0) {
            // Cleared for each report so that no byte of the previous one can show through.
            std::memset(report, 0, sizeof(report));
            station.getInputReportTimeOut(report, 64, nullptr, nullptr, 0);
            // Only replies starting 01 15 00 become signals, one for the version from bytes 4 and
            // 5 and one for the status from bytes 2 to 7. Other replies are taken out and dropped.
            if (report[0] == 0x01 && report[1] == 0x15 && report[2] == 0x00) {
                emit events()->baseFirmwareVersionReceivedSignal(report[4], report[5]);
                emit events()->baseCurrentStatusReceivedSignal(report[2], report[3], report[4], report[5],
                                                               report[6], report[7]);
            }
        }
    }
    void drain()
    {
        waitForWriter();
        unsigned char report[64];
        while (station.pendingInputReports() > 0)
            station.getInputReportTimeOut(report, 64, nullptr, nullptr, 0);
    }

    SimulatedBaseStation station;
    bool opened = false;
    std::atomic<int> reads{0};
    std::atomic<int> readsWhileReaderRuns{0};
    // Starts true, so queries deliver their replies until stopDeviceReaderLoop is called.
    std::atomic<bool> readerRunning{true};

private:
    FakeSleeper writerSleeper;
    FakeSleeper protocolSleeper;
    // Declaration order matters: writer, table and protocol take the addresses of members declared
    // above them, so they are built after those and destroyed before them.
    WriterBaseLoop writer{&station, &writerSleeper, 64};
    SpecificationCollectionTallyvox1479F03Rev7 table{&station, &writer};
    SettingsAPI settings;
    ProtocolTallyvox protocol{&protocolSleeper, &table, &settings};
    std::thread writerThread;
};
