#pragma once
// A resource server holding remote versions, temporary roots for the client, and an engine that
// runs the updater frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "kivserve/ResourceServer.h"
#include "resources/ABList.h"
#include "support/TempDir.h"
#include "update/AssetUpdater.h"

namespace KivTest {

struct RemoteBundle {
    std::string bytes;
    std::string flag;
};

// One patch version as the resource server holds it.
struct RemoteVersion {
    std::string version;
    std::map<std::string, RemoteBundle> bundles;

    Kiv::ABList List() const;
    std::string Tag() const;
    std::string PackageBytes() const;  // the bundles without split groups, the lists, the manifest
    // Puts every file of the version under `prefix` + "/asset_bundle/".
    void Publish(KivServe::ResourceServer& server, const std::string& prefix = "/res") const;
};

std::string Bytes(size_t n, unsigned seed);

class UpdateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Root() const { return server.BaseUrl() + "/res"; }
    std::string D(const std::string& rel = "") const;   // download root
    std::string TR(const std::string& rel = "") const;  // temp root
    std::string B(const std::string& rel = "") const;   // built-in root
    void WriteFile(const std::string& path, const std::string& bytes) const;
    std::string ReadFile(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // Digest of a file ("<missing>" when absent), to compare bundles without printing them.
    std::string Digest(const std::string& path) const;
    static std::string Md5(const std::string& bytes);

    // Starts a fresh updater on Root() and steps frames until it rests (done, ended or failed).
    Kiv::UpdateInfo::UpdateState RunUpdate(int maxFrames = 3000);
    // Steps frames until the current run rests.
    Kiv::UpdateInfo::UpdateState StepUntilRest(int maxFrames = 3000);
    // Drops the updater and its record, as a new start of the application would.
    void NewProcess();
    // Range headers of the requests whose path ends with `pathEnd`, in order.
    std::vector<std::string> RequestedRanges(const std::string& pathEnd) const;
    int RequestCount(const std::string& pathPart) const;

    TempDir dir;
    KivServe::ResourceServer server;
    std::unique_ptr<Engine::Runtime> engine;
    std::string remoteVersion = "1.0.3";
    int64_t diskFree = int64_t(1) << 40;
    bool needAppUpdate = false;
};

}  // namespace KivTest
