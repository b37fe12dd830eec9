/*
 * Checks that saved preferences come back with their type, follow the persistent folder and
 * survive a crash, a malformed file or a failed write. Values are set in memory, Save writes them
 * to one file below the persistent root, and Reload drops what is in memory and reads that file
 * again. A test that wants to prove something about the disk therefore reloads before it reads.
 * The store is static, so the fixture sets the root and reloads before each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "support/TempDir.h"

namespace {

using Engine::Application;
using Engine::PlayerPrefs;

struct PlayerPrefsTest : ::testing::Test {
    KivTest::TempDir dir;
    void SetUp() override {
        Application::Reset();
        Application::SetRoots({(dir / "persist").string(), "", "", ""});
        // Must come after SetRoots, so that values left in memory by an earlier test are dropped
        // and the new folder is the one read.
        PlayerPrefs::Reload();
    }
    void TearDown() override {
        Engine::SetAtomicWriteBeforeRenameHook(nullptr);
        Application::Reset();
    }
    std::string FileText() const {
        return dir.Read("persist/" + std::string(PlayerPrefs::kFileName));
    }
};

TEST_F(PlayerPrefsTest, TypedValuesRoundTripThroughTheFile) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    PlayerPrefs::SetInt("i", -42);
    PlayerPrefs::SetFloat("f", 0.1f);
    PlayerPrefs::SetString("s", "中文 \"quoted\"");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("i"), -42);
    // The comparison is exact: 0.1f must survive its form in the file bit for bit.
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "中文 \"quoted\"");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // One type per key: reading as another type gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("f", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("i", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "x"), "x");
    // A whole float still reads back as a float.
    PlayerPrefs::SetFloat("whole", 3.0f);
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetFloat("whole"), 3.0f);
    // Had 3.0 come back as an integer, GetInt would give 3; for a float key it gives the default,
    // -1.
    EXPECT_FALSE(PlayerPrefs::HasKey("whole") && PlayerPrefs::GetInt("whole", -1) != -1);

    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("i"));
}

TEST_F(PlayerPrefsTest, UnsavedChangesStayInMemoryOnly) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("a", 2);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 2);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, FollowsThePersistentFolder) {
    PlayerPrefs::SetString("who", "first");
    PlayerPrefs::Save();
    Application::SetRoots({(dir / "other").string(), "", "", ""});
    // Changing the root is enough to switch stores, with no Reload in between.
    EXPECT_FALSE(PlayerPrefs::HasKey("who"));
    Application::SetRoots({(dir / "persist").string(), "", "", ""});
    EXPECT_EQ(PlayerPrefs::GetString("who"), "first");
}

TEST_F(PlayerPrefsTest, CrashBetweenWriteAndRenameLeavesTheOldFileWhole) {
    PlayerPrefs::SetInt("HasPlayCgVideo", 1);
    PlayerPrefs::SetString("big", std::string(100000, 'a'));
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = FileText();

    PlayerPrefs::SetInt("HasPlayCgVideo", 2);
    PlayerPrefs::SetString("big", std::string(200000, 'b'));
    // The child process dies right after the new bytes are on disk, before the rename.
    EXPECT_EXIT(
        {
            Engine::SetAtomicWriteBeforeRenameHook([](const std::filesystem::path& temp) {
                // The string alone has 200000 characters, so a larger temporary file means its new
                // content is there. Exit code 3 stands for that, 4 for a shorter file and 5 for a
                // Save that finished without the hook ending the process. _exit runs no
                // destructors, much like a crash.
                if (std::filesystem::file_size(temp) > 200000) ::_exit(3);
                ::_exit(4);
            });
            PlayerPrefs::Save();
            ::_exit(5);
        },
        ::testing::ExitedWithCode(3), "");

    EXPECT_EQ(FileText(), before);
    // The parent still holds the unsaved 2 and the b string, as the child's Save ran in another
    // process. Reload makes the checks below see the file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("HasPlayCgVideo"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("big"), std::string(100000, 'a'));
    // The crashed save's temporary file is cleared away on load.
    for (const auto& e : std::filesystem::directory_iterator(dir / "persist"))
        EXPECT_EQ(e.path().filename(), PlayerPrefs::kFileName);
}

TEST_F(PlayerPrefsTest, MalformedFileIsKeptAsideAndPrefsStartEmpty) {
    Engine::Debug::SetConsoleEcho(false);
    std::vector<std::string> errors;
    int id =
        Engine::Debug::AddHandler([&](Engine::LogType t, const std::string& m, const std::string&) {
            if (t == Engine::LogType::Error) errors.push_back(m);
        });
    dir.Write("persist/" + std::string(PlayerPrefs::kFileName), "{\"a\": 1,");
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    // The handler refers to the local errors, and a failing ASSERT leaves the test at once, so it
    // is removed before the first one.
    Engine::Debug::RemoveHandler(id);
    Engine::Debug::SetConsoleEcho(true);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a JSON object"), std::string::npos);
    // The broken text is still there byte for byte under the .bad name, while the later Save has
    // put a valid file at the usual one.
    EXPECT_EQ(dir.Read("persist/" + std::string(PlayerPrefs::kFileName) + ".bad"), "{\"a\": 1,");
    EXPECT_EQ(nlohmann::json::parse(FileText())["b"], 2);
}

TEST_F(PlayerPrefsTest, FailedSaveReportsFalseAndKeepsChanges) {
    Engine::Debug::SetConsoleEcho(false);
    // The persistent root is a file, so nothing can be written below it.
    dir.Write("blocked", "x");
    Application::SetRoots({(dir / "blocked").string(), "", "", ""});
    PlayerPrefs::SetInt("a", 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    Engine::Debug::SetConsoleEcho(true);
}

}  // namespace
