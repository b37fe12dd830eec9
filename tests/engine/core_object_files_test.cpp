/*
 * Exercises three separate parts of the engine core: object ids and weak references, file reads
 * and writes together with the filter for relative names, and log handlers called from several
 * threads. The tests share no fixture; those that touch the disk work in a temporary directory of
 * their own. The log test changes static Debug state, so it removes its handler and turns the
 * console echo back on before it checks the count.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"
#include "engine/core/Object.h"
#include "support/TempDir.h"

namespace {

struct Thing : Engine::Object {
    using Engine::Object::Object;
};

TEST(ObjectTest, InstanceIdsAreNeverReused) {
    std::set<int64_t> seen;
    for (int i = 0; i < 100; ++i) {
        auto t = std::make_shared<Thing>("t");
        // Each Thing dies at the end of its pass, so the allocator may hand out the same address
        // again. An id derived from the address could then repeat, and insert would return false.
        EXPECT_TRUE(seen.insert(t->GetInstanceID()).second);
    }
}

TEST(ObjectTest, WeakRefReadsNullAfterDestroyOrFree) {
    auto t = std::make_shared<Thing>("a");
    // One reference comes from the owner and one from a raw pointer; both must carry the same
    // identity.
    Engine::WeakRef<Thing> ref(t), other(t.get());
    EXPECT_EQ(ref.get(), t.get());
    EXPECT_TRUE(ref.SameAs(other));
    t->MarkDestroyed();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.SameAs(other));  // identity survives destruction
    auto u = std::make_shared<Thing>("b");
    Engine::WeakRef<Thing> uref(u);
    // Dropping the last owner without MarkDestroyed is the second way a reference lapses.
    u.reset();
    EXPECT_TRUE(uref.expired());
}

TEST(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    KivTest::TempDir dir;
    auto file = dir / "sub/data.json";
    ASSERT_TRUE(Engine::WriteFileAtomic(file, "old"));
    ASSERT_TRUE(Engine::WriteFileAtomic(file, "new contents"));
    EXPECT_EQ(*Engine::ReadFileBytes(file), "new contents");
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(file.parent_path())) {
        (void)e;
        ++count;
    }
    // Two writes must leave one entry, data.json; a leftover temporary would make it 2.
    EXPECT_EQ(count, 1);
}

TEST(FilesTest, FailedWriteKeepsTheOldFile) {
    KivTest::TempDir dir;
    auto file = dir / "keep.txt";
    ASSERT_TRUE(Engine::WriteFileAtomic(file, "precious"));
    // A folder where the new file's parent should be: the write must fail and touch nothing.
    dir.Write("blocker", "x");
    std::string error;
    EXPECT_FALSE(Engine::WriteFileAtomic(dir / "blocker/child.txt", "y", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(*Engine::ReadFileBytes(file), "precious");
    EXPECT_FALSE(Engine::ReadFileBytes(dir / "missing").has_value());
}

TEST(DebugTest, HandlersSeeMessagesFromManyThreads) {
    Engine::Debug::SetConsoleEcho(false);
    std::atomic<int> seen{0};
    int id = Engine::Debug::AddHandler(
        [&](Engine::LogType type, const std::string& m, const std::string&) {
            if (type == Engine::LogType::Warning && m == "w") ++seen;
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) Engine::Debug::LogWarning("w");
        });
    for (auto& th : threads) th.join();
    // All threads are joined first, so 4 x 100 = 400 calls are in. The warning after removal must
    // not become number 401.
    Engine::Debug::RemoveHandler(id);
    Engine::Debug::LogWarning("w");
    Engine::Debug::SetConsoleEcho(true);
    EXPECT_EQ(seen.load(), 400);
}

}  // namespace

namespace {

TEST(FilesTest, OutsideNamesMustStayBelowTheirRoot) {
    // The last entry passes its length, 3, because a string built from the bare literal would end
    // at the null and be just "a".
    const std::pair<std::string, bool> cases[] = {
        {"a.bundle", true}, {"ui/main/a.bundle", true},
        {"a..b", true},     {"..hidden", true},
        {"1:x", true},  // not a drive
        {"", false},        {"/etc/passwd", false},
        {"..", false},      {"a/../../x", false},
        {"a/./b", false},  // one file, two names
        {"a//b", false},    {"a/", false},
        {"C:/x", false},    {"c:x", false},
        {"a\\b", false},    {std::string("a\0b", 3), false},
    };
    for (const auto& [name, safe] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Engine::IsSafeRelativePath(name), safe);
    }
}

}  // namespace
