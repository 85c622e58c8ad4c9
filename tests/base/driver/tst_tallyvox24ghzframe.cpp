// The 2.4 GHz base's frame assembly (with an injected clock) and the decoding
// of the frames it sends on its own.

#include "base/driver/tallyvox24ghz.h"
#include "eventrecorder.h"

#include <QtTest>

#include <vector>

using Bytes = std::vector<unsigned char>;
// Test data columns travel through QVariant, which needs both types declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::vector<Bytes>)

namespace {

// Feeds bytes one millisecond apart; returns the completed bodies.
std::vector<Bytes> assemble(const Bytes &stream, uint32_t stepMs = 1)
{
    Tallyvox24ghzFrameAssembler assembler;
    // The assembler has no usable state until it is reset, so this comes before the first push.
    tallyvox24ghz_frame_reset(&assembler);
    std::vector<Bytes> bodies;
    // That is 256 ms before the counter returns to zero. With steps of 500 ms the second byte
    // already arrives at 244, so the age of a frame must be worked out by unsigned subtraction.
    uint32_t now = 0xFFFFFF00u; // across the clock's wrap
    for (unsigned char byte : stream) {
        // A positive result is the length of a finished body, meaning command, length byte and
        // payload without the 0x02 and 0x0A around them. It is copied at once because the next
        // frame reuses the buffer.
        const int length = tallyvox24ghz_frame_push(&assembler, byte, now);
        if (length > 0)
            bodies.emplace_back(assembler.body, assembler.body + length);
        now += stepMs;
    }
    return bodies;
}

// Builds start byte, command, length, payload and end byte. The filler runs from 0x40 to 0x5F and
// so never equals 0x02 or 0x0A, which keeps a dropped frame from seeming to contain a new start.
Bytes longFrame(int payload)
{
    Bytes frame = { 0x02, 0x33, static_cast<unsigned char>(payload) };
    for (int i = 0; i < payload; ++i)
        frame.push_back(static_cast<unsigned char>(0x40 + i % 32));
    frame.push_back(0x0A);
    return frame;
}

// Frames carry only the first three bytes. The fourth is the place after them in a four-byte
// identifier, and the events below are expected to hold 0 there.
const unsigned char kRemote[4] = { 0x11, 0x22, 0x33, 0x00 };

} // namespace

class TestTallyvox24ghzFrame : public QObject
{
    Q_OBJECT

private slots:
    void assembly_data()
    {
        QTest::addColumn<Bytes>("stream");
        QTest::addColumn<std::vector<Bytes>>("bodies");
        // Everything before the first 0x02 is skipped, even an end byte. Length 5 then makes a
        // body of seven bytes: two of header and five of data.
        QTest::newRow("noise before the start")
                << Bytes { 0x55, 0x0A, 0x00, 0x02, 0x20, 0x05, 0x41, 0x11, 0x22, 0x33, 0x07, 0x0A }
                << std::vector<Bytes> { { 0x20, 0x05, 0x41, 0x11, 0x22, 0x33, 0x07 } };
        // 0x0B stands where the end byte is due, so the first frame is lost, but the assembler is
        // ready for the 0x02 right behind it.
        QTest::newRow("wrong end byte drops the frame")
                << Bytes { 0x02, 0x52, 0x01, 0x00, 0x0B, 0x02, 0x52, 0x01, 0x00, 0x0A }
                << std::vector<Bytes> { { 0x52, 0x01, 0x00 } };
        // The misplaced 0x02 has to count as a start. If it were merely thrown away with the
        // broken frame, the good frame after it would be lost too.
        QTest::newRow("start byte in the end position starts the next frame")
                << Bytes { 0x02, 0x52, 0x01, 0x00, 0x02, 0x52, 0x01, 0x01, 0x0A }
                << std::vector<Bytes> { { 0x52, 0x01, 0x01 } };
        QTest::newRow("empty payload") << Bytes { 0x02, 0x11, 0x00, 0x0A } << std::vector<Bytes> { { 0x11, 0x00 } };
        // The length byte decides where the payload ends, not the values in it. With length 2, the
        // 0x02 and the first 0x0A are data, and only the last byte closes the frame.
        QTest::newRow("start and end bytes inside the payload")
                << Bytes { 0x02, 0x13, 0x02, 0x02, 0x0A, 0x0A } << std::vector<Bytes> { { 0x13, 0x02, 0x02, 0x0A } };
        QTest::newRow("two frames back to back")
                << Bytes { 0x02, 0xAA, 0x01, 0x12, 0x0A, 0x02, 0xBB, 0x01, 0x10, 0x0A }
                << std::vector<Bytes> { { 0xAA, 0x01, 0x12 }, { 0xBB, 0x01, 0x10 } };
        // 62 data bytes and the two header bytes make a body of 64, the most that is accepted. One
        // more, as in the last row, gives nothing.
        const Bytes largest = longFrame(62);
        QTest::newRow("largest payload") << largest << std::vector<Bytes> { Bytes(largest.begin() + 1, largest.end() - 1) };
        QTest::newRow("length beyond a frame") << longFrame(63) << std::vector<Bytes> {};
    }
    void assembly()
    {
        QFETCH(Bytes, stream);
        QFETCH(std::vector<Bytes>, bodies);
        QCOMPARE(assemble(stream), bodies);
    }

    void frameAfterAnOverlongOneIsKept()
    {
        // 62 data bytes fill the buffer with the header; the next 0x02 restarts.
        Bytes stream = { 0x02, 0x20, 0xFF };
        // The length byte claims 255 data bytes, so an assembler that trusted it would swallow the
        // good frame below as payload. The filler 0x01 is no start byte, so the restart can only
        // come from the 0x02 added next.
        stream.resize(3 + 62, 0x01);
        stream.push_back(0x02);
        stream.insert(stream.end(), { 0x52, 0x01, 0x00, 0x0A });
        QCOMPARE(assemble(stream), (std::vector<Bytes> { { 0x52, 0x01, 0x00 } }));
    }

    void lateFrameIsDropped()
    {
        const Bytes frame = { 0x02, 0x52, 0x01, 0x00, 0x0A };
        // Five bytes 500 ms apart: the end comes 2000 ms after the start.
        QCOMPARE(assemble(frame, 500).size(), size_t(1));
        // 501 ms apart: 2004 ms.
        QVERIFY(assemble(frame, 501).empty());

        // Here no further byte arrives to reveal that the frame is late. It began at 100, so at
        // 2101 it is 2001 ms old, one more than allowed, and the expiry call alone has to end it.
        Tallyvox24ghzFrameAssembler assembler;
        tallyvox24ghz_frame_reset(&assembler);
        tallyvox24ghz_frame_push(&assembler, 0x02, 100);
        tallyvox24ghz_frame_push(&assembler, 0x52, 100);
        tallyvox24ghz_frame_expire(&assembler, 2101);
        QCOMPARE(int(assembler.inFrame), 0);
    }

    void votesAndKeys_data()
    {
        QTest::addColumn<char>("answer");
        QTest::addColumn<bool>("instructor");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("code");
        // The letters A to E give 1 to 5 and F gives 128. Any other letter, here G, still produces
        // an event, with code 0.
        QTest::newRow("A") << 'A' << false << int(TALLYVOX_EVENT_CHOICE_ANSWER) << 1;
        QTest::newRow("E") << 'E' << false << int(TALLYVOX_EVENT_CHOICE_ANSWER) << 5;
        QTest::newRow("F") << 'F' << false << int(TALLYVOX_EVENT_CHOICE_ANSWER) << 128;
        QTest::newRow("G") << 'G' << false << int(TALLYVOX_EVENT_CHOICE_ANSWER) << 0;
        QTest::newRow("instructor F") << 'F' << true << int(TALLYVOX_EVENT_INSTRUCTOR_KEY) << 128;
        QTest::newRow("instructor B") << 'B' << true << int(TALLYVOX_EVENT_INSTRUCTOR_KEY) << 2;
    }
    void votesAndKeys()
    {
        QFETCH(char, answer);
        QFETCH(bool, instructor);
        QFETCH(int, type);
        QFETCH(int, code);
        EventRecorder events;
        Tallyvox24ghzApi *api = tallyvox24ghz_api_create();
        // The decoder gets its sink without a port being opened, so bodies can be handed to it
        // directly.
        tallyvox24ghz_api_reset_decoder(api, EventRecorder::sink, &events);
        if (instructor) {
            unsigned char id[4] = { kRemote[0], kRemote[1], kRemote[2], 0 };
            // The setter takes the full four-byte identifier, so the fourth byte is filled in
            // first. The three bytes before it equal those in the vote, which is what turns the
            // vote into an instructor key.
            tallyvox_remote_id_checksum_write(id);
            // Not open: the command fails, but the instructor is known first.
            QCOMPARE(tallyvox24ghz_api_instructor_id_set(api, id), int(TALLYVOX_TC_NOT_OPEN));
        }
        // The last byte is the sequence number. As the first vote after a reset it only sets the
        // starting point, so 9 reports no gap and exactly one event arrives.
        const Bytes body = { 0x20, 0x05, static_cast<unsigned char>(answer), kRemote[0], kRemote[1], kRemote[2], 9 };
        tallyvox24ghz_api_on_frame(api, body.data(), int(body.size()));
        const auto received = events.events();
        QCOMPARE(received.size(), size_t(1));
        QCOMPARE(received[0].type, int32_t(type));
        QCOMPARE(EventRecorder::code(received[0]), int32_t(code));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(received[0].data), 4), QByteArray("\x11\x22\x33\x00", 4));
        tallyvox24ghz_api_destroy(api);
    }

    void voteSequence()
    {
        EventRecorder events;
        Tallyvox24ghzApi *api = tallyvox24ghz_api_create();
        tallyvox24ghz_api_reset_decoder(api, EventRecorder::sink, &events);
        // 255 to 0 is the normal wrap, and the repeated 0 is no gap either, though that vote is
        // still passed on. Only 0 to 3 is a gap, so five votes give six events.
        for (unsigned char sequence : { 254, 255, 0, 0, 3 }) {
            const Bytes body = { 0x20, 0x05, 'A', 1, 2, 3, sequence };
            tallyvox24ghz_api_on_frame(api, body.data(), int(body.size()));
        }
        const auto received = events.events();
        QCOMPARE(received.size(), size_t(6));
        // The gap is reported before the vote that revealed it, with the new number first and the
        // last one seen second.
        QCOMPARE(received[4].type, int32_t(TALLYVOX_EVENT_VOTE_SEQUENCE_GAP));
        QCOMPARE(int(received[4].data[0]), 3);
        QCOMPARE(int(received[4].data[1]), 0);
        QCOMPARE(received[5].type, int32_t(TALLYVOX_EVENT_CHOICE_ANSWER));
        tallyvox24ghz_api_destroy(api);
    }

    void bodiesOfOtherShapesAreIgnored_data()
    {
        QTest::addColumn<Bytes>("body");
        // A vote needs both a length byte of 5 and five data bytes. The first row has only four,
        // the second has six with a length byte that agrees, and the third has five but announces
        // four.
        QTest::newRow("vote too short") << Bytes { 0x20, 0x05, 'A', 1, 2, 3 };
        QTest::newRow("vote too long") << Bytes { 0x20, 0x06, 'A', 1, 2, 3, 4, 5 };
        QTest::newRow("vote with wrong length byte") << Bytes { 0x20, 0x04, 'A', 1, 2, 3, 4 };
        QTest::newRow("unsolicited acknowledgement") << Bytes { 0xAA, 0x01, 0x12 };
        QTest::newRow("listen end while not listening") << Bytes { 0x52, 0x01, 0x00 };
        QTest::newRow("unknown command") << Bytes { 0x60, 0x00 };
    }
    void bodiesOfOtherShapesAreIgnored()
    {
        QFETCH(Bytes, body);
        EventRecorder events;
        Tallyvox24ghzApi *api = tallyvox24ghz_api_create();
        tallyvox24ghz_api_reset_decoder(api, EventRecorder::sink, &events);
        // The copy is made to the size of the body, so reading a sixth data byte or the missing
        // fifth one would leave the vector, which a memory checker can report.
        std::vector<unsigned char> exact(body);
        tallyvox24ghz_api_on_frame(api, exact.data(), int(exact.size()));
        QVERIFY(events.events().empty());
        tallyvox24ghz_api_destroy(api);
    }
};

QTEST_GUILESS_MAIN(TestTallyvox24ghzFrame)
#include "tst_tallyvox24ghzframe.moc"
