// Settings: the player's choices, one record under "Settings": the music's and the sounds'
// volumes (0-100 each) and the quick mute, vibration, the stick (floating where the finger
// lands or fixed; small, medium or large; on the left or the right when fixed), the keys
// (along the course or the screen's arrows), camera motion (full, or reduced: no shake, no
// flashes, a gentler follow), the palette (standard, or one safe for colour blindness) and
// the language ("" follows the system's).
//
// The record has its own repair rules: a member that is missing, of the wrong kind or out of
// range takes its default (a number past its range the nearest limit), an unknown choice its
// default; each change is logged once and the text as it was kept aside. A save from before
// the record held its choices under single keys ("settingsMuted", "settingsScreenKeys",
// "settingsVibration", "settingsGhosts"): they are read while no record is stored yet, and
// left as they are once it is, but for "settingsGhosts", which is written with the record.
#pragma once

#include "host/world.h"

#include <string>
#include <vector>

struct Settings {
    int musicVolume = 100;             // 0..100
    int soundVolume = 100;             // 0..100
    int muted = 0;                     // 1: every sound off, the volumes kept
    int vibration = 1;                 // 1: pulses, where the device has them
    std::string stick = "floating";    // "floating" | "fixed"
    std::string stickSize = "medium";  // "small" | "medium" | "large"
    std::string stickHand = "right";   // "right" | "left": where a fixed stick sits
    std::string keys = "course";       // "course" | "screen"
    std::string motion = "full";       // "full" | "reduced"
    std::string palette = "standard";  // "standard" | "colourblind"
    std::string language;              // "" (the system's) or a code of host::kLanguages
    int ghosts = 1;                    // 1: a best run's ghost rolls along

    bool operator==(const Settings&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("musicVolume", s.musicVolume);
        v("soundVolume", s.soundVolume);
        v("muted", s.muted);
        v("vibration", s.vibration);
        v("stick", s.stick);
        v("stickSize", s.stickSize);
        v("stickHand", s.stickHand);
        v("keys", s.keys);
        v("motion", s.motion);
        v("palette", s.palette);
        v("language", s.language);
        v("ghosts", s.ghosts);
    }

    static constexpr const char* kKey = "Settings";
    // The ghosts' choice is also kept under its own key, written with the record: the ghost
    // runner reads it every frame (an integer, where the record would be parsed), as older
    // versions did.
    static constexpr const char* kGhostsKey = "settingsGhosts";

    // The stored record, repaired; the defaults (with the single keys of an older save) when
    // none is stored yet. Nothing is stored until a choice changes.
    static Settings load(host::World& world);
    // Stores the record (and the ghosts' own key) and makes it durable.
    static void save(host::World& world, const Settings& settings);
    // Brings each member back into what it may hold, a line per change.
    static bool mend(Settings& s, std::vector<std::string>& changes);

    bool reducedMotion() const { return motion == "reduced"; }
    bool fixedStick() const { return stick == "fixed"; }
    bool colourBlindPalette() const { return palette == "colourblind"; }
    bool screenKeys() const { return keys == "screen"; }
    // The stick's reach in reference pixels for its size.
    float stickRadius() const;
};
