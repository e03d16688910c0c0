// The player profile: the new profile's values and stored form, storing without touching the
// in-memory copy, and a stored text that does not decode.
#include "game/flow/game_engine.h"
#include "game/state/player.h"
#include "host/json_record.h"
#include "runtime/memory_store.h"

#include "game/flow/main_scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
         with([](Player& p) { p.gem = 2147483647, p.level = 1000; }),
         {"\"coin\" holds \"many\"", "\"gem\" holds 4294967296", "\"level\" holds 1000.0"}},
        // Values of another kind that still read as what they mean are taken.
        {R"({"coin":"100000","level":"31","energy":3.0,)" + date + "}",
         with([](Player& p) { p.coin = 100000, p.level = 31, p.energy = 3; }),
         {"\"coin\" holds \"100000\", read as 100000", "\"level\" holds \"31\", read as 31",
          "\"energy\" holds 3.0, read as 3"}},
        // A byte that is not UTF-8 costs the one text member holding it, not the profile.
        {"{\"coin\":100000,\"level\":31,\"lastEnergySpendDate\":\"2025-02-01 08:00:0\xff\"}",
         with([](Player& p) { p.coin = 100000, p.level = 31, p.lastEnergySpendDate = ""; }),
         {"\"lastEnergySpendDate\" holds text that is not valid UTF-8"}},
        // A profile cut short keeps every member written before the cut.
        {R"({"currentLevel":1,"totalStar":2,"gem":50,"level":31,"hardLevel":1,"coin":100000,"ty)",
         with([](Player& p) {
             p.totalStar = 2, p.gem = 50, p.level = 31, p.coin = 100000, p.lastEnergySpendDate = "";
         }),
         {"not valid JSON from byte"}},
        // A ball that was never bought brings no coin bonus.
        {R"({"type":5,)" + date + "}", base, {"\"type\" was 5, a ball that has not been bought"}},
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
        EXPECT_EQ(store_->getString("PlayerInfo.unreadable-20250301-100000-n1"), c.text);
        EXPECT_EQ(store_->getString("PlayerInfo"), host::toJson(*loaded));

        // Once mended, the profile loads clean: nothing more is logged or kept aside.
        log_->lines.clear();
        EXPECT_EQ(Player::loadPlayer(*engine_, 8), loaded);
        EXPECT_TRUE(log_->lines.empty());
    }
}

// The ball in `type` stays only while it is owned: its entry exists and holds anything but
// 0 (a damaged entry included); otherwise the profile plays the default ball.
TEST_F(PlayerTest, TheBallInPlayStaysOnlyWhileItIsOwned) {
    struct Case {
        const char* what;
        std::function<void(runtime::MemoryStore&)> entry;  // under PlayerInfoShopItemInfo5
        int type;
    };
    const Case cases[] = {
        {"no entry", [](runtime::MemoryStore&) {}, 0},
        {"the integer 1", [](runtime::MemoryStore& s) { s.setInt("PlayerInfoShopItemInfo5", 1); },
         5},
        {"the integer 0", [](runtime::MemoryStore& s) { s.setInt("PlayerInfoShopItemInfo5", 0); },
         0},
        {"a text \"1.0\"",
         [](runtime::MemoryStore& s) { s.setString("PlayerInfoShopItemInfo5", "1.0"); }, 5},
        {"a text \" 0 \"",
         [](runtime::MemoryStore& s) { s.setString("PlayerInfoShopItemInfo5", " 0 "); }, 0},
        {"a text that is no number",
         [](runtime::MemoryStore& s) { s.setString("PlayerInfoShopItemInfo5", "x'01'"); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : store_->entries()) store_->removeKey(key);
        c.entry(*store_);
        store_->setString("PlayerInfo",
                          R"({"type":5,"coin":40,"lastEnergySpendDate":"2025-02-01 08:00:00"})");
        const std::optional<Player> p = Player::loadPlayer(*engine_, 8);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->type, c.type);
        EXPECT_EQ(p->coin, 40);
    }
}

// Copies are kept in the order this save wrote them, however the clock jumps about, and
// only five real ones a key stay. Keys that merely look like copies (planted by hand,
// numbered past the save's count, made by an older build) never count and are never removed.
TEST_F(PlayerTest, OnlyTheFiveNewestRealKeptAsideCopiesOfAKeyStay) {
    const std::vector<std::string> planted = {"PlayerInfo.unreadable-99999999-999999",
                                              "PlayerInfo.unreadable-99991231-235959-n999",
                                              "PlayerInfo.unreadable-20991231-235959-n0",
                                              "PlayerInfo.unreadable-20250301-100000-n01",
                                              "PlayerInfo.unreadable-9999",
                                              "PlayerInfo.unreadable-20250301-100000"};
    for (const std::string& key : planted) store_->setString(key, "planted");
    const int years[] = {2099, 2025, 2000, 2099, 2030, 2001, 2026, 2025};
    for (int i = 0; i < 8; ++i) {
        clock_->set(host::DateTime::fromFields(years[i], 3, 1, 10, 0, 0).value());
        store_->setString("PlayerInfo", "{\"coin\":-" + std::to_string(i + 1) + "}");
        ASSERT_TRUE(Player::loadPlayer(*engine_).has_value());
    }
    std::vector<std::pair<int, std::string>> real;
    std::vector<std::string> stillPlanted;
    for (const auto& [key, value] : store_->entries()) {
        if (!key.starts_with("PlayerInfo.unreadable-")) continue;
        if (value == "planted")
            stillPlanted.push_back(key);
        else
            real.emplace_back(std::stoi(key.substr(key.rfind("-n") + 2)), value);
    }
    std::sort(real.begin(), real.end());
    std::vector<std::string> kept;
    for (const auto& [n, value] : real) kept.push_back(value);
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"coin\":-4}", "{\"coin\":-5}", "{\"coin\":-6}",
                                              "{\"coin\":-7}", "{\"coin\":-8}"}));
    std::sort(stillPlanted.begin(), stillPlanted.end());
    std::vector<std::string> all = planted;
    std::sort(all.begin(), all.end());
    EXPECT_EQ(stillPlanted, all);
    EXPECT_EQ(store_->getInt("keptAsideSequence", 0), 8);
    EXPECT_TRUE(log_->contains("dropped the oldest kept-aside copy"));
}

}  // namespace
