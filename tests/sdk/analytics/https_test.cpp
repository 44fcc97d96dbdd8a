/*
 * Delivers events to a local HTTPS collector whose certificate is made on the spot. With that
 * certificate given as the CA the event arrives, and without it the connection is refused and the
 * event stays queued.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include "analytics_fixture.h"
#include "support/analytics_collector.h"

namespace eng::testing {
namespace {

using namespace std::chrono_literals;

// A throwaway self-signed certificate for 127.0.0.1, written as PEM files.
bool writeSelfSigned(const std::string& certFile, const std::string& keyFile) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago, so a small clock difference does not make it not yet valid, and
        // for one hour from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, and the key that signs below is the certificate's
        // own: that makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // Clients match the address against the alternative names, not the common name.
        X509_EXTENSION* san =
            X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        // X509_add_ext stores a copy, so the extension is freed here in either case. Freeing null
        // does nothing.
        ok = san && X509_add_ext(cert, san, -1);
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers the fields and extensions set above.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certFile.c_str(), "wb");
        FILE* k = std::fopen(keyFile.c_str(), "wb");
        // No cipher is given, so the key is written unencrypted and can be loaded without a
        // passphrase.
        ok = c && k && PEM_write_X509(c, cert) &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        // Closing flushes the PEM text, which the collector reads by path after this function
        // returns.
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

using HttpsTest = AnalyticsTest;

TEST_F(HttpsTest, events_reach_an_https_collector_that_the_given_ca_vouches_for) {
    ASSERT_TRUE(writeSelfSigned(path("cert.pem"), path("key.pem")));
    AnalyticsCollector collector(path("cert.pem"), path("key.pem"));
    ASSERT_TRUE(collector.running());
    ASSERT_EQ(collector.address().rfind("https://", 0), 0u);

    auto s = settings(collector.address());
    // Being self-signed, the certificate is its own issuer, so the same file serves as the CA.
    s.caCertPath = path("cert.pem");
    DesktopAnalytics service(s);
    ASSERT_TRUE(service.initialize());
    service.customEvent("over_tls");
    ASSERT_TRUE(collector.waitForUnique(1, 10s));
    EXPECT_EQ(collector.events()[0].name, "over_tls");
}

TEST_F(HttpsTest, an_untrusted_certificate_keeps_events_queued) {
    ASSERT_TRUE(writeSelfSigned(path("cert.pem"), path("key.pem")));
    AnalyticsCollector collector(path("cert.pem"), path("key.pem"));
    ASSERT_TRUE(collector.running());

    DesktopAnalytics service(settings(collector.address()));  // no CA for the self-signed one
    ASSERT_TRUE(service.initialize());
    service.customEvent("refused");
    // Waiting for the warning proves that a delivery was tried. Without it the zero below would
    // also hold before any attempt.
    ASSERT_TRUE(pumpUntil(service, [&] { return logContains("retrying with back-off"); }));
    EXPECT_EQ(collector.uniqueCount(), 0u);
    EXPECT_EQ(service.pendingEvents(), 1);
}

}  // namespace
}  // namespace eng::testing
