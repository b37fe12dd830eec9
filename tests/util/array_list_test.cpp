// The growable list: its buffer growth and trimming, and edits at the edges.
#include <gtest/gtest.h>

#include <string>

#include "util/ArrayList.h"

namespace {

using Kiv::ArrayList;

TEST(ArrayListTest, BufferStartsAt32DoublesAndTrimsToTheItems) {
    ArrayList<int> list;
    EXPECT_EQ(list.capacity(), 0u);
    list.Add(1);
    EXPECT_EQ(list.capacity(), 32u);
    // Items 2 to 32 fill the first buffer. Adding the 33rd finds size equal to capacity, so the
    // buffer doubles from 32 to 64.
    for (int i = 2; i <= 33; ++i) list.Add(i);
    EXPECT_EQ(list.size(), 33u);
    EXPECT_EQ(list.capacity(), 64u);
    list.Clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.capacity(), 64u) << "Clear keeps the buffer";
    for (int i = 0; i < 5; ++i) list.Add(i);
    auto items = list.ToArray();
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.capacity(), 5u) << "ToArray trims";
    // After trimming, the five items fill the buffer exactly, so this add doubles 5 to 10. Growth
    // follows the current capacity and falls back to 32 only when there is no buffer.
    list.Add(5);
    EXPECT_EQ(list.capacity(), 10u);
    list.Release();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_TRUE(list.ToArray().empty());
}

TEST(ArrayListTest, EditsKeepTheOrderAndIgnoreIndexesPastTheEnd) {
    ArrayList<std::string> list;
    EXPECT_EQ(list.Pop(), "") << "empty";
    for (const char* s : {"b", "d", "b"}) list.Add(s);
    list.Insert(0, "a");
    list.Insert(2, "c");
    list.Insert(99, "z");  // appends
    EXPECT_EQ(list.ToArray(), (std::vector<std::string>{"a", "b", "c", "d", "b", "z"}));
    EXPECT_TRUE(list.Remove("b"));
    // Removing the first "b" from a, b, c, d, b, z leaves a, c, d, b, z, which puts the other "b"
    // at index 3.
    EXPECT_EQ(list.IndexOf("b"), 3) << "only the first equal item went";
    EXPECT_FALSE(list.Remove("q"));
    list.RemoveAt(99);
    list.RemoveAt(0);
    EXPECT_EQ(list.ToArray(), (std::vector<std::string>{"c", "d", "b", "z"}));
    EXPECT_EQ(list.Pop(), "z");
    EXPECT_FALSE(list.Contains("z"));
    // Three items (c, d, b) are left after the Pop, so 3 is the first index out of range. Reads
    // there throw, whereas Insert and RemoveAt accept such an index.
    EXPECT_THROW(list[3], std::out_of_range);
    EXPECT_EQ(list[2], "b");
}

TEST(ArrayListTest, SortIsInPlaceAndStable) {
    ArrayList<std::pair<int, char>> list;
    for (auto p : {std::pair{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}}) list.Add(p);
    list.Sort([](const auto& x, const auto& y) { return x.first - y.first; });
    std::string order;
    for (size_t i = 0; i < list.size(); ++i) order += list[i].second;
    // By key the order is 1b, 1e, 2d, 3a, 3c. Stability keeps b before e and a before c, as they
    // were added.
    EXPECT_EQ(order, "bedac");
    EXPECT_EQ(list.capacity(), 32u) << "no copy of the buffer";
}

}  // namespace
