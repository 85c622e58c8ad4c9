#pragma once

#include <QByteArray>
#include <QJsonArray>

#include <functional>

// Reads a JSON array as its text arrives, piece by piece, and hands its items
// on in arrays of at most about kPartBytes of text each (cut between items at
// the commas of the outer array), so that a page is never held or parsed
// whole: what it costs stays the same whatever the page's size. A NUL ends
// the text, as it ends a reply's body. Main thread only, as its consumer.
class JsonArrayParts
{
public:
    // Qt's JSON parser takes several times a text's size while it works.
    static constexpr int kPartBytes = 1024 * 1024;

    using Consumer = std::function<void(const QJsonArray &items)>;
    explicit JsonArrayParts(Consumer consume, int partBytes = kPartBytes);

    // Takes the next piece of the text; once the text is found not to be a
    // JSON array, the rest is ignored.
    void feed(const QByteArray &piece);
    // True when the whole text was one JSON array, each of its items handed on.
    bool finish();
    // The text is already known not to be a JSON array.
    bool failed() const { return m_failed; }

private:
    // Hands on the items held since the last cut; atComma when more follow.
    bool cut(bool atComma);

    Consumer m_consume;
    int m_partBytes;
    QByteArray m_held; // text of the items since the last cut
    int m_depth = 0;
    int m_leading = 0;   // bytes before the array's "["
    int m_markBytes = 0; // of them, bytes of a leading byte order mark
    bool m_started = false;
    bool m_ended = false;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_atNul = false;
    bool m_cutAtComma = false;
    bool m_failed = false;
};
