/*
 * Publishes one version's built bundles, lists and patch package below out/asset_bundle, and makes
 * and applies the Ed25519 key for the bundle list. WriteRemoteTree reads the list once and uses
 * that same text for parsing, for the published copy and for SignList, so the signature covers
 * exactly the bytes written. Failures surface as std::runtime_error, and files written before a
 * failure stay where they are.
 */
#include "kivpack/RemoteTree.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Files.h"
#include "resources/ABList.h"
#include "update/PatchPackage.h"
#include "update/UpdateFiles.h"

namespace KivPack {

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
    auto bytes = Engine::ReadFileBytes(p);
    if (!bytes) throw std::runtime_error("cannot read " + p.string());
    return *bytes;
}

void Write(const fs::path& p, const std::string& bytes) {
    std::string error;
    if (!Engine::WriteFileAtomic(p, bytes, &error)) throw std::runtime_error(error);
}

// Turns each byte into two lowercase digits, high half first: 0xAF gives 10 and 15, so "af".
std::string Hex(const unsigned char* p, size_t n) {
    static const char* k = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(k[p[i] >> 4]);
        s.push_back(k[p[i] & 15]);
    }
    return s;
}

// The null cipher and callback arguments leave the private PEM unencrypted, which is why SignList
// can load it without asking for a passphrase.
std::string Pem(EVP_PKEY* key, bool priv) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (priv)
        PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio.get(), key);
    char* data = nullptr;
    // `data` points into memory owned by the BIO, so the text has to be copied into the string
    // before `bio` is released on return.
    long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, size_t(len));
}

}  // namespace

std::pair<std::string, std::string> NewSigningKey() {
    EVP_PKEY* key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &key) != 1)
        throw std::runtime_error("cannot make an Ed25519 key");
    auto pair = std::make_pair(Pem(key, true), Pem(key, false));
    EVP_PKEY_free(key);
    return pair;
}

void SetListPublicKey(const std::filesystem::path& settingsFile, const std::string& publicKeyPem) {
    nlohmann::json settings = nlohmann::json::object();
    if (auto text = Engine::ReadFileBytes(settingsFile)) {
        // With exceptions turned off, bad JSON comes back as a discarded value. The check below
        // rejects it before the write, so a damaged settings file is left as it was.
        settings = nlohmann::json::parse(*text, nullptr, false);
        if (settings.is_discarded() || !settings.is_object())
            throw std::runtime_error(settingsFile.string() + " is not a JSON object");
    }
    settings["bundle_list_public_key"] = publicKeyPem;
    std::string error;
    if (!Engine::WriteFileAtomic(settingsFile, settings.dump(1), &error))
        throw std::runtime_error(error);
}

std::string SignList(const std::string& listBytes, const std::string& privateKeyPem) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(privateKeyPem.data(), int(privateKeyPem.size())), BIO_free);
    // The BIO reads privateKeyPem in place without copying it, so that string must outlive `bio`.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
    if (!key) throw std::runtime_error("the signing key is not a PEM private key");
    unsigned char sig[64];
    size_t sigLen = sizeof sig;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 hashes the message itself, so no digest is named and the whole list goes through one
    // EVP_DigestSign call. The result is 64 bytes, or 128 hexadecimal digits.
    bool ok = EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key) == 1 &&
              EVP_DigestSign(ctx.get(), sig, &sigLen,
                             reinterpret_cast<const unsigned char*>(listBytes.data()),
                             listBytes.size()) == 1;
    EVP_PKEY_free(key);
    if (!ok) throw std::runtime_error("signing the bundle list failed");
    return Hex(sig, sigLen);
}

RemoteTreeResult WriteRemoteTree(const fs::path& bundleRoot, const std::string& version,
                                 const fs::path& out, const std::string& privateKeyPem) {
    const std::string tag = Kiv::UpdateFiles::PatchTag(version);
    const fs::path base = out / "asset_bundle";
    const std::string listText = Read(bundleRoot / Kiv::ABList::kABListFileName);
    auto list = Kiv::ABList::FromJson(listText);
    if (!list)
        throw std::runtime_error("not a bundle list: " +
                                 (bundleRoot / Kiv::ABList::kABListFileName).string());
    RemoteTreeResult result;
    std::vector<std::string> split;
    for (const auto& [path, info] : list->files) {
        // Checked before the path is joined to either root, because list entries decide both what
        // is read and where it is written.
        if (!Engine::IsSafeRelativePath(path))
            throw std::runtime_error("unsafe bundle path in the list: " + path);
        // Collected before the existence test, so a flagged bundle is passed to the package writer
        // as split even when its file is absent here.
        if (!info.flag.empty()) split.push_back(path);
        std::error_code ec;
        if (!fs::exists(bundleRoot / path, ec)) continue;  // listed but not built here
        // The digest in the name is taken from the list, not computed again: "ui/main" with strmd5
        // "ab12" becomes "ui/main.ab12".
        Write(base / (path + "." + info.strmd5), Read(bundleRoot / path));
        ++result.bundles;
    }
    Write(base / ("asset_bundle_list_" + tag + ".json"), listText);
    if (!privateKeyPem.empty())
        Write(base / ("asset_bundle_list_" + tag + ".json.sig"), SignList(listText, privateKeyPem));
    // Unlike a listed bundle, this file and the manifest are required: Read throws when either
    // cannot be read.
    Write(base / ("asset_list_" + tag + ".json"), Read(bundleRoot / "asset_list.json"));
    Write(base / ("asset_bundle_" + tag), Read(bundleRoot / "asset_bundle"));
    result.packageName = tag + ".patch";
    std::string error;
    if (!Kiv::PatchPackage::WriteFromFolder(bundleRoot, split, base / result.packageName, &error))
        throw std::runtime_error(error);
    result.packageSize = int64_t(fs::file_size(base / result.packageName));
    return result;
}

}  // namespace KivPack
