#pragma once

class LocalHttpServer;
class QString;
class TestCertificates;

// The certificates of this test program, made on first use, with their test
// CA added to the default TLS configuration: every TLS client of the process
// then trusts the local servers' certificate and no other one made here.
// Null (the test skips) when openssl is missing. Main thread.
const TestCertificates *trustedTestCertificates();

// Turns TLS on for server with the trusted certificate for 127.0.0.1; false
// when there are no certificates.
bool serveTrustedTls(LocalHttpServer &server);

// Serves plain HTTP ("none") or TLS with one of the test certificates:
// "trusted", "stranger" (a CA the client does not know), "otherhost" (a
// trusted certificate for another host name), "expired" (trusted, for
// 127.0.0.1, out of date) or "selfsigned". False when it cannot.
bool serveTestCertificate(LocalHttpServer &server, const QString &which);

// The data columns "certificate" (one of serveTestCertificate's names) and
// "scheme" (of the address the client is given), with one row per server a
// client must refuse before sending anything: a plain http:// address, plain
// HTTP behind an https:// address, a certificate of an unknown CA, a trusted
// certificate for another host name, an expired one and a self-signed one.
void addRefusedServerRows();
