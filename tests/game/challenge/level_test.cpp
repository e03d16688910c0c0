// Challenge level records: what each writer stores, and keys compared as exact text.
#include "game/challenge/level.h"
#include "host/json_record.h"
#include "host/log.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/testing/null_physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class LevelRecordTest : public ::testing::Test {
protected:
    LevelRecordTest() {
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        s.physics = std::make_unique<runtime::NullPhysics>();
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
    }
    runtime::MemoryStore* store_;
    std::unique_ptr<runtime::Engine> engine_;
};

TEST_F(LevelRecordTest, EachWriterReplacesTheWholeRecord) {
    struct Case {
        const char* writer;
        void (*write)(host::World&);
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"unlock", [](host::World& w) { Level::updateLevelLock(w, 1); }, "Level1",
         R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":false,"isPassed":false,"isFail":false,"bestScore":0})"},
        {"purchase", [](host::World& w) { Level::updateLevelPurchase(w, 3); }, "Level3",
         R"({"ID":3,"isLocked":false,"StarCount":0,"isPurchased":true,"isPassed":false,"isFail":false,"bestScore":0})"},
        {"pass", [](host::World& w) { Level::updateLevel(w, 2, 3, true, false, 17); }, "Level2",
         R"({"ID":2,"isLocked":false,"StarCount":3,"isPurchased":true,"isPassed":true,"isFail":false,"bestScore":17})"},
        {"fail", [](host::World& w) { Level::updateLevelFail(w, 12); }, "Level12",
         R"({"ID":12,"isLocked":false,"StarCount":0,"isPurchased":true,"isPassed":false,"isFail":true,"bestScore":0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        // Whatever stood there before is gone: no writer reads the old record.
        Level::updateLevel(*engine_, std::stoi(c.key + 5), 2, true, false, 40);
        c.write(*engine_);
        EXPECT_EQ(store_->getString(c.key), c.text);
    }
}

TEST_F(LevelRecordTest, KeysAreExactDecimalText) {
    Level::updateLevelPurchase(*engine_, 3);
    EXPECT_TRUE(store_->hasKey("Level3"));
    EXPECT_FALSE(store_->hasKey("Level03"));
    EXPECT_EQ(Level::keyOf(10), "Level10");
    const auto loaded = Level::load(*engine_, 3);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->ID, 3);
    EXPECT_TRUE(loaded->isPurchased);
    EXPECT_FALSE(Level::load(*engine_, 4)) << "a level never written has no record";
}

TEST_F(LevelRecordTest, RecordThatDoesNotDecodeLoadsAsMissingAndStays) {
    store_->setString("Level5", "{\"ID\":\"five\"}");
    EXPECT_FALSE(Level::load(*engine_, 5));
    EXPECT_EQ(store_->getString("Level5"), "{\"ID\":\"five\"}") << "nothing is deleted";
}

// A damaged record never sells a bought level again nor pays its stars twice: the profile
// has paid totalStar gems for stars, so a star count that cannot be used is what totalStar
// leaves once the other levels' recorded stars are taken off. Here the profile counts 5 stars
// and level 1 records 2 of them: level 3's share is 3. Each mended record is stored, its
// text kept aside and the change logged; a clean one is left byte for byte.
TEST_F(LevelRecordTest, ADamagedRecordNeverSellsABoughtLevelOrPaysItsStarsTwice) {
    struct Case {
        std::string text;  // under Level3; "int:N" stores an integer
        bool purchased;
        bool passed;
        int stars;
        bool mended;
    };
    const std::string head = R"({"ID":3,"isLocked":false,)";
    const std::vector<Case> cases = {
        {head + R"("StarCount":1,"isPurchased":true,"isPassed":true,"isFail":false,"bestScore":9})",
         true, true, 1, false},
        {head +
             R"("StarCount":0,"isPurchased":false,"isPassed":false,"isFail":false,"bestScore":0})",
         false, false, 0, false},
        {"{}", true, true, 3, true},
        {head + R"("StarCount":0,"isPassed":false,"isFail":false,"bestScore":0})", true, false, 0,
         true},
        {head + R"("StarCount":0,"isPurchased":null,"isPassed":false,"bestScore":0})", true, false,
         0, true},
        {head + R"("StarCount":0,"isPurchased":true,"isPurchased":false})", true, false, 0, true},
        {head + R"("StarCount":0,"isPurchased":false,"isPurchased":true})", true, false, 0, true},
        {head + R"("StarCount":-5,"isPurchased":true,"isPassed":true,"bestScore":9})", true, true,
         3, true},
        {head + R"("StarCount":7,"isPurchased":true,"isPassed":true,"bestScore":9})", true, true, 3,
         true},
        {head + R"("StarCount":"2","isPurchased":"true","isPassed":1,"bestScore":9})", true, true,
         2, true},
        {head + R"("StarCount":1,"StarCount":3,"isPurchased":true,"isPassed":true})", true, true, 3,
         true},
        {head + R"("StarCount":2,"isPurchased":true,"isPassed":false,"bestScore":9})", true, true,
         2, true},
        {head + R"("StarCount":0,"isPurchased":false,"isPassed":false,"isFail":true})", true, false,
         0, true},
        {head + R"("StarCount":3,"isPur)", true, true, 3, true},
        {"{not json", true, true, 3, true},
        {"int:5", true, true, 3, true},
        {"", true, true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& [key, value] : store_->entries()) store_->removeKey(key);
        Level::updateLevel(*engine_, 1, 2, true, false, 30);
        store_->setString("LevelPatterns03", "{}");  // not a challenge level record
        if (c.text.starts_with("int:"))
            store_->setInt("Level3", std::stoi(c.text.substr(4)));
        else
            store_->setString("Level3", c.text);
        const std::string before = c.text.starts_with("int:") ? c.text.substr(4) : c.text;

        const std::optional<Level> r = Level::loadInUse(*engine_, 3, 5);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->isPurchased, c.purchased);
        EXPECT_EQ(r->isPassed, c.passed);
        EXPECT_EQ(r->StarCount, c.stars);
        EXPECT_EQ(r->ID, 3);
        bool keptAside = false;
        for (const auto& [key, value] : store_->entries())
            keptAside |= key.starts_with("Level3.unreadable-") && value == before;
        EXPECT_EQ(keptAside, c.mended);
        if (c.mended)
            EXPECT_EQ(host::fromJson<Level>(store_->getString("Level3")).record, r);
        else
            EXPECT_EQ(store_->getString("Level3"), c.text);
        // Level 1 is left alone.
        EXPECT_EQ(Level::load(*engine_, 1)->StarCount, 2);
    }
}

}  // namespace
