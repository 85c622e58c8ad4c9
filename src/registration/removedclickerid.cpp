/*
 * Keeps a course's list of hidden remotes as one quoted line per remote and leaves the file access
 * to RegistrationLines. Appending and deleting build their text with the same helper, so a delete
 * looks for exactly what an append wrote. Both go to disk without touching the loaded map, so a
 * change shows there only after the next load.
 */
#include "registration/removedclickerid.h"

#include "registration/registrationlines.h"

#include <QRegularExpression>

const QString RemovedClickerID::fileName = QStringLiteral("GradebookRemovedID.csv");

namespace {

QString line(const QString &remoteId)
{
    return QStringLiteral("\"#%1\"").arg(remoteId);
}

} // namespace

RemovedClickerID::RemovedClickerID(QObject *parent)
    : QObject(parent)
{
}

QMap<QString, QString> RemovedClickerID::loadRemovedClickerID(const QString &coursePath)
{
    // Anchored at both ends, so a line with a further column or stray blanks is skipped, not
    // trimmed.
    static const QRegularExpression valid(QStringLiteral("\\A\"#[0-9A-F]{8,12}\"\\z"));
    m_removed.clear();
    QStringList lines;
    if (!RegistrationLines::readText(RegistrationLines::sessionDataFile(coursePath, fileName), &lines))
        return m_removed;
    for (QString text : qAsConst(lines)) {
        if (!valid.match(text).hasMatch())
            continue;
        // "#0A1B2C3D" in quotes becomes the bare #0A1B2C3D; a repeated line falls on the same key.
        text.remove(QLatin1Char('"'));
        m_removed.insert(text, text);
    }
    return m_removed;
}

bool RemovedClickerID::appendRemoteID(const QString &coursePath, const QString &remoteId,
                                      QString *error)
{
    static const QRegularExpression valid(QStringLiteral("\\A[0-9A-F]{8,12}\\z"));
    // Checked before the file is touched, so a quote or line break can't get into the record.
    if (!valid.match(remoteId).hasMatch()) {
        if (error)
            *error = tr("The remote ID %1 is not 8 to 12 hexadecimal digits.").arg(remoteId);
        return false;
    }
    return RegistrationLines::append(RegistrationLines::sessionDataFile(coursePath, fileName),
                                     line(remoteId), error);
}

bool RemovedClickerID::deleteExistingRemoteID(const QString &coursePath, const QString &remoteId,
                                              QString *error)
{
    return RegistrationLines::rewriteWithout(
        RegistrationLines::sessionDataFile(coursePath, fileName), line(remoteId), QString(), error);
}
