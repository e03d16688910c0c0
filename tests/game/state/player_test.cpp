// The player profile: the new profile's values and stored form, storing without touching the
// in-memory copy, and a stored text that does not decode.
#include "game/flow/game_engine.h"
#include "game/state/player.h"
#include "host/json_record.h"

#include "game/flow/main_scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using PlayerTest = testing_support::MainSceneTest;

TEST_F(PlayerTest, NewProfileIsStoredInMemberOrderAndBecomesTheInMemoryProfile) {
    Player::initPlayer(*engine_);

    EXPECT_EQ(store_->getString("PlayerInfo"),
              R"({"currentLevel":1,"totalStar":0,"gem":0,"level":1,"hardLevel":1,"coin":0,)"
              R"("type":0,"energy":5,"maxEnergy":5,"lastEnergySpendDate":"2025-03-01 10:00:00",)"
              R"("unlockedChallengeLevels":[]})");
    EXPECT_EQ(GameEngine::playerInfo, Player::loadPlayer(*engine_).value());
}

TEST_F(PlayerTest, UpdatePlayerStoresTheGivenProfileOnly) {
    Player::initPlayer(*engine_);
    Player changed = GameEngine::playerInfo;
    changed.coin = 120;
    changed.level = 21;
    changed.unlockedChallengeLevels = {1, 2};

    Player::updatePlayer(*engine_, changed);

    EXPECT_EQ(Player::loadPlayer(*engine_).value(), changed);
    EXPECT_EQ(GameEngine::playerInfo.coin, 0);
    EXPECT_EQ(GameEngine::playerInfo.level, 1);
}

TEST_F(PlayerTest, AbsentProfileLoadsAsNone) {
    EXPECT_FALSE(Player::loadPlayer(*engine_).has_value());
    EXPECT_TRUE(log_->lines.empty());
}

TEST_F(PlayerTest, ProfileThatIsNoRecordIsKeptAsideAndLoadsAsNone) {
    for (const char* bad : {"{not json", "[1, 2]", "\"text\"", "{\"coin\":"}) {
        SCOPED_TRACE(bad);
        log_->lines.clear();
        store_->setString("PlayerInfo", bad);
        EXPECT_FALSE(Player::loadPlayer(*engine_).has_value());
        EXPECT_TRUE(log_->contains("PlayerInfo")) << "no warning naming the key";
        bool keptAside = false;
        for (const auto& [key, value] : store_->entries())
            keptAside |= key.starts_with("PlayerInfo.unreadable-") && value == bad;
        EXPECT_TRUE(keptAside) << "the text as it was read is kept aside";
    }
}

// Hostile profiles: each loads mended, every change logged once with the old value, the
// text as it was read kept aside, the mended profile stored.
TEST_F(PlayerTest, DamagedProfileIsMendedMemberByMemberAndTheOriginalKeptAside) {
    const std::string date = R"("lastEnergySpendDate":"2025-02-01 08:00:00")";
    struct Case {
        std::string text;
        Player expected;
        std::vector<std::string> logged;  // parts of the log, each on exactly one line
    };
    const Player base{.lastEnergySpendDate = "2025-02-01 08:00:00"};
    auto with = [&](auto change) {
        Player p = base;
        change(p);
        return p;
    };
    const std::vector<Case> cases = {
        {R"({"coin":-100,"gem":-5,"totalStar":-1,)" + date + "}",
         base,
         {"\"coin\" was -100", "\"gem\" was -5", "\"totalStar\" was -1"}},
        {R"({"level":0,"hardLevel":-7,)" + date + "}",
         base,
         {"\"level\" was 0", "\"hardLevel\" was -7"}},
        {R"({"energy":-3,"maxEnergy":0,)" + date + "}",
         with([](Player& p) { p.energy = 0; }),
         {"\"energy\" was -3", "\"maxEnergy\" was 0"}},
        {R"({"energy":1000000,"maxEnergy":1000000,)" + date + "}",
         base,
         {"\"maxEnergy\" was 1000000, the energy cap is 5", "\"energy\" was 1000000"}},
        {R"({"energy":2,"maxEnergy":3,)" + date + "}",
         with([](Player& p) { p.energy = 2; }),
         {"\"maxEnergy\" was 3"}},
        {R"({"energy":9,"maxEnergy":5,)" + date + "}", base, {"\"energy\" was 9"}},
        {R"({"type":-2,)" + date + "}", base, {"\"type\" was -2"}},
        {R"({"level":35,"unlockedChallengeLevels":[0,-1,2,2,9,1],)" + date + "}",
         with([](Player& p) {
             p.level = 35, p.unlockedChallengeLevels = {1, 2};
         }),
         {"was [0,-1,2,2,9,1]"}},
        {R"({"level":45,"unlockedChallengeLevels":[1,3],)" + date + "}",
         with([](Player& p) {
             p.level = 45, p.unlockedChallengeLevels = {1, 2};
         }),
         {"was [1,3]"}},
        {R"({"coin":83,"coin":-100,)" + date + "}",
         with([](Player& p) { p.coin = 83; }),
         {"\"coin\" appears more than once"}},
        {"{}", Player{}, {"\"coin\" is missing", "\"lastEnergySpendDate\" is missing"}},
        {R"({"level":12,"coin":40,)" + date + "}",
         with([](Player& p) { p.level = 12, p.coin = 40; }),
         {"\"currentLevel\" is missing", "\"unlockedChallengeLevels\" is missing"}},
        {std::string(R"({"level":3,)" + date + "}") + '\0' + "garbage",
         with([](Player& p) { p.level = 3; }),
         {"NUL byte"}},
        {R"({"coin":"many","gem":4294967296,"level":1e3,)" + date + "}",
         with([](Player& p) { p.gem = 2147483647; }),
         {"\"coin\" holds \"many\"", "\"gem\" holds 4294967296", "\"level\" holds 1000.0"}},
        {R"({"unlockedChallengeLevels":[1,"two"],"extra":1,)" + date + "}",
         base,
         {"\"unlockedChallengeLevels\" holds", "\"extra\" is not a field"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& [key, value] : store_->entries()) store_->removeKey(key);
        log_->lines.clear();
        store_->setString("PlayerInfo", c.text);

        const std::optional<Player> loaded = Player::loadPlayer(*engine_, 8);
        ASSERT_TRUE(loaded.has_value());
        Player expected = c.expected;
        // Members missing from the text keep the defaults of a new profile.
        EXPECT_EQ(*loaded, expected);
        for (const std::string& part : c.logged) {
            const auto n = std::count_if(
                log_->lines.begin(), log_->lines.end(),
                [&](const std::string& l) { return l.find(part) != std::string::npos; });
            EXPECT_EQ(n, 1) << part;
        }
        EXPECT_EQ(store_->getString("PlayerInfo.unreadable-20250301-100000"), c.text);
        EXPECT_EQ(store_->getString("PlayerInfo"), host::toJson(*loaded));

        // Once mended, the profile loads clean: nothing more is logged or kept aside.
        log_->lines.clear();
        EXPECT_EQ(Player::loadPlayer(*engine_, 8), loaded);
        EXPECT_TRUE(log_->lines.empty());
    }
}

TEST_F(PlayerTest, OnlyTheNewestKeptAsideCopiesOfAKeyStay) {
    for (int i = 0; i < 8; ++i) {
        store_->setString("PlayerInfo", "{\"coin\":-" + std::to_string(i + 1) + "}");
        ASSERT_TRUE(Player::loadPlayer(*engine_).has_value());
        clock_->advance(1.0);
    }
    std::vector<std::string> kept;
    for (const auto& [key, value] : store_->entries())
        if (key.starts_with("PlayerInfo.unreadable-")) kept.push_back(value);
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"coin\":-4}", "{\"coin\":-5}", "{\"coin\":-6}",
                                              "{\"coin\":-7}", "{\"coin\":-8}"}));
    EXPECT_TRUE(log_->contains("dropped the oldest kept-aside copy"));
}

}  // namespace
