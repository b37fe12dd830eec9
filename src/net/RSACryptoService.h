#pragma once
// RSA PKCS#1 v1.5 for the connection handshake: decrypts with the client's private key (Base64 of
// its DER PKCS#1 RSAPrivateKey) and encrypts with the server's public key (Base64 of its DER
// SubjectPublicKeyInfo). Either key may be absent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Kiv {

class RSACryptoService {
public:
    RSACryptoService(std::string_view privateKey, std::string_view publicKey);
    ~RSACryptoService();
    RSACryptoService(const RSACryptoService&) = delete;
    RSACryptoService& operator=(const RSACryptoService&) = delete;

    bool HasPrivateKey() const { return _privateKeyRsaProvider != nullptr; }
    bool HasPublicKey() const { return _publicKeyRsaProvider != nullptr; }

    // Throws CryptographicException when there is no key or the data does not decrypt.
    std::string Decrypt(std::string_view data) const;
    std::string Encrypt(std::string_view data) const;

    // Base64 of DER, as the settings hold keys; throws on text that is not Base64.
    static std::string Base64Decode(std::string_view text);
    static std::string Base64Encode(std::string_view bytes);

    // Development and tests: a fresh 1024-bit pair as (private PKCS#1 Base64, public SPKI Base64).
    static std::pair<std::string, std::string> GenerateKeyPair(int bits = 1024);

private:
    struct Key;
    std::unique_ptr<Key> _privateKeyRsaProvider;
    std::unique_ptr<Key> _publicKeyRsaProvider;
};

}  // namespace Kiv
