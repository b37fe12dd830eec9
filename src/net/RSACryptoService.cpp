/*
 * Encrypts and decrypts byte strings with RSA and PKCS#1 v1.5 padding through OpenSSL's EVP
 * interface. The constructor loads Base64 DER keys; either may be empty, and the operation that
 * needs a missing key throws. An unreadable private key makes construction fail, whereas an
 * unreadable public key only leaves Encrypt without a key. GenerateKeyPair makes a new pair and
 * returns the private text first, then the public one.
 */
#include "net/RSACryptoService.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <vector>

#include "net/NetErrors.h"

namespace Kiv {

// Owns one key handle. EVP_PKEY_free accepts null, so an unfilled Key can be destroyed; a copied
// one would free the same handle twice.
struct RSACryptoService::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

namespace {

// Takes the oldest entry of the thread's OpenSSL error queue and clears the rest, so that a later
// failure does not report leftovers from this one. With an empty queue the result is just the
// given text.
std::string OpenSslError(const char* what) {
    unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (!e) return what;
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}

struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// The checks a PKCS#1 RSAPrivateKey must pass before it is parsed: a long-form sequence header
// and the version integer 0.
void CheckPrivateKeyHeader(const std::string& der) {
    const auto* p = reinterpret_cast<const uint8_t*>(der.data());
    size_t n = der.size();
    if (n < 2 || p[0] != 0x30 || (p[1] != 0x81 && p[1] != 0x82))
        throw CryptographicException("Unexpected value read binr.ReadUInt16()");
    // The offset skips the tag, the length marker and one or two length bytes. For 30 82 04 A4 02
    // 01 00 it is 4, so the integer tag is read at 4, its length at 5 and the version at 6, and at
    // least 7 bytes are needed.
    size_t at = p[1] == 0x81 ? 3 : 4;
    if (n < at + 3 || p[at] != 0x02 || p[at + 1] != 0x01)
        throw CryptographicException("Unexpected version");
    if (p[at + 2] != 0x00) throw CryptographicException("Unexpected value read binr.ReadByte()");
}

}  // namespace

std::string RSACryptoService::Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    // Line breaks and blanks are dropped first, because the length check and the padding count
    // below look at the bare characters.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    if (clean.size() % 4 != 0) throw CryptographicException("Invalid Base64 key text");
    std::string out(clean.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), int(clean.size()));
    if (n < 0) throw CryptographicException("Invalid Base64 key text");
    // EVP_DecodeBlock counts padding as decoded zero bytes, so these are cut off here. "TQ=="
    // decodes to 3 bytes, has a pad of 2 and leaves 1.
    size_t pad = 0;
    if (!clean.empty() && clean.back() == '=') ++pad;
    if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
    out.resize(size_t(n) - pad);
    return out;
}

std::string RSACryptoService::Base64Encode(std::string_view bytes) {
    // The extra byte holds the terminating zero that EVP_EncodeBlock writes, and the resize
    // removes it. For 5 input bytes, 9 are reserved and 8 remain.
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(size_t(n));
    return out;
}

RSACryptoService::RSACryptoService(std::string_view privateKey, std::string_view publicKey) {
    if (!privateKey.empty()) {
        std::string der = Base64Decode(privateKey);
        CheckPrivateKeyHeader(der);
        // The d2i call advances the pointer it is given, so it gets this local one.
        const auto* p = reinterpret_cast<const unsigned char*>(der.data());
        EVP_PKEY* key = d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, long(der.size()));
        if (!key) throw CryptographicException(OpenSslError("Bad RSA private key"));
        _privateKeyRsaProvider = std::make_unique<Key>();
        _privateKeyRsaProvider->pkey = key;
    }
    if (!publicKey.empty()) {
        // A key whose structure or algorithm is not RSA gives no public key.
        std::string der;
        try {
            der = Base64Decode(publicKey);
        } catch (const CryptographicException&) {
            // The public key is handled last, so returning keeps the private key loaded above.
            return;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(der.data());
        EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, long(der.size()));
        if (key && EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA) {
            _publicKeyRsaProvider = std::make_unique<Key>();
            _publicKeyRsaProvider->pkey = key;
        } else {
            // Reached with null after a failed parse or with a key of another algorithm; the free
            // covers both. Clearing the queue keeps this tolerated failure out of later error
            // texts.
            EVP_PKEY_free(key);
            ERR_clear_error();
        }
    }
}

RSACryptoService::~RSACryptoService() = default;

std::string RSACryptoService::Decrypt(std::string_view data) const {
    if (!_privateKeyRsaProvider) throw CryptographicException("_privateKeyRsaProvider is null");
    CtxPtr ctx(EVP_PKEY_CTX_new(_privateKeyRsaProvider->pkey, nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        throw CryptographicException(OpenSslError("RSA decrypt setup failed"));
    // Newer OpenSSL answers a bad block with random bytes unless told otherwise; the handshake
    // must see the failure. Older versions do not know the option and already fail.
    EVP_PKEY_CTX_ctrl_str(ctx.get(), "rsa_pkcs1_implicit_rejection", "0");
    // Drops the error that an unknown option leaves behind, so it is not reported as the cause of
    // a decrypt failure.
    ERR_clear_error();
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    size_t outLen = 0;
    // With a null output the call only reports an upper bound for the size. The second call writes
    // the data and sets the real length: with a 2048-bit key the buffer starts at 256 bytes, and a
    // 5-byte message trims it to 5.
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &outLen, in, data.size()) <= 0)
        throw CryptographicException(OpenSslError("RSA decrypt failed"));
    std::string out(outLen, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in,
                         data.size()) <= 0)
        throw CryptographicException(OpenSslError("RSA decrypt failed"));
    out.resize(outLen);
    return out;
}

// The padding takes at least 11 bytes, so a 2048-bit key accepts at most 245 bytes of input and
// longer data throws. The padding is random, so equal inputs give different results.
std::string RSACryptoService::Encrypt(std::string_view data) const {
    if (!_publicKeyRsaProvider) throw CryptographicException("_publicKeyRsaProvider is null");
    CtxPtr ctx(EVP_PKEY_CTX_new(_publicKeyRsaProvider->pkey, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        throw CryptographicException(OpenSslError("RSA encrypt setup failed"));
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    size_t outLen = 0;
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &outLen, in, data.size()) <= 0)
        throw CryptographicException(OpenSslError("RSA encrypt failed"));
    std::string out(outLen, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &outLen, in,
                         data.size()) <= 0)
        throw CryptographicException(OpenSslError("RSA encrypt failed"));
    out.resize(outLen);
    return out;
}

std::pair<std::string, std::string> RSACryptoService::GenerateKeyPair(int bits) {
    CtxPtr ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) <= 0 ||
        EVP_PKEY_keygen(ctx.get(), &key) <= 0)
        throw CryptographicException(OpenSslError("RSA key generation failed"));
    // Takes ownership at once, so the key is freed on return and on the export failures below.
    Key holder;
    holder.pkey = key;
    // i2d_PrivateKey of an RSA key writes the PKCS#1 RSAPrivateKey form.
    int n = i2d_PrivateKey(key, nullptr);
    std::string priv(size_t(n > 0 ? n : 0), '\0');
    // The export call moves this pointer past the bytes it writes, so it is set anew for the
    // public key.
    auto* p = reinterpret_cast<unsigned char*>(priv.data());
    if (n <= 0 || i2d_PrivateKey(key, &p) != n)
        throw CryptographicException(OpenSslError("RSA key export failed"));
    // Writes the SubjectPublicKeyInfo form, which is what d2i_PUBKEY in the constructor reads.
    n = i2d_PUBKEY(key, nullptr);
    std::string pub(size_t(n > 0 ? n : 0), '\0');
    p = reinterpret_cast<unsigned char*>(pub.data());
    if (n <= 0 || i2d_PUBKEY(key, &p) != n)
        throw CryptographicException(OpenSslError("RSA key export failed"));
    return {Base64Encode(priv), Base64Encode(pub)};
}

}  // namespace Kiv
