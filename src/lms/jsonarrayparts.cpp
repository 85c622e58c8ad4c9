/*
 * Splits the text of one JSON array into parts while it streams in and gives each part's items to
 * a callback. feed() scans byte by byte, with depth and string state kept in members so that a
 * value may straddle two pieces. At outer commas and at the closing bracket it calls cut(), which
 * does the real JSON parsing. Parts go out before the rest is seen, so the items make a complete
 * list only once finish() returns true.
 */
#include "lms/jsonarrayparts.h"

#include <QJsonDocument>
#include <QJsonParseError>

JsonArrayParts::JsonArrayParts(Consumer consume, int partBytes) : m_consume(std::move(consume)), m_partBytes(partBytes)
{
}

void JsonArrayParts::feed(const QByteArray &piece)
{
    const char *const data = piece.constData();
    const int size = piece.size();
    int from = 0; // start of the bytes not yet held
    for (int at = 0; at < size && !m_failed && !m_atNul; ++at) {
        const char c = data[at];
        if (c == '\0') {
            m_atNul = true;
            if (m_started && !m_ended)
                m_held.append(data + from, at - from);
            return;
        }
        if (!m_started) {
            // A byte order mark may open the text: Qt's parser skips it.
            static const char mark[] = "\xEF\xBB\xBF";
            if (m_leading == m_markBytes && m_markBytes < 3 && c == mark[m_markBytes]) {
                ++m_markBytes;
                ++m_leading;
                continue;
            }
            ++m_leading;
            // One or two bytes of a mark followed by anything else is refused.
            if (m_markBytes % 3 != 0) {
                m_failed = true;
            } else if (c == '[') {
                m_started = true;
                m_depth = 1;
                from = at + 1;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                m_failed = true;
            }
            continue;
        }
        if (m_ended) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                m_failed = true;
            continue;
        }
        if (m_inString) {
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                m_inString = false;
                if (m_eliding) {
                    m_eliding = false;
                    from = at; // the closing quote is held
                }
                continue;
            }
            // Escapes are tracked above even while bytes are dropped, so an escaped quote does not
            // end the value.
            if (m_eliding) {
                from = at + 1;
            } else if (++m_valueBytes > kMaxValueBytes) {
                // Cut back to the opening quote: the value reads as "".
                m_held.append(data + from, at - from);
                m_held.truncate(m_valueStart + 1);
                m_eliding = true;
                from = at + 1;
            }
            continue;
        }
        if (c == '"') {
            m_inString = true;
            m_valueBytes = 0;
            // The offset the quote gets once the pending bytes join m_held: 10 held, from 2 and at
            // 7 give 15.
            m_valueStart = m_held.size() + (at - from);
        } else if (c == '[' || c == '{') {
            // Bracket kinds are not compared here; a mismatch inside an item is left to the parser
            // in cut().
            ++m_depth;
        } else if (c == ']' || c == '}') {
            if (m_depth == 1 && itemTooLarge(m_held.size() + (at - from))) {
                m_failed = true;
                break;
            }
            if (--m_depth == 0) {
                m_held.append(data + from, at - from);
                from = at + 1;
                m_ended = true;
                if (c != ']' || !cut(false))
                    m_failed = true;
            }
        } else if (c == ',' && m_depth == 1) {
            if (itemTooLarge(m_held.size() + (at - from))) {
                m_failed = true;
                break;
            }
            // A threshold, not a cap: with m_partBytes 8, [1234,5678,9] passes the first comma at
            // 4 bytes, is cut at the second at 9, and 9 follows at the bracket.
            if (m_held.size() + (at - from) >= m_partBytes) {
                m_held.append(data + from, at - from);
                from = at + 1;
                if (!cut(true))
                    m_failed = true;
                m_itemStart = 0;
            } else {
                m_itemStart = m_held.size() + (at - from) + 1;
            }
        }
    }
    // An offset into this piece means nothing in the next, so the tail is copied now. The size
    // check also stops an item that never reaches a comma.
    if (!m_failed && !m_atNul && m_started && !m_ended) {
        m_held.append(data + from, size - from);
        if (itemTooLarge(m_held.size()))
            m_failed = true;
    }
    if (m_failed)
        m_held = QByteArray();
}

bool JsonArrayParts::itemTooLarge(int heldBytes)
{
    m_itemTooLarge = m_itemTooLarge || heldBytes - m_itemStart > kMaxItemBytes;
    return m_itemTooLarge;
}

bool JsonArrayParts::cut(bool atComma)
{
    QByteArray text;
    text.reserve(m_held.size() + 2);
    text.append('[').append(m_held).append(']');
    // Released before parsing, as text is before the consumer runs, to keep the peak memory down.
    m_held = QByteArray();
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    text = QByteArray();
    // An empty part next to a cut hides a doubled or trailing comma.
    if (error.error != QJsonParseError::NoError || !document.isArray()
        || (document.array().isEmpty() && (atComma || m_cutAtComma)))
        return false;
    // Set only after the test above, which needs the previous cut's value: a plain [] passes, an
    // empty rest after a comma does not.
    m_cutAtComma = atComma;
    m_consume(document.array());
    return true;
}

bool JsonArrayParts::finish()
{
    return !m_failed && m_ended;
}
