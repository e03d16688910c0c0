// The level pattern record: its keys and its stored text.
#include "course_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The key is the mode digit followed by the level number without padding: mode 0 with level 10
// gives "010", mode 1 with level 10 gives "110". Because the mode takes exactly one character,
// level 12 of mode 1 ("112") and level 112 of mode 0 ("0112") stay apart.
TEST(LevelInfoKey, ModeDigitThenLevelNumber) {
    struct Case {
        int mode, level;
        const char* key;
    };
    const Case cases[] = {{0, 7, "LevelPatterns07"},   {1, 7, "LevelPatterns17"},
                          {0, 10, "LevelPatterns010"}, {1, 10, "LevelPatterns110"},
                          {1, 12, "LevelPatterns112"}, {0, 112, "LevelPatterns0112"}};
    for (const Case& c : cases) EXPECT_EQ(LevelInfo::patternKey(c.mode, c.level), c.key);
}

class LevelInfoStore : public coursetest::CourseScene {
protected:
    void SetUp() override {
        CourseScene::SetUp();
        seeded(0);
    }
};

// The calls without mode and level take both from the game's state, so switching levelMode between
// the two writes must send them to two different records.
TEST_F(LevelInfoStore, CurrentKeyFollowsTheModeAndThatModesCounter) {
    GameEngine::playerInfo.level = 7;
    GameEngine::playerInfo.hardLevel = 12;
    EXPECT_FALSE(LevelInfo::checkLevelPattern(*engine_));
    LevelInfo::updateLevelPatterns(*engine_, {{"StartGround", {0, -24.5f, 0}, {0, 0, 0}}});
    GameContext::levelMode = Constants::HARD_LEVEL;
    LevelInfo::updateLevelPatterns(*engine_, {{"FinishGround", {0, -24.5f, 0}, {0, 0, 0}}});
    EXPECT_TRUE(store_->hasKey("LevelPatterns07"));
    EXPECT_TRUE(store_->hasKey("LevelPatterns112"));
    EXPECT_EQ(LevelInfo::getCurrentModeLevel(), 12);
    // This read also goes through the current key, so it must return the hard record's piece and
    // not the StartGround written first.
    EXPECT_EQ(LevelInfo::getLevelPatterns(*engine_)->front().floorType, "FinishGround");
    // Any mode other than hard reads the normal counter.
    GameContext::levelMode = 2;
    EXPECT_EQ(LevelInfo::getCurrentModeLevel(), 7);
}

// The third piece carries values such as 0.1f and a third, which come back changed if too few
// digits are written.
TEST_F(LevelInfoStore, PatternReadsBackPieceForPieceWithFloatsBitForBit) {
    const std::vector<FloorInfo> pattern = {
        {"StartGround", {0, -24.5f, 0}, {0, 0, 0}},
        {"PusherGround", {14.0f, -24.5f, 6.0f}, {0, 90.0f, 0}},
        {"CornerGround", {0.1f, -24.5f, 1.0f / 3.0f}, {359.99997f, 1e-7f, 0}},
    };
    LevelInfo::updateLevelPatterns(*engine_, 0, 3, pattern);
    // Pins the member order and the ".0" on whole floats, as far as the start of the second piece.
    const std::string head =
        R"({"levelPattern":[{"floorType":"StartGround","floorPositionInfo":{"x":0.0,"y":-24.5,"z":0.0},"floorRotationInfo":{"x":0.0,"y":0.0,"z":0.0}},{"floorType":"PusherGround",)";
    EXPECT_EQ(store_->getString("LevelPatterns03").substr(0, head.size()), head);
    const auto back = LevelInfo::getLevelPatterns(*engine_, 0, 3);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        EXPECT_EQ((*back)[i].floorType, pattern[i].floorType);
        // Comparing bytes also tells 0.0 from -0.0, which float equality would let pass.
        EXPECT_EQ(std::memcmp(&(*back)[i].floorPositionInfo, &pattern[i].floorPositionInfo,
                              sizeof(FloorPositionInfo)),
                  0);
        EXPECT_EQ(std::memcmp(&(*back)[i].floorRotationInfo, &pattern[i].floorRotationInfo,
                              sizeof(FloorRotationInfo)),
                  0);
    }
}

}  // namespace
