// Tests of the ordered, case-insensitively keyed collection every subsystem keeps its named parts in.
#include "text/keyed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cb {
namespace {

// Builds "<prefix><n>" with append: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string chains.
std::string Named(const char* prefix, int n) {
    std::string name(prefix);
    name.append(std::to_string(n));
    return name;
}

// ASCII letters in capitals (the code page's own capitals are left as they are).
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::vector<std::string> Keys(const KeyedCollection<int>& c) {
    std::vector<std::string> keys;
    for (const auto& e : c)
        keys.push_back(e.key);
    return keys;
}

TEST(KeyedCollection, KeepsInsertionOrderAndFindsAnyCapitals) {
    KeyedCollection<int> c;
    EXPECT_TRUE(c.Add("Zebra", 1));
    EXPECT_TRUE(c.Add("apple", 2));
    EXPECT_TRUE(c.Add("Mango", 3));
    EXPECT_EQ(Keys(c), (std::vector<std::string>{"Zebra", "apple", "Mango"}));
    ASSERT_NE(c.Find("ZEBRA"), nullptr);
    EXPECT_EQ(*c.Find("ZEBRA"), 1);
    EXPECT_TRUE(c.Contains("MANGO"));
    EXPECT_EQ(c.IndexOf("Apple"), 1);
    EXPECT_EQ(c.Find("pear"), nullptr);
    EXPECT_EQ(c.IndexOf("pear"), -1);
    // Windows-1252 names: "\xC9t\xE9" is "Été", found as "éTÉ".
    EXPECT_TRUE(c.Add("\xC9t\xE9", 4));
    EXPECT_FALSE(c.Add("\xE9T\xC9", 5));
    ASSERT_NE(c.Find("\xE9T\xC9"), nullptr);
    EXPECT_EQ(*c.Find("\xE9T\xC9"), 4);
}

TEST(KeyedCollection, RefusesADuplicateKeyAndKeepsTheFirstValue) {
    KeyedCollection<int> c;
    ASSERT_TRUE(c.Add("hall1", 1));
    EXPECT_FALSE(c.Add("HALL1", 2));
    EXPECT_EQ(c.size(), 1u);
    EXPECT_EQ(*c.Find("hall1"), 1);
    EXPECT_EQ(c.at(0).key, "hall1");
}

TEST(KeyedCollection, SetReplacesInPlaceOrAppends) {
    KeyedCollection<int> c;
    c.Add("a", 1);
    c.Add("b", 2);
    c.Set("A", 10);
    c.Set("c", 3);
    EXPECT_EQ(Keys(c), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(c.Values(), (std::vector<int>{10, 2, 3}));
}

TEST(KeyedCollection, RemoveKeepsTheRestInOrderAndFindable) {
    KeyedCollection<int> c;
    for (int i = 0; i < 5; ++i)
        c.Add(Named("k", i), i);
    EXPECT_TRUE(c.Remove("K1"));
    EXPECT_FALSE(c.Remove("k1"));
    EXPECT_EQ(Keys(c), (std::vector<std::string>{"k0", "k2", "k3", "k4"}));
    // The positions behind the removed entry moved down by one.
    EXPECT_EQ(c.IndexOf("k0"), 0);
    EXPECT_EQ(c.IndexOf("k3"), 2);
    EXPECT_EQ(*c.Find("k4"), 4);
    // The removed key can come back, at the end.
    EXPECT_TRUE(c.Add("K1", 11));
    EXPECT_EQ(c.IndexOf("k1"), 4);
    c.Clear();
    EXPECT_TRUE(c.empty());
    EXPECT_FALSE(c.Contains("k0"));
}

TEST(KeyedCollection, ManyEntriesAreFoundAtTheirPlacesThroughAddsAndRemoves) {
    // A screen's children or a game's catalogue: from a few entries to thousands, with keys that differ only
    // in capitals or in a last character, removed from the front, the middle and the end and added again.
    for (int count : {3, 8, 9, 17, 300, 5000}) {
        SCOPED_TRACE(count);
        KeyedCollection<int> c;
        std::vector<std::string> keys;
        for (int i = 0; i < count; ++i) {
            keys.push_back(Named(i % 2 ? "Thing" : "thing\xC9", i));
            ASSERT_TRUE(c.Add(keys.back(), i));
            ASSERT_FALSE(c.Add(ToLower(keys.back()), -1));
        }
        for (int i : {count - 1, count / 2, 0}) {
            ASSERT_TRUE(c.Remove(Upper(keys[static_cast<size_t>(i)])));
            keys.erase(keys.begin() + i);
        }
        ASSERT_TRUE(c.Add("Back", -2));
        keys.push_back("Back");
        ASSERT_EQ(c.size(), keys.size());
        for (size_t place = 0; place < keys.size(); ++place) {
            EXPECT_EQ(c.IndexOf(Upper(keys[place])), static_cast<int>(place)) << keys[place];
            EXPECT_EQ(c.at(place).key, keys[place]);
        }
        EXPECT_EQ(c.Find("thing"), nullptr);
        EXPECT_EQ(c.Find(Named("thing\xE9", count)), nullptr);
        c.Clear();
        EXPECT_FALSE(c.Contains("Back"));
        EXPECT_TRUE(c.Add("Back", 1)) << "a cleared collection takes its keys again";
    }
}

TEST(KeyedCollection, ValuesIsASnapshotSafeToWalkWhileChanging) {
    KeyedCollection<int> c;
    c.Add("a", 1);
    c.Add("b", 2);
    std::vector<int> seen;
    for (int v : c.Values()) {
        seen.push_back(v);
        c.Add(Named("added", v), v * 10); // a script adding parts while the walk goes on
        c.Remove("b");
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(Keys(c), (std::vector<std::string>{"a", "added1", "added2"}));
}

} // namespace
} // namespace cb
