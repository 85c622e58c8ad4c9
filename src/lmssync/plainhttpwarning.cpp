/*
 * Asks before credentials go to an LMS over unencrypted HTTP. mayConnect lets other addresses and
 * already accepted servers through and otherwise prompts; a yes goes through accept into one set
 * that lasts as long as the process.
 */
#include "lmssync/plainhttpwarning.h"

#include "foundation/iuserprompt.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

namespace PlainHttpWarning {

namespace {

// The set is built on first use and shared by mayConnect, accept and forgetAccepted; it has no
// lock.
QSet<QString> &acceptedServers()
{
    static QSet<QString> servers;
    return servers;
}

// One server, however the address's path or letter case is written.
QString serverOf(const QString &lmsUrl)
{
    const QUrl url(lmsUrl.trimmed());
    // A missing port counts as 80, so host Campus without a port and host campus with port 80
    // share one entry, while port 8080 is asked about separately.
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':')
           + QString::number(url.port(80));
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PlainHttpWarning", text);
}

} // namespace

bool isPlainHttp(const QString &lmsUrl)
{
    return QUrl(lmsUrl.trimmed()).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

bool mayConnect(const QString &lmsUrl, QWidget *parent)
{
    if (!isPlainHttp(lmsUrl) || acceptedServers().contains(serverOf(lmsUrl)))
        return true;
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Warning;
    box.title = tr("Learning Management System");
    box.text = tr("The address of your LMS, %1, is not encrypted.").arg(lmsUrl.trimmed());
    box.informativeText =
        tr("Your user name, password, access token and security keys would be sent over the network as plain "
           "text, where others can read them. Ask your LMS administrator for the address that starts with "
           "https://.\n\nLog in over the unencrypted connection anyway?");
    box.buttons = {{tr("Log In Anyway"), IUserPrompt::AcceptRole, IUserPrompt::Yes},
                   {tr("Cancel"), IUserPrompt::RejectRole, IUserPrompt::No}};
    box.defaultButton = IUserPrompt::No;
    box.parent = parent;
    // Any answer but Yes refuses and is not remembered, so the next attempt asks again.
    if (UserPrompt::instance()->askBox(box) != IUserPrompt::Yes)
        return false;
    accept(lmsUrl);
    return true;
}

void accept(const QString &lmsUrl)
{
    acceptedServers().insert(serverOf(lmsUrl));
}

void forgetAccepted()
{
    acceptedServers().clear();
}

} // namespace PlainHttpWarning
