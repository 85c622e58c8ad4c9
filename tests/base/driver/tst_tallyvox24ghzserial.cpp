// The 2.4 GHz base end to end over a pseudo-terminal: a simulated base on the
// master side answers the framed commands, and the driver opens, configures
// and receives votes through the slave side as its serial port.

#include "base/driver/tallyvox24ghz.h"
#include "eventrecorder.h"
#include "simulated24ghzbase.h"

#include <QtTest>

#include <cstring>
#include <future>
#include <vector>

using Body = Simulated24GhzBase::Body;
// Lets the expected command lists be used as a test data column.
Q_DECLARE_METATYPE(std::vector<Body>)

namespace {

// Builds by hand the descriptor that the enumeration would deliver, with the same marker and kind,
// so a station can be opened on the pseudo-terminal without being listed.
TallyvoxStationDesc serialDescriptor(const std::wstring &path)
{
    TallyvoxStationDesc descriptor {};
    descriptor.marker = 1;
    descriptor.kind = TALLYVOX_STATION_24GHZ;
    wchar_t wide[TALLYVOX_STATION_PATH_MAX_CHARS + 1] = { 0 };
    // wcsncpy adds no terminator when the source fills the limit. The buffer is zeroed and one
    // element longer, so the path stays terminated even then.
    std::wcsncpy(wide, path.c_str(), TALLYVOX_STATION_PATH_MAX_CHARS);
    std::memcpy(descriptor.path, wide, sizeof wide);
    return descriptor;
}

// The entry starts zeroed and each copy leaves out the last byte, so both texts are terminated
// even when cut. Reads pass only the key; the value is filled in by the call.
TallyvoxConfigParam param(const char *key, const char *value = "")
{
    TallyvoxConfigParam entry {};
    std::strncpy(entry.key, key, sizeof entry.key - 1);
    std::strncpy(entry.value, value, sizeof entry.value - 1);
    entry.type = TALLYVOX_CONFIG_TEXT;
    return entry;
}

// Fills in the fourth byte from the first three, so those must be set before this is called.
unsigned char withChecksum(unsigned char *id)
{
    return tallyvox_remote_id_checksum_write(id);
}

} // namespace

class TestTallyvox24ghzSerial : public QObject
{
    Q_OBJECT

private:
    // Each test gets its own base, and with it a fresh terminal in its default settings.
    Simulated24GhzBase *m_base = nullptr;
    EventRecorder m_events;
    // Null means that cleanup() has nothing to close. A test that closes the station itself must
    // set this back to null, or it would be closed twice.
    TallyvoxStationHandle m_station = nullptr;

    void openStation()
    {
        const TallyvoxResult result = tallyvox_station_open(EventRecorder::stationCallback, &m_events, &m_station,
                                                            serialDescriptor(m_base->slaveWidePath()));
        QCOMPARE(result.error, 0);
        QVERIFY(m_station);
        // Opening already sends two commands. They are dropped here so that the tests compare only
        // what their own calls send.
        m_base->clearReceived();
    }

private slots:
    void init()
    {
        m_base = new Simulated24GhzBase;
        QVERIFY2(m_base->isValid(), "no pseudo-terminal");
        m_events.clear();
        m_station = nullptr;
    }
    void cleanup()
    {
        // The station is closed before the base is deleted, because closing still works on the
        // port that the base provides.
        if (m_station)
            QVERIFY(tallyvox_station_close(m_station).success);
        delete m_base;
    }

    void openingSetsTheLineAndResetsTheBase()
    {
        // The settings belong to the terminal, not to one descriptor, so the base's own descriptor
        // shows what the driver sets. The speed starts at 9600, different from the driver's
        // 115200, so both the change and the return can be seen.
        termios before {};
        QCOMPARE(tcgetattr(m_base->slaveFd(), &before), 0);
        QCOMPARE(cfgetospeed(&before), speed_t(B9600));
        QVERIFY(tallyvox_station_open(EventRecorder::stationCallback, &m_events, &m_station,
                                      serialDescriptor(m_base->slaveWidePath()))
                        .success);
        // The base may still be in the middle of an earlier poll, so opening sends the same two
        // commands that leaving login sends: 0x10 with 0x00, then 0x14 with FF FF FF.
        QCOMPARE(m_base->received(), (std::vector<Body> { { 0x10, 0x01, 0x00 }, { 0x14, 0x03, 0xFF, 0xFF, 0xFF } }));
        termios during {};
        QCOMPARE(tcgetattr(m_base->slaveFd(), &during), 0);
        QCOMPARE(cfgetospeed(&during), speed_t(B115200));
        QCOMPARE(cfgetispeed(&during), speed_t(B115200));
        QCOMPARE(during.c_cflag & CSIZE, tcflag_t(CS8));
        QCOMPARE(during.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        // With ICANON the terminal would hold input back by lines and treat some bytes as editing
        // keys. With ECHO it would send the base's own frames back to it.
        QCOMPARE(during.c_lflag & (ICANON | ECHO), tcflag_t(0));
        // Software flow control would take 0x11 and 0x13 out of the stream as its start and stop
        // characters, yet both values occur as command bytes.
        QCOMPARE(during.c_iflag & (IXON | IXOFF), tcflag_t(0));
        QVERIFY(tallyvox_station_is_connected(m_station));

        QVERIFY(tallyvox_station_close(m_station).success);
        m_station = nullptr;
        termios after {};
        QCOMPARE(tcgetattr(m_base->slaveFd(), &after), 0);
        QCOMPARE(cfgetospeed(&after), speed_t(B9600));
    }

    void refusedOpeningLeavesThePortClosed()
    {
        {
            // The inner block gives the lock back before the opening call, which waits for the
            // base's answer.
            std::lock_guard<std::mutex> guard(m_base->lock());
            m_base->refuse.insert(0x10);
        }
        // A local handle is used, so m_station stays null and cleanup() closes nothing.
        TallyvoxStationHandle station = nullptr;
        const TallyvoxResult result = tallyvox_station_open(nullptr, nullptr, &station,
                                                            serialDescriptor(m_base->slaveWidePath()));
        QCOMPARE(result.error, int(TALLYVOX_ERR_CMD_NAK));
        QVERIFY(!station);
        // Closed: the port was given back in its old settings.
        termios after {};
        QCOMPARE(tcgetattr(m_base->slaveFd(), &after), 0);
        QCOMPARE(cfgetospeed(&after), speed_t(B9600));
        // The refused 0x10 is the first of the two opening commands. It is not repeated, and 0x14
        // is not sent after it.
        QCOMPARE(m_base->received().size(), size_t(1));
    }

    void missingPortIsNotFound()
    {
        TallyvoxStationHandle station = nullptr;
        const TallyvoxResult result = tallyvox_station_open(nullptr, nullptr, &station,
                                                            serialDescriptor(L"/dev/no-such-port"));
        QCOMPARE(result.error, int(TALLYVOX_ERR_DEVICE_NOT_FOUND));
        QVERIFY(!station);
    }

    void configuration()
    {
        openStation();
        TallyvoxConfigParam write[] = { param("roomcode", "CB"), param("welcome", "hi there") };
        QVERIFY(tallyvox_config_set(m_station, write, 2).success);
        // The room code is preceded by the queries 0x11 and 0x18, which carry no data. The texts
        // follow in the order of the array, each with its length: 8 for "hi there".
        QCOMPARE(m_base->received(), (std::vector<Body> { { 0x11, 0x00 },
                                                          { 0x18, 0x00 },
                                                          { 0x12, 0x02, 'C', 'B' },
                                                          { 0x30, 0x08, 'h', 'i', ' ', 't', 'h', 'e', 'r', 'e' } }));
        // The unknown key "line1" does not make the call fail. Its type is set to 0 instead, so a
        // caller has to look at the type before using a value.
        TallyvoxConfigParam read[] = { param("fixroom"), param("roomcode"), param("welcome"), param("line1") };
        QVERIFY(tallyvox_config_get(m_station, read, 4).success);
        QCOMPARE(QString(read[0].value), QString(""));
        QCOMPARE(read[0].type, TALLYVOX_CONFIG_TEXT);
        QCOMPARE(QString(read[1].value), QString("CB"));
        QCOMPARE(QString(read[2].value), QString("hi there"));
        QCOMPARE(read[3].type, 0);

        // Once a room code is fixed, an ordinary change to another code is refused as a conflict,
        // and the fixed value stays as it was.
        TallyvoxConfigParam fix[] = { param("fixroom", "DD") };
        QVERIFY(tallyvox_config_set(m_station, fix, 1).success);
        TallyvoxConfigParam room[] = { param("roomcode", "AB") };
        const TallyvoxResult conflict = tallyvox_config_set(m_station, room, 1);
        QCOMPARE(conflict.error, int(TALLYVOX_ERR_DATA_CONFLICT));
        QVERIFY(tallyvox_config_get(m_station, read, 2).success);
        QCOMPARE(QString(read[0].value), QString("DD"));

        // Lifting the fixed code and setting a new one works in a single call even with roomcode
        // listed first, because the fixed code is written before it. The empty text goes out as
        // 'E', 'E', and the 0x18 query seen above is not sent.
        TallyvoxConfigParam both[] = { param("roomcode", "AB"), param("fixroom", "") };
        m_base->clearReceived();
        QVERIFY(tallyvox_config_set(m_station, both, 2).success);
        QCOMPARE(m_base->received(), (std::vector<Body> { { 0x11, 0x00 }, { 0x17, 0x02, 'E', 'E' }, { 0x12, 0x02, 'A', 'B' } }));
    }

    void roomCodeEEIsOnlyAFixedValue()
    {
        openStation();
        // This second object is never opened, so its results tell the checks apart. BAD_ARGUMENT
        // means that EE was rejected before the port mattered; NOT_OPEN means that EE passed as a
        // value.
        Tallyvox24ghzApi *api = tallyvox24ghz_api_create();
        QCOMPARE(tallyvox24ghz_api_room_code_set(api, 'E', 'E'), int(TALLYVOX_TC_BAD_ARGUMENT));
        QCOMPARE(tallyvox24ghz_api_room_code_fixed_set(api, 'E', 'E'), int(TALLYVOX_TC_NOT_OPEN));
        tallyvox24ghz_api_destroy(api);
        TallyvoxConfigParam room[] = { param("roomcode", "EE") };
        QCOMPARE(tallyvox_config_set(m_station, room, 1).error, int(TALLYVOX_ERR_INVALID_PARAM));
        // The refusal comes from the driver itself, before even the queries are sent.
        QVERIFY(m_base->received().empty());
    }

    void busyBaseKeepsItsRoomCode()
    {
        openStation();
        // Login also works without an instructor identifier. In this state the room code can no
        // longer be changed.
        QVERIFY(tallyvox_state_enter_login(m_station, nullptr).success);
        TallyvoxConfigParam room[] = { param("roomcode", "BB") };
        QCOMPARE(tallyvox_config_set(m_station, room, 1).error, int(TALLYVOX_ERR_STATE_CONFLICT));
    }

    void pollWithVotes()
    {
        openStation();
        unsigned char instructor[4] = { 0x0A, 0x0B, 0x0C, 0 };
        withChecksum(instructor);
        QVERIFY(tallyvox_state_enter_login(m_station, instructor).success);
        // The rejected argument must neither change the state nor send anything: the next call
        // still succeeds, and the list below shows no extra command.
        QCOMPARE(tallyvox_state_enter_voting(m_station, 1).error, int(TALLYVOX_ERR_INVALID_PARAM));
        QVERIFY(tallyvox_state_enter_voting(m_station, 0).success);
        // The base gets only three identifier bytes; the checksum byte stays in the driver. After
        // that 0x10 selects the state, 0x40 for login and 0x80 for voting.
        QCOMPARE(m_base->received(), (std::vector<Body> { { 0x14, 0x03, 0x0A, 0x0B, 0x0C },
                                                          { 0x10, 0x01, 0x40 },
                                                          { 0x10, 0x01, 0x80 } }));
        const unsigned char student[3] = { 0x11, 0x22, 0x33 };
        m_base->sendRaw({ 0x7F, 0x00 }); // line noise before the first frame
        // The numbers run 1, 2, 5, 6, so four votes give five events, with the gap (5 after 2)
        // placed ahead of the D vote. The last vote carries the instructor's identifier and
        // arrives as a key.
        m_base->sendVote('B', student, 1);
        m_base->sendVote('C', student, 2);
        m_base->sendVote('D', student, 5);
        m_base->sendVote('F', instructor, 6);
        // Votes arrive on their own, not as the result of a call, so the test waits for the full
        // count before it reads the events.
        QVERIFY(m_events.waitFor(5));
        const auto events = m_events.events();
        QCOMPARE(events[0].type, int32_t(TALLYVOX_EVENT_CHOICE_ANSWER));
        QCOMPARE(EventRecorder::code(events[0]), 2);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(events[0].data), 4), QByteArray("\x11\x22\x33\x00", 4));
        QCOMPARE(EventRecorder::code(events[1]), 3);
        QCOMPARE(events[2].type, int32_t(TALLYVOX_EVENT_VOTE_SEQUENCE_GAP));
        QCOMPARE(int(events[2].data[0]), 5);
        QCOMPARE(int(events[2].data[1]), 2);
        QCOMPARE(EventRecorder::code(events[3]), 4);
        QCOMPARE(events[4].type, int32_t(TALLYVOX_EVENT_INSTRUCTOR_KEY));
        QCOMPARE(EventRecorder::code(events[4]), 128);

        m_base->clearReceived();
        // Ending the vote returns to login (0x40), not to idle, because login came first. Leaving
        // login then sends 0x00 and clears the instructor with FF FF FF.
        QVERIFY(tallyvox_state_exit_voting(m_station, nullptr, 0, nullptr, 0).success);
        QVERIFY(tallyvox_state_exit_login(m_station).success);
        QCOMPARE(m_base->received(), (std::vector<Body> { { 0x10, 0x01, 0x40 },
                                                          { 0x10, 0x01, 0x00 },
                                                          { 0x14, 0x03, 0xFF, 0xFF, 0xFF } }));
    }

    void correctAnswersAndRemotes_data()
    {
        QTest::addColumn<int>("answerCount");
        QTest::addColumn<int>("idCount");
        QTest::addColumn<std::vector<Body>>("expected");
        // An ID count of 0 addresses no remote, so the answers are not sent either and only the
        // change of state goes out.
        QTest::newRow("answers without IDs: nothing sent")
                << 2 << 0 << std::vector<Body> { { 0x10, 0x01, 0x00 } };
        // A count of -1 stands for every remote and makes the last byte 0. The answers always fill
        // four places, so B and D are followed by two X.
        QTest::newRow("answers for every remote")
                << 2 << -1 << std::vector<Body> { { 0x40, 0x05, 'B', 'D', 'X', 'X', 0 }, { 0x10, 0x01, 0x00 } };
        // An identifier takes three bytes and a 0x41 command carries at most five of them, 15 or
        // 0x0F bytes. Seven remotes therefore need a second command with the remaining two, 6
        // bytes. The last byte of the 0x40 command is then 1.
        Body firstFive = { 0x41, 0x0F };
        for (int i = 0; i < 5; ++i)
            firstFive.insert(firstFive.end(), { 0x30, static_cast<unsigned char>(i), 0x01 });
        const Body lastTwo = { 0x41, 0x06, 0x30, 5, 0x01, 0x30, 6, 0x01 };
        QTest::newRow("seven remotes in chunks of five and two")
                << 2 << 7 << std::vector<Body> { { 0x40, 0x05, 'B', 'D', 'X', 'X', 1 }, firstFive, lastTwo, { 0x10, 0x01, 0x00 } };
    }
    void correctAnswersAndRemotes()
    {
        QFETCH(int, answerCount);
        QFETCH(int, idCount);
        QFETCH(std::vector<Body>, expected);
        openStation();
        // Voting is entered without a login before it, so ending it leads straight to 0x00 and not
        // to 0x40 as in pollWithVotes.
        QVERIFY(tallyvox_state_enter_voting(m_station, 0).success);
        m_base->clearReceived();
        const char answers[2][128] = { "B", "D" };
        unsigned char ids[7][4];
        for (int i = 0; i < 7; ++i) {
            ids[i][0] = 0x30;
            ids[i][1] = static_cast<unsigned char>(i);
            ids[i][2] = 0x01;
            withChecksum(ids[i]);
        }
        // With a count of -1 the ID pointer has to be null; refusedExitArguments shows that the
        // two together are rejected.
        QVERIFY(tallyvox_state_exit_voting(m_station, answers, answerCount, idCount == -1 ? nullptr : ids, idCount).success);
        QCOMPARE(m_base->received(), expected);
        // That login is accepted shows that the station really has left voting.
        QVERIFY(tallyvox_state_enter_login(m_station, nullptr).success);
    }

    void refusedExitArguments_data()
    {
        QTest::addColumn<int>("answerCount");
        QTest::addColumn<bool>("withAnswers");
        QTest::addColumn<int>("idCount");
        QTest::addColumn<bool>("withIds");
        QTest::newRow("count without answers") << 1 << false << 0 << false;
        QTest::newRow("five answers") << 5 << true << 0 << false;
        QTest::newRow("ID count without IDs") << 1 << true << 2 << false;
        QTest::newRow("IDs with a negative count") << 1 << true << -1 << true;
        // A count of 3 brings in "CD", the third answer. The rows with a count of 1 use only "A",
        // so what is refused there is one of the other arguments.
        QTest::newRow("answer of two characters") << 3 << true << -1 << false;
        QTest::newRow("bad ID checksum") << 1 << true << 2 << true;
    }
    void refusedExitArguments()
    {
        QFETCH(int, answerCount);
        QFETCH(bool, withAnswers);
        QFETCH(int, idCount);
        QFETCH(bool, withIds);
        openStation();
        QVERIFY(tallyvox_state_enter_voting(m_station, 0).success);
        m_base->clearReceived();
        const char answers[5][128] = { "A", "B", "CD", "E", "A" };
        // The second identifier keeps a wrong fourth byte, while the first gets a correct one
        // below. The check must therefore go through the whole list, not just its first entry.
        unsigned char ids[2][4] = { { 1, 2, 3, 0 }, { 4, 5, 6, 0x77 } };
        withChecksum(ids[0]);
        const TallyvoxResult result = tallyvox_state_exit_voting(m_station, withAnswers ? answers : nullptr, answerCount,
                                                                 withIds ? ids : nullptr, idCount);
        QCOMPARE(result.error, int(TALLYVOX_ERR_INVALID_PARAM));
        // All arguments are checked before the first command, so a refused call cannot leave the
        // base with half of the data.
        QVERIFY(m_base->received().empty());
        // Still voting.
        QCOMPARE(tallyvox_state_enter_voting(m_station, 0).error, int(TALLYVOX_ERR_STATE_CONFLICT));
    }

    void firmwareAndFrequencyCheck()
    {
        openStation();
        TallyvoxFwRev revision;
        // Filled with 0xFF beforehand, so the two zero bytes expected below prove that the call
        // wrote them.
        std::memset(&revision, 0xFF, sizeof revision);
        QVERIFY(tallyvox_station_fw_rev_get(m_station, &revision).success);
        QCOMPARE(revision.kind, 1);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(revision.revision), 4), QByteArray("\x03\x07\x00\x00", 4));

        // The first letter goes into the low byte and the second into the high byte: 'C' is 0x43
        // and 'D' is 0x44, which gives 0x4443. The base receives them in the order C, D.
        QVERIFY(tallyvox_station_check_frequency(m_station, static_cast<uint16_t>('C' | ('D' << 8))).success);
        QVERIFY(m_events.waitFor(1));
        QCOMPARE(m_events.events()[0].type, int32_t(TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED));
        // The result comes as an event after the call has returned: 1 when the base heard nothing,
        // 0 when there was activity.
        QCOMPARE(int(m_events.events()[0].data[0]), 1);
        m_base->activityWhileListening = true;
        QVERIFY(tallyvox_station_check_frequency(m_station, static_cast<uint16_t>('C' | ('D' << 8))).success);
        // The events are not cleared between the two checks, so the second result is awaited as a
        // total of two and read at index 1.
        QVERIFY(m_events.waitFor(2));
        QCOMPARE(int(m_events.events()[1].data[0]), 0);
        QCOMPARE(m_base->received().back(), (Body { 0x50, 0x02, 'C', 'D' }));
    }

    void unexpectedAcknowledgementIsIgnored()
    {
        openStation();
        // No request is waiting when this acknowledgement arrives. It must not be kept and taken
        // for the answer to the query that follows, nor be passed on as an event.
        m_base->sendBody({ 0xAA, 0x01, 0x12 });
        TallyvoxConfigParam read[] = { param("roomcode") };
        QVERIFY(tallyvox_config_get(m_station, read, 1).success);
        QCOMPARE(QString(read[0].value), QString("AA"));
        QVERIFY(m_events.events().empty());
    }

    void transportMatchesAndRefuses()
    {
        // A silent base answers nothing by itself, so the test decides which replies come and
        // when.
        m_base->silent = true;
        Tallyvox24ghzSerial *serial = tallyvox24ghz_serial_create();
        QVERIFY(tallyvox24ghz_serial_open(serial, m_base->slaveWidePath().c_str(), nullptr, nullptr, nullptr, nullptr));
        // An object that is already open refuses a second opening and keeps the port it has.
        QVERIFY(!tallyvox24ghz_serial_open(serial, m_base->slaveWidePath().c_str(), nullptr, nullptr, nullptr, nullptr));
        unsigned char reply[64];
        int replyLength = 0;
        const unsigned char request[] = { 0x12, 0x02, 'A', 'B' };
        // Sending blocks until the reply comes, so it runs on another thread while this one plays
        // the base.
        auto caller = std::async(std::launch::async, [&] {
            return tallyvox24ghz_serial_send_msg(serial, request, 4, 5000, reply, &replyLength, 64);
        });
        // Only when the request has reached the base is it certain to be pending; without this
        // wait, the second request could get in first.
        QVERIFY(m_base->waitForReceived(1));
        const unsigned char other[] = { 0x13, 0x00 };
        // One request is handled at a time. A second one is turned away at once instead of being
        // queued, and it never reaches the base.
        QCOMPARE(tallyvox24ghz_serial_send_msg(serial, other, 2, 5000, reply, nullptr, 64), int(TALLYVOX_TC_BUSY_REQUEST));
        // The third byte of an acknowledgement names the command it answers. 0x13 does not fit the
        // pending 0x12, so the caller goes on waiting for the next one.
        m_base->sendBody({ 0xAA, 0x01, 0x13 }); // answers another command
        m_base->sendBody({ 0xAA, 0x01, 0x12 });
        // get() waits for the other thread to finish, so the reply and its length may be read only
        // after it.
        QCOMPARE(caller.get(), int(TALLYVOX_TC_DONE));
        QCOMPARE(replyLength, 3);
        QCOMPARE(reply[2], static_cast<unsigned char>(0x12));

        // Closing releases a caller that waits.
        auto waiting = std::async(std::launch::async, [&] {
            // The limit of a minute is far longer than the test should take, so the early return
            // below can only come from closing.
            return tallyvox24ghz_serial_send_msg(serial, request, 4, 60000, reply, &replyLength, 64);
        });
        // The count is two because the refused 0x13 was never sent and the list is not cleared in
        // between.
        QVERIFY(m_base->waitForReceived(2));
        tallyvox24ghz_serial_close(serial);
        QCOMPARE(waiting.get(), int(TALLYVOX_TC_NO_REPLY));
        QCOMPARE(tallyvox24ghz_serial_send_msg(serial, request, 4, 10, reply, nullptr, 64), int(TALLYVOX_TC_NOT_OPEN));
        // The object is destroyed only after get() has shown that no caller is still inside it.
        tallyvox24ghz_serial_destroy(serial);
    }

    void noReplyTimesOut()
    {
        openStation();
        // The base falls silent only after opening, which needs its answers.
        m_base->silent = true;
        TallyvoxFwRev revision;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(tallyvox_station_fw_rev_get(m_station, &revision).error, int(TALLYVOX_ERR_TIMEOUT));
        // Only a lower limit is checked, a little under five seconds, since a busy machine may
        // take longer to return.
        QVERIFY(timer.elapsed() >= 4900);
    }

    // Closing frees the handle only after a call that waits on another thread
    // has been released and has returned.
    void closingWhileACallWaits()
    {
        openStation();
        m_base->silent = true;
        auto caller = std::async(std::launch::async, [&] {
            TallyvoxFwRev revision;
            return tallyvox_station_fw_rev_get(m_station, &revision).error;
        });
        // The other thread reads m_station when it makes its call. Waiting for the request ensures
        // that this has happened before the handle is closed and set to null.
        QVERIFY(m_base->waitForReceived(1));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(tallyvox_station_close(m_station).success);
        m_station = nullptr;
        QCOMPARE(caller.get(), int(TALLYVOX_ERR_TIMEOUT));
        // Well below the wait of about five seconds in noReplyTimesOut. The error is the same one,
        // so only the time shows that closing released the call.
        QVERIFY(timer.elapsed() < 4000);
    }

    void lostPortFailsEveryCall()
    {
        openStation();
        m_base->hangUp();
        // The loss is noticed by the driver in the background, so the calls below wait for the
        // event; before it, they might not fail in the same way.
        QVERIFY(m_events.waitFor(1));
        QCOMPARE(m_events.events()[0].type, int32_t(TALLYVOX_EVENT_DEVICE_LOST));
        QVERIFY(!tallyvox_station_is_connected(m_station));
        // After the loss, calls fail with an I/O error rather than a timeout. The handle itself
        // stays valid, and cleanup() still has to close it.
        QCOMPARE(tallyvox_state_enter_login(m_station, nullptr).error, int(TALLYVOX_ERR_IO));
        TallyvoxConfigParam read[] = { param("roomcode") };
        QCOMPARE(tallyvox_config_get(m_station, read, 1).error, int(TALLYVOX_ERR_IO));
    }
};

QTEST_GUILESS_MAIN(TestTallyvox24ghzSerial)
#include "tst_tallyvox24ghzserial.moc"
