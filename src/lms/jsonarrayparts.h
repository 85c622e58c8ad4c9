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
    // One item is bounded as a part is: a text value longer than this (a
    // description, a comment) is handed on empty, its text never held; the
    // values read from the items (ids, names, scores) are far shorter.
    static constexpr int kMaxValueBytes = 64 * 1024;
    // An item whose text, long values left out, is larger than this is
    // refused (itemTooLarge) rather than parsed whole.
    static constexpr int kMaxItemBytes = 4 * kPartBytes;

    using Consumer = std::function<void(const QJsonArray &items)>;
    explicit JsonArrayParts(Consumer consume, int partBytes = kPartBytes);

    // Takes the next piece of the text; once the text is found not to be a
    // JSON array, the rest is ignored.
    void feed(const QByteArray &piece);
    // True when the whole text was one JSON array, each of its items handed on.
    bool finish();
    // The text is already known not to be a JSON array.
    bool failed() const { return m_failed; }
    // It was refused for an item larger than kMaxItemBytes.
    bool itemTooLarge() const { return m_itemTooLarge; }

private:
    // Hands on the items held since the last cut; atComma when more follow.
    bool cut(bool atComma);
    // Whether the item being read, heldBytes into m_held, passed kMaxItemBytes (noted).
    bool itemTooLarge(int heldBytes);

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
    bool m_itemTooLarge = false;
    // Of the text value being read: its bytes so far, where its opening
    // quote lies in m_held, and whether the rest of it is left out.
    int m_itemStart = 0; // where the item being read begins in m_held
    int m_valueBytes = 0;
    int m_valueStart = 0;
    bool m_eliding = false;
};
