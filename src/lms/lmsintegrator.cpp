#include "lms/lmsintegrator.h"

#include "foundation/savefile.h"
#include "foundation/xmlguard.h"
#include "registration/studentidmaps.h"
#include "lms/jsonarrayparts.h"
#include "lms/lmsconfig.h"
#include "lms/scorewritequeue.h"
#include "registration/registrationlines.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamWriter>

#include <algorithm>

const QString LMSIntegrator::CourseXML_CourseID_TG = QStringLiteral("id");
const QString LMSIntegrator::CourseXML_CourseName_TG = QStringLiteral("name");
const QString LMSIntegrator::CourseXML_Published_TG = QStringLiteral("published");
const QString LMSIntegrator::CourseXML_CourseMembership_TG = QStringLiteral("coursemembership");
const QString LMSIntegrator::ErrorMessge_NoStudentEnrolledInGradeBook =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "No student enrollment found in the roster."));
const QString LMSIntegrator::ErrorMessage_UsernmameEmpty_Message =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Username is required and cannot be blank"));
const QString LMSIntegrator::ErrorMessage_PasswordEmpty_Message =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Password is required and cannot be blank"));
const QString LMSIntegrator::ErrorMessage_SsoKeyEmpty_Message =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "SSO Key is required and cannot be blank"));
const QString LMSIntegrator::UploadXml_RootElement_Name_Tg =
    QStringLiteral("<coursegradebook></coursegradebook>");
const QString LMSIntegrator::UploadXml_RootElement_CourseId_Tg = QStringLiteral("courseid");
const QString LMSIntegrator::UploadXml_UserElement_Name_Tg = QStringLiteral("user");
const QString LMSIntegrator::UploadXml_UserElement_UserId_Tg = QStringLiteral("id");
const QString LMSIntegrator::UploadXml_UserElement_Type_Tg = QStringLiteral("usertype");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_Name_Tg = QStringLiteral("lineitem");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_SessionName_Tg = QStringLiteral("name");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_PointsPossible_Tg =
    QStringLiteral("pointspossible");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_Category_Tg = QStringLiteral("type");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_Score_Tg = QStringLiteral("score");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_PointsPossible_DefaultValue =
    QStringLiteral("100");
const QString LMSIntegrator::UploadXml_UserElement_LineItem_Category_DefaultValue =
    QStringLiteral("tallyvox polling scores");
const QString LMSIntegrator::ErrorReporting_StudentNotEnrolled =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Student(s) not enrolled in LMS"));
const QString LMSIntegrator::ErrorReporting_ScoreLessThanExistingScore =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Uploaded score less than existing score in LMS"));
const QString LMSIntegrator::ErrorReporting_PointsPossible =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Uploaded points possible less than existing points possible in LMS"));
const QString LMSIntegrator::ErrorReporting_PointsPossiblePost =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Uploaded points possible less than existing points possible in LMS"));
const QString LMSIntegrator::ErrorReporting_GenericError = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Generic Error"));
const QString LMSIntegrator::ErrorUploadScore_ExistAssignment =
    QStringLiteral("Error: upload score with exist assignment");
const QString LMSIntegrator::ErrorMessage_NoDataToUpload = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "No data found to upload."));
const QString LMSIntegrator::ErrorMessage_NoRosterFound = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "No roster found"));
const QString LMSIntegrator::ErrorMessage_UnreadableReply =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The LMS sent a reply that could not be read."));
const QString LMSIntegrator::ErrorMessage_WritingToDisk = QStringLiteral(QT_TRANSLATE_NOOP("LMS", "Error writing to disk"));
const QString LMSIntegrator::ErrorMessage_NoReply = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS server could not be reached. Please check the LMS URL and your connection and try again."));
const QString LMSIntegrator::ErrorMessage_CertificateRefused = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS server's certificate was refused (%1), so nothing was sent to it. Please check the LMS URL or ask "
    "the LMS administrator about the server's certificate."));
const QString LMSIntegrator::ErrorMessage_Redirected = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS address redirects to %1. Please enter that address as the LMS URL and try again."));
const QString LMSIntegrator::ErrorMessage_ItemTooLarge = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS sent a list with an item larger than %1 MiB. It was refused and nothing was changed."));
const QString LMSIntegrator::ErrorMessage_ReplyTooLarge =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The LMS sent a reply larger than %1 MiB. It was refused and nothing was changed."));
const QString LMSIntegrator::ErrorMessage_NotSecure = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS server did not answer over a secure connection (https). Please check the LMS URL: the server may "
    "only speak plain http."));
const QString LMSIntegrator::ErrorMessage_ConnectionClosed = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS server closed the connection before its whole reply arrived. Please try again later."));
const QString LMSIntegrator::ErrorMessage_TimedOut = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The LMS server did not send its whole reply in time. Please try again later."));
const QString LMSIntegrator::ErrorMessage_ProxyRefusedCredentials = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The proxy server refused the user name and password set for it, so nothing was sent to the LMS. Please check "
    "the proxy's user name and password and try again."));
const QString LMSIntegrator::ErrorMessage_ProxyWantsCredentials = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The proxy server asks for a user name and password, and none are set for it, so nothing was sent to the LMS. "
    "Please set the proxy's user name and password and try again."));
const QString LMSIntegrator::ErrorMessage_ProxyKeptAsking = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The proxy server %1 kept asking for its user name and password again, though it had accepted them, so the "
    "upload was stopped and the proxy's account not named again. Please try again later; if it happens again, ask "
    "whoever runs the proxy."));
const QString LMSIntegrator::ErrorMessage_ProxyUnreached = QStringLiteral(QT_TRANSLATE_NOOP("LMS",
    "The proxy server %1 could not be reached, or did not let the connection through to the LMS. Please check the "
    "proxy settings and your connection and try again."));
const QString LMSIntegrator::ErrorMessage_ServerAnswered =
    QStringLiteral(QT_TRANSLATE_NOOP("LMS", "The LMS server refused the request (%1). Please try again later."));

namespace {

// Scores come from the export builder in the C form (1003.00), points texts
// in the interface's notation (1.003,00). The C form is tried first: in a
// decimal-comma language "1.500" would read as fifteen hundred.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        *value = QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

// A figure is sent unless it is zero or no number: a negative total is a
// figure like any other (answers may be worth negative points).
bool isFigureToSend(const QString &text, double *value)
{
    return readNumber(text, value) && *value != 0;
}

bool hasScoreToSend(const QStringList &row)
{
    if (row.size() <= 4 || row.at(0).startsWith(QLatin1Char('#')) || row.at(2).startsWith(QLatin1Char('#')))
        return false;
    for (int f = 4; f < row.size(); ++f) {
        double value = 0;
        if (isFigureToSend(row.at(f), &value))
            return true;
    }
    return false;
}

QString lmsStudentId(const QString &studentId, const QMap<QString, QString> &idMap)
{
    QString id = studentId.trimmed();
    id.remove(QLatin1Char('#'));
    if (idMap.isEmpty())
        return id;
    id = id.toLower();
    if (!idMap.contains(id))
        return id;
    QString mapped = idMap.value(id);
    if (mapped.size() >= 3 && mapped.startsWith(QLatin1Char('"'))) {
        mapped.remove(0, 1);
        if (mapped.endsWith(QLatin1Char('"')))
            mapped.chop(1);
    }
    return mapped;
}

} // namespace

QString LMSIntegrator::lmsText(const QString &source)
{
    return QCoreApplication::translate("LMS", source.toUtf8().constData());
}

LMSIntegrator::LMSIntegrator(QObject *parent) : QObject(parent), m_http(nullptr)
{
    // A rate limit answers for the whole account: fewer writes at once until
    // the LMS has answered a good many.
    connect(&m_http, &HttpCommunication::throttled, this, [this] { fewerScoreWritesAtOnce(); });
    connect(&m_http, &HttpCommunication::keptConnectionsGone, this, [this] {
        m_lettingConnectionsGo = false;
        sendScoreWrites();
    });
    connect(&m_http, &HttpCommunication::serverClockSeen, this, &LMSIntegrator::noteLmsClock);
    // Through a proxy given credentials the next write waits for the one at
    // the proxy to get past it.
    connect(&m_http, &HttpCommunication::passedProxy, this, [this] { sendScoreWrites(); }, Qt::QueuedConnection);
}

LMSIntegrator::~LMSIntegrator()
{
    // Whoever runs the upload learns it is over, while the writes' states
    // can still be counted.
    if (!m_uploadDone) {
        m_uploadDone = true;
        // A grade item create under way may have reached the LMS.
        if (!m_creatingGradeItem.isEmpty())
            m_gradeItemsUnconfirmed << m_creatingGradeItem;
        emit on_uploadAbandoned();
    }
    // Nothing in flight may reach a slot of a half-destroyed connector.
    disconnect(&m_http, nullptr, this, nullptr);
    m_http.abortAll();
    // A blocking call still waiting returns at once and sends nothing more.
    for (const QPointer<HttpCommunication> &channel : qAsConst(m_blockingChannels)) {
        if (channel)
            channel->cancel();
    }
    if (m_blockingPause)
        m_blockingPause->quit();
}

void LMSIntegrator::watch(HttpCommunication &http)
{
    m_blockingChannels.removeAll(nullptr);
    m_blockingChannels << &http;
    if (&http != &m_http)
        http.shareProxyVerdict(m_http);
    connect(&http, &HttpCommunication::serverClockSeen, this, &LMSIntegrator::noteLmsClock);
    if (m_abortRequested)
        http.cancel();
}

void LMSIntegrator::requestFinished(QString)
{
}

void LMSIntegrator::noteLmsClock(const QDateTime &date)
{
    m_lmsClockSeen = date;
    m_lmsClockSince.start();
}

QDateTime LMSIntegrator::lmsClockNow() const
{
    return m_lmsClockSeen.isValid() ? m_lmsClockSeen.addMSecs(m_lmsClockSince.elapsed()) : QDateTime();
}

int LMSIntegrator::setAbortRequested(bool abort)
{
    // Reads for the cancel leave before it: nothing is sent for a connector
    // whose abort was requested.
    const bool cancelling = abort && !m_abortRequested;
    if (cancelling)
        readBackAtCancel();
    m_abortRequested = abort;
    if (cancelling && readsBackUnderWay())
        QTimer::singleShot(HttpCommunication::kCancelGraceMs, this, [this] { endReadBacksAfterGrace(); });
    if (abort) {
        m_http.dropWaitingRetries();
        // A write the LMS does not answer soon is not waited for: it counts as maybe sent.
        m_http.giveUpWritesAfter(HttpCommunication::kCancelGraceMs);
        // Writes waiting out a pause are settled now, so that whoever counts
        // them at the cancel finds each in its place; the run then ends
        // without waiting for them.
        if (m_writes.settleWaits()) {
            QTimer::singleShot(0, this, [this] {
                if (!m_uploadDone && m_abortRequested)
                    sendScoreWrites();
            });
        }
        const QList<QPointer<HttpCommunication>> channels = m_blockingChannels;
        for (const QPointer<HttpCommunication> &channel : channels) {
            if (channel)
                channel->cancel();
        }
        if (m_blockingPause)
            m_blockingPause->quit();
    }
    return 0;
}

void LMSIntegrator::requestFinishedWithErr(QNetworkReply::NetworkError, QString)
{
}

QString LMSIntegrator::requestAddress(const QString &endpoint) const
{
    return m_lmsUrl + (m_lmsUrl.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + endpoint;
}

bool LMSIntegrator::isReadableUploadReply(const QString &reply)
{
    if (reply.trimmed().isEmpty())
        return true;
    QDomDocument document;
    return XmlGuard::parse(reply.toUtf8(), &document) && !document.documentElement().isNull();
}

bool LMSIntegrator::blockingPost(HttpCommunication &http, const QString &url, const QMap<QString, QString> &params)
{
    QPointer<LMSIntegrator> alive(this);
    watch(http);
    http.post(url, params, HttpCommunication::http_ContentType_Default, nullptr, QString());
    return !alive.isNull();
}

bool LMSIntegrator::readArrayInParts(const QByteArray &json, const std::function<void(const QJsonArray &)> &consume,
                                     int partBytes)
{
    JsonArrayParts parts(consume, partBytes);
    parts.feed(json);
    return parts.finish();
}

bool LMSIntegrator::isOkStatus(int statusCode)
{
    return statusCode == HttpCommunication::HTTP_STATUS_CODE_200_OK
        || statusCode == HttpCommunication::HTTP_STATUS_CODE_204_NO_CONTENT;
}

QString LMSIntegrator::soapResult(const QString &reply, const QString &resultName, bool *ok)
{
    QDomDocument document;
    *ok = XmlGuard::parse(reply.toUtf8(), &document);
    const QDomElement result =
        document.documentElement().firstChildElement().firstChildElement().firstChildElement(resultName);
    *ok = *ok && !result.isNull();
    return result.text().trimmed();
}

bool LMSIntegrator::lookupRemoteRegistrations(const QString &serviceUrl, QString envelope,
                                              const QString &enrolmentDocument, QMap<QString, QString> *registrations)
{
    if (serviceUrl.trimmed().isEmpty())
        return false;
    envelope.replace(QStringLiteral(":xml:"), LMSConfig::base64_Encode(enrolmentDocument));
    QPointer<LMSIntegrator> alive(this);
    HttpCommunication http;
    watch(http);
    http.postSoap(serviceUrl, envelope);
    if (alive.isNull() || http.lastError() != QNetworkReply::NoError)
        return false;
    bool ok = false;
    const QString result = soapResult(http.responseBody(), QStringLiteral("getEnrolmentForStudentsResult"), &ok);
    QDomDocument answer;
    if (!ok || !XmlGuard::parse(LMSConfig::base64_Decode(result).toUtf8(), &answer)
        || answer.documentElement().isNull())
        return false;
    for (QDomElement user = answer.documentElement().firstChildElement(); !user.isNull();
         user = user.nextSiblingElement()) {
        for (const QString &remote : user.attribute(QStringLiteral("clickerid")).split(QLatin1Char(','))) {
            if (!remote.trimmed().isEmpty())
                registrations->insert(remote.trimmed().toUpper(), user.attribute(QStringLiteral("id")));
        }
    }
    return true;
}

bool LMSIntegrator::isRestUploadRow(const QStringList &row)
{
    return !row.value(0).trimmed().startsWith(QLatin1Char('#')) && !row.value(2).trimmed().startsWith(QLatin1Char('#'))
        && !row.value(3).trimmed().isEmpty();
}

int LMSIntegrator::restDataCheck(const QMap<int, QStringList> &scores)
{
    bool anyStudent = false;
    for (auto it = scores.constBegin(); it != scores.constEnd(); ++it) {
        if (it.key() < 1 || !isRestUploadRow(it.value()))
            continue;
        anyStudent = true;
        for (int c = 4; c < it.value().size(); ++c) {
            if (isScoreToSend(it.value().at(c)))
                return Upload_DataCheck_Success;
        }
    }
    return anyStudent ? Upload_DataCheck_NoScoreAvailable : Upload_DataCheck_NoStudentRegistered;
}

bool LMSIntegrator::isScoreToSend(const QString &text)
{
    double value = 0;
    return isFigureToSend(text, &value);
}

QList<QStringList> LMSIntegrator::restUploadList(const QMap<int, QStringList> &scores,
                                                 const QMap<int, QStringList> &sessions,
                                                 const QHash<QString, QString> &namesById)
{
    QList<QStringList> list;
    const QStringList header = scores.value(0);
    // Each column's grade item, chosen once.
    QVector<QString> ids(header.size());
    for (int c = 4; c < header.size(); ++c) {
        const auto known = chooseGradeItem(
            namesById.constBegin(), namesById.constEnd(), fetchSessionName(header.at(c), sessions).trimmed(),
            [](auto at) { return at.value(); }, [](auto at) { return at.key(); });
        if (known != namesById.constEnd())
            ids[c] = known.key().trimmed();
    }
    for (auto it = scores.constBegin(); it != scores.constEnd(); ++it) {
        if (it.key() < 1 || !isRestUploadRow(it.value()))
            continue;
        for (int c = 4; c < it.value().size() && c < header.size(); ++c) {
            const QString &id = ids.at(c);
            if (!id.isEmpty() && isScoreToSend(it.value().at(c)))
                list << QStringList{id, it.value().at(2).trimmed(), it.value().at(c), namesById.value(id)};
        }
    }
    return list;
}

bool LMSIntegrator::gradeItemAnswers(const QString &itemName, const QString &columnName)
{
    return gradeItemKey(itemName).toUpper() == gradeItemKey(columnName).toUpper();
}

QString LMSIntegrator::gradeItemKey(const QString &name)
{
    // "ç" typed on one system and "c" with a combining cedilla from another
    // read the same: one column, not two.
    return name.trimmed().normalized(QString::NormalizationForm_C);
}

bool LMSIntegrator::gradeItemPreferred(const QString &columnName, const QString &nameA, const QString &idA,
                                       const QString &nameB, const QString &idB)
{
    const QString column = gradeItemKey(columnName);
    const bool exactA = gradeItemKey(nameA) == column;
    if (exactA != (gradeItemKey(nameB) == column))
        return exactA;
    // The LMSs number their grade items as they make them.
    bool numberA = false;
    bool numberB = false;
    const qlonglong a = idA.trimmed().toLongLong(&numberA);
    const qlonglong b = idB.trimmed().toLongLong(&numberB);
    if (numberA != numberB)
        return numberA;
    if (numberA && a != b)
        return a < b;
    if (idA.trimmed() != idB.trimmed())
        return idA.trimmed() < idB.trimmed();
    return nameA.trimmed() < nameB.trimmed();
}

QList<QStringList> LMSIntegrator::unsendableRestScores(const ScoreTable &scores, const UploadSessionTable &sessions)
{
    QList<QStringList> list;
    const QStringList header = scores.value(0);
    for (auto it = scores.constBegin(); it != scores.constEnd(); ++it) {
        const QStringList &row = it.value();
        if (it.key() < 1 || isRestUploadRow(row) || row.value(0).trimmed().startsWith(QLatin1Char('#'))
            || row.value(2).trimmed().startsWith(QLatin1Char('#')))
            continue;
        for (int c = 4; c < row.size() && c < header.size(); ++c) {
            if (isScoreToSend(row.at(c)))
                list << QStringList{QString(), row.value(2).trimmed(), row.at(c),
                                    fetchSessionName(header.at(c), sessions).trimmed()};
        }
    }
    return list;
}

double LMSIntegrator::localeNumber(const QString &text)
{
    double value = 0;
    return readNumber(text, &value) ? value : 0;
}

QString LMSIntegrator::failureMessage(const HttpCommunication &http)
{
    switch (http.failure()) {
    case HttpCommunication::Failure::Certificate:
        return lmsText(ErrorMessage_CertificateRefused).arg(http.certificateProblem());
    case HttpCommunication::Failure::NotSecure:
        return lmsText(ErrorMessage_NotSecure);
    case HttpCommunication::Failure::Redirect:
        return lmsText(ErrorMessage_Redirected).arg(http.redirectTarget());
    case HttpCommunication::Failure::TooLarge:
        return lmsText(ErrorMessage_ReplyTooLarge).arg(HttpCommunication::kMaxReplyBytes / (1024 * 1024));
    case HttpCommunication::Failure::TimedOut:
        return lmsText(ErrorMessage_TimedOut);
    default:
        break;
    }
    // The proxy's refusal, not the LMS's: the LMS address is right.
    if (proxyRefused(http) || !http.unreachedProxy().isEmpty())
        return proxyRefusedOr(http, QString());
    // Qt lost its final answer (after an informational one): the reply was
    // never there to be read.
    if (http.finalAnswerLost())
        return http.lastErrorString();
    // A reply that came whole but does not inflate was no refusal.
    if (http.lastError() == QNetworkReply::ProtocolFailure
        && (http.statusCode() == 0 || (http.statusCode() >= 200 && http.statusCode() <= 299)))
        return lmsText(ErrorMessage_UnreadableReply);
    // Part of the reply came: the server was reached, and let go half way.
    if (http.lastError() == QNetworkReply::RemoteHostClosedError && http.replySize() > 0)
        return lmsText(ErrorMessage_ConnectionClosed);
    if (http.statusCode() == 0)
        return lmsText(ErrorMessage_NoReply);
    return lmsText(ErrorMessage_ServerAnswered).arg(
        (QString::number(http.statusCode()) + QLatin1Char(' ') + http.statusText()).trimmed());
}

namespace {

// The first message an LMS's JSON error body holds, looked for under the
// names the REST interfaces use ({"errors":[{"message":...}]}, {"Errors":
// [{"Message":...}]}, {"error":...}, {"detail":...}).
QString jsonMessage(const QJsonValue &value, int depth)
{
    if (depth > 6)
        return QString();
    if (value.isString())
        return value.toString();
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            const QString found = jsonMessage(element, depth + 1);
            if (!found.trimmed().isEmpty())
                return found;
        }
        return QString();
    }
    const QJsonObject object = value.toObject();
    for (const char *key : {"message", "errors", "error", "detail", "title"}) {
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.key().compare(QLatin1String(key), Qt::CaseInsensitive) != 0)
                continue;
            const QString found = jsonMessage(it.value(), depth + 1);
            if (!found.trimmed().isEmpty())
                return found;
        }
    }
    // {"errors":{"posted_grade":[...]}}: the field's own list.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isArray() || it.value().isObject()) {
            const QString found = jsonMessage(it.value(), depth + 1);
            if (!found.trimmed().isEmpty())
                return found;
        }
    }
    return QString();
}

} // namespace

QString LMSIntegrator::refusalReason(const HttpCommunication &http)
{
    const QString status = (QString::number(http.statusCode()) + QLatin1Char(' ') + http.statusText()).trimmed();
    const QByteArray body = http.refusalBody().trimmed();
    QString message;
    QJsonParseError error{};
    const QJsonDocument json = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        message = jsonMessage(json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object()), 0);
    else if (!body.startsWith('<')) // a page is no reason: its text is markup
        message = QString::fromUtf8(body).section(QLatin1Char('\n'), 0, 0);
    for (QChar &c : message) {
        if (!c.isPrint())
            c = QLatin1Char(' ');
    }
    message = message.simplified();
    // A line in a report, not a page.
    if (message.size() > 300)
        message = message.left(299) + QChar(0x2026);
    return message.isEmpty() ? status : status + QStringLiteral(": ") + message;
}

void LMSIntegrator::reportUploadReply(const QString &report, const QString &refusal)
{
    // An answer that is no report confirms nothing: the chunk may be in the LMS.
    m_uploadMayHaveArrived = !isReadableUploadReply(report);
    if (!isReadableUploadReply(report))
        emit on_errReturnedGradesUpload(QNetworkReply::UnknownContentError, lmsText(ErrorMessage_UnreadableReply));
    else if (!refusal.isEmpty())
        emit on_errReturnedGradesUpload(QNetworkReply::UnknownContentError, refusal);
    else
        emit on_completedGradesUpload(processResponseForUploadScores(report));
}

void LMSIntegrator::reportUploadFailure(const HttpCommunication &http, QNetworkReply::NetworkError code,
                                        const QString &text)
{
    m_uploadMayHaveArrived = mayHaveReachedLms(http);
    emit on_errReturnedGradesUpload(code, proxyRefusedOr(http, text));
}

void LMSIntegrator::finishRoster(const QString &message)
{
    if (!message.trimmed().isEmpty())
        emit on_rosterDownloadError(message);
    emit on_processRosterCompleted();
}

// ---- Score writes of the REST connectors ------------------------------------------

using WriteState = ScoreWriteQueue::State;

int LMSIntegrator::scoreWritesInFlight() const
{
    return m_writes.count(WriteState::UnderWay);
}

QList<QStringList> LMSIntegrator::unansweredScoreWrites(bool inFlight) const
{
    return m_writes.writesOf(inFlight ? ScoreWriteQueue::Outcome::Unconfirmed : ScoreWriteQueue::Outcome::NotSent);
}

void LMSIntegrator::startScoreWrites()
{
    m_scoreWriteError.clear();
    m_scoreWriteErrorCode = QNetworkReply::NoError;
    m_writes.reset(m_uploadList);
    m_writeClock.start();
    m_lastTurnedAwayMs = -1;
    m_closedUnansweredMs.clear();
    m_resentCopiesAbsent.clear();
    m_writesInDoubtSaid = 0;
    m_unreachableMs.clear();
    m_scoreWindow = m_maxScoreWindow;
    m_scoreWritesStopped = false;
    m_scoreWriteStopIsIssue = false;
    sendScoreWrites();
}

void LMSIntegrator::sendScoreWrites()
{
    // What goes alone goes before anything else, and nothing goes with it.
    while (!m_scoreWritesStopped && !m_abortRequested && m_http.inFlight() < m_scoreWindow
           && !m_writes.aloneUnderWay() && m_http.mayIssueAnother(QUrl(m_lmsUrl))) {
        if (m_writes.nextAlone() >= 0) {
            if (!sendDueAlone())
                break;
            continue;
        }
        const int index = m_writes.nextToSend();
        if (index < 0)
            break;
        // While a write waits out the LMS turning it away (a restart, say),
        // a new one would only be turned away too, and left to wait in its
        // turn: unsent, yet maybe held should Qt have sent it before.
        if (m_writes.is(index, WriteState::Waiting) && m_writes.count(WriteState::PausedToResend) > 0)
            break;
        noteScoreWriteSent(index);
        m_http.setNextTag(index + 1);
        sendScoreWrite(m_writes.at(index).write);
    }
    if (m_abortRequested || m_scoreWritesStopped)
        m_writes.settleWaits();
    sayWritesInDoubt();
    if (!(m_abortRequested || m_scoreWritesStopped) || m_http.inFlight() > 0 || m_writes.unsettled() > 0
        || m_uploadDone)
        return;
    if (m_scoreWriteError.isEmpty()) {
        finishScoreWrites();
        return;
    }
    m_uploadDone = true;
    if (m_scoreWriteStopIsIssue) {
        emit on_completedGradesUpload(
            {QStringList{QStringLiteral("1"), m_scoreWriteError, QString(), QString(), QString(), QString()}});
        return;
    }
    emit on_errReturnedGradesUpload(m_scoreWriteErrorCode, stoppedWritesText(m_scoreWriteError));
}

void LMSIntegrator::scoreWriteAnswered(int tag)
{
    m_writes.move(tag - 1, WriteState::Confirmed);
    if (m_scoreWindow < m_maxScoreWindow && ++m_answersSinceThrottle >= 20) {
        ++m_scoreWindow;
        m_answersSinceThrottle = 0;
    }
    if (m_writes.allAnswered()) {
        finishScoreWrites();
        return;
    }
    sendScoreWrites();
}

void LMSIntegrator::scoreWriteFailed(int tag, QNetworkReply::NetworkError code, const QString &text)
{
    using Kind = RequestEnding::Kind;
    const int index = tag - 1;
    const bool underWay = m_writes.is(index, WriteState::UnderWay);
    const RequestEnding ending = RequestEnding::of(m_http);
    const bool goesOn = underWay && !m_abortRequested;
    switch (ending.kind()) {
    case Kind::RefusedForWhatItSaid:
        // A negative grade, say: that score is not sent, the others may well
        // be taken.
        if (!underWay)
            break;
        m_writes.refuse(index, refusalReason(m_http));
        if (!m_scoreWritesStopped && m_writes.allAnswered())
            finishScoreWrites();
        else
            sendScoreWrites();
        return;
    case Kind::ConnectionRefused:
    case Kind::NeverLeft:
    case Kind::ResetUnanswered:
    case Kind::ClosedUnanswered:
    case Kind::NetworkDown:
    case Kind::GatewayFailed:
        // A server restarting, limiting connections or requests under way, or
        // a gateway unable to pass writes on: fewer go at once from now on.
        if (underWay)
            fewerScoreWritesAtOnce();
        if (ending.turnedAway())
            m_lastTurnedAwayMs = m_writeClock.elapsed();
        if (ending.kind() == Kind::ClosedUnanswered)
            m_closedUnansweredMs.insert(index, m_writeClock.elapsed());
        if (ending.lmsUnreachable())
            m_unreachableMs.insert(tag, m_writeClock.elapsed());
        if (!goesOn)
            break;
        // Nothing of it was read (a server restarting, say), or it changes
        // nothing when carried out twice and the LMS refuses connections now
        // (Qt may have sent it on a kept connection the restart reset first).
        if ((ending.refusedUnread() || (scoreWritesRepeatable() && ending.turnedAway()))
            && !m_scoreWritesStopped && m_writes.at(index).refusalsMet < kMaxScoreRefusals) {
            const int met = m_writes.at(index).refusalsMet;
            m_writes.noteRefusalMet(index);
            // Qt sends a write that may go twice again by itself when its
            // kept connection closes, so whatever the last copy met, an
            // earlier one may have been carried out.
            if (ending.mayHaveArrived() || scoreWritesRepeatable())
                m_writes.noteMayBeHeld(index);
            sendScoreWriteAgainAfter(index, kScoreRefusalPauseMs << met);
            sendScoreWrites();
            return;
        }
        // A server that turns a connection away as it opens may close it
        // after the body went out too, which no one can tell from a close
        // after the LMS read it: a write that changes nothing when carried
        // out twice is judged after the pause, by what the LMS did to the
        // other connections meanwhile.
        if (scoreWritesRepeatable() && ending.kind() == Kind::ClosedUnanswered && !m_scoreWritesStopped
            && m_writes.at(index).refusalsMet < kMaxScoreRefusals) {
            judgeClosedWriteAfter(index, kScoreRefusalPauseMs << m_writes.at(index).refusalsMet, code, text);
            sendScoreWrites();
            return;
        }
        // Carried out with its answer lost, or never read, as far as anyone
        // can tell: only what the LMS now holds says which.
        if (ending.mayHaveArrived() && (ending.closedUnanswered() || ending.finalAnswerLost())) {
            readBackScoreWrite(index,
                               ending.closedUnanswered() ? LostAnswer::Closed
                               : ending.status() != 504  ? LostAnswer::Gateway
                                                         : LostAnswer::Other,
                               code, text);
            return;
        }
        break;
    case Kind::InterimOnly:
        // After an informational answer of its own the LMS had it and may
        // still carry it out. An answer that may have been another's says
        // nothing of it: it is judged as one whose connection closed
        // unanswered, by a read once the LMS could have committed it.
        if (goesOn && ending.finalAnswerLost()) {
            readBackScoreWrite(index, ending.informational() ? LostAnswer::Other : LostAnswer::Closed, code, text);
            return;
        }
        break;
    case Kind::Answered:    // with an answer that confirmed nothing
    case Kind::ProxyRefused: // the proxy's account changed during the run, say
    case Kind::ProxyUnreached: // no pause brings it back sooner than the teacher can
    case Kind::OtherStatus:
    case Kind::TimedOut:
    case Kind::Dropped:
    case Kind::Other:
        break;
    }
    stopScoreWrites(index, ending.mayHaveArrived(), ending.kind() == Kind::Dropped, code,
                    proxyRefusedOr(m_http, text));
}

void LMSIntegrator::fewerScoreWritesAtOnce()
{
    m_scoreWindow = qMax(1, m_scoreWindow / 2);
    m_answersSinceThrottle = 0;
}

void LMSIntegrator::stopScoreWrites(int index, bool mayHaveArrived, bool dropped, QNetworkReply::NetworkError code,
                                    const QString &text)
{
    const bool mayBeHeld = mayHaveArrived || (m_writes.contains(index) && m_writes.at(index).mayBeHeld);
    // A retry a cancel dropped is no failure of the run.
    endStoppedWrite(index, mayBeHeld ? WriteState::Unconfirmed : WriteState::NotSent, !dropped, code, text);
}

void LMSIntegrator::endStoppedWrite(int index, WriteState to, bool failure, QNetworkReply::NetworkError code,
                                    const QString &text)
{
    m_writes.move(index, to);
    if (!m_scoreWritesStopped && failure) {
        m_scoreWriteErrorCode = code;
        m_scoreWriteError = text;
    }
    m_scoreWritesStopped = true;
    sendScoreWrites();
}

void LMSIntegrator::readBackScoreWrite(int index, LostAnswer lost, QNetworkReply::NetworkError code,
                                       const QString &text)
{
    if (!m_writes.contains(index))
        return;
    m_writes.noteReadBack(index, lost, 0);
    m_writes.noteAbsentEarly(index, 0);
    m_writes.noteFailure(index, int(code), text);
    startReadBack(index);
}

void LMSIntegrator::startReadBack(int index)
{
    // Other answers arrive while it is read: this write is neither under
    // way nor settled, and the run waits for it.
    if (!m_writes.move(index, WriteState::ReadingBack))
        return;
    sayWritesInDoubt();
    m_writes.noteReadWith(index, -1);
    // A read made once the LMS can no longer be carrying it out: what it
    // finds absent is absent for good.
    const ScoreWriteQueue::Entry &entry = m_writes.at(index);
    if ((entry.lost == LostAnswer::Closed || entry.lost == LostAnswer::Gateway)
        && msUntilLmsCouldHaveCommitted(msSinceScoreWriteSent(index)) == 0)
        m_writes.noteReadBack(index, LostAnswer::PastDeadline, entry.reads);
    // On the writes' own channel, counted in their window: a server that
    // limits each client's connections sees no more of them than of writes.
    m_http.setNextTag(readBackTag(index));
    if (!readScoreWrite(m_http, index)) {
        m_http.setNextTag(0);
        // From the event loop, as an answer would come: a cancel starts
        // its reads before it stops the run.
        QTimer::singleShot(0, this, [this, index] { readBackDone(index, nullptr); });
    }
}

bool LMSIntegrator::tookReadBackOutcome()
{
    if (sender() != &m_http || m_http.tag() >= 0)
        return false;
    readBackDone(-m_http.tag() - 1, &m_http);
    return true;
}

bool LMSIntegrator::readsBackUnderWay() const
{
    for (int index = 0; index < m_writes.size(); ++index) {
        if (m_writes.is(index, WriteState::ReadingBack))
            return true;
    }
    return false;
}

void LMSIntegrator::readBackDone(int read, const HttpCommunication *outcome)
{
    // The writes it answers for, each judged before any is settled (settling
    // one may send the next write). A read the cancel's grace has given up
    // on settles nothing.
    if (read < 0)
        return;
    // A proxy that refused the read or could not be reached is named should
    // the run stop here.
    const QString proxyText = outcome ? proxyRefusedOr(*outcome, QString()) : QString();
    if (outcome && RequestEnding::of(*outcome).lmsUnreachable())
        m_unreachableMs.insert(readBackTag(read), m_writeClock.elapsed());
    QList<QPair<int, ScoreHeld>> verdicts;
    for (int index = 0; index < m_writes.size(); ++index) {
        if (m_writes.is(index, WriteState::ReadingBack) && (index == read || m_writes.at(index).readWith == read))
            verdicts << qMakePair(index, outcome ? scoreWriteHeld(index, *outcome) : ScoreHeld::Unknown);
    }
    for (const QPair<int, ScoreHeld> &verdict : qAsConst(verdicts))
        readBackAnswered(verdict.first, verdict.second, proxyText);
}

void LMSIntegrator::readBackAnswered(int index, ScoreHeld held, const QString &proxyText)
{
    if (!m_writes.is(index, WriteState::ReadingBack))
        return;
    if (held == ScoreHeld::Held) {
        scoreWriteAnswered(index + 1);
        return;
    }
    const ScoreWriteQueue::Entry &entry = m_writes.at(index);
    const LostAnswer lost = entry.lost;
    const int tries = entry.reads;
    const auto code = QNetworkReply::NetworkError(entry.failureCode);
    const QString text = entry.failureText;
    const bool goesOn = !m_abortRequested && !m_scoreWritesStopped;
    // Absent on a read made once the LMS could have carried it out (or, for
    // a write that changes nothing when carried out twice, after a closed
    // connection): surely not in the LMS.
    const bool absentForGood =
        held == ScoreHeld::Absent && (lost == LostAnswer::PastDeadline || (lost == LostAnswer::Closed && scoreWritesRepeatable()));
    if (held == ScoreHeld::Absent && goesOn) {
        // It goes again when found absent for good. Only copies sent again
        // count against it: they go alone, on a connection of their own, so
        // one closed unanswered and not carried out is the LMS dropping this
        // write; after kMaxScoreResendsAbsent of them it stops. The first
        // copy went as any write does, beside the others or on a kept
        // connection, which a server closes for reasons of its own (a limit
        // on each client's connections, an idle time-out). So does one a
        // gateway failed while the LMS could not be reached (it was read
        // again after a pause, or other requests found the LMS gone around
        // the time it left, as in a restart behind a proxy): the gateway had
        // nowhere to pass it on.
        if (absentForGood && entry.sentAgain)
            ++m_resentCopiesAbsent[index];
        if ((absentForGood && m_resentCopiesAbsent.value(index) <= kMaxScoreResendsAbsent)
            || (lost == LostAnswer::Gateway && (tries > 0 || othersFoundLmsUnreachable(index)) && !entry.sentAgain)) {
            m_writes.noteSentAgain(index);
            m_writes.dueAgain(index);
            sendScoreWrites();
            return;
        }
        // Closed without an answer, or a gateway's failure, while the LMS
        // may still be carrying it out: it stays unconfirmed, read again at
        // growing pauses so a late commit is seen soon after it, until a
        // read once the write's deadline has passed (startReadBack tells; a
        // cancel's read before then settles nothing). A gateway that failed
        // it again after it was sent again fails every copy: it stops.
        // This read was answered: the LMS can be reached, and reads that met
        // no answer before it count no more against the bound on them.
        if (lost == LostAnswer::Closed || (lost == LostAnswer::Gateway && !entry.sentAgain)) {
            waitToReadBack(index, nextReadBackPauseMs(index), 0, lost);
            return;
        }
    }
    // An informational answer, or a 504, says the LMS had it: it may still
    // carry it out. Absent for good, it is not in the LMS, whatever copy
    // went before (the read came after every one).
    if (held != ScoreHeld::NoAnswer || !goesOn || tries >= kMaxScoreRefusals) {
        const bool mayBeHeld = !absentForGood;
        // After a cancel the read only settles it: the cancel is no failure.
        // The write's connection closed inside a proxy's tunnel; the read
        // found the proxy itself gone.
        endStoppedWrite(index, mayBeHeld ? WriteState::Unconfirmed : WriteState::NotSent, !m_abortRequested, code,
                        proxyText.isEmpty() ? text : proxyText);
        return;
    }
    // The LMS could not be reached to read it: read again after a pause. A
    // server limiting each client's connections resets the read as it does
    // a write, for as long as the upload's other connections fill its
    // limit, kept ones included: it goes alone, as a write sent again does.
    waitToReadBack(index, kScoreRefusalPauseMs << tries, tries + 1, lost, true);
}

int LMSIntegrator::nextReadBackPauseMs(int index)
{
    // Whole milliseconds on both clocks: one more, so the read is past it.
    const int untilDeadline = msUntilLmsCouldHaveCommitted(msSinceScoreWriteSent(index)) + 1;
    int early = m_writes.at(index).absentEarly;
    const int pause = earlyReadBackPauseMs(early, untilDeadline);
    m_writes.noteAbsentEarly(index, early);
    return pause;
}

void LMSIntegrator::sayWritesInDoubt()
{
    const int count = m_writes.count(WriteState::ReadingBack) + m_writes.count(WriteState::PausedToReadBack)
                      + m_writes.count(WriteState::DueAlone);
    if (count == m_writesInDoubtSaid)
        return;
    m_writesInDoubtSaid = count;
    emit on_scoreWritesInDoubt(count);
}

bool LMSIntegrator::othersFoundLmsUnreachable(int index) const
{
    const qint64 since = m_writes.at(index).sentMs - kScoreRefusalPauseMs;
    for (auto it = m_unreachableMs.constBegin(); it != m_unreachableMs.constEnd(); ++it) {
        if (it.key() != index + 1 && it.key() != readBackTag(index) && it.value() >= since)
            return true;
    }
    return false;
}

void LMSIntegrator::waitToReadBack(int index, int ms, int reads, LostAnswer lost, bool alone)
{
    if (!m_writes.move(index, WriteState::PausedToReadBack))
        return;
    m_writes.noteReadBack(index, lost, reads);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    // Not early: a read before the write's deadline settles nothing.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, index, alone] {
        if (!alone)
            startReadBack(index);
        else if (m_writes.dueToReadAlone(index))
            sendScoreWrites();
    });
    m_writes.setPause(index, timer);
    timer->start(ms);
    // Its read has left the window: the writes after it go meanwhile, even
    // with nothing else under way to send them.
    sendScoreWrites();
}

bool LMSIntegrator::sendDueAlone()
{
    // A server that limits each client's connections would reset it while
    // the kept ones are open: it waits, and everything after it, until
    // nothing else is under way and they are closed.
    const int index = m_writes.nextAlone();
    if (index < 0 || m_http.inFlight() > 0 || m_lettingConnectionsGo)
        return false;
    if (m_http.letKeptConnectionsGo()) {
        m_lettingConnectionsGo = true;
        return false;
    }
    if (m_writes.at(index).dueAloneAs == ScoreWriteQueue::DueAloneAs::Read) {
        startReadBack(index);
        return true;
    }
    // Sent again after a close without an answer, it goes on a connection
    // of its own, not into a kept connection's idle close a second time.
    noteScoreWriteSent(index);
    m_http.setNextTag(index + 1);
    m_http.setNextOnItsOwnConnection();
    sendScoreWrite(m_writes.at(index).write);
    return true;
}

void LMSIntegrator::readBackAtCancel()
{
    // One read per scope, within the grace, however many writes wait.
    QHash<QString, int> readers;
    for (int index = 0; index < m_writes.size(); ++index) {
        const ScoreWriteQueue::Entry &entry = m_writes.at(index);
        const bool readDue = entry.state == WriteState::PausedToReadBack
                             || (entry.state == WriteState::DueAlone
                                 && entry.dueAloneAs == ScoreWriteQueue::DueAloneAs::Read);
        const bool resendDue = !readDue
                               && (entry.state == WriteState::PausedToResend || entry.state == WriteState::DueAgain
                                   || entry.state == WriteState::DueAlone);
        if (resendDue && entry.mayBeHeld) {
            // An earlier copy may have been carried out before its connection
            // closed: absent now, none was.
            m_writes.noteReadBack(index, LostAnswer::Closed, 0);
        } else if (!readDue) {
            continue;
        }
        const QString scope = readBackScope(index);
        const int reader = readers.value(scope, -1);
        if (m_writes.is(reader, WriteState::ReadingBack) && m_writes.move(index, WriteState::ReadingBack)) {
            m_writes.noteReadWith(index, reader);
            continue;
        }
        startReadBack(index);
        if (m_writes.is(index, WriteState::ReadingBack))
            readers.insert(scope, index);
    }
}

void LMSIntegrator::endReadBacksAfterGrace()
{
    if (!m_abortRequested || !readsBackUnderWay())
        return;
    // Nothing of them is delivered any more; the writes' answers still are.
    m_http.abortTagged([](int tag) { return tag < 0; });
    for (int index = 0; index < m_writes.size(); ++index) {
        if (m_writes.is(index, WriteState::ReadingBack))
            m_writes.move(index, WriteState::Unconfirmed);
    }
    sendScoreWrites();
}

void LMSIntegrator::sendScoreWriteAgainAfter(int index, int ms)
{
    if (!m_writes.move(index, WriteState::PausedToResend))
        return;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, index] {
        // Only a write still waiting: a cancel may be reading it back.
        if (m_writes.is(index, WriteState::PausedToResend) && m_writes.dueAgain(index))
            sendScoreWrites();
    });
    m_writes.setPause(index, timer);
    timer->start(ms);
}

void LMSIntegrator::judgeClosedWriteAfter(int index, int ms, QNetworkReply::NetworkError code, const QString &text)
{
    if (!m_writes.move(index, WriteState::PausedToResend))
        return;
    // A cancel meanwhile leaves it as it is: maybe in the LMS.
    m_writes.noteMayBeHeld(index);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, index, code, text] {
        if (!m_writes.is(index, WriteState::PausedToResend))
            return;
        // Connections turned away, or several closed at once, around the
        // time it left: most likely it was turned away too.
        const qint64 since = m_writes.at(index).sentMs - kScoreRefusalPauseMs;
        bool othersClosed = false;
        for (auto it = m_closedUnansweredMs.constBegin(); it != m_closedUnansweredMs.constEnd(); ++it)
            othersClosed = othersClosed || (it.key() != index && it.value() >= since);
        if ((m_lastTurnedAwayMs >= 0 && m_lastTurnedAwayMs >= since) || othersClosed) {
            m_writes.noteRefusalMet(index);
            if (m_writes.dueAgain(index))
                sendScoreWrites();
            return;
        }
        readBackScoreWrite(index, LostAnswer::Closed, code, text);
    });
    m_writes.setPause(index, timer);
    timer->start(ms);
}

void LMSIntegrator::scoreWriteUnconfirmed(int tag, const QString &issue)
{
    m_writes.move(tag - 1, WriteState::Unconfirmed);
    if (!m_scoreWritesStopped) {
        m_scoreWriteErrorCode = QNetworkReply::UnknownContentError;
        m_scoreWriteError = issue;
        m_scoreWriteStopIsIssue = true;
    }
    m_scoreWritesStopped = true;
    sendScoreWrites();
}

void LMSIntegrator::sendScoreWrite(const QStringList &)
{
}

bool LMSIntegrator::readScoreWrite(HttpCommunication &, int)
{
    return false;
}

LMSIntegrator::ScoreHeld LMSIntegrator::scoreWriteHeld(int, const HttpCommunication &) const
{
    return ScoreHeld::Unknown;
}

LMSIntegrator::ScoreHeld LMSIntegrator::readFailed(const HttpCommunication &read)
{
    // No answer at all (refused, or closed or reset before any reply, as a
    // server restarting does, across a network too), or a gateway (a proxy,
    // its CONNECT refused too) that could not reach the LMS: the read may go
    // again; any other failure (a cancel's among them) cannot tell.
    return RequestEnding::of(read).lmsUnreachable() ? ScoreHeld::NoAnswer : ScoreHeld::Unknown;
}

QString LMSIntegrator::proxyRefusedOr(const HttpCommunication &http, const QString &text)
{
    // Never got past the proxy: whatever Qt said, it names the connection.
    if (!http.unreachedProxy().isEmpty())
        return lmsText(ErrorMessage_ProxyUnreached).arg(http.unreachedProxy());
    if (!proxyRefused(http))
        return text;
    if (!http.proxyKeptAsking().isEmpty())
        return lmsText(ErrorMessage_ProxyKeptAsking).arg(http.proxyKeptAsking());
    return lmsText(http.proxyCredentialsUnset() ? ErrorMessage_ProxyWantsCredentials
                                                : ErrorMessage_ProxyRefusedCredentials);
}

qint64 LMSIntegrator::msSinceScoreWriteSent(int index) const
{
    return m_writes.contains(index) ? m_writeClock.elapsed() - m_writes.at(index).sentMs : 0;
}

void LMSIntegrator::noteScoreWriteSent(int index)
{
    m_writes.sent(index, m_writeClock.elapsed(), lmsClockNow());
}

QDateTime LMSIntegrator::lmsClockWhenScoreWriteSent(int index) const
{
    return m_writes.contains(index) ? m_writes.at(index).lmsClockAtSend : QDateTime();
}

void LMSIntegrator::finishScoreWrites()
{
    sayWritesInDoubt();
    m_uploadDone = true;
    emit on_completedGradesUpload({});
}

bool LMSIntegrator::endIfCancelled()
{
    if (!m_abortRequested)
        return false;
    finishScoreWrites();
    return true;
}

bool LMSIntegrator::noteGradeItemOutcome(bool confirmed, bool mayExist, QString *foundId)
{
    if (m_creatingGradeItem.isEmpty())
        return true;
    const QString name = m_creatingGradeItem;
    m_creatingGradeItem.clear();
    if (confirmed) {
        m_gradeItemsCreated << name;
        m_createRefusals = 0;
        m_createSentAgain = false;
        return true;
    }
    if (!mayExist)
        return true;
    // Only what the LMS holds now tells whether the create was carried out;
    // after a cancel nothing more is asked.
    QList<QPair<QString, QString>> made;
    switch (readItemsMade(name, &made)) {
    case ItemsRead::Gone:
        return false;
    case ItemsRead::Unread:
        m_gradeItemsUnconfirmed << name;
        return true;
    case ItemsRead::Read:
        break;
    }
    noteItemsMade(name, made);
    if (foundId && made.size() == 1)
        *foundId = made.first().first;
    return true;
}

void LMSIntegrator::noteItemsMade(const QString &name, const QList<QPair<QString, QString>> &made)
{
    // One create makes one item at most: with several new ones of its name
    // (the teacher made one meanwhile), which is the create's is unknown.
    if (made.size() > 1)
        m_gradeItemsUnconfirmed << name;
    else if (made.size() == 1)
        m_gradeItemsCreated << made.first().second;
}

LMSIntegrator::CreateSettled LMSIntegrator::settleFailedCreate(const RequestEnding &ending, QString *createdId,
                                                               QString *said)
{
    if (m_creatingGradeItem.isEmpty())
        return CreateSettled::Failed;
    const QString name = m_creatingGradeItem;
    m_creatingGradeItem.clear();
    if (!ending.mayHaveArrived()) {
        // The LMS read none of it (a server restarting): nothing to make twice.
        if (!ending.refusedUnread() || m_createRefusals >= kMaxCreateRefusals || m_abortRequested)
            return CreateSettled::Failed;
        return pauseBlocking(kCreateRefusalPauseMs << m_createRefusals++) ? CreateSettled::MakeAgain
                                                                           : CreateSettled::Gone;
    }
    // Cut off by the LMS, or carried out with its final answer lost on the
    // way; an answer of its own (a 500, a time-out) is left as it says.
    const bool cutOff = ending.closedUnanswered() || ending.turnedAway();
    const bool answerLost = cutOff || ending.finalAnswerLost();
    QList<QPair<QString, QString>> made;
    QString proxyFailure;
    int absentEarly = 0;
    for (;;) {
        switch (readItemsMade(name, &made, &proxyFailure)) {
        case ItemsRead::Gone:
            return CreateSettled::Gone;
        case ItemsRead::Unread:
            m_gradeItemsUnconfirmed << name;
            // The create's connection closed as the proxy went: the proxy is the party to name.
            if (!proxyFailure.isEmpty())
                *said = proxyFailure;
            return CreateSettled::Failed;
        case ItemsRead::Read:
            break;
        }
        // Cut off and not there yet, the LMS may still be carrying it out:
        // only a read once it could have tells it absent. Read again at
        // growing pauses meanwhile, so a late commit is seen soon after it.
        // A cancel meanwhile leaves it unconfirmed.
        const int untilDeadline = cutOff && made.isEmpty() ? msUntilLmsCouldHaveCommitted(m_createSent.elapsed()) : 0;
        if (untilDeadline == 0)
            break;
        const int wait = earlyReadBackPauseMs(absentEarly, untilDeadline);
        if (!m_abortRequested) {
            const BlockingWait hold(this);
            if (!pauseBlocking(wait))
                return CreateSettled::Gone;
        }
    }
    noteItemsMade(name, made);
    if (answerLost && made.size() == 1) {
        *createdId = made.first().first;
        m_createRefusals = 0;
        m_createSentAgain = false;
        return CreateSettled::Made;
    }
    // Absent after its connection closed: the LMS dropped it unread or
    // undone. A gateway's failure may still be carried out: it stops.
    if (cutOff && made.isEmpty() && !m_createSentAgain && !m_abortRequested) {
        m_createSentAgain = true;
        return CreateSettled::MakeAgain;
    }
    return CreateSettled::Failed;
}

LMSIntegrator::ItemsRead LMSIntegrator::readItemsMade(const QString &name, QList<QPair<QString, QString>> *made,
                                                      QString *proxyFailure)
{
    QPointer<LMSIntegrator> alive(this);
    const BlockingWait wait(this);
    for (int pauses = 0;; ++pauses) {
        if (m_abortRequested)
            return ItemsRead::Unread;
        const GradeItemsFound found = gradeItemsNamed(name);
        if (alive.isNull())
            return ItemsRead::Gone;
        if (proxyFailure)
            *proxyFailure = found.stoppedBy;
        if (found.read) {
            for (const QPair<QString, QString> &item : found.items) {
                if (!m_gradeItemIdsBeforeCreate.contains(item.first))
                    *made << item;
            }
            return ItemsRead::Read;
        }
        // A read changes nothing: one that met a restart goes again.
        if (!found.unreachable || pauses >= kMaxItemReadPauses || m_abortRequested)
            return ItemsRead::Unread;
        if (!pauseBlocking(kItemReadPauseMs << pauses))
            return ItemsRead::Gone;
    }
}

bool LMSIntegrator::pauseBlocking(int ms)
{
    QPointer<LMSIntegrator> alive(this);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    m_blockingPause = &loop;
    loop.exec();
    if (alive.isNull())
        return false;
    m_blockingPause = nullptr;
    return true;
}

bool LMSIntegrator::noteItemsBeforeCreate(const QString &name)
{
    m_gradeItemIdsBeforeCreate.clear();
    QPointer<LMSIntegrator> alive(this);
    // Unread, nothing of that name is known: the read at the start found none.
    GradeItemsFound found;
    {
        const BlockingWait wait(this);
        if (!m_abortRequested)
            found = gradeItemsNamed(name);
    }
    if (alive.isNull())
        return false;
    if (found.read) {
        for (const QPair<QString, QString> &item : qAsConst(found.items))
            m_gradeItemIdsBeforeCreate.insert(item.first);
    }
    return true;
}

LMSIntegrator::GradeItemsFound LMSIntegrator::gradeItemsNamed(const QString &)
{
    return GradeItemsFound();
}

// ---- Score table and grade-book document ------------------------------------------

QString LMSIntegrator::fetchSessionName(QString columnTitle, QMap<int, QStringList> sessions)
{
    const QStringList parts = columnTitle.split(QLatin1Char('_'));
    if (parts.value(0) == QLatin1String("Aggregate"))
        return columnTitle;
    const int key = parts.value(0).toInt();
    if (!sessions.contains(key))
        return QString();
    QString suffix;
    for (int i = 1; i < parts.size(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (suffix.trimmed().isEmpty())
            suffix = part;
        else
            suffix += QLatin1Char('_') + part;
    }
    return sessions.value(key).value(1) + QLatin1Char('_') + suffix;
}

QString LMSIntegrator::fetchSessionPointsPossible(QString columnTitle, QMap<int, QStringList> sessions)
{
    const QStringList parts = columnTitle.split(QLatin1Char('_'));
    const QString kind = parts.value(1);
    const int field = kind == QLatin1String("Performance")     ? 2
                      : kind == QLatin1String("Participation") ? 3
                                                               : 0;
    if (parts.value(0) == QLatin1String("Aggregate")) {
        double sum = 0;
        for (const QStringList &session : qAsConst(sessions)) {
            double value = 0;
            if (readNumber(session.value(field), &value))
                sum += value;
        }
        return QLocale::c().toString(sum, 'f', 2);
    }
    const int key = parts.value(0).toInt();
    const QString stored = sessions.value(key).value(field);
    double value = 0;
    if (sessions.contains(key) && readNumber(stored, &value) && value > 0)
        return stored;
    return UploadXml_UserElement_LineItem_PointsPossible_DefaultValue;
}

QString LMSIntegrator::formatGradesForUpload(QMap<int, QStringList> scores, QMap<int, QStringList> sessions,
                                             QString courseId, int &nextRow, int batchSize,
                                             const QMap<QString, QString> &idMap)
{
    const QStringList header = scores.value(0);
    const int count = scores.size();
    const int lastIndex = count - 1;
    int users = 0;
    bool anyScore = false;
    int lookFrom = nextRow;

    QString document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartElement(QStringLiteral("coursegradebook"));
    xml.writeAttribute(UploadXml_RootElement_CourseId_Tg, courseId);

    if (batchSize >= 0 && nextRow < count) {
        for (int r = nextRow;; ++r) {
            const QStringList row = scores.value(r);
            lookFrom = r + 1;
            if (hasScoreToSend(row)) {
                xml.writeStartElement(UploadXml_UserElement_Name_Tg);
                xml.writeAttribute(UploadXml_UserElement_UserId_Tg, lmsStudentId(row.at(2), idMap));
                xml.writeAttribute(UploadXml_UserElement_Type_Tg, QStringLiteral("S"));
                for (int f = 4; f < row.size(); ++f) {
                    double value = 0;
                    if (!isFigureToSend(row.at(f), &value))
                        continue;
                    const QString title = header.value(f).trimmed();
                    xml.writeEmptyElement(UploadXml_UserElement_LineItem_Name_Tg);
                    xml.writeAttribute(UploadXml_UserElement_LineItem_SessionName_Tg,
                                       fetchSessionName(title, sessions));
                    xml.writeAttribute(UploadXml_UserElement_LineItem_PointsPossible_Tg,
                                       fetchSessionPointsPossible(title, sessions));
                    xml.writeAttribute(UploadXml_UserElement_LineItem_Category_Tg,
                                       UploadXml_UserElement_LineItem_Category_DefaultValue);
                    xml.writeAttribute(UploadXml_UserElement_LineItem_Score_Tg,
                                       QLocale::c().toString(value, 'f', 2));
                }
                xml.writeEndElement();
                anyScore = true;
                ++users;
            }
            if (users > batchSize || r >= lastIndex) {
                nextRow = r;
                break;
            }
        }
    }
    xml.writeEndElement();

    bool more = false;
    for (int r = lookFrom; r < count && !more; ++r)
        more = hasScoreToSend(scores.value(r));
    if (!more)
        nextRow = lastIndex;
    // The writer puts a line break before the first element.
    return anyScore ? document.trimmed() + QLatin1Char('\n') : QString();
}

// ---- Upload reply ---------------------------------------------------------------

QList<QStringList> LMSIntegrator::processResponseForUploadScores(QString reply)
{
    QList<QStringList> rows;
    QDomDocument document;
    if (!XmlGuard::parse(reply.toUtf8(), &document))
        return rows;
    const QMap<QString, QString> officialIds = StudentIdMaps::studentInternalIDToOfficialIDMap;
    auto translated = [&officialIds](const QString &id) {
        if (id.isEmpty())
            return id;
        if (officialIds.contains(id))
            return officialIds.value(id);
        const QString quoted = QLatin1Char('"') + id + QLatin1Char('"');
        return officialIds.contains(quoted) ? officialIds.value(quoted) : id;
    };
    auto number = [&rows] { return QString::number(rows.size() + 1); };

    for (QDomNode category = document.documentElement().firstChild(); !category.isNull();
         category = category.nextSibling()) {
        const QString name = category.toElement().tagName().trimmed().toUpper();
        for (QDomNode node = category.firstChild(); !node.isNull(); node = node.nextSibling()) {
            const QDomElement entry = node.toElement();
            if (name == QLatin1String("USERDOESNOTEXISTERRORS")) {
                rows << QStringList{number(), lmsText(ErrorReporting_StudentNotEnrolled), QString(), QString(),
                                    translated(entry.attribute(QStringLiteral("id"))), QString()};
            } else if (name == QLatin1String("GENERICERRORS")) {
                // Which part of the entry names the student is the plug-in's
                // choice: an id attribute, else the entry's text.
                const QString value = entry.hasAttribute(QStringLiteral("id"))
                                          ? entry.attribute(QStringLiteral("id"))
                                          : (entry.isNull() ? node.nodeValue() : entry.text()).trimmed();
                rows << QStringList{number(), lmsText(ErrorReporting_GenericError), QString(), QString(),
                                    translated(value), QString()};
            } else if (name == QLatin1String("SCOREUPDATEERRORS")
                       || name == QLatin1String("POINTSPOSSIBLEUPDATEERRORS")
                       || name == QLatin1String("POINTSPOSSIBLEPOSTERRORS")) {
                const bool score = name == QLatin1String("SCOREUPDATEERRORS");
                const QDomElement item = entry.firstChild().toElement();
                const QString text = score ? lmsText(ErrorReporting_ScoreLessThanExistingScore)
                                     : name == QLatin1String("POINTSPOSSIBLEUPDATEERRORS")
                                         ? lmsText(ErrorReporting_PointsPossible)
                                         : lmsText(ErrorReporting_PointsPossiblePost);
                rows << QStringList{number(), text, QString(),
                                    item.attribute(QStringLiteral("name")),
                                    translated(entry.attribute(QStringLiteral("id"))),
                                    item.attribute(score ? QStringLiteral("score") : QStringLiteral("pointspossible"),
                                                   QStringLiteral("0"))};
            } else {
                break;
            }
        }
    }
    return rows;
}

// ---- Files ------------------------------------------------------------------------

QString LMSIntegrator::csvCell(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool LMSIntegrator::formatClickerRegistration(QString coursePath, QMap<QString, QString> registrations)
{
    if (registrations.isEmpty())
        return true;
    auto quoted = [](QString value) {
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    };
    // The LMS knows only its own students' remotes: roll call, loaner and web
    // registrations of the file stay as they are, byte for byte.
    const QString path = QFileInfo(RegistrationLines::remoteIdFile(coursePath)).absoluteFilePath();
    QList<QByteArray> lines;
    if (RegistrationLines::readRaw(path, &lines) == RegistrationLines::RawRead::Unreadable)
        return false;
    QList<QByteArray> kept;
    for (const QByteArray &line : qAsConst(lines)) {
        const int start = line.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        const int end = line.indexOf("\",", start + 2);
        const bool record = line.mid(start).startsWith("\"#") && end > 0;
        const QString remote = record ? QString::fromUtf8(line.mid(start + 2, end - start - 2)).trimmed().toUpper()
                                      : QString();
        if (remote.isEmpty() || !registrations.contains(remote))
            kept << line;
    }
    for (auto it = registrations.constBegin(); it != registrations.constEnd(); ++it)
        kept << (quoted(QLatin1Char('#') + it.key()) + QLatin1Char(',') + quoted(it.value())).toUtf8();
    QString reason;
    return RegistrationLines::writeRaw(path, kept, &reason);
}

bool LMSIntegrator::writeToFile(QString fileName, QString text)
{
    return SaveFile::writeText(fileName, text);
}

QDomDocument LMSIntegrator::enrolmentDocument(const QString &lmsUrl)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("courseenrollment"));
    root.setAttribute(QStringLiteral("courseid"), QString());
    root.setAttribute(QStringLiteral("URL"), lmsUrl.toLower());
    document.appendChild(root);
    return document;
}

void LMSIntegrator::appendEnrolledStudent(QDomDocument &document, const QString &id, const QString &uniqueId,
                                          const QString *state)
{
    QDomElement user = document.createElement(QStringLiteral("user"));
    user.setAttribute(QStringLiteral("id"), id);
    user.setAttribute(QStringLiteral("uniqueid"), uniqueId);
    user.setAttribute(QStringLiteral("lastname"), QString());
    user.setAttribute(QStringLiteral("firstname"), QString());
    if (state)
        user.setAttribute(QStringLiteral("enrollment_state"), *state);
    user.setAttribute(QStringLiteral("usertype"), QStringLiteral("S"));
    user.setAttribute(QStringLiteral("clickerid"), QString());
    user.setAttribute(QStringLiteral("whenadded"), QString());
    document.documentElement().appendChild(user);
}
