#pragma once

#include <QObject>
#include <QString>

// The application's identity: names, settings-store keys, version, update
// channel and the operating-system words of update requests. Built first by
// main and read by every component that shows the name or talks to the update
// server; only main writes a field after construction (freeDiskSpaceKB).
class TallyvoxVariables : public QObject
{
    Q_OBJECT
public:
    explicit TallyvoxVariables(QObject *parent = nullptr);

    QString appTitle;
    QString appName;
    QString mobivoxName;
    QString ledgeroName;
    QString appKey;
    QString bundleName;
    QString organisationKey;
    QString siteHost;
    QString siteUrl;
    QString appVersion;
    QString buildNumber;
    QString aboutVersion;
    QString downloadVersion;
    QString updateFileStem;
    QString updateChannel;
    QString osKey;
    QString osName;
    quint64 freeDiskSpaceKB = 0;
    // A build whose base station is simulated in software (no USB base is
    // used); set by the composition root of such a build.
    bool simulatedBase = false;

    // Bytes available to this user divided by 1000 (not 1024), truncated.
    static quint64 bytesToKB(qint64 availableBytes);
    // The space available to this user on the volume of path, in units of 1000
    // bytes; 0 when the volume cannot be measured (the only reader then warns
    // before an update rather than proceeding blindly).
    static quint64 measureFreeSpaceKB(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void translateNames();
};
