// The HID base's transport and command set against a fake device: request and
// reply matching, the bytes of every command, the open sequence, losses.

#include "base/driver/tallyvox2.h"
#include "eventrecorder.h"
#include "fakehidbase.h"

#include <QtTest>

#include <functional>
#include <future>
#include <vector>

using Bytes = std::vector<unsigned char>;
using ApiCall = std::function<int(Tallyvox2Api *)>;
// Both types are used as test columns. ApiCall lets a row hold the call itself, so one test body
// can run many different commands.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(ApiCall)

namespace {

const unsigned char kRemote[4] = { 0x12, 0x34, 0x56, 0x70 };
// The check byte is the XOR of the first three: 0x12 ^ 0x34 ^ 0x56 = 0x70, so 0x71 is wrong by one
// bit.
const unsigned char kBadRemote[4] = { 0x12, 0x34, 0x56, 0x71 };

Bytes bytesOf(const FakeHidBase::Report &report)
{
    return Bytes(report.begin(), report.end());
}

// Expected messages are filled with zeros to the full report size, so a comparison also fails on
// stray bytes behind the command.
Bytes padded(Bytes bytes)
{
    bytes.resize(TALLYVOX2_REPORT_SIZE, 0);
    return bytes;
}

// Records reports that reach the transport's sink, in order.
struct ReportRecorder
{
    // Guards reports and is the mutex that changed waits with.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> reports;
    std::mutex gate; // held by a test to make the sink slow

    // Takes gate before lock, so a sink held up at the gate does not keep lock from a test. The
    // bytes are copied, which leaves the record independent of the caller's buffer.
    static void sink(void *user, const unsigned char *report, int length)
    {
        auto *self = static_cast<ReportRecorder *>(user);
        std::lock_guard<std::mutex> wait(self->gate);
        std::lock_guard<std::mutex> guard(self->lock);
        self->reports.emplace_back(report, report + length);
        self->changed.notify_all();
    }
    // Returns at once when enough reports are already there, and false when the time runs out. The
    // predicate also covers spurious wakeups.
    bool waitFor(size_t count, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return reports.size() >= count; });
    }
};

} // namespace

class TestTallyvox2Transport : public QObject
{
    Q_OBJECT

private slots:
    // Success needs four commands in this order, and the exact count rules out extra ones. 0x12 is
    // also what poll stop sends, and 0x1F is the instructor clear, so a freshly opened base has no
    // instructor set.
    void openSendsItsSequenceInOrder()
    {
        FakeHidBase base;
        EventRecorder events;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, EventRecorder::sink, &events), int(TALLYVOX_TC_DONE));
        QVERIFY(base.openedWithoutPath);
        const std::vector<Bytes> expected = { padded({ 0x01, 0x12 }), padded({ 0x01, 0x2D }),
                                              padded({ 0x01, 0x32, 0x00, 0x04 }), padded({ 0x01, 0x1F }) };
        const auto messages = base.messages();
        QCOMPARE(messages.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(bytesOf(messages[i]), expected[i]);
        QVERIFY(tallyvox2_api_is_connected(api));
        tallyvox2_api_destroy(api);
    }

    // A path is handed through unchanged, whereas the null path in the test above makes the
    // transport open the device without one.
    void openByPath()
    {
        FakeHidBase base;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, "/dev/hidraw3", nullptr, nullptr), int(TALLYVOX_TC_DONE));
        QVERIFY(!base.openedWithoutPath);
        QCOMPARE(base.openedPath, std::string("/dev/hidraw3"));
        tallyvox2_api_destroy(api);
    }

    // 0xA0 acknowledges only the instructor clear.
    void openAcknowledgements_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("ackByte");
        QTest::addColumn<int>("expected");
        QTest::newRow("A0 for 1F") << 0x1F << 0xA0 << int(TALLYVOX_TC_DONE);
        QTest::newRow("A0 for 2D") << 0x2D << 0xA0 << int(TALLYVOX_TC_NAK);
        QTest::newRow("00 for 12") << 0x12 << 0x00 << int(TALLYVOX_TC_NAK);
        QTest::newRow("55 for 32") << 0x32 << 0x55 << int(TALLYVOX_TC_NAK);
    }
    void openAcknowledgements()
    {
        QFETCH(int, command);
        QFETCH(int, ackByte);
        QFETCH(int, expected);
        FakeHidBase base;
        // Replaces the acknowledgement of one command; the other commands of the open sequence
        // keep the fake's normal answer.
        base.ackFor[static_cast<unsigned char>(command)] = static_cast<unsigned char>(ackByte);
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), expected);
        // One refused acknowledgement, even on the last step, fails the open and leaves the API
        // not connected.
        QCOMPARE(bool(tallyvox2_api_is_connected(api)), expected == TALLYVOX_TC_DONE);
        tallyvox2_api_destroy(api);
    }

    void openFailure()
    {
        FakeHidBase base;
        base.openFails = true;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), int(TALLYVOX_TC_OPEN_FAILED));
        QVERIFY(base.messages().empty());
        tallyvox2_api_destroy(api);
    }

    // Each row pairs a call with the bytes it must send, without the zero padding, which
    // commandBytes() adds.
    void commandBytes_data()
    {
        QTest::addColumn<ApiCall>("call");
        QTest::addColumn<Bytes>("message");
        // Each letter becomes a low nibble from A = 1, with 0x20 added for the first and 0x40 for
        // the second: 'B' gives 0x22 and 'C' gives 0x43. The last byte is their XOR, 0x61.
        QTest::newRow("configure B C") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_configure(a, 'B', 'C'); })
                                       << Bytes { 0x01, 0x10, 0x22, 0x43, 0x61 };
        // Null outputs are allowed, so a caller can ask for just the values it wants.
        QTest::newRow("status") << ApiCall([](Tallyvox2Api *a) {
            return tallyvox2_api_status_get(a, nullptr, nullptr, nullptr, nullptr);
        }) << Bytes { 0x01, 0x15 };
        // Sends the same request as the status row: the firmware revision is taken from the status
        // reply.
        QTest::newRow("firmware") << ApiCall([](Tallyvox2Api *a) {
            unsigned char firmware[4];
            return tallyvox2_api_firmware_revision_get(a, firmware);
        }) << Bytes { 0x01, 0x15 };
        // The pair is packed as two hex digits into one byte, which is sent twice.
        QTest::newRow("fixed C D") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_freq_fixed_set(a, 'C', 'D'); })
                                   << Bytes { 0x01, 0x21, 0xCD, 0xCD };
        QTest::newRow("fixed A A") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_freq_fixed_set(a, 'A', 'A'); })
                                   << Bytes { 0x01, 0x21, 0xAA, 0xAA };
        // Two zeros are the accepted way to clear the pair; a zero beside a letter is refused, as
        // refusedArgumentsSendNothing() checks.
        QTest::newRow("fixed cleared") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_freq_fixed_set(a, 0, 0); })
                                       << Bytes { 0x01, 0x21, 0x00, 0x00 };
        QTest::newRow("fixed read") << ApiCall([](Tallyvox2Api *a) {
            char pair[2];
            return tallyvox2_api_freq_fixed_get(a, pair);
        }) << Bytes { 0x01, 0x22 };
        // The text is filled up with spaces, not zeros, so they have to be spelled out here;
        // padded() would add zeros.
        QTest::newRow("line 1 padded") << ApiCall([](Tallyvox2Api *a) {
            return tallyvox2_api_front_panel_display_set(a, 1, "HELLO");
        }) << Bytes { 0x01, 0x13, 'H', 'E', 'L', 'L', 'O', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' };
        // Twenty characters go in and the first 16 are sent, ending with 'F'.
        QTest::newRow("line 2 cut") << ApiCall([](Tallyvox2Api *a) {
            return tallyvox2_api_front_panel_display_set(a, 2, "0123456789ABCDEFGHIJ");
        }) << Bytes { 0x01, 0x14, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F' };
        // 'A' is 0x8B, 'B' is 0x8C, and the six unused places are 0x80. The last byte is the XOR
        // of all eight: the six equal bytes cancel out, leaving 0x8B ^ 0x8C = 0x07.
        QTest::newRow("welcome AB") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_welcome_message_set(a, "AB"); })
                                    << Bytes { 0x01, 0x29, 0x8B, 0x8C, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x07 };
        // The lowercase letter has no code and is sent as 0x80, the same byte as an unused place.
        // Of the ten characters eight are sent, so four of the six Zs remain; they cancel out in
        // the XOR, which is why the check byte lists just the other four.
        QTest::newRow("welcome outside the set")
                << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_welcome_message_set(a, "a?_9ZZZZZZ"); })
                << Bytes { 0x01, 0x29, 0x80, 0xA8, 0xA9, 0x89, 0xA4, 0xA4, 0xA4, 0xA4, 0x80 ^ 0xA8 ^ 0xA9 ^ 0x89 };
        QTest::newRow("voting mode") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_voting_mode_set(a, 2, 5, 6); })
                                     << Bytes { 0x01, 0x19, 0x68, 0x05, 0x06 };
        QTest::newRow("login") << ApiCall(tallyvox2_api_login_start) << Bytes { 0x01, 0x16 };
        QTest::newRow("poll start") << ApiCall(tallyvox2_api_poll_start) << Bytes { 0x01, 0x11 };
        QTest::newRow("poll stop") << ApiCall(tallyvox2_api_poll_stop) << Bytes { 0x01, 0x12 };
        // The check byte 0x70 is verified before sending but is not sent.
        QTest::newRow("instructor set") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_instructor_id_set(a, kRemote); })
                                        << Bytes { 0x01, 0x1E, 0x12, 0x34, 0x56 };
        QTest::newRow("instructor clear") << ApiCall(tallyvox2_api_instructor_id_clear) << Bytes { 0x01, 0x1F };
        QTest::newRow("instructor read") << ApiCall([](Tallyvox2Api *a) {
            unsigned char isSet;
            unsigned char id[4];
            return tallyvox2_api_instructor_id_get(a, &isSet, id);
        }) << Bytes { 0x01, 0x20 };
        // Channels are coded as in configure, giving 0x21 and 0x42. The check byte also covers the
        // duration: 0x21 ^ 0x42 ^ 0x05 = 0x66.
        QTest::newRow("listen A B 5") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_base_listen(a, 'A', 'B', 5); })
                                      << Bytes { 0x01, 0x2A, 0x21, 0x42, 0x05, 0x66 };
    }
    void commandBytes()
    {
        QFETCH(ApiCall, call);
        QFETCH(Bytes, message);
        FakeHidBase base;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), int(TALLYVOX_TC_DONE));
        // Drops the four messages of the open sequence, so that the call under test has to account
        // for exactly one.
        base.clearMessages();
        QCOMPARE(call(api), int(TALLYVOX_TC_DONE));
        const auto messages = base.messages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(bytesOf(messages[0]), padded(message));
        tallyvox2_api_destroy(api);
    }

    // These arguments have to be caught before anything is written, so the base never sees
    // half-valid settings.
    void refusedArgumentsSendNothing_data()
    {
        QTest::addColumn<ApiCall>("call");
        QTest::newRow("configure A E") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_configure(a, 'A', 'E'); });
        QTest::newRow("configure Z Z") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_configure(a, 'Z', 'Z'); });
        // The two letters are set together or cleared together, so a single zero is an error.
        QTest::newRow("fixed A and zero") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_freq_fixed_set(a, 'A', 0); });
        QTest::newRow("fixed Z D") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_freq_fixed_set(a, 'Z', 'D'); });
        QTest::newRow("voting mode 5") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_voting_mode_set(a, 5, 0, 0); });
        QTest::newRow("instructor checksum") << ApiCall([](Tallyvox2Api *a) {
            return tallyvox2_api_instructor_id_set(a, kBadRemote);
        });
        // Zero and 31 seconds lie just outside the accepted range of 1 to 30.
        QTest::newRow("listen 0 s") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_base_listen(a, 'A', 'A', 0); });
        QTest::newRow("listen 31 s") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_base_listen(a, 'A', 'A', 31); });
        QTest::newRow("listen E A") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_base_listen(a, 'E', 'A', 5); });
        QTest::newRow("welcome null") << ApiCall([](Tallyvox2Api *a) { return tallyvox2_api_welcome_message_set(a, nullptr); });
    }
    void refusedArgumentsSendNothing()
    {
        QFETCH(ApiCall, call);
        FakeHidBase base;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), int(TALLYVOX_TC_DONE));
        base.clearMessages();
        QCOMPARE(call(api), int(TALLYVOX_TC_BAD_ARGUMENT));
        QVERIFY(base.messages().empty());
        tallyvox2_api_destroy(api);
    }

    void repliesAreRead()
    {
        FakeHidBase base;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), int(TALLYVOX_TC_DONE));
        {
            // The fake's state is changed under its own lock because it may be used from another
            // thread while the device is open.
            std::lock_guard<std::mutex> guard(base.lock());
            base.workingPair[0] = 'C';
            base.workingPair[1] = 'B';
            base.busy = 1;
            base.fixedByte = 0xDA;
        }
        char pair[2];
        unsigned char firmware[4];
        unsigned char busy = 0;
        // Starts at 1 because the expected value is 0; a call that left it untouched would
        // otherwise pass.
        unsigned char other = 1;
        QCOMPARE(tallyvox2_api_status_get(api, pair, firmware, &busy, &other), int(TALLYVOX_TC_DONE));
        QCOMPARE(QByteArray(pair, 2), QByteArray("CB"));
        QCOMPARE(QByteArray(reinterpret_cast<char *>(firmware), 4), QByteArray("\x01\x02\x03\x04", 4));
        QCOMPARE(busy, static_cast<unsigned char>(1));
        QCOMPARE(other, static_cast<unsigned char>(0));
        QCOMPARE(tallyvox2_api_freq_fixed_get(api, pair), int(TALLYVOX_TC_DONE));
        // The high nibble is the first letter, so 0xDA reads as 'D' then 'A'.
        QCOMPARE(QByteArray(pair, 2), QByteArray("DA"));
        {
            std::lock_guard<std::mutex> guard(base.lock());
            base.fixedByte = 0;
        }
        QCOMPARE(tallyvox2_api_freq_fixed_get(api, pair), int(TALLYVOX_TC_DONE));
        // A zero byte means no fixed pair and comes back as two zero bytes, not as letters. The
        // explicit length is needed because a QByteArray built from the literal alone would stop
        // at the first zero.
        QCOMPARE(QByteArray(pair, 2), QByteArray("\0\0", 2));
        tallyvox2_api_destroy(api);
    }

    void missingAcknowledgementIsNak()
    {
        FakeHidBase base;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), int(TALLYVOX_TC_DONE));
        // The reply still matches the request by its first two bytes, so the caller gets NAK for
        // the wrong acknowledgement byte, not the result for a missing reply.
        base.ackFor[0x16] = 0x55;
        QCOMPARE(tallyvox2_api_login_start(api), int(TALLYVOX_TC_NAK));
        tallyvox2_api_destroy(api);
    }

    void welcomeConversion()
    {
        // The conversion works in place, so it needs a writable array. It turns characters outside
        // the set into spaces and returns true if it changed something: a, b, x, y and z go, while
        // 1, ? and Q stay.
        char text[] = "ab1?xyzQRS";
        QVERIFY(tallyvox2_api_welcome_message_convert(text));
        // Only the first eight characters are looked at.
        QCOMPARE(QByteArray(text), QByteArray("  1?   QRS"));
        char clean[] = "HI 2";
        QVERIFY(!tallyvox2_api_welcome_message_convert(clean));
        QCOMPARE(QByteArray(clean), QByteArray("HI 2"));
    }

    // A reply is the report whose first two bytes match the request's; every
    // other report goes to the sink meanwhile.
    void replyIsMatchedOnItsFirstTwoBytes()
    {
        FakeHidBase base;
        // Stops the fake from answering by itself, so the test decides which reports arrive and in
        // what order.
        base.answers = false;
        ReportRecorder sink;
        Tallyvox2Hid *hid = tallyvox2_hid_create();
        QVERIFY(tallyvox2_hid_open(hid, nullptr, ReportRecorder::sink, &sink, nullptr, nullptr));
        unsigned char reply[64];
        int replyLength = 0;
        const unsigned char request[] = { 0x01, 0x15 };
        // The call blocks until its reply comes, so it runs on another thread while this one plays
        // the device.
        auto caller = std::async(std::launch::async, [&] {
            return tallyvox2_hid_send_msg(hid, request, 2, 5000, reply, &replyLength, 10);
        });
        // Reports may be pushed only once the request has gone out; before that, a matching report
        // would count as unsolicited and go to the sink.
        QVERIFY(base.waitForMessages(1));
        base.push({ 0x02, 0x30, 0x01, 0x00 });
        // Shares the first byte with the request but not the second, so it must not end the wait.
        base.push({ 0x01, 0x16, 0xAA });
        base.push({ 0x01, 0x15, 0x07, 0x08 });
        QCOMPARE(caller.get(), int(TALLYVOX_TC_DONE));
        // A report is 64 bytes long, but the caller gave room for 10; the reply is cut to that and
        // the reported length says so.
        QCOMPARE(replyLength, 10);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), 4), QByteArray("\x01\x15\x07\x08", 4));
        QVERIFY(sink.waitFor(2));
        QCOMPARE(sink.reports[0], padded({ 0x02, 0x30, 0x01, 0x00 }));
        QCOMPARE(sink.reports[1], padded({ 0x01, 0x16, 0xAA }));
        tallyvox2_hid_destroy(hid);
    }

    // There is one slot for a pending request. A second one is turned away without being written,
    // and the first still gets its reply afterwards.
    void secondRequestWhilePendingIsRefused()
    {
        FakeHidBase base;
        base.answers = false;
        Tallyvox2Hid *hid = tallyvox2_hid_create();
        QVERIFY(tallyvox2_hid_open(hid, nullptr, nullptr, nullptr, nullptr, nullptr));
        unsigned char reply[64];
        const unsigned char first[] = { 0x01, 0x15 };
        auto caller = std::async(std::launch::async, [&] {
            return tallyvox2_hid_send_msg(hid, first, 2, 5000, reply, nullptr, 64);
        });
        QVERIFY(base.waitForMessages(1));
        const unsigned char second[] = { 0x01, 0x16 };
        QCOMPARE(tallyvox2_hid_send_msg(hid, second, 2, 5000, reply, nullptr, 64), int(TALLYVOX_TC_BUSY_REQUEST));
        QCOMPARE(base.messages().size(), size_t(1));
        base.push({ 0x01, 0x15, 0xAA });
        QCOMPARE(caller.get(), int(TALLYVOX_TC_DONE));
        tallyvox2_hid_destroy(hid);
    }

    // The request may wait 60 seconds, so returning within 30 shows that close ended the wait and
    // not the timeout. The released caller gets NO_REPLY, while a request made after the close
    // gets NOT_OPEN.
    void closingReleasesAWaitingCaller()
    {
        FakeHidBase base;
        base.answers = false;
        Tallyvox2Hid *hid = tallyvox2_hid_create();
        QVERIFY(tallyvox2_hid_open(hid, nullptr, nullptr, nullptr, nullptr, nullptr));
        unsigned char reply[64];
        const unsigned char request[] = { 0x01, 0x15 };
        QElapsedTimer timer;
        timer.start();
        auto caller = std::async(std::launch::async, [&] {
            return tallyvox2_hid_send_msg(hid, request, 2, 60000, reply, nullptr, 64);
        });
        QVERIFY(base.waitForMessages(1));
        tallyvox2_hid_close(hid);
        QCOMPARE(caller.get(), int(TALLYVOX_TC_NO_REPLY));
        QVERIFY(timer.elapsed() < 30000);
        QCOMPARE(tallyvox2_hid_send_msg(hid, request, 2, 100, reply, nullptr, 64), int(TALLYVOX_TC_NOT_OPEN));
        tallyvox2_hid_destroy(hid);
    }

    void lateReplyGoesToTheSink()
    {
        FakeHidBase base;
        base.answers = false;
        ReportRecorder sink;
        Tallyvox2Hid *hid = tallyvox2_hid_create();
        QVERIFY(tallyvox2_hid_open(hid, nullptr, ReportRecorder::sink, &sink, nullptr, nullptr));
        unsigned char reply[64];
        const unsigned char request[] = { 0x01, 0x15 };
        // Once the 50 ms have passed the request is no longer pending, so the same two leading
        // bytes now make an ordinary report for the sink.
        QCOMPARE(tallyvox2_hid_send_msg(hid, request, 2, 50, reply, nullptr, 64), int(TALLYVOX_TC_NO_REPLY));
        base.push({ 0x01, 0x15, 0xAA });
        QVERIFY(sink.waitFor(1));
        QCOMPARE(sink.reports[0], padded({ 0x01, 0x15, 0xAA }));
        tallyvox2_hid_destroy(hid);
    }

    // A message needs at least the two bytes that replies are matched on and must fit into one
    // 64-byte report.
    void sendChecks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expected");
        QTest::newRow("one byte") << 1 << int(TALLYVOX_TC_BAD_ARGUMENT);
        QTest::newRow("65 bytes") << 65 << int(TALLYVOX_TC_BAD_ARGUMENT);
        QTest::newRow("64 bytes") << 64 << int(TALLYVOX_TC_DONE);
    }
    void sendChecks()
    {
        QFETCH(int, length);
        QFETCH(int, expected);
        FakeHidBase base;
        Tallyvox2Hid *hid = tallyvox2_hid_create();
        // Holds 65 bytes so that the too-long row still passes a length that lies within the
        // array.
        unsigned char message[65] = { 0x01, 0x13 };
        QCOMPARE(tallyvox2_hid_send_msg(hid, message, 2, 0, nullptr, nullptr, 0), int(TALLYVOX_TC_NOT_OPEN));
        QVERIFY(tallyvox2_hid_open(hid, nullptr, nullptr, nullptr, nullptr, nullptr));
        // Opening an already open transport is refused, and the send below shows that the first
        // opening stays usable.
        QVERIFY(!tallyvox2_hid_open(hid, nullptr, nullptr, nullptr, nullptr, nullptr));
        QCOMPARE(tallyvox2_hid_send_msg(hid, message, length, 0, nullptr, nullptr, 0), expected);
        tallyvox2_hid_destroy(hid);
    }

    // If a failed write left its request pending, the second call would be refused with
    // BUSY_REQUEST instead of succeeding.
    void failedWriteClearsTheRequest()
    {
        FakeHidBase base;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, nullptr, nullptr), int(TALLYVOX_TC_DONE));
        base.writeFails = true;
        QCOMPARE(tallyvox2_api_poll_start(api), int(TALLYVOX_TC_IO));
        base.writeFails = false;
        QCOMPARE(tallyvox2_api_poll_start(api), int(TALLYVOX_TC_DONE));
        tallyvox2_api_destroy(api);
    }

    void deviceLoss()
    {
        FakeHidBase base;
        EventRecorder events;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, EventRecorder::sink, &events), int(TALLYVOX_TC_DONE));
        // Switched off after the open, which needs its four answers; from here on poll start waits
        // for a reply that will not come.
        base.answers = false;
        auto caller = std::async(std::launch::async, [&] { return tallyvox2_api_poll_start(api); });
        // Four messages belong to the open sequence and the fifth is the poll start, so the
        // unplugging hits a caller that is already waiting.
        QVERIFY(base.waitForMessages(5));
        base.unplug();
        // The waiting caller learns of the loss at once rather than after its wait.
        QCOMPARE(caller.get(), int(TALLYVOX_TC_IO));
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.events()[0].type, int32_t(TALLYVOX_EVENT_DEVICE_LOST));
        QVERIFY(!tallyvox2_api_is_connected(api));
        // After a loss, commands report IO even though nobody has closed the API; NOT_OPEN is for
        // a transport that was closed or never opened.
        QCOMPARE(tallyvox2_api_poll_stop(api), int(TALLYVOX_TC_IO));
        tallyvox2_api_destroy(api);
    }

    // The kernel keeps 64 unread reports; a slow sink must not make the reader
    // stop reading, and nothing is lost or reordered.
    void slowSinkLosesNothing()
    {
        FakeHidBase base;
        ReportRecorder sink;
        Tallyvox2Hid *hid = tallyvox2_hid_create();
        QVERIFY(tallyvox2_hid_open(hid, nullptr, ReportRecorder::sink, &sink, nullptr, nullptr));
        const int count = 3000;
        {
            // Holding the gate keeps the sink stuck in its first call during all the pushes. The
            // scope has to end before the wait below, or the sink could never catch up.
            std::lock_guard<std::mutex> blocked(sink.gate);
            for (int i = 0; i < count; ++i) {
                // Pushes a report when fewer than 64 are unread and gives up after 5 seconds. With
                // 3000 reports this works only if the reader keeps draining them into storage of
                // its own. The number is split over two bytes: 2999 is sent as 0x0B 0xB7.
                QVERIFY2(base.pushWhenRoom({ 0x02, 0x30, static_cast<unsigned char>(i >> 8),
                                             static_cast<unsigned char>(i) },
                                           64, 5000),
                         "the reader stopped reading while the sink was busy");
            }
        }
        QVERIFY(sink.waitFor(count));
        // Puts the number together again from bytes 2 and 3, so a lost, doubled or swapped report
        // shows up as a mismatch at its position.
        for (int i = 0; i < count; ++i)
            QCOMPARE((sink.reports[size_t(i)][2] << 8) | sink.reports[size_t(i)][3], i);
        tallyvox2_hid_destroy(hid);
    }

    void instructorKeys_data()
    {
        QTest::addColumn<Bytes>("record");
        QTest::addColumn<int>("key");
        const unsigned char *id = kRemote;
        QTest::newRow("A") << Bytes { 0x81, id[0], id[1], id[2], 1 } << 1;
        // Letter keys carry the same codes as choice answers, including 128 for F.
        QTest::newRow("F") << Bytes { 0x86, id[0], id[1], id[2], 1 } << 128;
        // '-' is code 31, digits '0'..'9' are 34..43, space 1.
        QTest::newRow("--118811") << Bytes { 0x88, id[0], id[1], id[2], 31, 31, 35, 35, 42, 42, 35, 35, 1 } << 129;
        QTest::newRow("--  88  ") << Bytes { 0x88, id[0], id[1], id[2], 31, 31, 1, 1, 42, 42, 1, 1, 1 } << 131;
        // Some keys arrive as eight-character short answers whose whole text selects the code: 31
        // 31 38 38 42 42 38 38 spells "--448844" and gives 134.
        QTest::newRow("--448844") << Bytes { 0x88, id[0], id[1], id[2], 31, 31, 38, 38, 42, 42, 38, 38, 1 } << 134;
        // Text that matches no key is still reported as an instructor key, with code 0, and not as
        // a text answer.
        QTest::newRow("other text") << Bytes { 0x88, id[0], id[1], id[2], 3, 3, 3, 3, 3, 3, 3, 3, 1 } << 0;
    }
    void instructorKeys()
    {
        QFETCH(Bytes, record);
        QFETCH(int, key);
        FakeHidBase base;
        EventRecorder events;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, EventRecorder::sink, &events), int(TALLYVOX_TC_DONE));
        // Must follow the open, whose last command clears the instructor. From here on, records
        // from this remote become instructor keys instead of answers.
        QCOMPARE(tallyvox2_api_instructor_id_set(api, kRemote), int(TALLYVOX_TC_DONE));
        // Four header bytes go in front of the record: a 13-byte short answer makes a 17-byte
        // report with 13 in the length byte.
        Bytes report(record.size() + 4);
        report[0] = 0x02;
        report[1] = 0x30;
        report[2] = 0x01;
        report[3] = static_cast<unsigned char>(record.size());
        std::copy(record.begin(), record.end(), report.begin() + 4);
        base.push(report);
        QVERIFY(events.waitFor(1));
        const auto received = events.events();
        QCOMPARE(received[0].type, int32_t(TALLYVOX_EVENT_INSTRUCTOR_KEY));
        QCOMPARE(EventRecorder::code(received[0]), int32_t(key));
        QVERIFY(std::memcmp(received[0].data, kRemote, 4) == 0);
        tallyvox2_api_destroy(api);
    }

    void frequencyCheck()
    {
        FakeHidBase base;
        EventRecorder events;
        Tallyvox2Api *api = tallyvox2_api_create();
        QCOMPARE(tallyvox2_api_open(api, nullptr, EventRecorder::sink, &events), int(TALLYVOX_TC_DONE));
        QCOMPARE(tallyvox2_api_base_listen(api, 'B', 'B', 5), int(TALLYVOX_TC_DONE));
        // 0x2B tells of activity and 0x2C ends the listening. Activity alone raises no event; it
        // is remembered until the end and makes the first result 0.
        base.push({ 0x02, 0x2B });
        base.push({ 0x02, 0x2C });
        QVERIFY(events.waitFor(1));
        // A new listen forgets the earlier activity, so ending without a 0x2B gives 1 this time.
        QCOMPARE(tallyvox2_api_base_listen(api, 'B', 'B', 5), int(TALLYVOX_TC_DONE));
        base.push({ 0x02, 0x2C });
        base.push({ 0x02, 0x2C }); // no longer listening
        QVERIFY(events.waitFor(2));
        const auto received = events.events();
        QCOMPARE(received[0].type, int32_t(TALLYVOX_EVENT_FREQUENCY_CHECK_ENDED));
        QCOMPARE(int(received[0].data[0]), 0);
        QCOMPARE(int(received[1].data[0]), 1);
        tallyvox2_api_destroy(api);
        // Counted again after destroy, which gives the surplus 0x2C more time to show up than the
        // wait for two events did.
        QCOMPARE(events.events().size(), size_t(2));
    }
};

// The tests wait on condition variables and futures, so no event loop has to run.
QTEST_GUILESS_MAIN(TestTallyvox2Transport)
#include "tst_tallyvox2transport.moc"
