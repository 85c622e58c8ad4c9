/*
 * Turns compressed input, pushed in as it comes, into output pulled in pieces of bounded size.
 * next() opens zlib once it has enough input, then loops between inflate() and, after a member has
 * ended, afterMember(), which resets zlib for another member or treats the rest as trailer. The
 * unread input is carried between calls by next_in and avail_in, which point into m_input.
 */
#include "foundation/gzipinflater.h"

GzipInflater::GzipInflater(Format format, Trailer trailer) : m_format(format), m_trailer(trailer) {}

GzipInflater::~GzipInflater()
{
    if (m_open)
        inflateEnd(&m_stream);
}

void GzipInflater::addInput(const QByteArray &bytes)
{
    // Bytes not yet taken (a first byte that may begin a member) stay in front.
    const QByteArray rest(reinterpret_cast<const char *>(m_stream.next_in), int(m_stream.avail_in));
    // rest is a copy, so the buffer that next_in still points into can be replaced here; both
    // fields must then be set again.
    m_input = rest + bytes;
    m_stream.next_in = reinterpret_cast<Bytef *>(m_input.data());
    m_stream.avail_in = uInt(m_input.size());
}

bool GzipInflater::open()
{
    // 15 is zlib's largest window. Adding 16 makes it expect a gzip wrapper; a negative value
    // means raw data with no header or checksum.
    int windowBits = 15 + 16;
    if (m_format == Format::Deflate) {
        // "deflate" is a zlib stream by the standard, a raw one from some servers.
        if (m_stream.avail_in < 2)
            return false;
        const auto first = quint8(m_stream.next_in[0]);
        const auto second = quint8(m_stream.next_in[1]);
        // A zlib header names method 8 in its low four bits, and its two bytes as one number
        // divide by 31: 0x78 0x9c is 30876, or 31 * 996.
        const bool zlibHeader = (first & 0x0f) == 8 && (first * 256 + second) % 31 == 0;
        windowBits = zlibHeader ? 15 : -15;
    }
    m_open = inflateInit2(&m_stream, windowBits) == Z_OK;
    return m_open;
}

bool GzipInflater::afterMember(bool &waitForInput)
{
    waitForInput = false;
    if (m_inTrailer) {
        if (m_trailer == Trailer::ZerosOnly) {
            for (uInt i = 0; i < m_stream.avail_in; ++i) {
                if (m_stream.next_in[i] != 0)
                    return false;
            }
        }
        m_stream.next_in += m_stream.avail_in;
        m_stream.avail_in = 0;
        waitForInput = !m_inputEnded;
        return true;
    }
    if (m_stream.avail_in == 0) {
        waitForInput = !m_inputEnded;
        return true;
    }
    if (m_format == Format::Gzip && m_stream.next_in[0] == 0x1f) {
        if (m_stream.avail_in < 2 && !m_inputEnded) {
            // Whether a member follows shows with the next byte.
            waitForInput = true;
            return true;
        }
        if (m_stream.avail_in >= 2 && m_stream.next_in[1] == 0x8b) {
            if (inflateReset(&m_stream) != Z_OK)
                return false;
            m_memberEnded = false;
            return true;
        }
    }
    // A lone 0x1f at the end of the input lands here too. The flag is set first, so the call below
    // takes the trailer branch and goes no deeper.
    m_inTrailer = true;
    return afterMember(waitForInput);
}

GzipInflater::State GzipInflater::next(QByteArray &piece, int most)
{
    piece.resize(most);
    int produced = 0;
    const auto done = [&](State state) {
        piece.resize(state == State::Damaged ? 0 : produced);
        return state;
    };
    if (!m_open) {
        if (m_format == Format::Deflate && m_stream.avail_in < 2 && !m_inputEnded)
            return done(State::NeedInput);
        if (!open())
            return done(State::Damaged);
    }
    for (;;) {
        // Looked at before the piece is found full, so last bytes that fill it exactly can still
        // come back with End.
        if (m_memberEnded) {
            bool wait = false;
            if (!afterMember(wait))
                return done(State::Damaged);
            if (m_memberEnded) {
                if (!wait)
                    return done(State::End);
                return done(produced > 0 ? State::Output : State::NeedInput);
            }
        }
        if (produced == most)
            return done(State::Output);
        if (m_stream.avail_in == 0) {
            // A member cut short.
            if (m_inputEnded)
                return done(State::Damaged);
            return done(produced > 0 ? State::Output : State::NeedInput);
        }
        m_stream.next_out = reinterpret_cast<Bytef *>(piece.data() + produced);
        m_stream.avail_out = uInt(most - produced);
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        // Counted from the start of the piece, across members: with most at 1000 and 400 bytes of
        // room left, produced is 600.
        produced = most - int(m_stream.avail_out);
        if (status == Z_STREAM_END)
            m_memberEnded = true;
        else if (status == Z_BUF_ERROR && m_stream.avail_in > 0 && m_stream.avail_out > 0)
            return done(State::Damaged);
        else if (status != Z_OK && status != Z_BUF_ERROR)
            return done(State::Damaged);
    }
}
