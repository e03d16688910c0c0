// The settings record: its defaults, an older save's single keys, and its repair rules for a
// hostile record (out of range takes the nearest, an unknown choice its default, logged).
#include "game/state/settings.h"
#include "host/json_record.h"
#include "runtime/engine.h"
#include "runtime/testing/capturing_log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

struct World {
    runtime::CapturingLog* log = nullptr;
    std::unique_ptr<runtime::Engine> engine;
    World() {
        runtime::EngineServices s;
        auto l = std::make_unique<runtime::CapturingLog>();
        log = l.get();
        s.log = std::move(l);
        engine = std::make_unique<runtime::Engine>(std::move(s));
    }
};

TEST(Settings, WithoutARecordTheDefaultsAndNothingStored) {
    World w;
    const Settings s = Settings::load(*w.engine);
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.musicVolume, 100);
    EXPECT_EQ(s.stick, "floating");
    EXPECT_FALSE(w.engine->store().hasKey(Settings::kKey));
    EXPECT_TRUE(w.log->lines.empty());
}

TEST(Settings, AnOlderSavesSingleKeysAreReadUntilTheRecordIsStored) {
    World w;
    host::Store& store = w.engine->store();
    store.setInt("settingsMuted", 1);
    store.setInt("settingsScreenKeys", 1);
    store.setInt("settingsVibration", 0);
    store.setInt("settingsGhosts", 7);  // past its range: the nearest
    Settings s = Settings::load(*w.engine);
    EXPECT_EQ(s.muted, 1);
    EXPECT_EQ(s.keys, "screen");
    EXPECT_EQ(s.vibration, 0);
    EXPECT_EQ(s.ghosts, 1);
    // Once the record is stored, it alone counts.
    s.muted = 0;
    Settings::save(*w.engine, s);
    EXPECT_EQ(Settings::load(*w.engine).muted, 0);
    EXPECT_EQ(Settings::load(*w.engine).keys, "screen");
}

TEST(Settings, AHostileRecordIsRepairedLoggedOnceAndKeptAside) {
    struct Case {
        const char* member;  // replaced in a valid record
        const char* value;
        const char* logged;
        Settings expected;
    };
    const auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"musicVolume", "250", "\"musicVolume\" was 250, outside 0-100; set to 100", Settings{}},
        {"soundVolume", "-5", "\"soundVolume\" was -5, outside 0-100; set to 0",
         with([](Settings& s) { s.soundVolume = 0; })},
        {"musicVolume", "99999999999999", "outside its range", Settings{}},
        {"muted", "2", "\"muted\" was 2, outside 0-1; set to 1",
         with([](Settings& s) { s.muted = 1; })},
        {"stick", "\"sideways\"",
         "\"stick\" was \"sideways\", no choice it has; set to \"floating\"", Settings{}},
        {"stickSize", "7", "member \"stickSize\" holds 7, which it cannot", Settings{}},
        {"keys", "\"\"", "\"keys\" was \"\", no choice it has; set to \"course\"", Settings{}},
        {"language", "\"tlh\"", "\"language\" was \"tlh\", no language of the game", Settings{}},
        {"palette", "null", "member \"palette\" holds null", Settings{}},
    };
    for (const Case& c : cases) {
        World w;
        auto record = nlohmann::ordered_json::parse(host::toJson(Settings{}));
        record[c.member] = nlohmann::ordered_json::parse(c.value);
        const std::string text = record.dump();
        w.engine->store().setString(Settings::kKey, text);
        EXPECT_EQ(Settings::load(*w.engine), c.expected) << text;
        EXPECT_TRUE(w.log->contains(c.logged)) << text << "\n" << w.log->lines.front();
        EXPECT_TRUE(w.log->contains("kept aside")) << text;
        // Mended and stored: the next load reads it as it stands.
        const std::size_t lines = w.log->lines.size();
        EXPECT_EQ(Settings::load(*w.engine), c.expected);
        EXPECT_EQ(w.log->lines.size(), lines) << text;
    }
    // Not a record at all: the defaults.
    World w;
    w.engine->store().setString(Settings::kKey, "{\"musicVolume\":");
    EXPECT_EQ(Settings::load(*w.engine), Settings{});
    EXPECT_TRUE(w.log->contains("does not decode"));
}

}  // namespace
