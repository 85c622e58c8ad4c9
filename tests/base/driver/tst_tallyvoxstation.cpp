// The station layer over a HID base (a fake device): opening, configuration
// values, the state machine, error codes and texts.

#include "base/driver/tallyvoxstation.h"
#include "eventrecorder.h"
#include "fakehidbase.h"

#include <QtTest>

#include <cstring>
#include <vector>

using Bytes = std::vector<unsigned char>;

namespace {

// The last byte is the XOR of the first three: 0x12 ^ 0x34 ^ 0x56 = 0x70. The login test depends
// on that, because an id whose last byte does not match is refused.
const unsigned char kInstructor[4] = { 0x12, 0x34, 0x56, 0x70 };

TallyvoxStationDesc hidDescriptor(const char *path = "")
{
    TallyvoxStationDesc descriptor {};
    descriptor.marker = 1;
    descriptor.kind = TALLYVOX_STATION_HID;
    std::strncpy(reinterpret_cast<char *>(descriptor.path), path, TALLYVOX_STATION_PATH_MAX_CHARS);
    return descriptor;
}

TallyvoxConfigParam param(const char *key, const char *value = "", int32_t type = TALLYVOX_CONFIG_TEXT)
{
    // Zero-filling first and copying at most one byte less than each array holds keeps key and
    // value terminated. A longer text would be cut without notice.
    TallyvoxConfigParam entry {};
    std::strncpy(entry.key, key, sizeof entry.key - 1);
    std::strncpy(entry.value, value, sizeof entry.value - 1);
    entry.type = type;
    return entry;
}

std::vector<Bytes> trimmed(const std::vector<FakeHidBase::Report> &messages)
{
    // Messages compared up to their last non-zero byte; enough for these commands.
    std::vector<Bytes> result;
    // Trailing zeros are padding here, so { 0x01, 0x12, 0, 0 } compares as { 0x01, 0x12 }. The
    // price is that a command ending in meaningful zero bytes looks shorter too: clearing the
    // fixed pair shows up as just { 0x01, 0x21 }. An all-zero message still yields an empty entry,
    // so the number of messages is kept.
    for (const auto &message : messages) {
        size_t length = message.size();
        while (length > 0 && message[length - 1] == 0)
            --length;
        result.emplace_back(message.begin(), message.begin() + long(length));
    }
    return result;
}

} // namespace

class TestTallyvoxStation : public QObject
{
    Q_OBJECT

private:
    FakeHidBase *m_base = nullptr;
    EventRecorder m_events;
    TallyvoxStationHandle m_station = nullptr;

    // Kept out of the private slots so that Qt Test does not run it as a test of its own. It drops
    // the messages that opening produced, so sent() afterwards holds only what the test itself
    // caused.
    void openStation()
    {
        const TallyvoxResult result = tallyvox_station_open(EventRecorder::stationCallback, &m_events, &m_station,
                                                            hidDescriptor());
        QVERIFY(result.success);
        QVERIFY(m_station);
        m_base->clearMessages();
    }
    std::vector<Bytes> sent() { return trimmed(m_base->messages()); }

private slots:
    // Qt Test calls this before each test function and each data row, so no reply settings,
    // messages or events carry over. The fake must exist before a station is opened.
    void init()
    {
        m_base = new FakeHidBase;
        m_events.clear();
        m_station = nullptr;
    }
    void cleanup()
    {
        // The station is closed before its base is deleted. A test that closes the station itself
        // has to reset m_station to null, or the handle would be closed a second time here.
        if (m_station)
            QVERIFY(tallyvox_station_close(m_station).success);
        delete m_base;
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "TALLYVOX_ERR_NONE";
        QTest::newRow("1") << 1 << "TALLYVOX_ERR_INVALID_PARAM";
        QTest::newRow("2") << 2 << "TALLYVOX_ERR_INVALID_VALUE";
        QTest::newRow("3") << 3 << "TALLYVOX_ERR_INVALID_STATE_CHANGE";
        QTest::newRow("4") << 4 << "TALLYVOX_ERR_TIMEOUT";
        QTest::newRow("5") << 5 << "TALLYVOX_ERR_DEVICE_NOT_FOUND";
        QTest::newRow("6") << 6 << "TALLYVOX_ERR_IO";
        QTest::newRow("7") << 7 << "TALLYVOX_ERR_CMD_NAK";
        QTest::newRow("8") << 8 << "TALLYVOX_ERR_STATE_CONFLICT";
        QTest::newRow("9") << 9 << "TALLYVOX_ERR_DATA_CONFLICT";
        QTest::newRow("10") << 10 << "TALLYVOX_ERR_DATA_ALLOC";
        QTest::newRow("11") << 11 << "TALLYVOX_ERR_UNKNOWN";
        // A negative code gets the same text as 11, so the lookup must check both ends of its
        // range before using the code.
        QTest::newRow("-1") << -1 << "TALLYVOX_ERR_UNKNOWN";
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(QString::fromLatin1(tallyvox_error_get_message(code)), text);
    }

    void functionTableOrder()
    {
        // Comparing addresses catches two entries swapped in the table even where their signatures
        // match.
        QVERIFY(tallyvox.station_enumerate == tallyvox_station_enumerate);
        QVERIFY(tallyvox.station_open == tallyvox_station_open);
        QVERIFY(tallyvox.state_exit_voting == tallyvox_state_exit_voting);
        QVERIFY(tallyvox.error_get_message == tallyvox_error_get_message);
        QVERIFY(tallyvox.time_ms_get == tallyvox_time_ms_get);
        QVERIFY(tallyvox.reserved == nullptr);
        // The size is fixed at sixteen pointers, the reserved one included, so adding or removing
        // an entry fails here even if the checked ones stay in place.
        QCOMPARE(sizeof(TallyvoxFunctionTable), 16 * sizeof(void *));
        QCOMPARE(QString(TallyvoxConfigParamConsts[3]), QString("roomcode"));
        // The constant is compared letter by letter, so its spelling counts as part of the
        // interface: callers find the parameter by exactly this text.
        QCOMPARE(QString(TallyvoxStateParamConsts[1]), QString("mutliallow"));
    }

    void openFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("deviceMissing");
        QTest::addColumn<int>("nakCommand");
        QTest::addColumn<int>("error");
        QTest::newRow("kind 2") << 2 << false << 0 << int(TALLYVOX_ERR_INVALID_PARAM);
        QTest::newRow("kind -1") << -1 << false << 0 << int(TALLYVOX_ERR_INVALID_PARAM);
        QTest::newRow("no device") << 0 << true << 0 << int(TALLYVOX_ERR_DEVICE_NOT_FOUND);
        // Kind and device are fine in this row; only the reply to command 0x2D is turned into a
        // refusal, which must surface as CMD_NAK and not as a missing device.
        QTest::newRow("open refused") << 0 << false << 0x2D << int(TALLYVOX_ERR_CMD_NAK);
    }
    void openFailures()
    {
        QFETCH(int, kind);
        QFETCH(bool, deviceMissing);
        QFETCH(int, nakCommand);
        QFETCH(int, error);
        m_base->openFails = deviceMissing;
        // Zero in the data means that no command is refused. Otherwise the fake answers that
        // command with 0x00 in place of its usual acknowledgement.
        if (nakCommand)
            m_base->ackFor[static_cast<unsigned char>(nakCommand)] = 0x00;
        TallyvoxStationDesc descriptor = hidDescriptor();
        descriptor.kind = kind;
        // The handle starts as a non-null dummy that is never used as a station. Only this way can
        // the last check prove that a failed open writes null to it, rather than leaving it alone.
        TallyvoxStationHandle station = reinterpret_cast<TallyvoxStationHandle>(this);
        const TallyvoxResult result = tallyvox_station_open(nullptr, nullptr, &station, descriptor);
        QCOMPARE(result.success, 0);
        QCOMPARE(result.error, error);
        QVERIFY(station == nullptr);
    }

    void emptyPathOpensTheFirstBase()
    {
        openStation();
        QVERIFY(m_base->openedWithoutPath);
        QVERIFY(tallyvox_station_is_connected(m_station));
        QVERIFY(tallyvox_station_close(m_station).success);
        // Reset at once, so that cleanup() has no stale handle to close should the following open
        // fail.
        m_station = nullptr;
        QVERIFY(tallyvox_station_open(nullptr, nullptr, &m_station, hidDescriptor("/dev/hidraw7")).success);
        QCOMPARE(m_base->openedPath, std::string("/dev/hidraw7"));
    }

    void readingConfiguration()
    {
        openStation();
        {
            std::lock_guard<std::mutex> guard(m_base->lock());
            m_base->workingPair[0] = 'B';
            m_base->workingPair[1] = 'D';
        }
        // The odd starting types 5 and 9 and the value "ZZ" are there to be overwritten. An entry
        // without an available value must come back with type 0, and an unknown key such as
        // "mystery" does so without failing the whole call.
        TallyvoxConfigParam params[] = { param("mystery", "x", 5), param("welcome", "", 9), param("roomcode"),
                                         param("fixroom", "ZZ"), param("line2") };
        const TallyvoxResult result = tallyvox_config_get(m_station, params, 5);
        QVERIFY(result.success);
        QCOMPARE(params[0].type, 0);
        QCOMPARE(params[1].type, 0); // nothing written yet: the base cannot be asked
        QCOMPARE(params[2].type, TALLYVOX_CONFIG_TEXT);
        QCOMPARE(QString(params[2].value), QString("BD"));
        // An unset fixed pair is a known, empty value: the type is text and the old "ZZ" is gone.
        // That differs from type 0, which says there is no value to report.
        QCOMPARE(params[3].type, TALLYVOX_CONFIG_TEXT);
        QCOMPARE(QString(params[3].value), QString(""));
        QCOMPARE(params[4].type, 0);
    }

    void duplicateKeys()
    {
        openStation();
        TallyvoxConfigParam params[] = { param("line1", "A", 7), param("roomcode"), param("line2"), param("roomcode") };
        const TallyvoxResult read = tallyvox_config_get(m_station, params, 4);
        QCOMPARE(read.error, int(TALLYVOX_ERR_INVALID_PARAM));
        // The index names the second occurrence: "roomcode" stands at 1 and 3, so 3 is reported.
        QCOMPARE(read.index, 3);
        // Even a rejected read resets the types, here from 7 to 0, so a caller cannot mistake its
        // own input for a result.
        QCOMPARE(params[0].type, 0);
        // Both duplicates get the same valid value, which shows that the repeated key alone is the
        // reason for refusal, not a contradiction between the values.
        std::strcpy(params[1].value, "AB");
        std::strcpy(params[3].value, "AB");
        for (auto &entry : params)
            entry.type = TALLYVOX_CONFIG_TEXT;
        const TallyvoxResult write = tallyvox_config_set(m_station, params, 4);
        QCOMPARE(write.error, int(TALLYVOX_ERR_INVALID_PARAM));
        QCOMPARE(write.index, 3);
        // The valid "line1" entry was not written either: the whole list is checked before the
        // first command goes out.
        QVERIFY(sent().empty());
    }

    void refusedValuesSendNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("type");
        QTest::newRow("roomcode A E") << "roomcode" << "AE" << 7;
        QTest::newRow("roomcode empty") << "roomcode" << "" << 7;
        QTest::newRow("roomcode three letters") << "roomcode" << "ABC" << 7;
        // The value "AB" is acceptable elsewhere in these tests, so the refusal here comes from
        // the type 0 alone.
        QTest::newRow("roomcode without type") << "roomcode" << "AB" << 0;
        QTest::newRow("fixroom one letter") << "fixroom" << "A" << 7;
        // Nine characters are one more than the eight a welcome message carries; the next row does
        // the same with seventeen for a line of sixteen. Too long a text is refused, not cut.
        QTest::newRow("welcome nine") << "welcome" << "ABCDEFGHI" << 7;
        QTest::newRow("line1 seventeen") << "line1" << "ABCDEFGHIJKLMNOPQ" << 7;
    }
    void refusedValuesSendNothing()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, type);
        openStation();
        // The unknown key in front is passed over, yet still counts for the index, so the error
        // points to position 1 in the caller's array. param() copies the text, so the temporary
        // byte arrays need not outlive the call.
        TallyvoxConfigParam params[] = { param("other"), param(key.toLatin1().constData(), value.toLatin1().constData(), type) };
        const TallyvoxResult result = tallyvox_config_set(m_station, params, 2);
        QCOMPARE(result.error, int(TALLYVOX_ERR_INVALID_PARAM));
        QCOMPARE(result.index, 1);
        QVERIFY(sent().empty());
    }

    void roomCodeRefusedWhileFixed()
    {
        openStation();
        {
            std::lock_guard<std::mutex> guard(m_base->lock());
            m_base->fixedByte = 0xCC;
        }
        TallyvoxConfigParam params[] = { param("welcome", "HI"), param("roomcode", "AB") };
        // The welcome text comes first in the list and is valid, but no 0x29 message appears among
        // those sent. The frequency conflict is found before anything is written, so a refused
        // call leaves the base unchanged.
        const TallyvoxResult result = tallyvox_config_set(m_station, params, 2);
        QCOMPARE(result.error, int(TALLYVOX_ERR_DATA_CONFLICT));
        QCOMPARE(result.index, 1);
        // Only the busy and fixed-pair queries went out.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x15 }, { 0x01, 0x22 } }));
    }

    void roomCodeWithEmptyFixedPair()
    {
        openStation();
        {
            std::lock_guard<std::mutex> guard(m_base->lock());
            m_base->fixedByte = 0xCC;
        }
        TallyvoxConfigParam params[] = { param("roomcode", "AB"), param("fixroom", "") };
        QVERIFY(tallyvox_config_set(m_station, params, 2).success);
        // The fixed pair is cleared before the working pair is set, although the list names them
        // the other way round. In the last message the low digit is the letter's place (A = 1, B =
        // 2) and the high digit is 2 for the first letter and 4 for the second. The final byte is
        // their XOR: 0x21 ^ 0x42 = 0x63.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x15 }, { 0x01, 0x21 }, { 0x01, 0x10, 0x21, 0x42, 0x63 } }));
        std::lock_guard<std::mutex> guard(m_base->lock());
        QCOMPARE(m_base->fixedByte, static_cast<unsigned char>(0));
        QCOMPARE(QByteArray(m_base->workingPair, 2), QByteArray("AB"));
    }

    void fixedPairAlsoBecomesTheWorkingPair()
    {
        openStation();
        TallyvoxConfigParam params[] = { param("fixroom", "CD") };
        QVERIFY(tallyvox_config_set(m_station, params, 1).success);
        // The fixed pair travels as one byte with the letters as hex digits, "CD" giving 0xCD,
        // sent twice. The working pair uses the other coding: C is 0x23, D is 0x44, and 0x23 ^
        // 0x44 = 0x67.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x15 }, { 0x01, 0x21, 0xCD, 0xCD },
                                              { 0x01, 0x10, 0x23, 0x44, 0x67 } }));
    }

    void bothFrequencyKeysNeedAnEmptyFixedPair()
    {
        openStation();
        TallyvoxConfigParam params[] = { param("roomcode", "AB"), param("fixroom", "CD") };
        const TallyvoxResult result = tallyvox_config_set(m_station, params, 2);
        QCOMPARE(result.error, int(TALLYVOX_ERR_INVALID_PARAM));
        // The fault is laid on the fixed pair at index 1, since a working pair may be combined
        // only with an empty one.
        QCOMPARE(result.index, 1);
    }

    void busyBaseKeepsItsFrequencies()
    {
        openStation();
        {
            std::lock_guard<std::mutex> guard(m_base->lock());
            m_base->busy = 1;
        }
        TallyvoxConfigParam params[] = { param("roomcode", "BB") };
        QCOMPARE(tallyvox_config_set(m_station, params, 1).error, int(TALLYVOX_ERR_STATE_CONFLICT));
        // The busy query is the only traffic; once the base answers that it is busy, no 0x10
        // follows.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x15 } }));
    }

    void welcomeAndLinesAreCachedAfterWriting()
    {
        openStation();
        TallyvoxConfigParam params[] = { param("welcome", "hello"), param("line1", "Line one"), param("line2", "") };
        QVERIFY(tallyvox_config_set(m_station, params, 3).success);
        // Lower-case letters have no code of their own in the welcome text: the five of "hello"
        // become 0x80, the same byte that pads the message to eight. Lines keep their case and are
        // padded with spaces to sixteen, so an empty line is sent as sixteen spaces.
        const std::vector<Bytes> expected = {
            { 0x01, 0x29, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80 },
            { 0x01, 0x13, 'L', 'i', 'n', 'e', ' ', 'o', 'n', 'e', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' },
            { 0x01, 0x14, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' },
        };
        QCOMPARE(sent(), expected);
        TallyvoxConfigParam read[] = { param("line1"), param("welcome"), param("line2") };
        QVERIFY(tallyvox_config_get(m_station, read, 3).success);
        QCOMPARE(QString(read[0].value), QString("Line one"));
        QCOMPARE(read[1].type, TALLYVOX_CONFIG_TEXT);
        // What comes back is the text as the base shows it, without padding: five blanks for
        // "hello", not eight and not the original letters.
        QCOMPARE(QString(read[1].value), QString("     "));
        QCOMPARE(read[2].type, TALLYVOX_CONFIG_TEXT);
        QCOMPARE(QString(read[2].value), QString(""));
    }

    void stateMachine()
    {
        openStation();
        // Leaving login from idle: success, no traffic.
        QVERIFY(tallyvox_state_exit_login(m_station).success);
        QVERIFY(sent().empty());

        // The XOR of the first three bytes is 0x70, so the closing 0x00 makes this id invalid.
        const unsigned char badId[4] = { 0x12, 0x34, 0x56, 0x00 };
        QCOMPARE(tallyvox_state_enter_login(m_station, badId).error, int(TALLYVOX_ERR_INVALID_PARAM));
        QVERIFY(sent().empty());

        QVERIFY(tallyvox_state_enter_login(m_station, kInstructor).success);
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x1E, 0x12, 0x34, 0x56 }, { 0x01, 0x16 } }));
        // A null id is allowed, as the last login of this test shows, so this refusal comes from
        // the state: the station is already in login.
        QCOMPARE(tallyvox_state_enter_login(m_station, nullptr).error, int(TALLYVOX_ERR_STATE_CONFLICT));

        m_base->clearMessages();
        QCOMPARE(tallyvox_state_enter_voting(m_station, 3).error, int(TALLYVOX_ERR_INVALID_PARAM));
        QVERIFY(tallyvox_state_enter_voting(m_station, 1).success);
        // Mode 1 is sent as 0x67 and mode 0 as 0x66, and the mode goes out before 0x11 starts the
        // voting.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x19, 0x67 }, { 0x01, 0x11 } }));
        QCOMPARE(tallyvox_state_enter_voting(m_station, 0).error, int(TALLYVOX_ERR_STATE_CONFLICT));
        QCOMPARE(tallyvox_state_exit_login(m_station).error, int(TALLYVOX_ERR_STATE_CONFLICT));

        // A failing return to login keeps the station voting.
        m_base->clearMessages();
        // 0x16 is the last command on the way back to login, so the exit fails after its earlier
        // steps have been accepted.
        m_base->ackFor[0x16] = 0x00;
        QCOMPARE(tallyvox_state_exit_voting(m_station, nullptr, 0, nullptr, 0).error, int(TALLYVOX_ERR_CMD_NAK));
        m_base->ackFor.clear();
        m_base->clearMessages();
        QVERIFY(tallyvox_state_exit_voting(m_station, nullptr, 0, nullptr, 0).success);
        // The retry runs the whole sequence again: stop with 0x12, go back to mode 0x66, then
        // resume login with 0x16. That it succeeds proves the failed attempt did not change the
        // state.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x12 }, { 0x01, 0x19, 0x66 }, { 0x01, 0x16 } }));
        QCOMPARE(tallyvox_state_exit_voting(m_station, nullptr, 0, nullptr, 0).error, int(TALLYVOX_ERR_STATE_CONFLICT));

        m_base->clearMessages();
        QVERIFY(tallyvox_state_exit_login(m_station).success);
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x12 }, { 0x01, 0x1F } }));
        // Login is refused in any state but idle here, so its success confirms that the logout
        // really reached idle.
        QVERIFY(tallyvox_state_enter_login(m_station, nullptr).success);
    }

    void votingFromIdleReturnsToIdle()
    {
        openStation();
        QVERIFY(tallyvox_state_enter_voting(m_station, 0).success);
        QVERIFY(tallyvox_state_exit_voting(m_station, nullptr, 0, nullptr, 0).success);
        // No 0x16 at the end, unlike an exit that returns to login: the station remembers where
        // voting began. The mode is set back to 0x66 even though it was 0x66 already.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x19, 0x66 }, { 0x01, 0x11 }, { 0x01, 0x12 }, { 0x01, 0x19, 0x66 } }));
        QVERIFY(tallyvox_state_enter_login(m_station, nullptr).success);
    }

    void firmwareAndFrequencyCheck()
    {
        openStation();
        TallyvoxFwRev revision;
        // Filled with 0xFF so that a field the call fails to write would show up in the
        // comparisons.
        std::memset(&revision, 0xFF, sizeof revision);
        QVERIFY(tallyvox_station_fw_rev_get(m_station, &revision).success);
        QCOMPARE(revision.kind, 0);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(revision.revision), 4), QByteArray("\x01\x02\x03\x04", 4));

        m_base->clearMessages();
        // The first letter sits in the low byte, so the argument is 0x4241 for "AB". The message
        // codes it as 0x21 0x42, adds 0x05 and closes with the XOR of the three, 0x66.
        QVERIFY(tallyvox_station_check_frequency(m_station, static_cast<uint16_t>('A' | ('B' << 8))).success);
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x2A, 0x21, 0x42, 0x05, 0x66 } }));
        // Success of the call only means that the check has started. The outcome arrives later as
        // a report from the base, so the test must wait for the event before reading it.
        m_base->push({ 0x02, 0x2C });
        QVERIFY(m_events.waitFor(1));
        QCOMPARE(m_events.events()[0].type, int32_t(TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED));
        QCOMPARE(int(m_events.events()[0].data[0]), 1);
    }

    void lostDeviceFailsEveryCall()
    {
        openStation();
        // Voting is entered first so that leaving it would be legal; the error seen below is then
        // due to the lost device and not to the state.
        QVERIFY(tallyvox_state_enter_voting(m_station, 0).success);
        m_base->unplug();
        QVERIFY(m_events.waitFor(1));
        QCOMPARE(m_events.events()[0].type, int32_t(TALLYVOX_EVENT_DEVICE_LOST));
        QVERIFY(!tallyvox_station_is_connected(m_station));
        TallyvoxConfigParam params[] = { param("roomcode") };
        QCOMPARE(tallyvox_config_get(m_station, params, 1).error, int(TALLYVOX_ERR_IO));
        QCOMPARE(params[0].type, 0);
        // An empty room code with type 0 would normally be INVALID_PARAM. IO is returned instead,
        // so the connection is checked before the values.
        QCOMPARE(tallyvox_config_set(m_station, params, 1).error, int(TALLYVOX_ERR_IO));
        QCOMPARE(tallyvox_state_exit_voting(m_station, nullptr, 0, nullptr, 0).error, int(TALLYVOX_ERR_IO));
        TallyvoxFwRev revision;
        QCOMPARE(tallyvox_station_fw_rev_get(m_station, &revision).error, int(TALLYVOX_ERR_IO));
    }

    void closingSendsStopPoll()
    {
        openStation();
        QVERIFY(tallyvox_state_enter_voting(m_station, 0).success);
        m_base->clearMessages();
        QVERIFY(tallyvox_station_close(m_station).success);
        m_station = nullptr;
        // Closing only stops the voting; it does not send the mode 0x19 that a regular exit would.
        // The messages can still be read because the fake outlives the station.
        QCOMPARE(sent(), (std::vector<Bytes> { { 0x01, 0x12 } }));
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTallyvoxStation)
#include "tst_tallyvoxstation.moc"
