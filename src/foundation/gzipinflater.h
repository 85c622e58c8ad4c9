#pragma once

#include <QByteArray>

#include <zlib.h>

// The one inflater of the program: a gzip stream (one member or several one
// after the other) or a deflate stream (zlib-wrapped, or raw as some servers
// send it), inflated into pieces no larger than the caller asks for, so that a
// cap can stop it before the next piece is made. Input comes in as it
// arrives; nothing is inflated ahead of the caller.
//
// What may follow the last member is the one rule that differs between uses,
// and so a parameter: after a complete member, bytes starting with the gzip
// magic begin the next member; any other bytes are the trailer, which is
// either ignored whatever it holds (as HTTP clients ignore it) or allowed to
// hold only zeros (tape padding, as gzip itself accepts), anything else then
// being damage. A deflate stream has no further members: all that follows it
// is the trailer.
// Not thread-safe; one stream per object.
class GzipInflater
{
public:
    enum class Format { Gzip, Deflate };
    enum class Trailer { Ignored, ZerosOnly };
    enum class State {
        Output,    // piece holds output; call next() again
        NeedInput, // all input taken; give more, or say there is no more
        End,       // the stream ended whole (piece may hold its last bytes)
        Damaged    // not such a stream, cut short, or a trailer the rule refuses
    };

    GzipInflater(Format format, Trailer trailer);
    ~GzipInflater();
    GzipInflater(const GzipInflater &) = delete;
    GzipInflater &operator=(const GzipInflater &) = delete;

    // More input; call only after next() said NeedInput (or before the first
    // call).
    void addInput(const QByteArray &bytes);
    // No more input will come: next() then ends the stream or calls it damaged.
    void endInput() { m_inputEnded = true; }
    // Up to most bytes of output into piece (emptied first).
    State next(QByteArray &piece, int most);
    // Whether a complete member has ended and no further one has begun.
    bool memberEnded() const { return m_memberEnded; }

private:
    bool open();
    // After a complete member: another member, the trailer, or a wait for the
    // byte that tells them apart. False when the trailer breaks the rule.
    bool afterMember(bool &waitForInput);

    Format m_format;
    Trailer m_trailer;
    z_stream m_stream{};
    bool m_open = false;
    bool m_inputEnded = false;
    bool m_memberEnded = false;
    bool m_inTrailer = false;
    QByteArray m_input;
};
