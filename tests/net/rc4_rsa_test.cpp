// The session cipher against known keystreams, and the handshake's RSA with freshly made keys.
#include <gtest/gtest.h>

#include <string>

#include "net/NetErrors.h"
#include "net/RSACryptoService.h"
#include "net/rc4.h"

using namespace Kiv;

namespace {
std::string Hex(const std::string& s) {
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}
}  // namespace

TEST(Rc4, KnownAnswers) {
    struct Case {
        int32_t key;
        std::string plain;
        const char* cipherHex;
    };
    // The key's four little-endian bytes fill the key array; "Wiki" read as int32 is 0x696B6957.
    const Case cases[] = {
        {0x696B6957, "pedia", "1021bf0420"},
        {0x696B6957, std::string(32, '\0'),
         "6044db6d41b7e8e7a4d6f9fbd4428354580cb8f17354a7f9b2700782f5aa10b3"},
        {0x12345678, std::string(32, '\0'),
         "81b2a99799a01b9162d6f7b7310c7a0ef37326c8b89ccf316b441f69ba9e843a"},
        {-1, std::string(32, '\0'),
         "6d252f2470531bb0394b93b4c46fdd9ce8bcf0f16edbbbd3ed4573ec5198b8e6"},
        {1, std::string(32, '\0'),
         "014810d0181c6a43a4197308d7ccd3390204f922b6787bfccfa87aff6c6ed17b"},
    };
    for (const auto& c : cases) {
        rc4 cipher;
        cipher.rc4_key = c.key;
        cipher.CreateContext();
        std::string data = c.plain;
        std::string copy = cipher.RC4_Transform(data, false);
        EXPECT_EQ(Hex(copy), c.cipherHex) << c.key;
        EXPECT_EQ(data, c.plain);  // not in place: the input is untouched
    }
}

TEST(Rc4, OneKeystreamAcrossMessagesAndInPlace) {
    rc4 a, b;
    a.rc4_key = b.rc4_key = 0x12345678;
    a.CreateContext();
    b.CreateContext();
    std::string first(10, '\0'), second(22, '\0');
    a.RC4_Transform(first, true);
    a.RC4_Transform(second, true);
    std::string whole(32, '\0');
    b.RC4_Transform(whole, true);
    EXPECT_EQ(first + second, whole);
    EXPECT_EQ(Hex(whole), "81b2a99799a01b9162d6f7b7310c7a0ef37326c8b89ccf316b441f69ba9e843a");
    uint8_t g[3];
    rc4 c;
    c.rc4_key = 0x12345678;
    c.CreateContext();
    for (auto& x : g) x = c.GetNextSeed();
    EXPECT_EQ(g[0], 0x81);
    EXPECT_EQ(g[2], 0xa9);
}

namespace {
const std::pair<std::string, std::string>& Pair() {
    static auto pair = RSACryptoService::GenerateKeyPair(1024);
    return pair;
}
}  // namespace

TEST(RSACryptoService, KeysHaveTheSettingsFormAndRoundTrip) {
    const auto& [priv, pub] = Pair();
    // 1024-bit keys: the PKCS#1 private key and the SubjectPublicKeyInfo in Base64.
    EXPECT_GE(priv.size(), 800u);
    EXPECT_LE(priv.size(), 828u);
    EXPECT_EQ(pub.size(), 216u);
    RSACryptoService server("", pub);
    RSACryptoService client(priv, "");
    std::string secret = "\x01\x02\x03\x04\x05\x06\x07\x08";
    std::string cipher = server.Encrypt(secret);
    EXPECT_EQ(cipher.size(), 128u);
    EXPECT_EQ(client.Decrypt(cipher), secret);
}

TEST(RSACryptoService, MissingOrBadKeysAndBadBlocks) {
    const auto& [priv, pub] = Pair();
    RSACryptoService none("", "");
    EXPECT_FALSE(none.HasPrivateKey());
    EXPECT_FALSE(none.HasPublicKey());
    try {
        none.Decrypt("x");
        ADD_FAILURE();
    } catch (const CryptographicException& e) {
        EXPECT_STREQ(e.what(), "_privateKeyRsaProvider is null");
    }
    try {
        none.Encrypt("x");
        ADD_FAILURE();
    } catch (const CryptographicException& e) {
        EXPECT_STREQ(e.what(), "_publicKeyRsaProvider is null");
    }
    // A private key whose DER header is not a long-form sequence, or whose version is not 0.
    std::string der = RSACryptoService::Base64Decode(priv);
    struct Case {
        size_t at;
        uint8_t value;
        const char* text;
    };
    size_t versionAt = der[1] == char(0x81) ? 3 : 4;
    const Case cases[] = {
        {0, 0x31, "Unexpected value read binr.ReadUInt16()"},
        {1, 0x80, "Unexpected value read binr.ReadUInt16()"},
        {versionAt, 0x04, "Unexpected version"},
        {versionAt + 2, 0x01, "Unexpected value read binr.ReadByte()"},
    };
    for (const auto& c : cases) {
        std::string bad = der;
        bad[c.at] = char(c.value);
        try {
            RSACryptoService svc(RSACryptoService::Base64Encode(bad), "");
            ADD_FAILURE() << c.text;
        } catch (const CryptographicException& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // A public key that is not RSA SPKI gives no public key rather than an error.
    RSACryptoService wrongPub("", RSACryptoService::Base64Encode("\x30\x03\x02\x01\x00"));
    EXPECT_FALSE(wrongPub.HasPublicKey());
    RSACryptoService privAsPub("", priv);
    EXPECT_FALSE(privAsPub.HasPublicKey());
    // A block that is not a PKCS#1 v1.5 ciphertext for this key fails instead of decrypting.
    RSACryptoService client(priv, "");
    EXPECT_THROW(client.Decrypt(std::string(128, '\x42')), CryptographicException);
    EXPECT_THROW(client.Decrypt("short"), CryptographicException);
}
