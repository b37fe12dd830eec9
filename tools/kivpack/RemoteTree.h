#pragma once
// The remote resource tree of one patch version, written from a bundle root that `kivpack bundles`
// made: under OUT/asset_bundle/ the asset list, the bundle list (and its signature when a key is
// given), the manifest, every bundle named "<path>.<md5>", and the patch package with its size
// file (split-group bundles left out of the package).
#include <filesystem>
#include <string>

namespace KivPack {

struct RemoteTreeResult {
    size_t bundles = 0;
    std::string packageName;
    int64_t packageSize = 0;
};

RemoteTreeResult WriteRemoteTree(const std::filesystem::path& bundleRoot,
                                 const std::string& version, const std::filesystem::path& out,
                                 const std::string& privateKeyPem = {});

// The detached signature of a list: Ed25519 over its exact bytes, as hexadecimal text.
std::string SignList(const std::string& listBytes, const std::string& privateKeyPem);
// A new Ed25519 key pair as PEM texts (private, public).
std::pair<std::string, std::string> NewSigningKey();
// Sets "bundle_list_public_key" in a settings file (created when missing), keeping its other
// members. Throws on a file that is not a JSON object or a failed write.
void SetListPublicKey(const std::filesystem::path& settingsFile, const std::string& publicKeyPem);

}  // namespace KivPack
