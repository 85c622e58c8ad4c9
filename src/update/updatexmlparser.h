#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class TallyvoxVariables;

// Reads the update-information document: whether it parsed, whether it
// offers an update for this system, and that offer's version, date, package
// address, package name and sizes. An offer counts only with this system's
// "os" key, an address and a package name that is a plain file name ending
// ".tar.gz" or ".zip". Made for one answer; any thread, not shared.
class UpdateXmlParser : public QObject
{
    Q_OBJECT
public:
    static const QString buildElement;
    static const QString frameworkElement;
    static const QString versionElement;
    static const QString dateElement;
    static const QString preambleElement;
    static const QString updateElement;
    static const QString downloadElement;
    static const QString urlElement;
    static const QString noUpdateElement;

    // variables is not owned; its osKey picks the offer.
    UpdateXmlParser(const QByteArray &answer, TallyvoxVariables *variables, QObject *parent = nullptr);

    bool isParseOk() const { return parseOk; }
    bool isUpdateFound() const;
    QString getVersion() const { return version; }
    QString getUrl() const { return url; }
    QString getPackageName() const { return packageName; }
    // The release date in the locale's short format; empty when unreadable.
    QString getDate() const;
    // Size in megabytes, two decimals ("0.95" for 950 kB).
    QString getSize() const;
    qint64 getSizeKb() const;
    qint64 getPackageSizeKb() const;
    QString getFullChangeNotes() const { return fullText; }

    // The last path component of address, its query left out.
    static QString packageNameOf(const QString &address);

private:
    QString fullText;
    bool parseOk = false;
    bool updateFound = false;
    QString version;
    QString date;
    QString url;
    QString packageName;
    QString size;
    QString packageSize;
};
