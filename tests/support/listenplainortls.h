#pragma once

#include "support/testcertificates.h"
#include "support/trustedtestcertificates.h"

#include <QtTest>

// Starts a local server (FakeLmsServer and its like) on plain HTTP, or on TLS
// with the trusted test certificate when tls holds; the test skips when
// openssl is missing, and fails when the server cannot listen. A macro: its
// QSKIP and QVERIFY end the test function itself.
#define LISTEN_PLAIN_OR_TLS(server, tls)                                                         \
    do {                                                                                         \
        if (tls) {                                                                               \
            const TestCertificates *certificates_ = trustedTestCertificates();                   \
            if (!certificates_)                                                                  \
                QSKIP("no test certificates (openssl missing)");                                 \
            QVERIFY((server).listenTls(certificates_->serverCert(), certificates_->serverKey())); \
        } else {                                                                                 \
            QVERIFY((server).listen());                                                          \
        }                                                                                        \
    } while (false)
