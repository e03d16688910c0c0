// The template registry: by path, by folder, and replacement.
#include "host/resources.h"

#include <gtest/gtest.h>

namespace {

host::Template named(std::string name) { return host::Template{std::move(name), nullptr}; }

TEST(Resources, FindsATemplateByExactPathAndAFolderInPathOrder) {
    host::Resources r;
    r.add("Levels/Level2", named("Level2"));
    r.add("Levels/Level10", named("Level10"));
    r.add("Levels/Level1", named("Level1"));
    r.add("LevelsOld/Level1", named("Old"));  // shares the text prefix, not the folder
    r.add("PlayerPrefabs/Ball0", named("Ball0"));

    ASSERT_NE(r.load("Levels/Level2"), nullptr);
    EXPECT_EQ(r.load("Levels/Level2")->name, "Level2");
    EXPECT_EQ(r.load("Levels/Level02"), nullptr);
    EXPECT_EQ(r.load("Levels/"), nullptr);

    for (const char* folder : {"Levels/", "Levels"}) {
        std::vector<std::string> names;
        for (const host::Template* t : r.loadAll(folder)) names.push_back(t->name);
        EXPECT_EQ(names, (std::vector<std::string>{"Level1", "Level10", "Level2"})) << folder;
    }
    EXPECT_TRUE(r.loadAll("Nothing/").empty());
}

TEST(Resources, ReplacingATemplateKeepsPointersHandedOutValid) {
    host::Resources r;
    const host::Template* first = r.add("Levels/Level1", named("Level1"));
    const host::Template* second = r.add("Levels/Level1", named("Level1b"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name, "Level1b");
}

}  // namespace
