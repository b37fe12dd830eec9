#pragma once
// The start-up machine run by GameManager on a fresh engine, frame by frame, with the built-in
// package (bundles written by kivpack's writer) in a temporary folder, the resource server on
// 127.0.0.1, and the login scene registered. Every manager the chain creates is real.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "kivpack/BuildSet.h"
#include "kivserve/ResourceServer.h"
#include "support/TempDir.h"

namespace Kiv {
class MachineGame;
}
namespace Creator::FSM {
class Machine;
}

namespace KivTest {

// Beside the login view on "PnlLogin": records the progress codes and the messages it gets.
class RecordingLoginView : public Engine::Component {
public:
    void SetLoginProcess(const std::string& code) { codes.push_back(code); }
    void SetWarningTip() { ++warningTips; }
    void IsBtnRepairShow(bool show) { repairShown = show; }
    std::vector<std::string> codes;
    int warningTips = 0;
    bool repairShown = false;
};

// The Lua entry script of the default package: the start-up's globals, a frame counter fed by
// the per-frame event, and a reload asked through the machine (global "RequestReload").
extern const char* const kMainLua;

class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The package's bundles: the built-in font and UI bundles with the login templates and the
    // language table, and the scripts (Main.lua unless `mainLua` is none).
    static KivPack::BuildSet Package(const std::optional<std::string>& mainLua = kMainLua);
    // Writes the set as the application's built-in bundles.
    void Install(const KivPack::BuildSet& set);
    // Serves the set as the remote tree of a patch version (under "/patch").
    void Publish(const KivPack::BuildSet& set, const std::string& version);
    // The update information naming the patch version and the remote root.
    std::string UpdateInfoText(const std::string& patchVersion = "1.0.1") const;
    // A new engine with the kept camera and GameManager, whose machine starts at once.
    void Launch();
    // Ends the engine (as the application ending would).
    void Shutdown();

    std::string Current() const;
    Kiv::MachineGame* machine() const;
    // One frame: the fake clock moves on by `stepSeconds` for each attempt a request state made
    // since the last frame, then the engine steps once. Records every state entered.
    void Tick();
    // Ticks until the machine is in `state`; bounded in frames and real time.
    void RunUntil(const std::string& state, int maxFrames = 20000);

    TempDir dir;
    KivServe::ResourceServer server;
    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<RecordingLoginView> view;
    std::vector<std::string> visited;
    std::optional<std::string> updateInfo, serverList;
    bool serverMaintain = false;
    double clock = 100;
    double stepSeconds = 0;
    int lastAttempts = 0;
    int frames = 0;
    std::string lastState;
};

}  // namespace KivTest
