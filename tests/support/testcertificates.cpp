/*
 * Drives the openssl command line to write keys and certificates into a temporary folder, which
 * the accessors then name by path. create() chains the steps and stops at the first that fails. A
 * CA has to be made before the certificates it signs, because signing reads the CA's certificate
 * and key files by their stem.
 */
#include "support/testcertificates.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

TestCertificates::TestCertificates() = default;

bool TestCertificates::run(const QStringList& arguments)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty()) {
        m_error = QStringLiteral("openssl not found");
        return false;
    }
    QProcess process;
    // The file names in the arguments are relative, so this is what puts the output in the
    // temporary folder.
    process.setWorkingDirectory(m_dir.path());
    process.start(openssl, arguments);
    // waitForFinished() is also false when the process never started or is still running after a
    // minute. The exit code means something only after a normal exit, so that is tested first.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2")
                      .arg(arguments.join(QLatin1Char(' ')),
                           QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

bool TestCertificates::makeCa(const QString& stem, const QString& subject)
{
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2",
                "-subj", subject, "-keyout", stem + ".key", "-out", stem + ".pem",
                "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

bool TestCertificates::makeServer(const QString& stem, const QString& caStem, const QString& subject,
                                  const QString& altNames, const QString& days)
{
    // The extensions go through a file because the signing step takes them from -extfile; for the
    // stem "server" that is server.ext.
    QFile ext(path(stem + ".ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write(QStringLiteral("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                             "extendedKeyUsage=serverAuth\nsubjectAltName=%1\n")
                  .arg(altNames)
                  .toUtf8());
    // Closing flushes the text to disk before openssl reads it.
    ext.close();
    // The first run makes the key and a signing request, the second has the CA sign that request;
    // a failed request skips the signing.
    return run({"req", "-newkey", "rsa:2048", "-nodes", "-sha256", "-subj", subject, "-keyout",
                stem + ".key", "-out", stem + ".csr"})
        && run({"x509", "-req", "-in", stem + ".csr", "-CA", caStem + ".pem", "-CAkey",
                caStem + ".key", "-CAcreateserial", "-days", days, "-sha256", "-extfile",
                stem + ".ext", "-out", stem + ".pem"});
}

bool TestCertificates::makeSelfSigned(const QString& stem, const QString& subject, const QString& altNames)
{
    return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days", "2", "-subj",
                subject, "-keyout", stem + ".key", "-out", stem + ".pem", "-addext",
                "basicConstraints=critical,CA:FALSE", "-addext", "subjectAltName=" + altNames});
}

bool TestCertificates::create()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // "stranger" carries the same address and localhost names as "server", so a client refusing it
    // does so for its issuer and not for its host name.
    return makeCa("ca", "/CN=Tallyvox Test CA")
        && makeServer("server", "ca", "/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost,DNS:lms.tallyvox.test")
        && makeServer("otherhost", "ca", "/CN=other.example", "DNS:other.example")
        && makeCa("strangerca", "/CN=Unknown Test CA")
        && makeServer("stranger", "strangerca", "/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost")
        // A negative validity puts its end a day before its start, now.
        && makeServer("expired", "ca", "/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost", "-1")
        && makeSelfSigned("selfsigned", "/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost");
}
