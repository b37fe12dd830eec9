// The local data store: round trips, the byte-order mark, folders, and refused names.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "support/TempDir.h"
#include "util/DataIO.h"
#include "util/Debugger.h"

namespace {

using Kiv::DataIO;
using Kiv::Debugger;

struct Capture : Kiv::IDebugger {
    std::vector<Kiv::LogEventArgs> events;
    void Message(const Kiv::LogEventArgs& e) override { events.push_back(e); }
};

// Points the persistent data root at a temporary folder, so every store name resolves below its
// "datastore" subfolder. The capture sink records what the store logs through Debugger.
struct DataIOTest : ::testing::Test {
    KivTest::TempDir dir;
    std::shared_ptr<Capture> log = std::make_shared<Capture>();
    void SetUp() override {
        Engine::Application::Roots roots;
        roots.persistentData = dir.path().string();
        Engine::Application::SetRoots(roots);
        Engine::Debug::SetConsoleEcho(false);
        Debugger::AddDebugger(log);
    }
    // The sink list, the echo setting and the roots are shared by the whole process, so each is
    // put back here. Otherwise the next test would log into this test's sink and write to a folder
    // that no longer exists.
    void TearDown() override {
        Debugger::RemoveDebugger(log);
        Engine::Debug::SetConsoleEcho(true);
        Engine::Application::Reset();
    }
    // Reads the bytes without going through DataIO, because Load strips the byte-order mark and
    // would hide whether it was written.
    std::string Raw(const std::string& name) { return dir.Read("datastore/" + name); }
};

TEST_F(DataIOTest, SaveAndLoadRoundTrips) {
    EXPECT_EQ(DataIO::Load("never.txt"), std::nullopt) << "none, not an empty text";
    EXPECT_EQ(DataIO::GetFilePath("a/b.txt"), dir.path().string() + "/datastore/a/b.txt");

    // The last argument chooses between appending (true) and replacing (false). Either way Save
    // ends the text with a newline, so two appends give two lines.
    DataIO::Save("note.txt", "line", true);
    DataIO::Save("note.txt", "line", true);
    EXPECT_EQ(DataIO::Load("note.txt"), "line\nline\n");
    EXPECT_EQ(Raw("note.txt"), "\xEF\xBB\xBFline\nline\n")
        << "one mark, at the start of the new file";

    // Saving twice must leave one line and one mark. An append would leave the earlier lines in
    // place, and a replace that forgot the mark would show up in the raw bytes.
    DataIO::Save("note.txt", "中文 one", false);
    DataIO::Save("note.txt", "中文 one", false);
    EXPECT_EQ(DataIO::Load("note.txt"), "中文 one\n");
    EXPECT_EQ(Raw("note.txt"), "\xEF\xBB\xBF中文 one\n");

    // Save creates the missing parent folders itself. The checks after it show that a folder
    // counts as a directory and not as a file.
    DataIO::Save("deep/er/Setting.txt", "{}", false);
    EXPECT_TRUE(DataIO::IsDirectoryExist("deep/er"));
    EXPECT_TRUE(DataIO::IsFileExist("deep/er/Setting.txt"));
    EXPECT_FALSE(DataIO::IsFileExist("deep/er"));

    // Files written elsewhere, with or without the mark, read the same.
    dir.Write("datastore/plain.txt", "no mark");
    EXPECT_EQ(DataIO::Load("plain.txt"), "no mark");
    // No temporary file is left beside a replaced one.
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "datastore"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(DataIOTest, FoldersListDeleteAndEmpty) {
    DataIO::Save("box/a.txt", "a", false);
    DataIO::Save("box/b.txt", "b", false);
    DataIO::Save("box/sub/c.txt", "c", false);
    DataIO::CreateDirectory("box/empty/inner");
    // Only files directly in the folder are listed, by bare name: c.txt sits one level down, and
    // "sub" and "empty" are folders.
    EXPECT_EQ(DataIO::GetAllFilesNameInDir("box"), (std::vector<std::string>{"a.txt", "b.txt"}));

    DataIO::DeleteFile("box/a.txt");
    DataIO::DeleteFile("box/a.txt");  // absent: nothing
    EXPECT_FALSE(DataIO::IsFileExist("box/a.txt"));
    // The folder still holds "inner", and DeleteDirectory does not delete recursively. It throws
    // and leaves the content alone, so folders have to be removed from the inside out.
    EXPECT_THROW(DataIO::DeleteDirectory("box/empty"), std::filesystem::filesystem_error)
        << "not empty";
    DataIO::DeleteDirectory("box/empty/inner");
    EXPECT_FALSE(DataIO::IsDirectoryExist("box/empty/inner"));

    // At this point the folder holds b.txt, sub/c.txt and the now empty "empty", so both files and
    // nested folders have to go.
    DataIO::DelAllFoldersAndFiles("box");
    EXPECT_TRUE(DataIO::IsDirectoryExist("box")) << "the folder itself stays";
    EXPECT_TRUE(DataIO::GetAllFilesNameInDir("box").empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "datastore" / "box"));

    std::vector<std::pair<Engine::LogType, std::string>> console;
    // This listens on the engine's own log, because the missing-path message is expected there at
    // Assert level. The handler holds a reference to a local vector, so it is removed before the
    // test ends.
    int id = Engine::Debug::AddHandler([&](Engine::LogType t, const std::string& m,
                                           const std::string&) { console.emplace_back(t, m); });
    EXPECT_THROW(DataIO::GetAllFilesNameInDir("missing"), std::filesystem::filesystem_error);
    EXPECT_THROW(DataIO::DelAllFoldersAndFiles("missing"), std::filesystem::filesystem_error);
    Engine::Debug::RemoveHandler(id);
    // Each of the two calls logs one message and then throws, so a caller sees the exception and
    // the log names the full path.
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0].first, Engine::LogType::Assert);
    EXPECT_EQ(console[0].second, "不存在路径 " + dir.path().string() + "/datastore/missing");
}

TEST_F(DataIOTest, IsDirectoryExistLogsThePath) {
    // Clearing first makes the count below cover just this one call.
    log->events.clear();
    EXPECT_FALSE(DataIO::IsDirectoryExist("nothing"));
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].Level, Kiv::LogLevel::Log);
    EXPECT_EQ(log->events[0].Message,
              "==== IsDirectoryExist    " + dir.path().string() + "/datastore/nothing");
}

TEST_F(DataIOTest, NamesThatLeaveTheStoreAreRefusedAndTouchNothing) {
    // A file outside the store that a bad name would reach.
    dir.Write("outside.txt", "keep");
    // Each name climbs out of the store, is absolute or drive-based, holds a NUL, or resolves to
    // the root. In "a/../../outside.txt" the first ".." only undoes "a" and the second leaves the
    // store. A backslash counts as a separator, so the Windows spelling is refused on other
    // platforms too. "sub/.." ends at the root, which is no file. The NUL case passes its length,
    // since the literal alone would end after "a".
    const std::string bad[] = {
        "../outside.txt",
        "a/../../outside.txt",
        "..",
        "/etc/passwd",
        "C:/x.txt",
        "c:x",
        "a\\..\\..\\outside.txt",
        std::string("a\0b", 3),
        "sub/..",
        "./../outside.txt",
        "a//../../outside.txt",
    };
    for (const auto& name : bad) {
        SCOPED_TRACE(name);
        log->events.clear();
        // Refusal takes two forms. Queries answer false or none and Save quietly writes nothing,
        // while calls that return a path, list, create or delete throw invalid_argument. Code that
        // uses Save gets no sign of a refusal except the log entry.
        EXPECT_FALSE(DataIO::IsValidName(name));
        EXPECT_EQ(DataIO::Load(name), std::nullopt);
        DataIO::Save(name, "overwritten", false);
        DataIO::Save(name, "appended", true);
        EXPECT_FALSE(DataIO::IsFileExist(name));
        EXPECT_FALSE(DataIO::IsDirectoryExist(name));
        EXPECT_THROW(DataIO::GetFilePath(name), std::invalid_argument);
        EXPECT_THROW(DataIO::DeleteFile(name), std::invalid_argument);
        EXPECT_THROW(DataIO::DeleteDirectory(name), std::invalid_argument);
        EXPECT_THROW(DataIO::CreateDirectory(name), std::invalid_argument);
        EXPECT_THROW(DataIO::DelAllFoldersAndFiles(name), std::invalid_argument);
        EXPECT_THROW(DataIO::GetAllFilesNameInDir(name), std::invalid_argument);
        ASSERT_FALSE(log->events.empty());
        EXPECT_EQ(log->events[0].Level, Kiv::LogLevel::Error);
        EXPECT_NE(log->events[0].Message.find("refused store name"), std::string::npos);
    }
    // The two Save calls for each name would have replaced or extended this file had any of them
    // been let through, so its unchanged text covers the whole loop.
    EXPECT_EQ(dir.Read("outside.txt"), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "datastore" / ".." / "overwritten"));

    // Names that only look odd stay usable.
    for (std::string ok : {"a..b.txt", "..hidden", "x/./y.txt", "dots.../f", "p//q.txt", "1:x"}) {
        SCOPED_TRACE(ok);
        // Only a segment that is exactly ".." climbs, so dots inside a longer name are fine, and
        // "." or a doubled slash changes nothing. "1:x" passes where "c:x" is refused, because a
        // drive is a letter followed by a colon.
        EXPECT_TRUE(DataIO::IsValidName(ok));
        DataIO::Save(ok, "v", false);
        EXPECT_EQ(DataIO::Load(ok), "v\n");
    }
    EXPECT_FALSE(DataIO::IsValidName("")) << "the root is no file";
    // The second argument allows the root itself, which folder calls may name but file calls may
    // not. "./" resolves to the root as well, so it follows the same rule.
    EXPECT_TRUE(DataIO::IsValidName("", true));
    EXPECT_TRUE(DataIO::IsValidName("./", true));
    EXPECT_FALSE(DataIO::IsValidName("./"));
    EXPECT_TRUE(DataIO::IsValidName("sub/", true));
}

TEST_F(DataIOTest, UnreadableFileLogsAndAnswersNone) {
    // A folder with the file's name makes the path exist but not readable as a file. Load answers
    // none just as it does for an absent file, and the logged error is what tells the two apart.
    std::filesystem::create_directories(dir.path() / "datastore" / "folder.txt");
    log->events.clear();
    EXPECT_EQ(DataIO::Load("folder.txt"), std::nullopt);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].Level, Kiv::LogLevel::Error);
}

}  // namespace
