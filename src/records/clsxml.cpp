/*
 * Builds the XML text of a class session record from table rows and a caller's QDomDocument, then
 * saves it to one or two files. formatPollingAndVotes drives the work: documentText renders the
 * caller's nodes and cuts the text where the questions belong, each group of question columns
 * becomes one element between the two halves, and writeFiles stores the result. Remotes and votes
 * are rendered beforehand as UTF-8 pieces, so building a question is mostly joining bytes. A
 * caller can also join the same pieces in its own buffer with the size and write functions,
 * passing the same hasVotes to each. addNamingComments and formatRootNode change the document, so
 * they have to run before it is rendered.
 */
#include "records/clsxml.h"

#include "foundation/savefile.h"
#include "records/sessionrecord.h"

#include <QDateTime>
#include <QDomComment>
#include <QDomNamedNodeMap>
#include <QDomProcessingInstruction>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

// These strings go into the file as element and attribute names, so changing one changes the
// format of the records. They are set up at program start, and the function-local statics below
// copy from them on first use, so the rendering functions must not be called while another file's
// globals are still being initialised.
const QString ClsXml::qSession_TG = QStringLiteral("ssn");
const QString ClsXml::qPoll_TG = QStringLiteral("p");
const QString ClsXml::qVoting_TG = QStringLiteral("v");
const QString ClsXml::qCorrectAnswerList_TG = QStringLiteral("cansLs");
const QString ClsXml::qCorrectAnswerRow_TG = QStringLiteral("cansR");
const QString ClsXml::qResponseList_TAG = QStringLiteral("respLs");
const QString ClsXml::qResponseRow_TAG = QStringLiteral("respR");
const QString ClsXml::qPart_TG = QStringLiteral("part");
const QString ClsXml::qPerf_TG = QStringLiteral("perf");
const QString ClsXml::qMinRep_TG = QStringLiteral("minrep");
const QString ClsXml::qSessionName_TG = QStringLiteral("ssnn");
const QString ClsXml::qRoot_MinParticipationRequiredSetting_TG = QStringLiteral("MinPart_S");
const QString ClsXml::qRoot_CreatedDateAndTimeSignature_TG = QStringLiteral("cdts");
const QString ClsXml::qName_TG = QStringLiteral("qn");
const QString ClsXml::qIdx_TG = QStringLiteral("idx");
const QString ClsXml::qType_TG = QStringLiteral("qType");
const QString ClsXml::qSigChar_TG = QStringLiteral("sig");
const QString ClsXml::qIsSpp_TG = QStringLiteral("isspp");
const QString ClsXml::qIsAnon_TG = QStringLiteral("isap");
const QString ClsXml::qIsDeleted_TG = QStringLiteral("isDel");
const QString ClsXml::qStartTime_TG = QStringLiteral("strt");
const QString ClsXml::qStopTime_TG = QStringLiteral("stp");
const QString ClsXml::qCorrectAnswer_TG = QStringLiteral("cans");
const QString ClsXml::qCorrectAnswerPoints_TG = QStringLiteral("anspt");
const QString ClsXml::qAnyResponsePoints = QStringLiteral("anypt");
const QString ClsXml::qResponsePfx_TG = QStringLiteral("resp");
const QString ClsXml::qResponseLowerString_TAG = QStringLiteral("respLS");
const QString ClsXml::qResponseExactString_TAG = QStringLiteral("respS");
const QString ClsXml::qResponseCountPoint_TAG = QStringLiteral("respCP");
const QString ClsXml::qClickerId_TG = QStringLiteral("id");
const QString ClsXml::qLoanedTo_TG = QStringLiteral("lto");
const QString ClsXml::qtScore_TG = QStringLiteral("tscr");
const QString ClsXml::qFinalAnswer_TG = QStringLiteral("ans");
const QString ClsXml::qScore_TG = QStringLiteral("scr");
const QString ClsXml::qFinalAnswerTime_TG = QStringLiteral("fanst");
const QString ClsXml::qNumberAttempts_TG = QStringLiteral("att");
const QString ClsXml::qFirstResponse_TG = QStringLiteral("fans");
const QString ClsXml::qTime_TG = QStringLiteral("tm");
const QString ClsXml::qBoolFlagConstant = QStringLiteral("Y");
const QString ClsXml::responseTag_Delimiter = QStringLiteral(",");
// Count and points joined by the delimiter: what a multiple-choice letter gets when no response
// row raises it.
const QString ClsXml::responseTag_DefaultValue = QStringLiteral("0,0.00");

namespace {

const QString kNo = QStringLiteral("N");
const QString kResponseWord = QStringLiteral("Response");
// Question columns come in groups of six after three leading cells, so the questions start at
// cells 3, 9, 15 and so on. In a remote's row the six cells of a group are the vote, in the order
// voteRestText reads them.
const int kCellsPerQuestion = 6;
const int kLeadingCells = 3;

// The ranges are tested in ascending order, and each test relies on the ones before it having
// returned. xmlSafe passes single UTF-16 units, which end at 0xFFFF, so from there the last range
// is not reached and surrogate pairs have to be handled before the call.
bool isXmlChar(uint code)
{
    if (code < 0x20)
        return code == 0x09 || code == 0x0A || code == 0x0D;
    if (code < 0xD800)
        return true;
    if (code < 0xE000)
        return false; // surrogates never stand alone
    // Stops before 0xFFFE, since 0xFFFE and 0xFFFF are not XML characters.
    if (code < 0xFFFE)
        return true;
    return code >= 0x10000 && code <= 0x10FFFF;
}

// Appends text to the file text, escaped for an attribute value, with the
// characters XML 1.0 cannot hold left out. Line breaks and tabs are written as
// references so that they come back from the file unchanged.
void appendEscaped(QString &out, const QString &text)
{
    const QChar *begin = text.constData();
    const int size = text.size();
    // Start of the run of characters that can be copied unchanged but has not been written yet.
    // For "a<b" the run "a" is flushed at the "<", the entity is appended, plainFrom moves to 2,
    // and the last flush writes "b".
    int plainFrom = 0;
    auto flush = [&](int upTo) {
        if (upTo > plainFrom)
            out.append(begin + plainFrom, upTo - plainFrom);
    };
    for (int i = 0; i < size; ++i) {
        const ushort u = begin[i].unicode();
        // The common case stays in the pending run without reaching the switch. A character that
        // gets a reference below must fail this test, or it would be copied raw.
        if (u >= 0x20 && u < 0xD800 && u != '&' && u != '<' && u != '>' && u != '"')
            continue;
        const char *entity = nullptr;
        switch (u) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\n': entity = "&#xa;"; break;
        case '\r': entity = "&#xd;"; break;
        case '\t': entity = "&#x9;"; break;
        default: break;
        }
        if (entity) {
            flush(i);
            out.append(QLatin1String(entity));
            plainFrom = i + 1;
            continue;
        }
        // The bound check comes before the look at the next unit, so a high surrogate at the end
        // of the text counts as a lone one and is dropped below.
        if (QChar::isHighSurrogate(u) && i + 1 < size && QChar::isLowSurrogate(begin[i + 1].unicode())) {
            ++i; // a valid pair stays
            continue;
        }
        if (u >= 0xE000 && u < 0xFFFE)
            continue;
        // Reached by control characters without a reference, lone surrogates, 0xFFFE and 0xFFFF.
        // The run before the character is written and the next run starts behind it.
        flush(i);
        plainFrom = i + 1; // dropped
    }
    // Writes the run that reaches to the end; without it, text with nothing to escape would give
    // no output at all.
    flush(size);
}

// Comment text may not hold "--" nor end with "-"; the legend never does, but
// a caller's comment is made safe rather than breaking the file.
QString commentSafe(const QString &text)
{
    // Cleaning has to come first: dropping a control character that stands between two hyphens
    // would otherwise create a new "--" after the check.
    QString safe = ClsXml::xmlSafe(text);
    // One pass is not enough for longer runs: "---" becomes "- --" at first and "- - -" after the
    // second pass.
    while (safe.contains(QLatin1String("--")))
        safe.replace(QLatin1String("--"), QLatin1String("- -"));
    if (safe.endsWith(QLatin1Char('-')))
        safe.append(QLatin1Char(' '));
    return safe;
}

void appendIndent(QString &out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out.append(QLatin1Char(' '));
}

// The file text of one element under construction: a start tag with its
// attributes in the order they are set, then children, then the end tag.
class ElementText
{
public:
    // The constructor writes the start tag at once and leaves it open, so attributes must follow
    // before openBody. Parent and children append to the same string, which makes the order of
    // calls the order of the text; a parent's openBody therefore has to run before a child is
    // constructed. There is no destructor that ends the element: close must be called, or the end
    // written by other means, as appendQuestion does for a question. The string must outlive the
    // object.
    ElementText(QString &out, const QString &tag, int depth)
        : m_out(out)
        , m_tag(tag)
        , m_depth(depth)
    {
        appendIndent(m_out, depth);
        m_out.append(QLatin1Char('<'));
        m_out.append(tag);
    }

    // Valid only while the start tag is open, that is before openBody. The value is escaped here,
    // but the name is written as it is and must already be a valid XML name.
    void attribute(const QString &name, const QString &value)
    {
        m_out.append(QLatin1Char(' '));
        m_out.append(name);
        m_out.append(QLatin1String("=\""));
        appendEscaped(m_out, value);
        m_out.append(QLatin1Char('"'));
    }

    // Attribute text made by attributesText.
    void rawAttributes(const QString &text) { m_out.append(text); }

    // Call before the first child.
    void openBody()
    {
        // Repeated calls do nothing, so appendNode can call this before every child without
        // keeping track itself.
        if (!m_hasBody) {
            m_out.append(QLatin1String(">\n"));
            m_hasBody = true;
        }
    }

    void close()
    {
        // The end tag is indented like the start tag. An element whose body was never opened ends
        // as "/>", so it takes a single line.
        if (m_hasBody) {
            appendIndent(m_out, m_depth);
            m_out.append(QLatin1String("</"));
            m_out.append(m_tag);
            m_out.append(QLatin1String(">\n"));
        } else {
            m_out.append(QLatin1String("/>\n"));
        }
    }

private:
    QString &m_out;
    const QString m_tag;
    const int m_depth;
    bool m_hasBody = false;
};

// A remote's "id": a radio remote's hexadecimal ID in upper case; a web
// voter's ID (a 12-digit web clicker ID, a student ID) as it came, since a
// resumed class session must know the voter again by it.
QString storedClickerId(const QString &cell)
{
    // The anchors make the whole trimmed text match: an optional "#" and one to eight hexadecimal
    // digits. So "a1b2c3" is stored as "A1B2C3", while a 12-digit ID is too long to match and
    // keeps its form.
    static const QRegularExpression radioRemote(QStringLiteral("\\A#?[0-9A-Fa-f]{1,8}\\z"));
    const QString id = cell.trimmed();
    return radioRemote.match(id).hasMatch() ? id.toUpper() : id;
}

// The root's attributes in the order the record lists them, others after.
QList<QPair<QString, QString>> orderedAttributes(const QDomElement &element)
{
    static const QStringList preferred = {
        ClsXml::qRoot_MinParticipationRequiredSetting_TG, ClsXml::qRoot_CreatedDateAndTimeSignature_TG,
        ClsXml::qSessionName_TG, ClsXml::qPerf_TG, ClsXml::qPart_TG, ClsXml::qMinRep_TG};
    // A QMap sorts by name, so the attributes outside the preferred list come out in alphabetical
    // order. The DOM's own attribute order is not something to rely on, and this keeps the text
    // the same from one save to the next.
    QMap<QString, QString> rest;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        rest.insert(attribute.name(), attribute.value());
    }
    QList<QPair<QString, QString>> ordered;
    for (const QString &name : preferred) {
        auto it = rest.find(name);
        if (it != rest.end()) {
            ordered.append(qMakePair(name, it.value()));
            // Taking the attribute out of the map keeps it from being written a second time by the
            // loop below; a repeated attribute would make the XML invalid.
            rest.erase(it);
        }
    }
    for (auto it = rest.cbegin(); it != rest.cend(); ++it)
        ordered.append(qMakePair(it.key(), it.value()));
    return ordered;
}

// Writes a node of the caller's document; inside `root`, after its own
// children, writeQuestions adds the question elements.
void appendNode(QString &out, const QDomNode &node, int depth, const QDomElement &root, bool hasQuestions,
                const std::function<void(QString &)> &writeQuestions)
{
    // Recurses through the children with root, hasQuestions and the callback passed on unchanged,
    // so the root is recognised at whatever depth it is met. Comments and processing instructions
    // are written on a line of their own, and a null node falls through to the element test and
    // writes nothing.
    if (node.isComment()) {
        appendIndent(out, depth);
        out.append(QLatin1String("<!--"));
        out.append(commentSafe(node.toComment().data()));
        out.append(QLatin1String("-->\n"));
        return;
    }
    if (node.isProcessingInstruction()) {
        const QDomProcessingInstruction pi = node.toProcessingInstruction();
        appendIndent(out, depth);
        out.append(QLatin1String("<?") + pi.target() + QLatin1Char(' ') + ClsXml::xmlSafe(pi.data())
                   + QLatin1String("?>\n"));
        return;
    }
    if (!node.isElement())
        return; // the record holds no text content
    const QDomElement element = node.toElement();
    ElementText text(out, element.tagName(), depth);
    for (const auto &attribute : orderedAttributes(element))
        text.attribute(attribute.first, attribute.second);
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        text.openBody();
        appendNode(out, child, depth + 1, root, hasQuestions, writeQuestions);
    }
    // QDom nodes compare equal when they refer to the same underlying node, so another element
    // with the same tag and attributes does not count as the root. The body is opened here as
    // well, because a root without children would still have an open start tag.
    if (element == root && hasQuestions) {
        text.openBody();
        writeQuestions(out);
    }
    text.close();
}

// A cell of a row; a row too short for it gives an empty text.
QString cell(const QStringList &row, int index)
{
    return index >= 0 && index < row.size() ? row.at(index) : QString();
}

QString trimmedCell(const QStringList &row, int index)
{
    return cell(row, index).trimmed();
}

// Numbers in records are always read and written in the C locale, whatever
// the interface language, so "count,points" always splits into two values.
// "nan" and "inf" are no points: they read as 0, as the record reader does.
double toDouble(const QString &text, bool *ok = nullptr)
{
    // Text that cannot be read gives 0 with ok set to false, which sets it apart from a real "0"
    // for a caller that asks.
    bool read = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &read);
    read = read && std::isfinite(value);
    if (ok)
        *ok = read;
    return read ? value : 0;
}

// Whole numbers only: an empty text, a word or "2.5" does not convert and gives 0.
int toInt(const QString &text)
{
    return QLocale::c().toInt(text.trimmed());
}

// The initial values are what a question gets when its header carries no matching mark: multiple
// choice, precision 16 and the three flags at "N".
struct QuestionFlags
{
    QString name;
    QString type = QStringLiteral("MC");
    QString precision = QStringLiteral("16");
    QString anonymous = kNo;
    QString selfPaced = kNo;
    QString deleted = kNo;
};

// Splits a header at "|": the first part is the name, the others are marks in any order and any
// case, and unknown marks are ignored. "Q7|nu|4|spp" gives the name "Q7", type "NU", precision "4"
// and self-paced "Y". If several types or several numbers are given, the last one counts.
QuestionFlags parseHeader(const QString &header, int number)
{
    QuestionFlags flags;
    const QStringList parts = header.split(QLatin1Char('|'));
    flags.name = parts.value(0).trimmed();
    // An empty name is replaced by one made from the question's number, so question 3 becomes
    // "Question 3".
    if (flags.name.isEmpty())
        flags.name = QStringLiteral("Question %1").arg(number);
    for (int i = 1; i < parts.size(); ++i) {
        const QString t = parts.at(i).trimmed().toUpper();
        bool isNumber = false;
        const qlonglong value = t.toLongLong(&isNumber, 10);
        // Zero and negative numbers leave the default in place. The text is stored rather than the
        // parsed value, so "08" stays "08".
        if (isNumber && value > 0)
            flags.precision = t;
        if (t == QLatin1String("MC") || t == QLatin1String("AN") || t == QLatin1String("NU")
            || t == QLatin1String("LA"))
            flags.type = t;
        if (t == QLatin1String("AP"))
            flags.anonymous = ClsXml::qBoolFlagConstant;
        else if (t == QLatin1String("SPP"))
            flags.selfPaced = ClsXml::qBoolFlagConstant;
        else if (t == QLatin1String("YY"))
            flags.deleted = ClsXml::qBoolFlagConstant;
    }
    return flags;
}

// resp_a to resp_e of a multiple-choice question, from the response rows.
QVector<QString> multipleChoiceValues(const ClsXml::Rows &responseRows, int c)
{
    // All five letters start with the default, so the caller writes five attributes even when
    // there are no response rows.
    QVector<QString> values(5, ClsXml::responseTag_DefaultValue);
    for (const QStringList &row : responseRows) {
        const QString letter = ClsXml::responseTextFromLabel(row.value(0).trimmed()).trimmed().toLower();
        // Rows for other answers, such as a longer text or a letter after "e", have no slot and
        // are left out.
        if (letter.size() != 1 || letter.at(0) < QLatin1Char('a') || letter.at(0) > QLatin1Char('e'))
            continue;
        // Maps "a" to 0 and "e" to 4; the test above keeps the index inside the vector.
        const int slot = letter.at(0).unicode() - 'a';
        // The count is in the question's first cell and the points in its second. An empty cell is
        // filled in first, so a count of 3 without points is stored as "3,0.00".
        if (row.size() > c + 1) {
            QString count = trimmedCell(row, c);
            QString points = trimmedCell(row, c + 1);
            if (count.isEmpty())
                count = QStringLiteral("0");
            if (points.isEmpty())
                points = QStringLiteral("0.00");
            const QStringList current = values.at(slot).trimmed().split(ClsXml::responseTag_Delimiter);
            // With several rows for one letter, a later one replaces the stored pair as a whole if
            // its count or its points are higher. A row with zero for both leaves the default
            // standing.
            if (toInt(count) > toInt(current.value(ClsXml::responseTag_CountIndex))
                || toDouble(points) > toDouble(current.value(ClsXml::responseTag_PointsIndex)))
                values[slot] = count + ClsXml::responseTag_Delimiter + points;
        } else if (row.size() == c + 1) {
            // The row ends at this question's first cell, so there is no points cell. The cell is
            // stored as it stands and replaces what an earlier row left for the letter.
            values[slot] = trimmedCell(row, c);
        }
    }
    return values;
}

// One answer's totals. The texts keep the cells' own spelling as long as a single row gives the
// answer; they are rewritten from numbers once a second row is merged in.
struct MergedResponse
{
    int count = 0;
    QString countText;
    QString pointsText;
    QString exact;
};

// The responses of a short-answer, numeric or long-answer question, merged
// by their answer key.
QMap<QString, MergedResponse> mergedResponses(const ClsXml::Rows &responseRows, int c)
{
    // The map also sets the order in the file: the response rows are written sorted by answer key,
    // not in the order of the table.
    QMap<QString, MergedResponse> responses;
    for (const QStringList &row : responseRows) {
        if (row.size() <= c + 1)
            continue;
        QString count = trimmedCell(row, c);
        const QString points = trimmedCell(row, c + 1);
        const QString exact = ClsXml::responseTextFromLabel(row.value(0)).trimmed();
        const QString key = SessionRecord::answerKey(exact);
        // A row needs a points cell with text and a count or points above zero. A count of 3 with
        // empty points is skipped, while an empty count with "1.00" is kept and gets the count "0"
        // below.
        if (!(toDouble(count) > 0 || toDouble(points) > 0) || points.isEmpty())
            continue;
        if (count.isEmpty())
            count = QStringLiteral("0");
        auto it = responses.find(key);
        if (it == responses.end()) {
            MergedResponse response;
            response.count = toInt(count);
            response.countText = count;
            response.pointsText = points;
            response.exact = exact;
            responses.insert(key, response);
            continue;
        }
        // Counts add up, but points do not: the higher value stays, and the last row's spelling
        // names the answer. Rows with 2 and "1.00", then 3 and "0.50", merge to count "5" and
        // points "1.00".
        it->count += toInt(count);
        it->countText = QString::number(it->count);
        it->pointsText = QString::number(qMax(toDouble(it->pointsText), toDouble(points)), 'f', 2);
        it->exact = exact;
    }
    return responses;
}

// A question element's head: its start tag with the attributes and, for
// questions other than multiple choice, the correct-answer and response
// lists. True when the head already opened the element's body.
bool appendQuestionHead(QString &out, int number, int c, const QStringList &questionRow,
                        const QString &correctPointsText, const QStringList &startRow,
                        const QStringList &stopRow, const QStringList &correctRow,
                        const ClsXml::Rows &responseRows, const QString &anyPointsText)
{
    // Writes attributes first and lists second, since an attribute can no longer be added once the
    // body is open. The element is left without its close() on purpose: the returned flag tells
    // appendQuestion whether the ">" of the start tag is already in the text.
    const QuestionFlags flags = parseHeader(cell(questionRow, c), number);
    ElementText question(out, ClsXml::qPoll_TG, 1);
    question.attribute(ClsXml::qName_TG, flags.name);
    question.attribute(ClsXml::qIdx_TG, QString::number(number));
    question.attribute(ClsXml::qType_TG, flags.type);
    question.attribute(ClsXml::qSigChar_TG, flags.precision);
    question.attribute(ClsXml::qIsSpp_TG, flags.selfPaced);
    question.attribute(ClsXml::qIsAnon_TG, flags.anonymous);
    question.attribute(ClsXml::qIsDeleted_TG, flags.deleted);
    question.attribute(ClsXml::qStartTime_TG, trimmedCell(startRow, c));
    question.attribute(ClsXml::qStopTime_TG, trimmedCell(stopRow, c));
    QString correct = trimmedCell(correctRow, c);
    // For this type the attribute is written in upper case; for the others it keeps the case of
    // the cell, although the answer list further down is in upper case for each type that has one.
    if (flags.type == QLatin1String("LA"))
        correct = correct.toUpper();
    question.attribute(ClsXml::qCorrectAnswer_TG, correct);
    question.attribute(ClsXml::qCorrectAnswerPoints_TG, correctPointsText);
    // Left out entirely when blank, unlike the attributes above, which are written even when
    // empty.
    if (!anyPointsText.trimmed().isEmpty())
        question.attribute(ClsXml::qAnyResponsePoints, anyPointsText);

    bool bodyOpen = false;
    if (flags.type == QLatin1String("MC")) {
        const QVector<QString> values = multipleChoiceValues(responseRows, c);
        // Gives resp_a to resp_e, the letter following from the slot number.
        for (int i = 0; i < values.size(); ++i)
            question.attribute(ClsXml::qResponsePfx_TG + QLatin1Char('_') + QChar('a' + i), values.at(i));
    } else {
        const QString correctUpper = trimmedCell(correctRow, c).toUpper();
        // With no correct answer the list is left out, rather than written with one empty row that
        // the split would otherwise give.
        if (!correctUpper.isEmpty()) {
            // Must come before the list is constructed, because the constructor writes its start
            // tag immediately and it would land inside the question's own start tag.
            question.openBody();
            bodyOpen = true;
            ElementText list(out, ClsXml::qCorrectAnswerList_TG, 2);
            list.openBody();
            // Alternatives are separated by "|", so "Paris|Rome" gives two rows, "PARIS" and
            // "ROME". The pieces are not trimmed again, and an empty one between two separators
            // still gets a row.
            for (const QString &part : correctUpper.split(QLatin1Char('|'))) {
                ElementText row(out, ClsXml::qCorrectAnswerRow_TG, 3);
                row.attribute(ClsXml::qCorrectAnswer_TG, part);
                row.close();
            }
            list.close();
        }
        const QMap<QString, MergedResponse> responses = mergedResponses(responseRows, c);
        if (!responses.isEmpty()) {
            // Has no effect if the answer list has opened the body already; it is needed for a
            // question with responses but no correct answer.
            question.openBody();
            bodyOpen = true;
            ElementText list(out, ClsXml::qResponseList_TAG, 2);
            list.openBody();
            for (auto it = responses.cbegin(); it != responses.cend(); ++it) {
                ElementText row(out, ClsXml::qResponseRow_TAG, 3);
                // The text in lower case, as rows have always been named; the
                // key (folded: "straße" is "strasse") names the answer.
                row.attribute(ClsXml::qResponseLowerString_TAG,
                              it->exact.toLower().normalized(QString::NormalizationForm_C));
                row.attribute(ClsXml::qResponseCountPoint_TAG,
                              it->countText + ClsXml::responseTag_Delimiter + it->pointsText);
                row.attribute(ClsXml::qResponseExactString_TAG, it->exact);
                row.close();
            }
            list.close();
        }
    }
    // The element stays open: its votes and its end follow.
    return bodyOpen;
}

// Printable ASCII with nothing to escape: its UTF-8 is one byte a character.
bool isPlainAscii(const QChar *chars, int size)
{
    // Has to stay in step with appendEscaped: a character that is escaped or dropped there must be
    // refused here, since appendAttribute copies accepted text byte for byte. An empty text
    // passes.
    for (int i = 0; i < size; ++i) {
        const ushort u = chars[i].unicode();
        if (u < 0x20 || u >= 0x80 || u == '&' || u == '<' || u == '>' || u == '"')
            return false;
    }
    return true;
}

// ' name="', the start of an attribute in UTF-8.
QByteArray attributeStart(const QString &name)
{
    return ' ' + name.toUtf8() + "=\"";
}

// An attribute of a vote or a remote, its value trimmed and escaped as
// appendEscaped does, straight into UTF-8 text. Most values (IDs, letters,
// points, times) are printable ASCII with nothing to escape: those are
// copied in one go.
void appendAttribute(QByteArray &out, const QByteArray &start, const QString &value)
{
    // Trims by moving a pointer and a length over the value's own characters, so the usual value
    // is not copied just to cut its spaces.
    const QChar *chars = value.constData();
    int size = value.size();
    while (size > 0 && chars->isSpace()) {
        ++chars;
        --size;
    }
    while (size > 0 && chars[size - 1].isSpace())
        --size;
    if (!isPlainAscii(chars, size)) {
        QString escaped;
        appendEscaped(escaped, QString(chars, size));
        out.append(start);
        out.append(escaped.toUtf8());
        out.append('"');
        return;
    }
    // Grows the buffer once for the prefix, the value and the closing quote, then fills it
    // directly. With the five-byte prefix of the id attribute and the value "A1B2", that is 5 + 4
    // + 1 = 10 bytes.
    const int at = out.size();
    out.resize(at + start.size() + size + 1);
    // The pointer is taken after the resize, which may move the buffer.
    char *bytes = out.data() + at;
    std::memcpy(bytes, start.constData(), size_t(start.size()));
    bytes += start.size();
    // Narrowing to one byte loses nothing, because isPlainAscii has refused everything from 0x80
    // up.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(chars[i].unicode());
    bytes[size] = '"';
}

// The id and lto attributes of a remote.
void appendRemoteIdentity(QByteArray &out, const QString &clickerId, const QString &loanedTo)
{
    // The prefixes are encoded once and reused for every remote, since the names do not change
    // between calls.
    static const QByteArray idStart = attributeStart(ClsXml::qClickerId_TG);
    static const QByteArray loanStart = attributeStart(ClsXml::qLoanedTo_TG);
    appendAttribute(out, idStart, storedClickerId(clickerId));
    appendAttribute(out, loanStart, loanedTo);
}

// The ans to tm attributes of a vote, each value trimmed.
void appendVoteAttributes(QByteArray &out, const QString &finalAnswer, const QString &score,
                          const QString &finalAnswerTime, const QString &attempts, const QString &firstResponse,
                          const QString &time)
{
    static const QByteArray answerStart = attributeStart(ClsXml::qFinalAnswer_TG);
    static const QByteArray scoreStart = attributeStart(ClsXml::qScore_TG);
    static const QByteArray answerTimeStart = attributeStart(ClsXml::qFinalAnswerTime_TG);
    static const QByteArray attemptsStart = attributeStart(ClsXml::qNumberAttempts_TG);
    static const QByteArray firstResponseStart = attributeStart(ClsXml::qFirstResponse_TG);
    static const QByteArray timeStart = attributeStart(ClsXml::qTime_TG);
    out.reserve(out.size() + 128); // one allocation for the usual vote and its end
    // The pieces each begin with a space, so this text can directly follow the remote's attributes
    // in the same start tag.
    appendAttribute(out, answerStart, finalAnswer);
    appendAttribute(out, scoreStart, score);
    appendAttribute(out, answerTimeStart, finalAnswerTime);
    appendAttribute(out, attemptsStart, attempts);
    appendAttribute(out, firstResponseStart, firstResponse);
    appendAttribute(out, timeStart, time);
}

// Both files get the whole text before either replaces its predecessor, so a
// failure at any point leaves each file either as it was or complete.
bool writeFiles(const QByteArray &text, const QString &xmlPath, const QString &copyPath)
{
    // A blank copy path means a single file. Both paths go into one call, so the result covers
    // them together.
    QStringList paths{xmlPath};
    if (!copyPath.trimmed().isEmpty())
        paths << copyPath;
    return SaveFile::write(paths, text);
}

} // namespace

ClsXml::ClsXml(QObject *parent)
    : QObject(parent)
{
}

// Drops characters XML 1.0 cannot hold, without putting anything in their place. Markup characters
// such as "&" and "<" stay as they are, so the result is not yet escaped for an attribute value.
QString ClsXml::xmlSafe(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar ch = text.at(i);
        // A valid pair is copied whole and both units are consumed. Passed on singly, either half
        // would be refused by isXmlChar, which is what happens to a lone surrogate.
        if (ch.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            safe.append(ch);
            safe.append(text.at(++i));
            continue;
        }
        if (isXmlChar(ch.unicode()))
            safe.append(ch);
    }
    return safe;
}

// Cuts the leading word from a row label: "ResponseB" gives "B". The match is case-sensitive, a
// label without the word comes back unchanged, and a space after the word stays, so callers trim
// the result.
QString ClsXml::responseTextFromLabel(const QString &label)
{
    return label.startsWith(kResponseWord) ? label.mid(kResponseWord.size()) : label;
}

// The document is passed by value, but QDom objects are handles to shared data, so the comments
// appear in the caller's document. They are appended at its end: call this before the root is
// appended if the legend should stand above it.
void ClsXml::addNamingComments(QDomDocument doc)
{
    struct LegendRow
    {
        // Points to the tag constant rather than copying it, so the static table needs no text of
        // its own for the names and the legend follows a changed tag. Null marks a line without a
        // tag.
        const QString *tag;
        const char *text;
    };
    static const LegendRow legend[] = {
        {nullptr, "**************** Naming Convention **********"},
        {&qName_TG, " : Question Name"},
        {&qResponsePfx_TG, " : Response prefix"},
        {&qStartTime_TG, " : Start Time"},
        {&qStopTime_TG, " : Stop Time"},
        {&qIsSpp_TG, " : is self paced polling"},
        {&qIsAnon_TG, " : is Anonymous polling"},
        {&qType_TG, " : Question Type"},
        {&qSigChar_TG, " : Significiant Characters"},
        {&qIdx_TG, " : Question Index (SrNo)"},
        {&qCorrectAnswer_TG, " : Correct answer"},
        {&qSession_TG, " : Session tag"},
        {&qVoting_TG, " : Voting"},
        {&qFinalAnswer_TG, " : Final Response recorded"},
        {&qFirstResponse_TG, " : first response"},
        {&qClickerId_TG, " : Clicker ID"},
        {&qScore_TG, " : Score"},
        {&qFinalAnswerTime_TG, " : Final answer time"},
        {&qNumberAttempts_TG, " : Number of attempts"},
        {&qTime_TG, " : Time"},
        {&qLoanedTo_TG, " : Loaned clicker to"},
        {&qPoll_TG, " : Polling tag name"},
        {&qPart_TG, " : Participation Points"},
        {&qPerf_TG, " : performance points"},
        {&qMinRep_TG, " : Minimum reply"},
        {&qSessionName_TG, " : Session Name"},
        {&qCorrectAnswerPoints_TG, " : Correct answer points"},
        {&qtScore_TG, " : total score across polling questions for the student"},
        {&qIsDeleted_TG, " : flag to indicate whether the quesiton is deleted"},
        {&qRoot_MinParticipationRequiredSetting_TG,
         " : store the Participation Requirement setting as it was selected in Tallyvox -> Scoring tab"},
        {&qAnyResponsePoints, " : this tag will be used to store response any choice points"},
        {nullptr, "File naming convention : for example if the file name is 'L1309231102.xml'"},
        {nullptr, "L - Indication that this is a session log file the deleted session files will prefix with x"},
        {nullptr, "13 - Year"},
        {nullptr, "09 - Month"},
        {nullptr, "23 - Day"},
        {nullptr, "11 - Hour"},
        {nullptr, "02 - Minute"},
        {nullptr, "******************************************"},
    };
    for (const LegendRow &row : legend) {
        // Joins tag and explanation, for example "qn : Question Name".
        const QString text = (row.tag ? *row.tag : QString()) + QLatin1String(row.text);
        doc.appendChild(doc.createComment(text));
    }
}

// Sets the session-wide attributes on the root, which as a QDom handle changes the caller's
// element. The scoring line is a comma-separated list whose parts are told apart by how they
// begin; a part that begins like none of the known settings is taken as the session name.
void ClsXml::formatRootNode(QDomElement root, const QString &scoringLine, QString minCorrect,
                            QString requirementText, QString sourcePath)
{
    Q_UNUSED(minCorrect)
    root.setAttribute(qRoot_MinParticipationRequiredSetting_TG, requirementText.trimmed());
    // A blank path leaves the attribute untouched, while a path to a file that does not exist sets
    // it to an empty text.
    if (!sourcePath.trimmed().isEmpty()) {
        const QFileInfo source(sourcePath);
        QDateTime created = source.birthTime();
        if (!created.isValid() && source.exists())
            created = source.metadataChangeTime(); // file systems without a birth time
        // In the C locale's short form: a record reads the same whatever
        // the system locale of the machine that wrote it.
        root.setAttribute(qRoot_CreatedDateAndTimeSignature_TG,
                          created.isValid() ? QLocale::c().toString(created, QLocale::ShortFormat)
                                            : QString());
    }
    for (QString part : scoringLine.split(QLatin1Char(','))) {
        part = part.remove(QLatin1Char('"')).trimmed();
        if (part.isEmpty())
            continue;
        // Runs for each part that is not empty, so a name found earlier is cleared by whatever
        // follows it: the name has to be the last part to stay. "Scoring,Performance=2,Monday"
        // ends with performance "2" and the name "Monday".
        root.setAttribute(qSessionName_TG, QString());
        // The text after the first "=", up to a second one if there is any. A part without "="
        // gives an empty value.
        const QString value = part.section(QLatin1Char('='), 1, 1).trimmed();
        if (part.startsWith(QLatin1String("Performance")))
            root.setAttribute(qPerf_TG, value);
        else if (part.startsWith(QLatin1String("Participation")))
            root.setAttribute(qPart_TG, value);
        else if (part.startsWith(QLatin1String("Min Reply")))
            root.setAttribute(qMinRep_TG, value);
        else if (part.startsWith(QLatin1String("Min Correct")))
            continue;
        else if (!part.startsWith(QLatin1String("Scoring")))
            root.setAttribute(qSessionName_TG, part);
    }
}

// Renders everything of a question that does not depend on the remotes. The head is converted to
// UTF-8 once as a whole, and bodyOpen travels with it because the functions that add votes and the
// end cannot tell from the bytes whether the start tag is still open.
ClsXml::QuestionText ClsXml::questionText(int number, int c, const QStringList &questionRow,
                                         const QString &correctPointsText, const QStringList &startRow,
                                         const QStringList &stopRow, const QStringList &correctRow,
                                         const Rows &responseRows, const QString &anyPointsText)
{
    QString head;
    QuestionText text;
    text.bodyOpen = appendQuestionHead(head, number, c, questionRow, correctPointsText, startRow, stopRow,
                                       correctRow, responseRows, anyPointsText);
    text.head = head.toUtf8();
    return text;
}

namespace {

// The text after a question's votes, when it has any or its head opened the
// body already.
const QByteArray &questionEndText()
{
    // The single leading space matches the depth of 1 at which appendQuestionHead starts the
    // element.
    static const QByteArray end = " </" + ClsXml::qPoll_TG.toUtf8() + ">\n";
    return end;
}

// "  <v", the start of every vote element.
const QByteArray &voteStart()
{
    static const QByteArray start = "  <" + ClsXml::qVoting_TG.toUtf8();
    return start;
}

// Shared by remoteAttributesText and totalScoreText, so both ways of building a vote write the
// total identically.
const QByteArray &totalStart()
{
    static const QByteArray start = attributeStart(ClsXml::qtScore_TG);
    return start;
}

// These are arrays, not pointers, so that sizeof gives the length plus the terminating zero; hence
// the "- 1" wherever they are used.
const char kBodyStart[] = ">\n";
const char kEmptyElementEnd[] = "/>\n";

// Copies the bytes and returns the position behind them, so that calls can be chained. The room is
// not checked here: the buffer must have been sized beforehand, for which questionFrameSize gives
// the part without votes.
char *put(char *out, const char *bytes, std::size_t size)
{
    std::memcpy(out, bytes, size);
    return out + size;
}

char *put(char *out, const QByteArray &bytes)
{
    return put(out, bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

// The part of a vote element that is the same for all questions, so it is rendered once per
// remote. A row too short for one of the cells gives an empty attribute. With voteStart in front,
// it yields the same bytes as voteStartText followed by totalScoreText.
QByteArray ClsXml::remoteAttributesText(const QStringList &remote)
{
    QByteArray text;
    text.reserve(128); // one allocation for the usual remote
    appendRemoteIdentity(text, remote.value(qTallyvox_Index), remote.value(qLoan_Index));
    appendAttribute(text, totalStart(), remote.value(qTotalScore_Index));
    return text;
}

// The two vectors run in parallel: entry r of each belongs to the same remote, and voteRests must
// be at least as long as remoteAttributes. A null entry in voteRests means that the remote has no
// vote on this question, and no element is written for it.
void ClsXml::appendQuestion(QByteArray &out, const QuestionText &question,
                            const QVector<const QByteArray *> &remoteAttributes,
                            const QVector<const QByteArray *> &voteRests)
{
    const bool hasVotes = std::any_of(voteRests.cbegin(), voteRests.cend(), [](const QByteArray *v) { return v; });
    out.append(question.head);
    // The start tag is still open if the head wrote no lists, so it has to be completed before the
    // first vote. If bodyOpen is set, the ">" is already there and a second one would become stray
    // text.
    if (hasVotes && !question.bodyOpen)
        out.append(kBodyStart, sizeof kBodyStart - 1);
    for (int r = 0; r < remoteAttributes.size(); ++r) {
        if (const QByteArray *rest = voteRests.at(r)) {
            out.append(voteStart());
            out.append(*remoteAttributes.at(r));
            out.append(*rest);
        }
    }
    // A question with votes or lists needs an end tag; one with neither still has its start tag
    // open and is ended by "/>".
    if (hasVotes || question.bodyOpen)
        out.append(questionEndText());
    else
        out.append(kEmptyElementEnd, sizeof kEmptyElementEnd - 1);
}

// First of three pieces of a vote element, to be followed by totalScoreText and then voteRestText.
// The start tag stays open for their attributes.
QByteArray ClsXml::voteStartText(const QString &clickerId, const QString &loanedTo)
{
    QByteArray text;
    text.reserve(64);
    text.append(voteStart());
    appendRemoteIdentity(text, clickerId, loanedTo);
    return text;
}

QByteArray ClsXml::totalScoreText(const QString &totalScore)
{
    QByteArray text;
    appendAttribute(text, totalStart(), totalScore);
    return text;
}

// Takes the six cells of the question that starts at cell c. They are read with at(), so the row
// must hold at least c + 6 cells; formatPollingAndVotes checks this before it calls.
QByteArray ClsXml::voteRestText(const QStringList &remote, int c)
{
    return voteRestText(remote.at(c), remote.at(c + 1), remote.at(c + 2), remote.at(c + 3), remote.at(c + 4),
                        remote.at(c + 5));
}

// Ends the element as well, so nothing can be added to a vote after this piece.
QByteArray ClsXml::voteRestText(const QString &finalAnswer, const QString &score, const QString &finalAnswerTime,
                                const QString &attempts, const QString &firstResponse, const QString &time)
{
    QByteArray text;
    appendVoteAttributes(text, finalAnswer, score, finalAnswerTime, attempts, firstResponse, time);
    text.append(kEmptyElementEnd, sizeof kEmptyElementEnd - 1);
    return text;
}

// Counts exactly the bytes that writeQuestionStart and writeQuestionEnd write for the same
// hasVotes; the votes themselves come on top. The conditions here and there must be changed
// together. A head without lists takes 3 more bytes when there are no votes, and 2 + 6 = 8 more
// when there are.
qint64 ClsXml::questionFrameSize(const QuestionText &question, bool hasVotes)
{
    qint64 size = question.head.size();
    if (hasVotes && !question.bodyOpen)
        size += qint64(sizeof kBodyStart) - 1;
    if (hasVotes || question.bodyOpen)
        return size + questionEndText().size();
    return size + qint64(sizeof kEmptyElementEnd) - 1;
}

// Returns the position where the first vote goes. The caller writes the votes from there and hands
// the position behind them to writeQuestionEnd.
char *ClsXml::writeQuestionStart(char *out, const QuestionText &question, bool hasVotes)
{
    out = put(out, question.head);
    if (hasVotes && !question.bodyOpen)
        out = put(out, kBodyStart, sizeof kBodyStart - 1);
    return out;
}

// Needs the same hasVotes as writeQuestionStart, otherwise the end would not fit the start tag:
// "/>" after an opened body, or an end tag for a start tag still open.
char *ClsXml::writeQuestionEnd(char *out, const QuestionText &question, bool hasVotes)
{
    if (hasVotes || question.bodyOpen)
        return put(out, questionEndText());
    return put(out, kEmptyElementEnd, sizeof kEmptyElementEnd - 1);
}

// Renders the document around the questions: before and after joined give the whole text, and the
// questions belong between them. With questions, the cut lies just ahead of the root's end tag, so
// before ends with the root's own children.
void ClsXml::documentText(QDomDocument doc, QDomElement root, bool hasQuestions, QByteArray *before,
                          QByteArray *after)
{
    QString text;
    int questionsAt = -1;
    // Stands in for writing the questions: it only notes how long the text is at that point.
    auto markQuestions = [&questionsAt](QString &out) { questionsAt = out.size(); };
    bool rootWritten = false;
    for (QDomNode node = doc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        rootWritten = rootWritten || node == root;
        appendNode(text, node, 0, root, hasQuestions, markQuestions);
    }
    if (!rootWritten) // a root the caller never appended still carries the record
        appendNode(text, root, 0, root, hasQuestions, markQuestions);
    // The callback did not run, as happens without questions, so the whole text goes to before and
    // after stays empty. The cut is an index into the QString, which is why the conversion to
    // UTF-8 comes after it.
    if (questionsAt < 0)
        questionsAt = text.size();
    *before = text.left(questionsAt).toUtf8();
    *after = text.mid(questionsAt).toUtf8();
}

// Renders the complete record in memory and writes it at the end. Returns the result of the write,
// or true straight away if there is nothing to record.
bool ClsXml::formatPollingAndVotes(QDomDocument doc, QDomElement root, const QStringList &questionRow,
                                   const QString &correctPointsText, const QStringList &startRow,
                                   const QStringList &stopRow, const QStringList &correctRow,
                                   const Rows &responseRows, const Rows &remoteRows, QString xmlPath,
                                   QString copyPath, const QString &anyPointsText)
{
    int questionCount = 0;
    // Counts only groups with all six cells. A row of 15 cells gives c = 3 and 9, so two
    // questions; with 14 cells the limit is 9 and only the first one counts. The loop further down
    // must use the same bounds.
    for (int c = kLeadingCells; c < questionRow.size() - 5; c += kCellsPerQuestion)
        ++questionCount;
    // Neither child nodes nor questions: this counts as success, and files already on disk are
    // left as they are.
    if (!root.hasChildNodes() && questionCount == 0)
        return true;

    QVector<QByteArray> remoteTexts;
    remoteTexts.reserve(remoteRows.size());
    for (const QStringList &remote : remoteRows)
        remoteTexts.append(remoteAttributesText(remote));
    // The addresses are collected once remoteTexts is complete, since they hold only as long as
    // that vector is no longer changed.
    QVector<const QByteArray *> remotes;
    for (const QByteArray &remote : qAsConst(remoteTexts))
        remotes.append(&remote);

    QByteArray before;
    QByteArray after;
    documentText(doc, root, questionCount > 0, &before, &after);
    // A remote's element takes about 150 bytes; reserving the whole text
    // saves copying it over and over while it grows.
    QByteArray text;
    // An estimate, not a limit: 1024 bytes for a question's own text and 160 for each vote. Ten
    // questions and 100 remotes reserve 170,240 bytes besides the surrounding text.
    text.reserve(before.size() + after.size() + questionCount * (1024 + 160 * remoteRows.size()));
    text.append(before);
    // Sized once and refilled for each question, so the slots keep their place and the pointers in
    // votes refer to the current question's texts.
    QVector<QByteArray> voteTexts(remoteRows.size());
    QVector<const QByteArray *> votes(remoteRows.size());
    int number = 0;
    for (int c = kLeadingCells; c < questionRow.size() - 5; c += kCellsPerQuestion) {
        for (int r = 0; r < remoteRows.size(); ++r) {
            const QStringList &remote = remoteRows.at(r);
            if (remote.size() < c + kCellsPerQuestion) {
                // The row ends before this question is complete, so the remote has no vote here.
                // The entry must be reset, because votes still holds the previous question's
                // pointers.
                votes[r] = nullptr;
                continue;
            }
            voteTexts[r] = voteRestText(remote, c);
            votes[r] = &voteTexts.at(r);
        }
        // Numbers run from 1 in column order. The question is appended before the next round
        // overwrites voteTexts, which its pointers refer to.
        appendQuestion(text, questionText(++number, c, questionRow, correctPointsText, startRow, stopRow,
                                          correctRow, responseRows, anyPointsText),
                       remotes, votes);
    }
    // Closes the root and adds whatever follows it in the document; the files are touched only
    // after this.
    text.append(after);
    return writeFiles(text, xmlPath, copyPath);
}
