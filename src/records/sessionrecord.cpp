#include "records/sessionrecord.h"

#include "foundation/xmlguard.h"
#include "records/clsxml.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QStringView>
#include <QXmlStreamReader>

#include <algorithm>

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

QStringView viewOf(const QStringRef &ref)
{
    return QStringView(ref.unicode(), ref.size());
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
        while (next() && m_xml.tokenType() != QXmlStreamReader::StartElement) {
        }
        if (!m_refused.isEmpty() || m_xml.tokenType() != QXmlStreamReader::StartElement) {
            record.error = !m_refused.isEmpty() ? m_refused
                                                : m_xml.hasError() ? located(m_xml.errorString()) : QStringLiteral("no element");
            return record;
        }
        if (m_xml.name() != ClsXml::qSession_TG) {
            record.error = QStringLiteral("the root element is not \"%1\"").arg(ClsXml::qSession_TG);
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

private:
    // Reads the next token through the outside-XML checks; false at the end
    // or when the document is refused.
    bool next()
    {
        if (m_xml.atEnd())
            return false;
        m_xml.readNext();
        return m_guard.accept(m_xml, &m_refused) && !m_xml.atEnd();
    }

    QString located(const QString &message) const
    {
        return QStringLiteral("line %1: %2").arg(m_xml.lineNumber()).arg(message);
    }

    void readRoot(SessionRecord &record)
    {
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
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
                readVote(*question);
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
            else if (name == ClsXml::qCorrectAnswerPoints_TG)
                question.correctPoints = m_pool.trimmed(value);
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
        // Every question of a record lists the same remotes.
        question.votes.reserve(m_votesPerQuestion);
    }

    void readResponseRow(SessionRecord::Question &question)
    {
        SessionRecord::Response response;
        bool hasKey = false;
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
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

    void readVote(SessionRecord::Question &question)
    {
        SessionRecord::Vote vote;
        for (const QXmlStreamAttribute &attribute : m_xml.attributes()) {
            const QStringView name = viewOf(attribute.name());
            const QStringView value = viewOf(attribute.value());
            if (name.size() > 5)
                continue;
            if (name == ClsXml::qClickerId_TG)
                vote.id = m_pool.trimmed(value);
            else if (name == ClsXml::qFinalAnswer_TG)
                vote.answer = m_pool.trimmed(value);
            else if (name == ClsXml::qFirstResponse_TG)
                vote.firstResponse = m_pool.trimmed(value);
            else if (name == ClsXml::qScore_TG)
                vote.score = m_pool.trimmed(value);
            else if (name == ClsXml::qFinalAnswerTime_TG)
                vote.answerTime = m_pool.trimmed(value);
            else if (name == ClsXml::qNumberAttempts_TG)
                vote.attempts = m_pool.trimmed(value);
            else if (name == ClsXml::qTime_TG)
                vote.time = m_pool.trimmed(value);
            else if (name == ClsXml::qLoanedTo_TG)
                vote.loanedTo = m_pool.trimmed(value);
            else if (name == ClsXml::qtScore_TG)
                vote.totalScore = m_pool.trimmed(value);
        }
        if (vote.id.isEmpty())
            return; // a voter without a remote belongs to no one
        auto key = m_keys.constFind(vote.id);
        if (key == m_keys.cend())
            key = m_keys.insert(vote.id, SessionRecord::remoteKey(vote.id));
        vote.key = key.value();
        question.votes.append(std::move(vote));
        m_votesPerQuestion = std::max(m_votesPerQuestion, question.votes.size());
    }

    QXmlStreamReader m_xml;
    XmlGuard::StreamCheck m_guard;
    QString m_refused;
    TextPool m_pool;
    QHash<QString, QString> m_keys; // stored ID -> key
    int m_votesPerQuestion = 16;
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

SessionRecord SessionRecord::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SessionRecord record;
        record.error = file.errorString();
        return record;
    }
    // Not file.read(limit + 1): that allocates the whole limit for every record.
    return fromBytes(XmlGuard::readAtMost(&file, XmlGuard::kDefaultMaxBytes + 1));
}

SessionRecord SessionRecord::fromBytes(const QByteArray &bytes)
{
    SessionRecord record;
    if (bytes.trimmed().isEmpty()) {
        record.error = QStringLiteral("the file is empty");
        return record;
    }
    if (bytes.size() > XmlGuard::kDefaultMaxBytes) {
        record.error = QStringLiteral("document larger than %1 bytes").arg(XmlGuard::kDefaultMaxBytes);
        return record;
    }
    return Reader(bytes).read();
}

double SessionRecord::number(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (ok)
        return value;
    value = QLocale().toDouble(trimmed, &ok);
    return ok ? value : 0;
}

QString SessionRecord::remoteKey(const QString &clickerId)
{
    QString id = clickerId.trimmed().toUpper();
    id.remove(QLatin1Char('#'));
    if (id.size() < 8)
        id.prepend(QString(8 - id.size(), QLatin1Char('0')));
    return QLatin1Char('#') + id;
}
