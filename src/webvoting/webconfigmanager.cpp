/*
 * Reads and rewrites the small XML file that holds the service host and the instructor's account.
 * Reading is strict and all or nothing, so a damaged file changes neither the account in memory
 * nor the caller's values. The account is kept in encoded form and decoded only for the
 * getUserInfo() overload that hands it out. Storing writes the whole file again, after first
 * reading the old one to carry over its host. The constructor loads the account once, and later
 * calls to getUserInfo() read the file afresh.
 */
#include "webvoting/webconfigmanager.h"

#include "foundation/logging.h"
#include "foundation/savefile.h"
#include "foundation/workingfolder.h"
#include "foundation/xmlguard.h"
#include "webvoting/base64.h"
#include "webvoting/webservicebinding.h"

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

// Every name listed must be present for the file to be accepted, even those whose values are not
// used. storeUserInfo() has to write all of them, or the next read rejects its own file. The count
// passed to hasAll() must follow the length of the list.
const char* const kHostAttributes[] = {"wsHost",   "wsNameSpace", "AutoSave",    "ShowRemoteOption",
                                       "AuthFlag", "AuthUsr",     "AuthPwd",     "SatUnivName",
                                       "SatZipCode", "SatLastIndex"};
const char* const kInstAttributes[] = {"UserName", "Pwd", "AutoSave"};

// The parts of the file that are used. userName and pwd hold the encoded text just as it stands in
// the attributes.
struct StoredConfig
{
    QString wsHost;
    QString userName;
    QString pwd;
};

// NoFile covers any failure to open, so a file that exists but may not be read counts as absent
// and not as damaged.
enum class ReadResult { NoFile, Read, Unreadable };

// Two short elements; anything far larger is not this file.
constexpr qint64 kMaxConfigBytes = 1 << 20;

bool hasAll(const QXmlStreamAttributes& attributes, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!attributes.hasAttribute(QLatin1String(names[i])))
            return false;
    }
    return true;
}

// Strict read: one HostDetails and one InstDetails under a root of any name, all
// their attributes present, nothing else. Prefixes and namespaces are ignored.
ReadResult readConfig(const QString& path, StoredConfig& out, QString& fault)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::NoFile;
    XmlGuard::Limits limits;
    limits.maxBytes = kMaxConfigBytes;
    // Reads one byte more than the limit: 1 << 20 is 1048576, so up to 1048577 bytes arrive. A
    // file that is too large thus reaches the check longer than allowed, instead of being cut to a
    // length that fits.
    const QByteArray bytes = XmlGuard::readAtMost(&file, limits.maxBytes + 1);
    if (!XmlGuard::check(bytes, &fault, limits))
        return ReadResult::Unreadable;

    QXmlStreamReader xml(bytes);
    // With this off an undeclared prefix is no error. The prefix is cut off by hand below, so
    // x:HostDetails is taken as HostDetails.
    xml.setNamespaceProcessing(false);
    int depth = 0;
    int hostCount = 0;
    int instCount = 0;
    bool structureOk = true;
    StoredConfig found;
    while (!xml.atEnd() && structureOk) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The root is at depth 1 and the two detail elements at depth 2; anything deeper is
            // rejected.
            ++depth;
            QStringRef qualified = xml.name();
            const int colon = qualified.indexOf(QLatin1Char(':'));
            const QString local = (colon >= 0 ? qualified.mid(colon + 1) : qualified).toString();
            if (depth == 2) {
                // A copy of the attributes under their names without prefix, so that hasAll() and
                // value() find them by the plain name.
                QXmlStreamAttributes attributes;
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    const QString name = a.name().toString();
                    const int c = name.indexOf(QLatin1Char(':'));
                    attributes.append(c >= 0 ? name.mid(c + 1) : name, a.value().toString());
                }
                if (local == QLatin1String("HostDetails")) {
                    ++hostCount;
                    if (!hasAll(attributes, kHostAttributes, 10)) {
                        fault = QStringLiteral("HostDetails lacks an attribute");
                        structureOk = false;
                    }
                    // May run after a fault was found; that does no harm, since found reaches the
                    // caller only on success.
                    found.wsHost = attributes.value(QLatin1String("wsHost")).toString();
                } else if (local == QLatin1String("InstDetails")) {
                    ++instCount;
                    if (!hasAll(attributes, kInstAttributes, 3)) {
                        fault = QStringLiteral("InstDetails lacks an attribute");
                        structureOk = false;
                    }
                    found.userName = attributes.value(QLatin1String("UserName")).toString();
                    found.pwd = attributes.value(QLatin1String("Pwd")).toString();
                } else {
                    fault = QStringLiteral("unexpected element %1").arg(local);
                    structureOk = false;
                }
            } else if (depth > 2) {
                fault = QStringLiteral("unexpected element %1").arg(local);
                structureOk = false;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // The loop also ends when the parser hits an error, as with a file cut off in the middle. An
    // earlier structure fault is kept and not replaced by the parser's text.
    if (structureOk && xml.hasError()) {
        fault = xml.errorString();
        structureOk = false;
    }
    // Catches a missing element as well as a repeated one, whose values would have replaced the
    // first one's.
    if (structureOk && (hostCount != 1 || instCount != 1)) {
        fault = QStringLiteral("expected one HostDetails and one InstDetails");
        structureOk = false;
    }
    if (!structureOk)
        return ReadResult::Unreadable;
    // The only place where out is written, so a failed read leaves the caller's struct untouched.
    out = found;
    return ReadResult::Read;
}

QString escaped(const std::string& value)
{
    // Escapes the angle brackets, the ampersand and the double quote, which is enough for a value
    // inside a double-quoted attribute. The bytes are taken as UTF-8.
    return QString::fromUtf8(value.data(), int(value.size())).toHtmlEscaped();
}

void reportReadFault(const QString& fault)
{
    std::fprintf(stderr, "Error reading address.xml file\n%s\n", qPrintable(fault));
    logError(QtCriticalMsg, QStringLiteral("WebConfigManager::getUserInfo(): Error reading address.xml file"));
}

} // namespace

WebConfigManager::WebConfigManager()
    : serviceUser_(WebServiceBinding::kBasicUser)
    , servicePassword_(WebServiceBinding::kBasicPassword)
{
    // The result is not needed: without a readable file the account simply stays empty until one
    // is stored.
    getUserInfo();
}

WebConfigManager::~WebConfigManager() = default;

QString WebConfigManager::relativePath()
{
    return QStringLiteral("./Resources/Web_Voting_Config.xml");
}

std::string WebConfigManager::defaultWsHost()
{
    return WebServiceBinding::kDefaultEndpoint;
}

std::string WebConfigManager::wsNameSpace()
{
    return WebServiceBinding::kNamespace;
}

bool WebConfigManager::getUserInfo()
{
    StoredConfig config;
    QString fault;
    switch (readConfig(WorkingFolder::resolve(relativePath()), config, fault)) {
    case ReadResult::NoFile:
        // A missing file is no error, so the last error is cleared, but the account in memory is
        // kept and the result is still false.
        lastError_.clear();
        return false;
    case ReadResult::Unreadable:
        // A damaged file must not take the application down; the account stays as it was.
        reportReadFault(fault);
        lastError_ = QStringLiteral("Error reading address.xml file");
        return false;
    case ReadResult::Read:
        break;
    }
    // Both values are replaced together, and only after the whole file was accepted.
    encodedEmail_ = config.userName.toStdString();
    encodedPassword_ = config.pwd.toStdString();
    lastError_.clear();
    return true;
}

bool WebConfigManager::isSettFile() const
{
    QFile file(WorkingFolder::resolve(relativePath()));
    // Tells only whether the file can be opened; its content is not examined.
    return file.open(QIODevice::ReadOnly);
}

bool WebConfigManager::getWsHost(std::string& host)
{
    // Cleared first, so a false result comes with an empty host. Failures here go to stderr alone
    // and leave lastError_ as it was.
    host.clear();
    StoredConfig config;
    QString fault;
    switch (readConfig(WorkingFolder::resolve(relativePath()), config, fault)) {
    case ReadResult::NoFile:
        return false;
    case ReadResult::Unreadable:
        std::fprintf(stderr, "Error reading Resources/Web_Voting_Config.xml file\n%s\n", qPrintable(fault));
        return false;
    case ReadResult::Read:
        break;
    }
    host = config.wsHost.toStdString();
    return true;
}

bool WebConfigManager::getUserInfo(std::string& email, std::string& password)
{
    // Refreshes the encoded members from the file before they are decoded. On failure the caller's
    // two strings are not touched.
    if (!getUserInfo())
        return false;
    email = base64_decode(encodedEmail_);
    password = base64_decode(encodedPassword_);
    return true;
}

bool WebConfigManager::storeUserInfo(const std::string& email, const std::string& password)
{
    encodedEmail_ = base64_Sencode(email);
    encodedPassword_ = base64_Sencode(password);
    const std::string authUser = base64_Sencode(serviceUser_);
    const std::string authPassword = base64_Sencode(servicePassword_);

    // A different host found in the present file survives the rewrite; the default is used when
    // there is no readable file. This has to happen before the write below replaces that file.
    std::string host = defaultWsHost();
    std::string foundHost;
    if (getWsHost(foundHost) && foundHost != host)
        host = foundHost;

    QString text;
    text += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    text += QLatin1String("<WebVotingRoot>\n");
    // One arg() call with all the values fills the markers in a single pass. With chained calls a
    // "%2" inside the host would itself be taken as a marker.
    text += QStringLiteral("\t<HostDetails wsHost=\"%1\" wsNameSpace=\"%2\" AutoSave=\"True\" "
                           "ShowRemoteOption=\"True\" AuthFlag=\"True\" AuthUsr=\"%3\" AuthPwd=\"%4\" "
                           "SatUnivName=\"\" SatZipCode=\"\" SatLastIndex=\"\"></HostDetails>\n")
                .arg(escaped(host), escaped(wsNameSpace()), escaped(authUser), escaped(authPassword));
    // The account is written in the encoded form held in memory, which is what getUserInfo()
    // expects to read back.
    text += QStringLiteral("\t<InstDetails UserName=\"%1\" Pwd=\"%2\" AutoSave=\"True\"></InstDetails>\n")
                .arg(escaped(encodedEmail_), escaped(encodedPassword_));
    text += QLatin1String("</WebVotingRoot>");

    // The file holds the account's password: the owner's alone, also when an
    // older file was readable by others.
    QString error;
    if (!SaveFile::writeText(WorkingFolder::resolve(relativePath()), text, &error, SaveFile::Access::OwnerOnly)) {
        std::fprintf(stderr, "Error writing address.xml file\n");
        logError(QtCriticalMsg,
                 QStringLiteral("WebConfigManager::storeUserInfo(): Error writing address.xml file: %1").arg(error));
        lastError_ = QStringLiteral("Error writing to disk");
        return false;
    }
    lastError_.clear();
    return true;
}

void WebConfigManager::getEncodedUserInfo(std::string& email, std::string& password) const
{
    // Hands out the pair in memory without opening the file; both strings are empty until an
    // account was read or stored.
    email = encodedEmail_;
    password = encodedPassword_;
}
