#include "records/clssession.h"

#include "foundation/xmlguard.h"
#include "records/clsxml.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>

const QString clsSession::question_isAnonymous = QStringLiteral("isAnonymous");
const QString clsSession::question_StopTime = QStringLiteral("StopTime");
const QString clsSession::question_Type = QStringLiteral("Type");
const QString clsSession::question_isSelfPaced = QStringLiteral("isSelfPaced");
const QString clsSession::question_SigDigits = QStringLiteral("SigDigits");
const QString clsSession::question_Name = QStringLiteral("Name");
const QString clsSession::question_StartTime = QStringLiteral("StartTime");
const QString clsSession::question_isDeleted = QStringLiteral("isDeleted");
const QString clsSession::question_CorrectAnswerPoints = QStringLiteral("CorrectAnswerPoints");
const QString clsSession::question_CorrectAnswer = QStringLiteral("CorrectAnswer");
const QString clsSession::question_chartImage = QStringLiteral("chartImage");
const QString clsSession::question_desktopImage = QStringLiteral("desktopImage");
const QString clsSession::responses_VoteCount = QStringLiteral("VoteCount");
const QString clsSession::responses_Percentage = QStringLiteral("Percentage");
const QString clsSession::responses_Points = QStringLiteral("Points");

namespace {

QString attributeOr(const QDomElement &element, const QString &name, const QString &fallback = QString())
{
    return element.attribute(name, fallback).trimmed();
}

bool isTextQuestion(const QString &type)
{
    return type == QLatin1String("LA") || type == QLatin1String("AN") || type == QLatin1String("NU");
}

struct Response
{
    QString text;
    QString value; // count and points joined by ","
};

QList<Response> responsesOf(const QDomElement &question, const QString &type)
{
    QList<Response> responses;
    if (isTextQuestion(type)) {
        const QDomNodeList rows = question.elementsByTagName(ClsXml::qResponseRow_TAG);
        for (int i = 0; i < rows.count(); ++i) {
            const QDomElement row = rows.at(i).toElement();
            responses.append({row.attribute(ClsXml::qResponseExactString_TAG),
                              row.attribute(ClsXml::qResponseCountPoint_TAG)});
        }
        return responses;
    }
    const QDomNamedNodeMap attributes = question.attributes();
    const QString prefix = ClsXml::qResponsePfx_TG + QLatin1Char('_');
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        if (!attribute.name().startsWith(ClsXml::qResponsePfx_TG))
            continue;
        QString text = attribute.name();
        text.remove(prefix);
        responses.append({text, attribute.value()});
    }
    return responses;
}

} // namespace

clsSession::clsSession(int index, QString filePath, QString courseFolder, QString fileName, QObject *parent)
    : QObject(parent)
    , filePath(std::move(filePath))
    , courseFolder(std::move(courseFolder))
    , fileName(std::move(fileName))
    , m_sessionName(QStringLiteral("Session %1").arg(index))
{
    load();
}

void clsSession::load()
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = file.errorString();
        return;
    }
    QDomDocument doc;
    QString parseError;
    if (!XmlGuard::parse(&file, &doc, &parseError)) {
        m_loadError = parseError;
        return;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != ClsXml::qSession_TG) {
        m_loadError = QStringLiteral("the root element is not \"%1\"").arg(ClsXml::qSession_TG);
        return;
    }
    m_loaded = true;
    const QString storedName = root.attribute(ClsXml::qSessionName_TG);
    if (!storedName.trimmed().isEmpty())
        m_sessionName = storedName;

    const QString imageBase = QString(fileName).remove(QStringLiteral(".xml"));
    const QString imageFolder = QFileInfo(filePath).absolutePath().replace(QStringLiteral("SessionData"),
                                                                           QStringLiteral("Images"));
    const QDomNodeList questions = root.elementsByTagName(ClsXml::qPoll_TG);
    for (int q = 0; q < questions.count(); ++q) {
        const QDomElement question = questions.at(q).toElement();
        const QString type = attributeOr(question, ClsXml::qType_TG).toUpper();
        const QString number = attributeOr(question, ClsXml::qIdx_TG);
        const int idx = number.toInt();

        QHash<QString, QStringList> entry;
        entry.insert(question_isAnonymous, {attributeOr(question, ClsXml::qIsAnon_TG)});
        entry.insert(question_StopTime, {attributeOr(question, ClsXml::qStopTime_TG)});
        entry.insert(question_Type, {attributeOr(question, ClsXml::qType_TG)});
        entry.insert(question_isSelfPaced, {attributeOr(question, ClsXml::qIsSpp_TG)});
        entry.insert(question_SigDigits, {attributeOr(question, ClsXml::qSigChar_TG)});
        entry.insert(question_Name, {attributeOr(question, ClsXml::qName_TG)});
        entry.insert(question_StartTime, {attributeOr(question, ClsXml::qStartTime_TG)});
        entry.insert(question_isDeleted,
                     {attributeOr(question, ClsXml::qIsDeleted_TG, QStringLiteral("N")).toUpper()});
        entry.insert(question_CorrectAnswerPoints,
                     {attributeOr(question, ClsXml::qCorrectAnswerPoints_TG, QStringLiteral("0"))});
        entry.insert(question_CorrectAnswer, {attributeOr(question, ClsXml::qCorrectAnswer_TG)});
        entry.insert(question_chartImage,
                     {imageFolder + QStringLiteral("/") + imageBase + QStringLiteral("_C") + number + QStringLiteral(".jpg")});
        entry.insert(question_desktopImage,
                     {imageFolder + QStringLiteral("/") + imageBase + QStringLiteral("_Q") + number + QStringLiteral(".jpg")});
        questionTable.insert(idx, entry);

        const QList<Response> responses = responsesOf(question, type);
        double total = 0;
        for (const Response &response : responses)
            total += response.value.split(ClsXml::responseTag_Delimiter).value(0).trimmed().toDouble();
        QHash<QString, QHash<QString, QString>> byText;
        for (const Response &response : responses) {
            const QStringList fields = response.value.split(ClsXml::responseTag_Delimiter);
            const QString count = fields.value(ClsXml::responseTag_CountIndex).trimmed();
            const double counted = count.toDouble();
            QHash<QString, QString> figures;
            figures.insert(responses_VoteCount, count);
            figures.insert(responses_Percentage, total > 0 && counted > 0
                                                     ? QString::number(counted / total * 100.0, 'g', 6)
                                                     : QStringLiteral("0.00"));
            figures.insert(responses_Points, fields.size() > ClsXml::responseTag_PointsIndex
                                                 ? fields.at(ClsXml::responseTag_PointsIndex).trimmed()
                                                 : QStringLiteral("0"));
            byText.insert(response.text, figures);
        }
        if (!byText.isEmpty())
            responseTable.insert(idx, byText);

        QMap<QString, QStringList> voters;
        const QDomNodeList votes = question.elementsByTagName(ClsXml::qVoting_TG);
        for (int v = 0; v < votes.count(); ++v) {
            const QDomElement vote = votes.at(v).toElement();
            const QString id = attributeOr(vote, ClsXml::qClickerId_TG);
            if (id.isEmpty())
                continue;
            const QString loanedTo = attributeOr(vote, ClsXml::qLoanedTo_TG);
            if (!loanedTo.isEmpty())
                m_loans.insert(id, loanedTo);
            voters.insert(normalizeClicker(id),
                          {attributeOr(vote, ClsXml::qFinalAnswer_TG), attributeOr(vote, ClsXml::qFirstResponse_TG), id,
                           attributeOr(vote, ClsXml::qScore_TG), attributeOr(vote, ClsXml::qFinalAnswerTime_TG),
                           attributeOr(vote, ClsXml::qNumberAttempts_TG), attributeOr(vote, ClsXml::qTime_TG),
                           loanedTo, attributeOr(vote, ClsXml::qtScore_TG)});
        }
        votesByQuestion.insert(idx, voters);
    }
}

bool clsSession::getAllParamsPerQ(int idx, QStringList &params, QStringList &correct) const
{
    params.clear();
    correct.clear();
    const auto found = questionTable.constFind(idx);
    if (found == questionTable.cend()) {
        params << QStringLiteral("N") << QString() << QString() << QString() << QString() << QString()
               << QString() << QString() << QStringLiteral("N") << QStringLiteral("N") << QStringLiteral("MC")
               << QString();
        return true;
    }
    const QHash<QString, QStringList> &entry = found.value();
    const auto first = [&entry](const QString &key) { return entry.value(key).value(0); };
    params << first(question_isSelfPaced) << first(question_CorrectAnswerPoints) << QString()
           << first(question_Name) << QString() << first(question_StopTime) << first(question_StartTime)
           << first(question_SigDigits) << first(question_isAnonymous) << first(question_isDeleted)
           << first(question_Type) << QString();

    // Every correct answer, one per entry: a multiple-choice question may have
    // several ("A|C"), and all of them must survive a resume.
    const bool choice = !isTextQuestion(first(question_Type).toUpper());
    for (const QString &part : first(question_CorrectAnswer).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString answer = choice ? voteLabel_MC(part.trimmed()) : part;
        if (!answer.isEmpty())
            correct << answer;
    }
    return true;
}

QString clsSession::normalizeClicker(QString clickerId)
{
    clickerId.remove(QLatin1Char('#'));
    while (clickerId.size() < 8)
        clickerId.prepend(QLatin1Char('0'));
    return QLatin1Char('#') + clickerId;
}

QString clsSession::deNormalizeClickerID(QString clickerId)
{
    clickerId.remove(QLatin1Char('#'));
    int zeros = 0;
    while (zeros < clickerId.size() && clickerId.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return QLatin1Char('#') + clickerId.mid(zeros);
}

QString clsSession::voteLabel_MC(const QString &value)
{
    static const QStringList labels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                       QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("?")};
    if (labels.contains(value.trimmed().toUpper()))
        return value;
    const int code = value.toInt();
    if (code >= 49 && code <= 53)
        return QString(QChar('A' + (code - 49)));
    return QString();
}
