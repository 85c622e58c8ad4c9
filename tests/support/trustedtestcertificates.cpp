#include "support/trustedtestcertificates.h"

#include "support/localhttpserver.h"
#include "support/testcertificates.h"

#include <QSslConfiguration>

#include <memory>

const TestCertificates *trustedTestCertificates()
{
    static std::unique_ptr<TestCertificates> made;
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto certificates = std::make_unique<TestCertificates>();
        if (certificates->create()) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificates(certificates->caFile());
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
    const TestCertificates *certificates = trustedTestCertificates();
    return certificates && server.useTls(certificates->serverCert(), certificates->serverKey());
}
