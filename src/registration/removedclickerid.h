#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// The remotes a course hides from the gradebook's unregistered rows:
// "GradebookRemovedID.csv" in its SessionData, one "#<remote ID>" line per
// remote (8 to 12 upper-case hexadecimal digits). Main thread only.
class RemovedClickerID : public QObject
{
    Q_OBJECT
public:
    static const QString fileName; // "GradebookRemovedID.csv"

    explicit RemovedClickerID(QObject *parent = nullptr);

    // Reads the file afresh; key and value are "#" and the digits. A missing
    // or unreadable file hides nothing.
    QMap<QString, QString> loadRemovedClickerID(const QString &coursePath);
    // remoteId without "#". False, file unchanged, when the ID is not 8 to
    // 12 upper-case hexadecimal digits or the file cannot be replaced.
    bool appendRemoteID(const QString &coursePath, const QString &remoteId, QString *error = nullptr);
    // Rewrites the file without the remote's lines (and without blank or
    // repeated lines); false, file unchanged, when it cannot be read or replaced.
    bool deleteExistingRemoteID(const QString &coursePath, const QString &remoteId,
                                QString *error = nullptr);

private:
    QMap<QString, QString> m_removed;
};
