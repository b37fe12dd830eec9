#include "update/UpdateFiles.h"

#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/core/Files.h"

namespace Kiv {

std::string UpdateFiles::DownloadRoot() {
    return Engine::Application::persistentDataPath() + "/resources";
}
std::string UpdateFiles::TempRoot() {
    return Engine::Application::temporaryCachePath() + "/resources";
}
std::string UpdateFiles::BuiltInRoot() {
    return Engine::Application::streamingAssetsPath() + "/asset_bundle";
}

std::string UpdateFiles::PatchTag(std::string_view version) {
    std::string tag(version);
    for (auto& c : tag)
        if (c == '.') c = '_';
    return tag;
}

std::optional<std::string> UpdateFiles::ReadText(const std::string& path) {
    return Engine::ReadFileBytes(path);
}

void UpdateFiles::WriteText(const std::string& path, std::string_view text) {
    std::string error;
    if (!Engine::WriteFileAtomic(path, text, &error)) throw std::runtime_error(error);
}

bool UpdateFiles::IsDiskFull(const std::exception& e) {
    return std::string_view(e.what()).find("No space left") != std::string_view::npos;
}

std::vector<std::string> UpdateFiles::ReadSplitRecord(const std::string& path) {
    std::vector<std::string> record;
    auto text = ReadText(path);
    if (!text) return record;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_array()) return record;
    for (const auto& v : doc)
        if (v.is_string()) record.push_back(v.get<std::string>());
    return record;
}

std::string UpdateFiles::SplitRecordJson(const std::vector<std::string>& record) {
    return nlohmann::json(record).dump(1, '\t');
}

void UpdateFiles::WriteSplitRecord(const std::string& path,
                                   const std::vector<std::string>& record) {
    WriteText(path, SplitRecordJson(record));
}

bool UpdateFiles::ListNamesAreSafe(const ABList& list, std::string* bad) {
    for (const auto& [name, info] : list.files) {
        if (!Engine::IsSafeRelativePath(name)) {
            if (bad) *bad = name;
            return false;
        }
    }
    return true;
}

std::string& UpdateFiles::version() {
    static std::string v;
    return v;
}

bool& UpdateFiles::isSplitPackage() {
    static bool v = false;
    return v;
}

namespace {
std::string Hex(const unsigned char* digest, unsigned len) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}
}  // namespace

std::string UpdateFiles::Md5OfBytes(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    return Hex(digest, len);
}

std::optional<std::string> UpdateFiles::Md5OfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr);
    std::vector<char> buf(1 << 20);
    while (in) {
        in.read(buf.data(), std::streamsize(buf.size()));
        if (in.gcount() > 0) EVP_DigestUpdate(ctx.get(), buf.data(), size_t(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
    return Hex(digest, len);
}

}  // namespace Kiv
