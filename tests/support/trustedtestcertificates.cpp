/*
 * Makes one set of test certificates per process, adds their CA to the default TLS configuration,
 * and sets up local servers with a certificate picked by name. Both serving functions go through
 * the lazy creation first, so a test needs no set-up call. The same names fill the data rows for
 * clients that must refuse a server.
 */
#include "support/trustedtestcertificates.h"

#include "support/localhttpserver.h"
#include "support/testcertificates.h"

#include <QSslConfiguration>
#include <QTest>

#include <memory>

const TestCertificates *trustedTestCertificates()
{
    static std::unique_ptr<TestCertificates> made;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed creation is neither repeated nor warned about again;
        // later calls just return null.
        tried = true;
        auto certificates = std::make_unique<TestCertificates>();
        if (certificates->create()) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(certificates->caFile());
            // Sockets that already exist keep their old configuration, so this has to happen
            // before the client under test creates its own.
            QSslConfiguration::setDefaultConfiguration(config);
            made = std::move(certificates);
        } else {
            qWarning("test certificates: %s", qPrintable(certificates->error()));
        }
    }
    return made.get();
}

bool serveTrustedTls(LocalHttpServer &server)
{
    return serveTestCertificate(server, QStringLiteral("trusted"));
}

bool serveTestCertificate(LocalHttpServer &server, const QString &which)
{
    const TestCertificates *certificates = trustedTestCertificates();
    // Answered before the null check, so plain HTTP rows also run without certificates. The server
    // is left as it is: TLS turned on earlier stays on.
    if (which == QLatin1String("none"))
        return true;
    if (!certificates)
        return false;
    if (which == QLatin1String("trusted"))
        return server.useTls(certificates->serverCert(), certificates->serverKey());
    if (which == QLatin1String("stranger"))
        return server.useTls(certificates->unknownCaCert(), certificates->unknownCaKey());
    if (which == QLatin1String("otherhost"))
        return server.useTls(certificates->wrongHostCert(), certificates->wrongHostKey());
    if (which == QLatin1String("expired"))
        return server.useTls(certificates->expiredCert(), certificates->expiredKey());
    if (which == QLatin1String("selfsigned"))
        return server.useTls(certificates->selfSignedCert(), certificates->selfSignedKey());
    return false;
}

void addRefusedServerRows()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("plain HTTP address") << "none" << "http";
    QTest::newRow("plain HTTP server") << "none" << "https";
    QTest::newRow("untrusted certificate") << "stranger" << "https";
    QTest::newRow("wrong host name") << "otherhost" << "https";
    QTest::newRow("expired certificate") << "expired" << "https";
    QTest::newRow("self-signed certificate") << "selfsigned" << "https";
}
