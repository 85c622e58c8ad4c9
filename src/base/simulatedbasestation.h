#pragma once

#include "base/ihid.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A HID base station in software, behind the transport interface: it takes
// the output reports the application writes, keeps the base's state and
// answers with the input reports a base sends; its remotes are pressed by
// calls. Used by tests and to run the application without hardware.
//
// Replies: a command of the table is acknowledged with 01 <value> AA (the
// display lines 0x13/0x14 get no reply), except
//   0x15       01 15 00 00 <major> <minor> <first - 0x20> <second>
//              (01 15 B1 to the boot-loader query while in boot-loader mode),
//   0x17 04    01 17 AA, then the base information 02 18 04 ... with the
//              firmware version in bytes 26 and 27,
//   0x17 0C    01 17 AA, then 02 18 0E (the data record acknowledgement),
//   0x20       01 20 <1 when set> <three ID bytes>,
//   0x22       01 22 <fixed frequency code>,
//   0x2A       01 2A AA, then after the listening time 02 2B <8 bytes> when
//              the pair is in use, else 02 2C,
//   0x10       01 10 00 when its check byte is wrong (nothing changes).
// Firmware writing: 0x17 5A puts the RF micro into its boot loader; there
// the data block 0x17 0C, the checksum 0x17 0B and the end 0x17 A5 are each
// answered 01 17 AA and then 02 18 0E (the record acknowledgement), and the
// end leaves the boot loader with the image written. 0x40 starts the USB
// micro's update with its block count; each block 0x41 is answered 01 41 AA;
// the end 0x42 is answered 01 42 AA when the block count and the data sum
// match what arrived, else 01 42 00. Once an RF image and then a USB image
// have been written, the base reports the version set with
// setFirmwareVersionAfterUpdate, or else the version the RF image holds at
// SimulatedFirmware::VersionAddress.
// Votes: student remotes are reported while a poll runs (after 0x11, until
// 0x12), the instructor remote (its ID set by 0x1E) whenever the base is
// open; each press is one vote report 02 30 <report number> <length>
// <record>, report and vote numbers counting up modulo 256.
//
// Thread-safe: the writer, reader and connect threads and the test or user
// interface may call it at once.
class SimulatedBaseStation : public IHID
{
public:
    explicit SimulatedBaseStation(DeviceIDHID *deviceId = nullptr);

    // Transport.
    bool isDeviceConnected(bool &connected) override;
    bool init() override;
    bool close() override;
    bool deviceIsReady() override;
    bool setNonBlocking() override;
    bool getInputReport(unsigned char *buffer) override;
    bool getInputReportTimeOut(unsigned char *buffer, int length, TallyvoxEventData *eventData,
                               bool *eventFlag, int timeoutMs) override;
    bool sendOutputReport(unsigned char *report) override;
    bool setReportBufferPageSize(unsigned long depth) override;
    bool getReportBufferPageSize(unsigned long **depth) override;
    unsigned long maxReportBufferPageSize() const override { return kMaxInputQueueDepth; }

    // The base's state.
    bool isPlugged() const;
    bool isOpen() const;
    bool isVoting() const;
    bool isInLoginMode() const;
    unsigned char voteModeCode() const;         // 0x66 MC, 0x67 numeric, 0x68 text; 0 before any
    std::string frequencies() const;            // two letters, "AA" at first
    unsigned char fixedFrequencyCode() const;   // 0 = none
    std::string instructorRemoteId() const;     // 8 hex digits with check byte; empty when none
    std::string displayLine(int line) const;    // 16 characters, 1 upper, 2 lower
    std::string welcomeText() const;
    unsigned char capabilities(int index) const;
    unsigned int firmwareVersion() const;       // major * 256 + minor
    void setFirmwareVersion(unsigned char major, unsigned char minor);
    void setBootloaderMode(bool on);
    // The version the base reports once new firmware has been written into
    // both micros; without it the version stays.
    void setFirmwareVersionAfterUpdate(unsigned char major, unsigned char minor);
    // A base of the original interface: the status query is answered 01 15 AA.
    void setStatusAnswersAck(bool on);
    bool isInBootloaderMode() const;
    // Bytes of the RF image by address, and its checksum record's two bytes,
    // as taken in the boot loader since it was last entered.
    std::map<int, unsigned char> rfFirmwareImage() const;
    std::vector<unsigned char> rfFirmwareChecksum() const;
    // The USB micro's blocks (32 bytes each) since its update last started.
    std::vector<unsigned char> usbFirmwareImage() const;
    // Firmware records (RF data, checksum and end, USB blocks and end) taken
    // and acknowledged so far.
    int firmwareRecordsTaken() const;
    // Updates of both micros completed so far.
    int firmwareUpdatesCompleted() const;
    // Frequency pairs ("AB") that a listening check finds in use.
    void setFrequencyPairInUse(const std::string &pair, bool inUse);
    // Scale of the listening time: 1 real seconds (default), 0 answers at once.
    void setListeningTimeScale(double scale);

    // Every output report the base has taken, 64 bytes each, oldest first.
    std::vector<std::vector<unsigned char>> writtenReports() const;
    void clearWrittenReports();
    // Input reports waiting to be read.
    std::size_t pendingInputReports() const;

    // Plugging. Unplugging fails reads in progress and later ones; plugging
    // back in restarts the base (no poll, blank display), keeping its
    // configuration.
    void unplug();
    void plug();

    // Remotes. remoteId: 8 hex digits whose last byte is the XOR of the first
    // three. False (nothing reported) for bad input, a closed base, or a
    // student remote while no poll runs.
    bool pressMultipleChoice(const std::string &remoteId, char answer); // 'A' to 'F'
    // number: up to 8 of " 0123456789E-^" with at most one '.' after the
    // first character, e.g. "12.5", "-3".
    bool pressNumeric(const std::string &remoteId, const std::string &number);
    // text: up to 16 codes of A-Z 0-9 + - = _ ^ and blank; ".X" is one code.
    // 8 codes or fewer go as an 8-code record, more as a 16-code record.
    bool pressAlphanumeric(const std::string &remoteId, const std::string &text);
    enum class InstructorKey { A, B, C, D, E, F, Left, Right, Up, Down, Previous, Next };
    // From the instructor remote set on the base; false when none is set.
    bool pressInstructorKey(InstructorKey key);
    // Packs the presses between begin and end into as few vote reports as fit
    // (60 record bytes each), as a busy base does.
    void beginBatch();
    void endBatch();

    // Faults.
    void dropNextVoteReport();
    void duplicateNextVoteReport();
    void skipNextReportNumber();
    void skipNextVoteNumber();
    // The next vote report carries this length byte instead of its own.
    void corruptNextLengthByte(unsigned char length = 0xFF);
    // Queues a report of a class and kind the application does not know.
    void injectUnknownReport();
    // Queues any input report (cut or zero-filled to 64 bytes).
    void injectReport(const std::vector<unsigned char> &bytes);
    // The next count writes fail and reach nothing.
    void failNextWrites(int count);
    // The firmware record that many records from now (0 the next one) is
    // lost: not taken and not acknowledged.
    void dropFirmwareAcknowledgement(int recordsFromNow = 0);
    // After that many more firmware records (0: from now on) the base answers
    // no command at all until it is unplugged.
    void stallAfterFirmwareRecords(int records);

    static constexpr unsigned long kMaxInputQueueDepth = 8192;
    static constexpr int kReportLength = 64;

private:
    using Report = std::array<unsigned char, kReportLength>;
    using Clock = std::chrono::steady_clock;

    void queueInput(const Report &report);
    void queueReply(std::initializer_list<unsigned char> bytes);
    void handleCommand(const unsigned char *report);
    // Boot loader and USB update commands; false when the command is not one
    // of them in the current state (the plain answers apply then).
    bool handleFirmwareCommand(unsigned char value, const unsigned char *payload);
    // Counts a firmware record; false when it is to be lost.
    bool takeFirmwareRecord();
    void firmwareRecordTaken();
    void restart();
    bool pressRecord(const unsigned char *id, std::vector<unsigned char> record);
    void flushVoteReport(std::vector<unsigned char> records);
    void releaseDueReports();
    static bool parseRemoteId(const std::string &text, unsigned char id[3]);
    static bool encodeNumeric(const std::string &number, unsigned char digits[4], unsigned char &point);
    static bool encodeAlphanumeric(const std::string &text, std::vector<unsigned char> &codes);

    mutable std::mutex m_mutex;
    std::condition_variable m_inputCondition;
    std::deque<Report> m_input;
    std::multimap<Clock::time_point, Report> m_delayed;
    std::vector<std::vector<unsigned char>> m_written;
    unsigned long m_inputDepth = kMaxInputQueueDepth;

    bool m_plugged = true;
    bool m_open = false;
    bool m_voting = false;
    bool m_login = false;
    bool m_bootloader = false;
    unsigned char m_voteMode = 0;
    char m_frequency1 = 'A';
    char m_frequency2 = 'A';
    unsigned char m_fixedFrequency = 0;
    bool m_instructorSet = false;
    std::array<unsigned char, 3> m_instructorId{};
    std::string m_display[2];
    std::string m_welcome;
    std::array<unsigned char, 2> m_capabilities{};
    unsigned char m_firmwareMajor = 4;
    unsigned char m_firmwareMinor = 2;
    std::map<std::string, bool> m_pairsInUse;
    double m_listeningScale = 1.0;

    unsigned char m_reportNumber = 0;
    unsigned char m_voteNumber = 0;
    bool m_batching = false;
    std::vector<unsigned char> m_batch;

    int m_dropReports = 0;
    int m_duplicateReports = 0;
    bool m_skipReportNumber = false;
    bool m_skipVoteNumber = false;
    bool m_corruptLength = false;
    unsigned char m_corruptLengthValue = 0xFF;
    int m_failWrites = 0;

    // Firmware writing.
    bool m_statusAck = false;
    bool m_versionAfterUpdateSet = false;
    unsigned char m_versionAfterUpdate[2] = {0, 0};
    std::map<int, unsigned char> m_rfImage;
    std::vector<unsigned char> m_rfChecksum;
    int m_rfRecords = 0;
    bool m_rfImageWritten = false;
    bool m_usbUpdating = false;
    int m_usbExpectedBlocks = 0;
    std::vector<unsigned char> m_usbImage;
    int m_firmwareRecords = 0;
    int m_firmwareUpdates = 0;
    int m_dropFirmwareAt = -1;
    int m_stallAfter = -1;
    bool m_stalled = false;
};
