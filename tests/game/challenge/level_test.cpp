// Challenge level records: what each writer stores, and keys compared as exact text.
#include "game/challenge/level.h"
#include "host/log.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/testing/null_physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
