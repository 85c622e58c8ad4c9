#pragma once

#include "base/itallyvoxapi.h"

#include <atomic>
#include <memory>
#include <thread>

class BaseDataEvents;
class BaseManagement;
class ConnectBase;
class DeviceIDHID;
class DeviceReader;
class EventLoop;
class IBaseManagement;
class IBaseManagementEvents;
class IHID;
class InputReportsParser;
class IRawData;
class ISettingsAPI;
class ProtocolTallyvox;
class SleeperBoost;
class SpecificationCollectionTallyvox1479F03Rev7;
class TallyvoxSettings;
class WriterBaseLoop;

// The USB base-station driver: builds the base's object graph once and runs
// its five threads:
//   event loop - serves the parser's timer;
//   connect    - finds and opens the base, waits while it is present;
//   reader     - reads input reports into the raw-report queue, nothing else;
//   parser     - turns queued reports into votes and base events;
//   writer     - sends queued output reports, one every 40 ms.
// Nothing is read or sent before run(). stop() ends and joins all five.
// Every operation runs on the Qt main thread, except those a firmware write
// uses (reader pause and resume, readDeviceOnce, the firmware commands and the
// status query), which may run on the firmware writer's thread: they only
// queue output reports or read the device while the reader is paused.
class TallyvoxAPI : public ITallyvoxAPI
{
public:
    // The USB base through hidapi. Nothing of the arguments is owned;
    // settings may be null.
    TallyvoxAPI(IBaseManagementEvents *events, ISettingsAPI *settingsFacade, TallyvoxSettings *settings);
    // Any transport in place of hidapi (the simulated base station); not owned,
    // must outlive this object.
    TallyvoxAPI(IBaseManagementEvents *events, ISettingsAPI *settingsFacade, TallyvoxSettings *settings,
                IHID *transport);
    // Stops the threads, then destroys the graph.
    ~TallyvoxAPI() override;
    TallyvoxAPI(const TallyvoxAPI &) = delete;
    TallyvoxAPI &operator=(const TallyvoxAPI &) = delete;

    void reInit() override;
    // Starts the threads in the order event loop, connect, reader, parser,
    // writer. A second call does nothing. Raises std::system_error when a
    // thread cannot be created.
    void run() override;
    // Asks the five loops to end, closes the transport (so a read in progress
    // returns), and joins them in the order of run(). Output reports still
    // queued are not sent. Returns at once when run() was never called.
    // Waits for an open in progress (at most its ready time-out).
    void stop() override;
    // Null poll: nothing, true. The base id is not used.
    bool startVotes(IVoteSessionMutators *poll, const int &baseId) override;
    bool stopVotes() override;
    // Null poll: nothing, true. Nothing is sent to the base.
    bool startCaptureBaseCode(IVoteSessionMutators *poll, const int &baseId) override;
    bool stopCaptureBaseCode() override;
    void printToScreenDevice(const std::string &text, const int &line) override;
    bool setInstructorRemoteId(std::string remoteId) override;
    bool setWelcomeMessage(std::string text) override;
    // Codes 'A' to 'D', else false and nothing remembered or sent.
    bool changeFrequencies(unsigned char code1, unsigned char code2, std::string instructorId) override;
    bool setFixedFrequencies(unsigned char code1, unsigned char code2) override;
    bool setEnableFixedFrequencies(bool enable) override;
    bool soundFrequencies(unsigned int count, unsigned char code1, unsigned char code2) override;
    bool setRFMicroFirmwareCRC(unsigned char byte1, unsigned char byte2, bool flag) override;
    bool setRFMicroFirmwareDataRecord(unsigned char byte1, unsigned char byte2, unsigned char *data,
                                      int length, bool flag) override;
    bool startRFMicroFirmwareDownload(bool flag) override;
    bool endRFMicroFirmwareDownload(bool flag) override;
    bool startUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                     bool flag) override;
    bool setUSBMicroFirmwareUpdate(unsigned char *data, int length, bool flag) override;
    bool endUSBMicroFirmwareUpdate(unsigned char byte1, unsigned char byte2, unsigned char byte3,
                                   bool flag) override;
    bool sendQueryBaseFirmwareVersionRequest() override;
    bool sendQueryBaseFixedFrequencyRequest() override;
    bool sendQueryBaseStatusRequest() override;
    bool sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() override;
    void startLogin(std::string instructorId) override;
    void stopRFActivity() override;
    // The protocol's answer, else the version of the base's last information
    // report (0 before one).
    unsigned int getBaseFirmwareVersion() override;
    void stopDeviceReaderLoop() override;
    void startDeviceReaderLoop() override;
    void readDeviceOnce(unsigned char *buffer, int length) override;

    // For tests and diagnostics.
    IBaseManagement *baseManagement() const;
    bool isRunning() const { return m_started.load(); }

private:
    void build(IHID *transport);
    void launchEventLoop();
    void launchConnect();
    void launchDeviceReader();
    void launchInputReportParser();
    void launchWriterLoop();
    static void joinIfStarted(std::thread &thread);

    IBaseManagementEvents *m_events;
    ISettingsAPI *m_settingsFacade;
    TallyvoxSettings *m_settings;

    std::unique_ptr<BaseManagement> m_management;
    std::unique_ptr<SleeperBoost> m_sleeper;
    std::unique_ptr<DeviceIDHID> m_deviceId;
    std::unique_ptr<IHID> m_ownedTransport;
    IHID *m_transport = nullptr;
    std::unique_ptr<WriterBaseLoop> m_writer;
    std::unique_ptr<SpecificationCollectionTallyvox1479F03Rev7> m_commands;
    std::unique_ptr<ProtocolTallyvox> m_protocol;
    std::unique_ptr<SleeperBoost> m_connectorSleeper;
    std::unique_ptr<IRawData> m_queue;
    std::unique_ptr<EventLoop> m_eventLoop;
    std::unique_ptr<BaseDataEvents> m_dataEvents;
    std::unique_ptr<DeviceReader> m_reader;
    std::unique_ptr<InputReportsParser> m_parser;
    std::unique_ptr<ConnectBase> m_connector;

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_eventLoopThread;
    std::thread m_connectThread;
    std::thread m_readerThread;
    std::thread m_parserThread;
    std::thread m_writerThread;
};

// The API over the hidapi transport, with no settings store.
ITallyvoxAPI *getConcreteITallyvoxAPI(IBaseManagementEvents *events, ISettingsAPI *settingsFacade);
