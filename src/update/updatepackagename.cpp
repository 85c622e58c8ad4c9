/*
 * Matches the whole name against one anchored pattern: "a.zip" passes, ".zip" and "../a.zip" fail.
 */
#include "update/updatepackagename.h"

#include <QRegularExpression>

bool UpdatePackageName::isValid(const QString &name)
{
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z0-9_+-][A-Za-z0-9._+-]*(\\.tar\\.gz|\\.zip)")));
    return plain.match(name).hasMatch();
}
