/*
 * Builds made-up patch versions, publishes them to a local HTTP server and drives the real updater
 * against them frame by frame. SetUp empties the client's folders, starts the server and points
 * the updater's service hooks at members of the fixture, so a test can change what the updater
 * sees simply by assigning to them. RunUpdate then starts an update, and StepUntilRest steps the
 * engine until the shared update record or the updater shows that it has stopped. NewProcess drops
 * what is in memory but keeps the files, which lets a test continue or repeat an update. The
 * remaining helpers inspect the files left behind and the requests the server received.
 */
#include "UpdateFixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "update/PatchPackage.h"
#include "update/UpdateFiles.h"
#include "util/EngineDebugger.h"

namespace KivTest {

namespace fs = std::filesystem;
using Kiv::AssetUpdater;
using Kiv::UpdateInfo;

// The same size and seed give the same bytes on every run, so digests can be computed again
// instead of stored. The unsigned arithmetic wraps at 32 bits by design, and the top byte is used
// because the low bits of such a generator repeat after short cycles. The + 1 gives seed 0 a start
// other than zero.
std::string Bytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (auto& c : s) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return s;
}

// Digest and size are computed from the bytes on each call, so a list made after a test edits a
// bundle matches the new content.
Kiv::ABList RemoteVersion::List() const {
    Kiv::ABList list;
    list.platform = "Android";
    for (const auto& [path, b] : bundles)
        list.files[path] = {Kiv::UpdateFiles::Md5OfBytes(b.bytes), int64_t(b.bytes.size()), b.flag};
    return list;
}

std::string RemoteVersion::Tag() const {
    return Kiv::UpdateFiles::PatchTag(version);
}

// Bundles with a flag are left out of the records, but the packed list still names them. A client
// that installs from the package can therefore tell that they exist.
std::string RemoteVersion::PackageBytes() const {
    std::vector<Kiv::PatchPackage::Record> records;
    for (const auto& [path, b] : bundles)
        if (b.flag.empty()) records.push_back({path, b.bytes});
    records.push_back({"asset_bundle_list.json", List().ToJson()});
    records.push_back({"asset_list.json", "catalogue of " + version});
    records.push_back({"asset_bundle", "manifest of " + version});
    return Kiv::PatchPackage::Build(records);
}

// Each bundle's file name ends in the digest of its content, and the other names carry the version
// tag. Several versions can thus be published under one prefix, and a changed bundle gets a new
// path instead of replacing the old one.
void RemoteVersion::Publish(KivServe::ResourceServer& server, const std::string& prefix) const {
    const std::string base = prefix + "/asset_bundle/";
    server.Put(base + "asset_list_" + Tag() + ".json", "catalogue of " + version);
    server.Put(base + "asset_bundle_list_" + Tag() + ".json", List().ToJson());
    server.Put(base + "asset_bundle_" + Tag(), "manifest of " + version);
    for (const auto& [path, b] : bundles)
        server.Put(base + path + "." + Kiv::UpdateFiles::Md5OfBytes(b.bytes), b.bytes);
    std::string package = PackageBytes();
    server.Put(base + Tag() + ".patch", package);
    server.Put(base + Tag() + ".patch.size", std::to_string(package.size()));
}

void UpdateTest::SetUp() {
    // KIV_TEST_LOG=1 shows the client's log while a test runs.
    static bool logging = [] {
        // Runs once per process because it initialises a static. Adding the debugger in every
        // SetUp would register another one each time.
        if (std::getenv("KIV_TEST_LOG"))
            Kiv::Debugger::AddDebugger(std::make_shared<Kiv::EngineDebugger>());
        return std::getenv("KIV_TEST_LOG") != nullptr;
    }();
    Engine::Debug::SetConsoleEcho(logging);
    // Tests that loop over cases call TearDown and SetUp again: every case starts empty.
    for (const char* sub : {"persistent", "cache", "streaming"}) fs::remove_all(dir / sub);
    server.ClearFaults();
    server.ClearRequests();
    fs::create_directories(dir / "persistent");
    fs::create_directories(dir / "cache");
    fs::create_directories(dir / "streaming/asset_bundle");
    Engine::Application::SetRoots({(dir / "persistent").string(), (dir / "streaming").string(),
                                   (dir / "cache").string(), (dir / "data").string()});
    Engine::Application::SetVersion("1.4.2");
    // The application ships a bundle list; an empty one unless a test writes another.
    WriteFile(B("asset_bundle_list.json"), Kiv::ABList().ToJson());
    server.Start();
    engine = std::make_unique<Engine::Runtime>();
    auto& s = AssetUpdater::services();
    // The reset has to come before the hooks are assigned, or it would wipe them. The lambdas read
    // the members when called, so a value changed after SetUp still takes effect.
    AssetUpdater::ResetServices();
    s.remotePatchVersion = [this] { return remoteVersion; };
    s.needUpdateApp = [this] { return needAppUpdate; };
    s.diskFreeSize = [this] { return diskFree; };
    // These are static and outlive a test, so they're set again here to undo what an earlier test
    // changed. The part size is 50 * 1024 * 1024.
    AssetUpdater::partSize = 52428800;
    AssetUpdater::Timeout = 20.0;
    AssetUpdater::TimeoutLimit = 5;
    UpdateInfo::Release();
}

// The engine goes first, so nothing is stepped any more when the record, the hooks and the server
// disappear. The hooks hold a pointer to this fixture and must be dropped before it's destroyed.
void UpdateTest::TearDown() {
    engine.reset();
    UpdateInfo::Release();
    AssetUpdater::ResetServices();
    server.Stop();
    Engine::Debug::SetConsoleEcho(true);
}

std::string UpdateTest::D(const std::string& rel) const {
    return (dir / "persistent/resources").string() + (rel.empty() ? "" : "/" + rel);
}
std::string UpdateTest::TR(const std::string& rel) const {
    return (dir / "cache/resources").string() + (rel.empty() ? "" : "/" + rel);
}
std::string UpdateTest::B(const std::string& rel) const {
    return (dir / "streaming/asset_bundle").string() + (rel.empty() ? "" : "/" + rel);
}

void UpdateTest::WriteFile(const std::string& path, const std::string& bytes) const {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the call returns. Binary mode keeps line ends unchanged, which the digests depend on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string UpdateTest::ReadFile(const std::string& path) const {
    return Engine::ReadFileBytes(path).value_or("<missing>");
}

bool UpdateTest::Exists(const std::string& path) const {
    return fs::exists(path);
}

std::string UpdateTest::Digest(const std::string& path) const {
    return Kiv::UpdateFiles::Md5OfFile(path).value_or("<missing>");
}

std::string UpdateTest::Md5(const std::string& bytes) {
    return Kiv::UpdateFiles::Md5OfBytes(bytes);
}

// Both frames and real time are limited. An error ends the run too, and the state returned is then
// the one in which it failed.
UpdateInfo::UpdateState UpdateTest::StepUntilRest(int maxFrames) {
    using S = UpdateInfo::UpdateState;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < end; ++i) {
        engine->Step(0.02);
        S s = UpdateInfo::Instance().state;
        if (s == S::ShowEnterGame || s == S::Ended || s == S::NeedAppUpdate) return s;
        // Must be asked before Instance() is used below, so that an updater that has already gone
        // isn't requested again.
        if (!AssetUpdater::HasInstance()) return s;
        if (AssetUpdater::Instance()->isError) return s;
        // Engine time moves 20 ms a frame whatever the real time, so this short sleep gives the
        // server's replies a chance to arrive.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ADD_FAILURE() << "the update did not come to rest";
    return UpdateInfo::Instance().state;
}

UpdateInfo::UpdateState UpdateTest::RunUpdate(int maxFrames) {
    AssetUpdater::Instance()->BeginInvoke(Root());
    return StepUntilRest(maxFrames);
}

void UpdateTest::NewProcess() {
    // The old engine is destroyed before the new one is built; a plain assignment would have both
    // alive for a moment. Files, hooks and the server stay as they are.
    engine.reset();
    UpdateInfo::Release();
    engine = std::make_unique<Engine::Runtime>();
}

// The length is checked first because the subtraction is unsigned and would wrap for a shorter
// request path. Published bundle names end in a digest, so the path passed in has to include it.
std::vector<std::string> UpdateTest::RequestedRanges(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& r : server.Requests())
        if (r.path.size() >= path.size() &&
            r.path.compare(r.path.size() - path.size(), path.size(), path) == 0)
            out.push_back(r.range);
    return out;
}

// Matches anywhere in the path, so ".patch" also counts requests for ".patch.size".
int UpdateTest::RequestCount(const std::string& pathPart) const {
    int n = 0;
    for (const auto& r : server.Requests())
        if (r.path.find(pathPart) != std::string::npos) ++n;
    return n;
}

}  // namespace KivTest
