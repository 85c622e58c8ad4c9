#include "records/sessionrecord.h"

#include "foundation/xmlguard.h"
#include "platform/filesystem.h"
#include "records/clsxml.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// One string per distinct text of a record: a record of 500 remotes repeats
// the same IDs, answers, points and times in every question, and sharing
// them keeps a course of records small and its reading quick. The keys view
// the pooled strings themselves, which stay put while the pool lives.
class TextPool
{
public:
    QString text(QStringView view)
    {
        if (view.isEmpty())
            return QString();
        const auto found = m_texts.constFind(view);
        if (found != m_texts.cend())
            return found.value();
        const QString text = view.toString();
        m_texts.insert(QStringView(text), text);
        return text;
    }

    QString trimmed(QStringView view) { return text(view.trimmed()); }

private:
    QHash<QStringView, QString> m_texts;
};

// The record's table of vote texts while it is read: one number per
// distinct text, so equal numbers are equal texts.
class VoteTexts
{
public:
    explicit VoteTexts(QVector<QString> *table)
        : m_table(table)
    {
        m_table->clear();
        m_table->append(QString());
    }

    SessionRecord::Text add(const QString &text)
    {
        if (text.isEmpty())
            return SessionRecord::kNoText;
        const auto found = m_numbers.constFind(text);
        if (found != m_numbers.cend())
            return found.value();
        const auto number = SessionRecord::Text(m_table->size());
        m_table->append(text);
        m_numbers.insert(text, number);
        return number;
    }

    // The number of the remote key of the ID numbered id.
    SessionRecord::Text keyOf(SessionRecord::Text id)
    {
        if (id == SessionRecord::kNoText)
            return SessionRecord::kNoText;
        while (m_keys.size() <= int(id))
            m_keys.append(kUnknown);
        SessionRecord::Text &key = m_keys[int(id)];
        if (key == kUnknown)
            key = add(SessionRecord::remoteKey(m_table->at(int(id))));
        return key;
    }

private:
    static constexpr SessionRecord::Text kUnknown = ~SessionRecord::Text(0);
    QVector<QString> *m_table;
    QHash<QString, SessionRecord::Text> m_numbers;
    QVector<SessionRecord::Text> m_keys; // ID number -> key number
};

// The votes of the question being read, gathered here and then stored in
// the question at its end in a vector of their exact size.
class PendingVotes
{
public:
    void clear() { m_votes.clear(); }
    void add(const SessionRecord::Vote &vote) { m_votes.push_back(vote); }
    void storeIn(SessionRecord::Question &question)
    {
        question.votes.resize(int(m_votes.size()));
        if (!m_votes.empty())
            memcpy(static_cast<void *>(question.votes.data()), m_votes.data(), m_votes.size() * sizeof(SessionRecord::Vote));
        m_votes.clear();
    }

private:
    std::vector<SessionRecord::Vote> m_votes;
};

QStringView viewOf(const QStringRef &ref)
{
    return QStringView(ref.unicode(), ref.size());
}

// The record's attributes have no prefix: a namespaced "id" beside the plain
// one is another attribute, as a reading without namespaces sees it.
bool isOwn(const QXmlStreamAttribute &attribute)
{
    return attribute.prefix().isEmpty();
}

bool isResponseAttribute(QStringView name)
{
    return name.startsWith(ClsXml::qResponsePfx_TG + QLatin1Char('_'));
}

class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_xml(bytes)
    {
    }

    SessionRecord read()
    {
        SessionRecord record;
        VoteTexts texts(&record.texts);
        m_texts = &texts;
        while (next() && m_xml.tokenType() != QXmlStreamReader::StartElement) {
        }
        if (!m_refused.isEmpty() || m_xml.tokenType() != QXmlStreamReader::StartElement) {
            record.error = !m_refused.isEmpty() ? m_refused
                                                : m_xml.hasError() ? located(m_xml.errorString()) : QCoreApplication::translate("SessionRecord", "no element");
            return record;
        }
        if (m_xml.name() != ClsXml::qSession_TG) {
            record.error = QCoreApplication::translate("SessionRecord", "the root element is not \"%1\"").arg(ClsXml::qSession_TG);
            return record;
        }
        readRoot(record);
        readBody(record);
        if (!m_refused.isEmpty() || m_xml.hasError()) {
            const QString error = m_refused.isEmpty() ? located(m_xml.errorString()) : m_refused;
            record = SessionRecord();
            record.error = error;
            return record;
        }
        record.loaded = true;
        return record;
    }

    // The root's attributes alone, as read() takes them; what follows the
    // root's start tag is not read. False when the bytes end before that tag
    // does, are refused, or hold no session record's root.
    bool readRootOnly(SessionRecord &record)
    {
        while (next() && m_xml.tokenType() != QXmlStreamReader::StartElement) {
        }
        if (!m_refused.isEmpty() || m_xml.tokenType() != QXmlStreamReader::StartElement
            || m_xml.name() != ClsXml::qSession_TG)
            return false;
        readRoot(record);
        return true;
    }

private:
    // Reads the next token through the outside-XML checks; false at the end
    // or when the document is refused.
    bool next()
    {
        if (m_xml.atEnd())
            return false;
        m_xml.readNext();
        if (m_xml.tokenType() == QXmlStreamReader::StartElement)
            checkAttributeNames();
        return m_guard.accept(m_xml, &m_refused) && !m_xml.atEnd();
    }

    // QXmlStreamReader checks element names by the rules of XML 1.0 before
    // its fifth edition, as the quick reading and the edits' parser do, but
    // lets almost any attribute name through: each distinct one is held to
    // the element rule, so a record the edits would call damaged is refused
    // here too.
    void checkAttributeNames()
    {
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            const QStringRef name = attribute.qualifiedName();
            auto known = m_attributeNames.constFind(viewOf(name));
            if (known == m_attributeNames.cend()) {
                const QString text = name.toString();
                QXmlStreamReader element(QLatin1Char('<') + text + QStringLiteral("/>"));
                element.setNamespaceProcessing(false);
                while (!element.atEnd())
                    element.readNext();
                known = m_attributeNames.insert(m_pool.text(text), !element.hasError());
            }
            if (!known.value()) {
                m_xml.raiseError(QCoreApplication::translate("SessionRecord", "invalid attribute name \"%1\"").arg(name));
                return;
            }
        }
    }

    QString located(const QString &message) const
    {
        return QCoreApplication::translate("SessionRecord", "line %1: %2").arg(m_xml.lineNumber()).arg(message);
    }

    void readRoot(SessionRecord &record)
    {
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            if (!isOwn(attribute))
                continue;
            const QStringRef name = attribute.name();
            const QString value = attribute.value().toString();
            if (name == ClsXml::qSessionName_TG) {
                record.hasSessionName = true;
                record.sessionName = value;
            } else if (name == ClsXml::qPart_TG) {
                record.participation = value.trimmed();
            } else if (name == ClsXml::qPerf_TG) {
                record.performanceCap = value.trimmed();
            } else if (name == ClsXml::qMinRep_TG) {
                record.minimumReplies = value.trimmed();
            } else if (name == ClsXml::qRoot_MinParticipationRequiredSetting_TG) {
                record.hasRequirement = true;
                record.requirement = value;
            }
        }
    }

    // Questions are the "p" elements anywhere below the root; their
    // responses and voters anywhere below them.
    void readBody(SessionRecord &record)
    {
        int questionDepth = -1;
        int depth = 1;
        SessionRecord::Question *question = nullptr;
        while (next()) {
            const QXmlStreamReader::TokenType token = m_xml.tokenType();
            if (token == QXmlStreamReader::EndElement) {
                if (--depth == questionDepth) {
                    m_votes.storeIn(*question);
                    questionDepth = -1;
                    question = nullptr;
                }
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            const QStringRef name = m_xml.name();
            if (question && name == ClsXml::qVoting_TG) {
                readVote();
            } else if (question && name == ClsXml::qResponseRow_TAG) {
                if (question->isTextQuestion())
                    readResponseRow(*question);
            } else if (name == ClsXml::qPoll_TG && !question) {
                record.questions.append(SessionRecord::Question());
                question = &record.questions.last();
                questionDepth = depth - 1;
                readQuestion(*question);
            }
        }
    }

    void readQuestion(SessionRecord::Question &question)
    {
        question.deleted = QStringLiteral("N");
        question.correctPoints = QStringLiteral("0");
        QVector<SessionRecord::Response> choices;
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            if (!isOwn(attribute))
                continue;
            const QStringView name = viewOf(attribute.name());
            const QStringView value = viewOf(attribute.value());
            if (name == ClsXml::qIdx_TG)
                question.idxText = m_pool.trimmed(value);
            else if (name == ClsXml::qName_TG)
                question.name = value.trimmed().toString();
            else if (name == ClsXml::qType_TG)
                question.type = m_pool.trimmed(value);
            else if (name == ClsXml::qSigChar_TG)
                question.sig = m_pool.trimmed(value);
            else if (name == ClsXml::qIsSpp_TG)
                question.selfPaced = m_pool.trimmed(value);
            else if (name == ClsXml::qIsAnon_TG)
                question.anonymous = m_pool.trimmed(value);
            else if (name == ClsXml::qIsDeleted_TG)
                question.deleted = m_pool.trimmed(value).toUpper();
            else if (name == ClsXml::qStartTime_TG)
                question.start = m_pool.trimmed(value);
            else if (name == ClsXml::qStopTime_TG)
                question.stop = m_pool.trimmed(value);
            else if (name == ClsXml::qCorrectAnswer_TG)
                question.correct = value.trimmed().toString();
            else if (name == ClsXml::qCorrectAnswerPoints_TG) {
                question.hasCorrectPoints = true;
                question.correctPoints = m_pool.trimmed(value);
            }
            else if (name == ClsXml::qAnyResponsePoints) {
                question.hasAnyPoints = true;
                question.anyPoints = m_pool.trimmed(value);
            } else if (isResponseAttribute(name)) {
                const QString letter = name.mid(ClsXml::qResponsePfx_TG.size() + 1).toString();
                choices.append({letter, letter.toLower(), m_pool.text(value)});
            }
        }
        bool isNumber = false;
        question.idx = question.idxText.toInt(&isNumber, 10);
        if (!isNumber)
            question.idx = 0;
        if (!question.isTextQuestion())
            question.responses = choices;
    }

    void readResponseRow(SessionRecord::Question &question)
    {
        SessionRecord::Response response;
        bool hasKey = false;
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            if (!isOwn(attribute))
                continue;
            const QStringView name = viewOf(attribute.name());
            const QStringView value = viewOf(attribute.value());
            if (name == ClsXml::qResponseExactString_TAG)
                response.text = value.toString();
            else if (name == ClsXml::qResponseLowerString_TAG) {
                response.key = value.toString();
                hasKey = true;
            } else if (name == ClsXml::qResponseCountPoint_TAG)
                response.value = m_pool.text(value);
        }
        if (!hasKey)
            response.key = response.text.toLower();
        question.responses.append(response);
    }

    void readVote()
    {
        SessionRecord::Vote vote;
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            if (!isOwn(attribute))
                continue;
            const QStringView name = viewOf(attribute.name());
            if (name.size() > 5)
                continue;
            SessionRecord::Text *field = nullptr;
            if (name == ClsXml::qClickerId_TG)
                field = &vote.id;
            else if (name == ClsXml::qFinalAnswer_TG)
                field = &vote.answer;
            else if (name == ClsXml::qFirstResponse_TG)
                field = &vote.firstResponse;
            else if (name == ClsXml::qScore_TG)
                field = &vote.score;
            else if (name == ClsXml::qFinalAnswerTime_TG)
                field = &vote.answerTime;
            else if (name == ClsXml::qNumberAttempts_TG)
                field = &vote.attempts;
            else if (name == ClsXml::qTime_TG)
                field = &vote.time;
            else if (name == ClsXml::qLoanedTo_TG)
                field = &vote.loanedTo;
            else if (name == ClsXml::qtScore_TG)
                field = &vote.totalScore;
            if (field)
                *field = m_texts->add(m_pool.trimmed(viewOf(attribute.value())));
        }
        if (vote.id == SessionRecord::kNoText)
            return; // a voter without a remote belongs to no one
        vote.key = m_texts->keyOf(vote.id);
        m_votes.add(vote);
    }

    QXmlStreamReader m_xml;
    XmlGuard::StreamCheck m_guard;
    QString m_refused;
    TextPool m_pool;
    VoteTexts *m_texts = nullptr;
    PendingVotes m_votes;
    QHash<QStringView, bool> m_attributeNames; // name (viewing the pool) -> allowed
};


// Raw attribute values of the quick reading to the numbers of their trimmed
// texts: a value seen before in the record is found without building a
// string or allocating anything. Open addressing, at most half full.
class RawTexts
{
public:
    // The number stored for the bytes, or false.
    bool find(const char *data, int size, uint hash, SessionRecord::Text *text) const
    {
        for (size_t at = hash & (m_slots.size() - 1);; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[at];
            if (slot.size < 0)
                return false;
            if (slot.hash == hash && slot.size == size && memcmp(m_bytes.data() + slot.offset, data, size_t(size)) == 0) {
                *text = slot.text;
                return true;
            }
        }
    }

    void insert(const char *data, int size, uint hash, SessionRecord::Text text)
    {
        if (2 * (m_used + 1) > m_slots.size())
            grow();
        place({m_bytes.size(), size, hash, text});
        m_bytes.insert(m_bytes.end(), data, data + size);
        ++m_used;
    }

    // Empty again, keeping what it allocated for the next record.
    void clear()
    {
        if (m_used == 0)
            return;
        std::fill(m_slots.begin(), m_slots.end(), Slot{0, -1, 0, 0});
        m_bytes.clear();
        m_used = 0;
    }

    static uint hashOf(const char *data, int size) { return qHashBits(data, size_t(size), qGlobalQHashSeed()); }

private:
    struct Slot
    {
        size_t offset;
        int size; // -1: empty
        uint hash;
        SessionRecord::Text text;
    };

    void place(const Slot &slot)
    {
        size_t at = slot.hash & (m_slots.size() - 1);
        while (m_slots[at].size >= 0)
            at = (at + 1) & (m_slots.size() - 1);
        m_slots[at] = slot;
    }

    void grow()
    {
        std::vector<Slot> old(2 * m_slots.size(), Slot{0, -1, 0, 0});
        old.swap(m_slots);
        for (const Slot &slot : old) {
            if (slot.size >= 0)
                place(slot);
        }
    }

    std::vector<Slot> m_slots = std::vector<Slot>(1024, Slot{0, -1, 0, 0});
    std::vector<char> m_bytes;
    size_t m_used = 0;
};

// The records this program writes, read by libxml2's SAX2 parser: about four
// times quicker than QXmlStreamReader, which made most of a course's load.
// It takes only what is plainly a well-formed UTF-8 record of the expected
// shape and otherwise declines (a DTD, an entity, deep nesting, any error or
// warning of the parser, another encoding or version, another root): the
// checked reader then reads the bytes again, so a refused or damaged record
// gets exactly that reader's refusal or error, and the guard's rules hold.
class PlainReader
{
public:
    // False when the record is left to the checked reader; record is then
    // to be dropped.
    bool read(const QByteArray &bytes, SessionRecord &record)
    {
        if (bytes.isEmpty() || !isPlainStart(bytes))
            return false;
        initLibxml();
        Source source{bytes.constData(), bytes.size()};
        xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(nullptr, nullptr, &PlainReader::readSource, nullptr, &source,
                                                      XML_CHAR_ENCODING_NONE);
        if (!ctxt)
            return false;
        // Entities are replaced so an attribute's character references come
        // decoded; with every DTD declined only the predefined ones exist.
        // Names by the rules of XML 1.0 before its fifth edition, as the
        // checked reader and the edits read them: a name starting with U+2070
        // (superscript zero) is refused by all.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_OLD10);
        xmlSAXHandler handler;
        memset(&handler, 0, sizeof(handler));
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = &PlainReader::onStart;
        handler.endElementNs = &PlainReader::onEnd;
        handler.internalSubset = &PlainReader::onDoctype;
        handler.externalSubset = &PlainReader::onDoctype;
        handler.reference = &PlainReader::onReference;
        handler.getEntity = &PlainReader::onGetEntity;
        handler.serror = &PlainReader::onError;
        handler.warning = &PlainReader::onMessage;
        handler.error = &PlainReader::onMessage;
        handler.fatalError = &PlainReader::onMessage;
        *ctxt->sax = handler;
        ctxt->userData = this;
        m_ctxt = ctxt;
        m_record = &record;
        VoteTexts texts(&record.texts);
        m_voteTexts = &texts;
        m_raw.clear();
        m_votes.clear();
        const int result = xmlParseDocument(ctxt);
        const bool plain = result == 0 && !m_declined && ctxt->wellFormed && ctxt->nsWellFormed
                           && m_rootSeen && m_depth == 0
                           && (!ctxt->version || strcmp(reinterpret_cast<const char *>(ctxt->version), "1.0") == 0)
                           && isUtf8Name(ctxt->encoding)
                           && (!ctxt->input || isUtf8Name(ctxt->input->encoding));
        ctxt->userData = ctxt;
        xmlFreeParserCtxt(ctxt);
        m_ctxt = nullptr;
        if (!plain)
            return false;
        record.loaded = true;
        return true;
    }

private:
    static void initLibxml()
    {
        static const bool initialised = [] {
            xmlInitParser();
            return true;
        }();
        Q_UNUSED(initialised)
    }

    // xmlCreateMemoryParserCtxt would first copy the whole record into a
    // buffer of its own; read through a callback, the parser takes the
    // bytes in small pieces into one buffer it reuses.
    struct Source
    {
        const char *at;
        qint64 left;
    };
    static int readSource(void *context, char *buffer, int length)
    {
        auto *source = static_cast<Source *>(context);
        const int n = int(qMin<qint64>(length, source->left));
        memcpy(buffer, source->at, size_t(n));
        source->at += n;
        source->left -= n;
        return n;
    }

    // UTF-8 without a byte order mark of another encoding: UTF-16 and
    // UTF-32 records go to the checked reader.
    static bool isPlainStart(const QByteArray &bytes)
    {
        const auto first = static_cast<unsigned char>(bytes.at(0));
        return first != 0x00 && first != 0xFE && first != 0xFF;
    }

    // No declared encoding, or UTF-8.
    static bool isUtf8Name(const xmlChar *name)
    {
        return !name || qstricmp(reinterpret_cast<const char *>(name), "UTF-8") == 0;
    }

    static PlainReader *self(void *context) { return static_cast<PlainReader *>(context); }

    void decline()
    {
        m_declined = true;
        xmlStopParser(m_ctxt);
    }

    static void onDoctype(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        self(context)->decline();
    }
    static void onReference(void *context, const xmlChar *) { self(context)->decline(); }
    static xmlEntityPtr onGetEntity(void *context, const xmlChar *)
    {
        self(context)->decline();
        return nullptr;
    }
    static void onError(void *context, xmlErrorPtr) { self(context)->decline(); }
    static void onMessage(void *context, const char *, ...) { self(context)->decline(); }

    static void onStart(void *context, const xmlChar *localName, const xmlChar *, const xmlChar *, int,
                        const xmlChar **, int attributeCount, int, const xmlChar **attributes)
    {
        self(context)->start(reinterpret_cast<const char *>(localName), attributeCount,
                             reinterpret_cast<const char **>(attributes));
    }

    static void onEnd(void *context, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        self(context)->end();
    }

    // localname, prefix, URI, value, end per attribute, as SAX2 gives them.
    // Only those without a prefix are the record's (isOwn above).
    static bool isOwn(const char **attributes, int a) { return !attributes[5 * a + 1]; }
    static QByteArray nameAt(const char **attributes, int a)
    {
        return QByteArray::fromRawData(attributes[5 * a], int(strlen(attributes[5 * a])));
    }
    static QByteArray valueAt(const char **attributes, int a)
    {
        return QByteArray::fromRawData(attributes[5 * a + 3], int(attributes[5 * a + 4] - attributes[5 * a + 3]));
    }

    // QString::fromUtf8 drops a byte order mark at the start; at the start of
    // a value it is a character of the value, as the checked reader keeps it.
    static QString toText(const QByteArray &raw)
    {
        int marks = 0;
        while (raw.size() - 3 * marks >= 3 && memcmp(raw.constData() + 3 * marks, "\xEF\xBB\xBF", 3) == 0)
            ++marks;
        if (marks == 0)
            return QString::fromUtf8(raw.constData(), raw.size());
        return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(raw.constData() + 3 * marks, raw.size() - 3 * marks);
    }

    // One string per distinct raw value, kept as the checked reader keeps it
    // (trimmed or not; an empty one null).
    QString pooled(const QByteArray &raw)
    {
        if (raw.isEmpty())
            return QString();
        const auto found = m_texts.constFind(raw);
        if (found != m_texts.cend())
            return found.value();
        QString text = toText(raw);
        if (text.isEmpty())
            text = QString();
        m_texts.insert(QByteArray(raw.constData(), raw.size()), text);
        return text;
    }
    QString pooledTrimmed(const QByteArray &raw)
    {
        if (raw.isEmpty())
            return QString();
        const auto found = m_trimmed.constFind(raw);
        if (found != m_trimmed.cend())
            return found.value();
        QString text = toText(raw).trimmed();
        if (text.isEmpty())
            text = QString();
        m_trimmed.insert(QByteArray(raw.constData(), raw.size()), text);
        return text;
    }

    void start(const char *name, int attributeCount, const char **attributes)
    {
        if (m_declined)
            return;
        if (++m_depth > XmlGuard::kDefaultMaxDepth) {
            decline();
            return;
        }
        if (!m_rootSeen) {
            m_rootSeen = true;
            if (strcmp(name, "ssn") != 0)
                decline();
            else
                readRoot(attributeCount, attributes);
            return;
        }
        SessionRecord &record = *m_record;
        if (m_question >= 0 && strcmp(name, "v") == 0) {
            readVote(attributeCount, attributes);
        } else if (m_question >= 0 && strcmp(name, "respR") == 0) {
            if (record.questions.at(m_question).isTextQuestion())
                readResponseRow(record.questions[m_question], attributeCount, attributes);
        } else if (m_question < 0 && strcmp(name, "p") == 0) {
            record.questions.append(SessionRecord::Question());
            m_question = record.questions.size() - 1;
            m_questionDepth = m_depth - 1;
            readQuestion(record.questions[m_question], attributeCount, attributes);
        }
    }

    void end()
    {
        if (--m_depth == m_questionDepth) {
            m_votes.storeIn(m_record->questions[m_question]);
            m_questionDepth = -1;
            m_question = -1;
        }
    }

    void readRoot(int count, const char **attributes)
    {
        SessionRecord &record = *m_record;
        for (int a = 0; a < count; ++a) {
            if (!isOwn(attributes, a))
                continue;
            const QByteArray name = nameAt(attributes, a);
            const QByteArray raw = valueAt(attributes, a);
            if (name == "ssnn") {
                record.hasSessionName = true;
                record.sessionName = toText(raw);
            } else if (name == "part") {
                record.participation = toText(raw).trimmed();
            } else if (name == "perf") {
                record.performanceCap = toText(raw).trimmed();
            } else if (name == "minrep") {
                record.minimumReplies = toText(raw).trimmed();
            } else if (name == "MinPart_S") {
                record.hasRequirement = true;
                record.requirement = toText(raw);
            }
        }
    }

    void readQuestion(SessionRecord::Question &question, int count, const char **attributes)
    {
        question.deleted = QStringLiteral("N");
        question.correctPoints = QStringLiteral("0");
        QVector<SessionRecord::Response> choices;
        for (int a = 0; a < count; ++a) {
            if (!isOwn(attributes, a))
                continue;
            const QByteArray name = nameAt(attributes, a);
            const QByteArray raw = valueAt(attributes, a);
            if (name == "idx")
                question.idxText = pooledTrimmed(raw);
            else if (name == "qn")
                question.name = toText(raw).trimmed();
            else if (name == "qType")
                question.type = pooledTrimmed(raw);
            else if (name == "sig")
                question.sig = pooledTrimmed(raw);
            else if (name == "isspp")
                question.selfPaced = pooledTrimmed(raw);
            else if (name == "isap")
                question.anonymous = pooledTrimmed(raw);
            else if (name == "isDel")
                question.deleted = pooledTrimmed(raw).toUpper();
            else if (name == "strt")
                question.start = pooledTrimmed(raw);
            else if (name == "stp")
                question.stop = pooledTrimmed(raw);
            else if (name == "cans")
                question.correct = toText(raw).trimmed();
            else if (name == "anspt") {
                question.hasCorrectPoints = true;
                question.correctPoints = pooledTrimmed(raw);
            }
            else if (name == "anypt") {
                question.hasAnyPoints = true;
                question.anyPoints = pooledTrimmed(raw);
            } else if (name.startsWith("resp_")) {
                const QString letter = toText(name.mid(5));
                choices.append({letter, letter.toLower(), pooled(raw)});
            }
        }
        bool isNumber = false;
        question.idx = question.idxText.toInt(&isNumber, 10);
        if (!isNumber)
            question.idx = 0;
        if (!question.isTextQuestion())
            question.responses = choices;
    }

    void readResponseRow(SessionRecord::Question &question, int count, const char **attributes)
    {
        SessionRecord::Response response;
        bool hasKey = false;
        for (int a = 0; a < count; ++a) {
            if (!isOwn(attributes, a))
                continue;
            const QByteArray name = nameAt(attributes, a);
            const QByteArray raw = valueAt(attributes, a);
            if (name == "respS")
                response.text = toText(raw);
            else if (name == "respLS") {
                response.key = toText(raw);
                hasKey = true;
            } else if (name == "respCP")
                response.value = pooled(raw);
        }
        if (!hasKey)
            response.key = response.text.toLower();
        question.responses.append(response);
    }

    // Called for each of the record's hundreds of thousands of voters: no
    // string is built and nothing allocated for a value seen before.
    void readVote(int count, const char **attributes)
    {
        SessionRecord::Vote vote;
        for (int a = 0; a < count; ++a) {
            if (!isOwn(attributes, a))
                continue;
            const char *name = attributes[5 * a];
            SessionRecord::Text *field = nullptr;
            switch (name[0]) {
            case 'i': field = name[1] == 'd' && name[2] == 0 ? &vote.id : nullptr; break;
            case 'a':
                field = strcmp(name, "ans") == 0 ? &vote.answer : strcmp(name, "att") == 0 ? &vote.attempts : nullptr;
                break;
            case 'f':
                field = strcmp(name, "fans") == 0 ? &vote.firstResponse
                        : strcmp(name, "fanst") == 0 ? &vote.answerTime : nullptr;
                break;
            case 's': field = strcmp(name, "scr") == 0 ? &vote.score : nullptr; break;
            case 't':
                field = strcmp(name, "tm") == 0 ? &vote.time : strcmp(name, "tscr") == 0 ? &vote.totalScore : nullptr;
                break;
            case 'l': field = strcmp(name, "lto") == 0 ? &vote.loanedTo : nullptr; break;
            default: break;
            }
            // A repeated attribute is a parse error, so each field is set once.
            if (field)
                *field = trimmedText(attributes[5 * a + 3], int(attributes[5 * a + 4] - attributes[5 * a + 3]));
        }
        if (vote.id == SessionRecord::kNoText)
            return; // a voter without a remote belongs to no one
        vote.key = m_voteTexts->keyOf(vote.id);
        m_votes.add(vote);
    }

    SessionRecord::Text trimmedText(const char *data, int size)
    {
        if (size == 0)
            return SessionRecord::kNoText;
        const uint hash = RawTexts::hashOf(data, size);
        SessionRecord::Text text = SessionRecord::kNoText;
        if (!m_raw.find(data, size, hash, &text)) {
            text = m_voteTexts->add(toText(QByteArray::fromRawData(data, size)).trimmed());
            m_raw.insert(data, size, hash, text);
        }
        return text;
    }

    xmlParserCtxtPtr m_ctxt = nullptr;
    SessionRecord *m_record = nullptr;
    bool m_declined = false;
    bool m_rootSeen = false;
    int m_depth = 0;
    int m_question = -1;
    int m_questionDepth = -1;
    QHash<QByteArray, QString> m_texts;
    QHash<QByteArray, QString> m_trimmed;
    VoteTexts *m_voteTexts = nullptr;
    // Kept by the thread from record to record: a course's records are read
    // in turn by a few threads, and memory freed after each record would be
    // handed back to the system and touched anew for the next.
    struct Scratch
    {
        RawTexts raw;
        PendingVotes votes;
    };
    static Scratch &scratch()
    {
        static thread_local Scratch kept;
        return kept;
    }
    RawTexts &m_raw = scratch().raw;
    PendingVotes &m_votes = scratch().votes;
};

} // namespace

bool SessionRecord::Question::isDeleted() const
{
    return deleted == ClsXml::qBoolFlagConstant;
}

bool SessionRecord::Question::isTextQuestion() const
{
    const QString upper = type.toUpper();
    return upper == QLatin1String("LA") || upper == QLatin1String("AN") || upper == QLatin1String("NU");
}

const SessionRecord::Question *SessionRecord::question(int idx) const
{
    for (const Question &question : questions) {
        if (question.idx == idx)
            return &question;
    }
    return nullptr;
}

QVector<int> SessionRecord::numberedQuestions() const
{
    QVector<int> positions;
    QSet<int> seen;
    for (int q = 0; q < questions.size(); ++q) {
        const int idx = questions.at(q).idx;
        if (idx > 0 && !seen.contains(idx)) {
            seen.insert(idx);
            positions.append(q);
        }
    }
    return positions;
}

SessionRecord SessionRecord::read(const QString &path)
{
    QByteArray bytes;
    return read(path, &bytes);
}

SessionRecord SessionRecord::read(const QString &path, QByteArray *buffer)
{
    QFile file(path);
    // Missing for the moment another program's replace takes on some file
    // systems: read once it is back.
    if (!file.open(QIODevice::ReadOnly)) {
        const bool back = FileSystem::isBack(path);
        if (!back || !file.open(QIODevice::ReadOnly)) {
            SessionRecord record;
            record.error = file.errorString();
            // No file of that name, rather than one that cannot be read.
            record.gone = FileSystem::inspect(path) == FileSystem::Kind::Missing
                && (!back || !FileSystem::isBack(path));
            return record;
        }
    }
    // Not file.read(limit + 1): that allocates the whole limit for every record.
    XmlGuard::readAtMost(&file, XmlGuard::kDefaultMaxBytes + 1, buffer);
    return fromBytes(*buffer);
}

SessionRecord SessionRecord::fromBytes(const QByteArray &bytes)
{
    SessionRecord record;
    // Not bytes.trimmed(): that copies the whole record.
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    if (std::all_of(bytes.cbegin(), bytes.cend(), blank)) {
        record.error = QCoreApplication::translate("SessionRecord", "the file is empty");
        return record;
    }
    if (bytes.size() > XmlGuard::kDefaultMaxBytes) {
        record.error = QCoreApplication::translate("SessionRecord", "document larger than %1 bytes").arg(XmlGuard::kDefaultMaxBytes);
        return record;
    }
    if (readPlain(bytes, &record))
        return record;
    return readChecked(bytes);
}

bool SessionRecord::readPlain(const QByteArray &bytes, SessionRecord *record)
{
    *record = SessionRecord();
    // libxml2 takes a NUL as the end of the text and would read a record cut
    // there as whole; XML has no NUL, so the checked reader names the damage.
    if (memchr(bytes.constData(), 0, size_t(bytes.size())))
        return false;
    if (PlainReader().read(bytes, *record))
        return true;
    *record = SessionRecord();
    return false;
}

SessionRecord SessionRecord::readChecked(const QByteArray &bytes)
{
    return Reader(bytes).read();
}

bool SessionRecord::readRoot(const QByteArray &bytes, SessionRecord *record)
{
    SessionRecord root;
    if (bytes.size() > XmlGuard::kDefaultMaxBytes || !Reader(bytes).readRootOnly(root))
        return false;
    *record = root;
    return true;
}

namespace {

// The other tools' forms of a number (see SessionRecord::number) as the C
// locale's form, or an empty text.
QString cForm(const QString &text)
{
    const int commas = text.count(QLatin1Char(','));
    const int points = text.count(QLatin1Char('.'));
    if (commas + points == 0)
        return QString();
    if (commas + points == 1)
        return QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    QChar group;
    QChar decimal;
    if (commas == 0 || points == 0) {
        group = commas ? QLatin1Char(',') : QLatin1Char('.');
    } else {
        decimal = text.at(std::max(text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('.'))));
        group = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        if (text.count(decimal) != 1)
            return QString();
    }
    // Groups of three digits after the first, all before the decimal point.
    const QString g = QRegularExpression::escape(QString(group));
    const QString d = decimal.isNull() ? QString() : QRegularExpression::escape(QString(decimal));
    const QRegularExpression form(QStringLiteral("^[+-]?\\d{1,3}(?:%1\\d{3})+%2$")
                                      .arg(g, d.isEmpty() ? QString() : QStringLiteral("(?:%1\\d+)?").arg(d)));
    if (!form.match(text).hasMatch())
        return QString();
    QString plain = QString(text).remove(group);
    if (!decimal.isNull())
        plain.replace(decimal, QLatin1Char('.'));
    return plain;
}

// Full case folding: "ß" and "SS" fold alike, and so do "ς", "Σ" and "σ",
// or "µ" and "μ", which lower case (or Qt's one-to-one folding) keeps apart.
QString foldCase(const QString &text)
{
    if (text.isEmpty())
        return text;
    static_assert(sizeof(UChar) == sizeof(QChar), "ICU and Qt share UTF-16");
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // A folded character is at most three.
    QString folded(text.size() * 3, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(reinterpret_cast<UChar *>(folded.data()), folded.size(), source, text.size(),
                                   U_FOLD_CASE_DEFAULT, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        folded.resize(length);
        error = U_ZERO_ERROR;
        length = u_strFoldCase(reinterpret_cast<UChar *>(folded.data()), folded.size(), source, text.size(),
                               U_FOLD_CASE_DEFAULT, &error);
    }
    if (U_FAILURE(error))
        return text.toCaseFolded();
    folded.resize(length);
    return folded;
}

} // namespace

double SessionRecord::number(const QString &text, bool *ok)
{
    if (ok)
        *ok = false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // "nan" and "inf" read as numbers, but NaN marks a vote without an answer
    // and neither belongs in a sum: like any unreadable text they give 0.
    // Group separators are refused here: the C locale would take "1,000" as
    // a thousand where the rule has it as one.
    // Made once: setting an option on a copy of the C locale allocates.
    static const QLocale c = [] {
        QLocale locale = QLocale::c();
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool read = false;
    double value = c.toDouble(trimmed, &read);
    if (!read) {
        const QString other = cForm(trimmed);
        if (!other.isEmpty())
            value = c.toDouble(other, &read);
    }
    if (!read || !std::isfinite(value))
        return 0;
    if (ok)
        *ok = true;
    return value;
}

QString SessionRecord::remoteKey(const QString &clickerId)
{
    QString id = clickerId.trimmed().toUpper();
    id.remove(QLatin1Char('#'));
    if (id.size() < 8)
        id.prepend(QString(8 - id.size(), QLatin1Char('0')));
    return QLatin1Char('#') + id;
}

QString SessionRecord::answerKey(const QString &answer)
{
    // Composed and decomposed accents show alike, so they are one answer;
    // folding can leave a pair that NFC composes (a capital J with a caron), so again.
    return foldCase(answer.normalized(QString::NormalizationForm_C).trimmed())
        .normalized(QString::NormalizationForm_C);
}

QString SessionRecord::answerShown(const QString &answer)
{
    const QVector<uint> points = answer.toUcs4();
    QVector<uint> shown;
    shown.reserve(points.size());
    for (const uint c : points) {
        const uint upper = QChar::toUpper(c);
        shown.append(upper != c && foldCase(QString::fromUcs4(&upper, 1)) == foldCase(QString::fromUcs4(&c, 1))
                         ? upper
                         : c);
    }
    return QString::fromUcs4(shown.constData(), shown.size());
}

QString SessionRecord::cutAnswer(const QString &answer, int n)
{
    // What a reader takes for one character: a flag, a syllable of jamo, an
    // emoji with its skin tone, a letter with its marks.
    const QString text = answer.normalized(QString::NormalizationForm_C).trimmed();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    int end = 0;
    while (characters < n && end < text.size()) {
        const int next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
        ++characters;
    }
    return text.left(end).trimmed();
}
