#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates made with the openssl tool for one test run: a test CA, a server
// certificate it signed for 127.0.0.1, localhost and lms.tallyvox.test (the
// name a client behind a test proxy is given), a server certificate for
// another host name signed by the same CA, one for 127.0.0.1 that has expired,
// a server certificate signed by a second CA that the client is never told
// about, and a self-signed one for 127.0.0.1.
class TestCertificates
{
public:
    TestCertificates();

    // False (with error() set) when openssl is missing or failed.
    bool create();
    QString error() const { return m_error; }

    QString caFile() const { return path("ca.pem"); }
    QString serverCert() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString wrongHostCert() const { return path("otherhost.pem"); }
    QString wrongHostKey() const { return path("otherhost.key"); }
    QString unknownCaCert() const { return path("stranger.pem"); }
    QString unknownCaKey() const { return path("stranger.key"); }
    QString expiredCert() const { return path("expired.pem"); }
    QString expiredKey() const { return path("expired.key"); }
    QString selfSignedCert() const { return path("selfsigned.pem"); }
    QString selfSignedKey() const { return path("selfsigned.key"); }

private:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool run(const QStringList& arguments);
    bool makeCa(const QString& stem, const QString& subject);
    bool makeServer(const QString& stem, const QString& caStem, const QString& subject,
                    const QString& altNames, const QString& days = QStringLiteral("2"));
    bool makeSelfSigned(const QString& stem, const QString& subject, const QString& altNames);

    QTemporaryDir m_dir;
    QString m_error;
};
