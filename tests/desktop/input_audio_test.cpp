// Input mapping (keys, gamepad stick, quick clicks, the buttons Space and Esc press) and the
// sound mixer with its synthesised clips.
#include "app/desktop/audio_mixer.h"
#include "app/desktop/desktop_input.h"
#include "app/desktop/synth.h"
#include "content/content.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "runtime/engine.h"
#include "runtime/stderr_log.h"
#include "runtime/testing/manual_clock.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <memory>
#include <thread>

namespace {

runtime::StderrLog& log_() {
    static runtime::StderrLog log;
    return log;
}

TEST(DesktopInput, KeysGiveUnitJoystickValues) {
    struct Case {
        bool up, down, left, right;
        float x, y;
    } cases[] = {
        {false, false, false, false, 0, 0},
        {true, false, false, false, 0, 1},
        {false, true, false, true, 0.7071f, -0.7071f},  // a diagonal is no faster
        {true, true, true, false, -1, 0},               // opposite keys cancel
    };
    for (const Case& c : cases) {
        const host::Vec2 v = desktop::keyJoystick(c.up, c.down, c.left, c.right);
        EXPECT_NEAR(v.x, c.x, 1e-4f);
        EXPECT_NEAR(v.y, c.y, 1e-4f);
    }
}

TEST(DesktopInput, CourseKeysRollAlongTheCoursesTwoDirections) {
    constexpr float d = 0.70710678f;
    struct Case {
        bool up, down, left, right;
        float x, y;
    } cases[] = {
        {false, false, false, false, 0, 0},
        {false, false, false, true, d, d},   // the stretch running up and to the right
        {false, false, true, false, -d, d},  // the stretch running up and to the left
        {true, false, false, false, 0, 1},   // straight ahead, along the screen
        {false, true, false, false, 0, -1},  // straight back
        {false, false, true, true, 0, 1},    // both stretches: straight ahead, not faster
        {false, true, false, true, 0.7071f, -0.2929f},  // a sum, inside the unit circle
    };
    for (const Case& c : cases) {
        const host::Vec2 v = desktop::courseKeyJoystick(c.up, c.down, c.left, c.right);
        EXPECT_NEAR(v.x, c.x, 1e-4f) << c.up << c.down << c.left << c.right;
        EXPECT_NEAR(v.y, c.y, 1e-4f) << c.up << c.down << c.left << c.right;
    }
}

TEST(DesktopInput, CourseKeysWorkOffTheDriftAcrossTheChosenDirection) {
    constexpr float d = 0.70710678f;
    const host::Vec2 alongRight{d, d};
    // Rolling slowly along the stretch the key names: the key alone, in full.
    host::Vec2 v = desktop::courseKeyJoystick(false, false, false, true, alongRight * 3.0f);
    EXPECT_NEAR(v.x, d, 1e-4f);
    EXPECT_NEAR(v.y, d, 1e-4f);
    // At the steady speed the key pushes no more; past it, it holds the ball back.
    v = desktop::courseKeyJoystick(false, false, false, true, alongRight * 6.0f);
    EXPECT_NEAR(glm::length(v), 0.0f, 1e-4f);
    v = desktop::courseKeyJoystick(false, false, false, true, alongRight * 10.0f);
    EXPECT_LT(glm::dot(v, alongRight), -0.5f);
    // At a corner, rolling up and to the right with Left held: the stick also brakes the old
    // direction, and never goes past full deflection.
    v = desktop::courseKeyJoystick(false, false, true, false, alongRight * 6.0f);
    EXPECT_LT(glm::dot(v, alongRight), -0.5f);
    EXPECT_GT(glm::dot(v, host::Vec2{-d, d}), 0.0f);
    EXPECT_LE(glm::length(v), 1.0f + 1e-5f);
    // No key: no push, whatever the ball does.
    EXPECT_EQ(desktop::courseKeyJoystick(false, false, false, false, alongRight * 8.0f),
              host::Vec2(0.0f));
}

TEST(DesktopInput, GamepadStickHasADeadZoneAndPointsUpForward) {
    struct Case {
        std::int16_t x, y;
        float vx, vy;
    } cases[] = {
        {3000, -3000, 0, 0},  // resting drift inside the dead zone
        {0, -32768, 0, 1},    // stick pushed away from the player: forward
        {32767, 0, 1, 0},
        {0, 19661, 0, -0.5f},  // 0.6 of full: halfway between the dead zone and the rim
    };
    for (const Case& c : cases) {
        const host::Vec2 v = desktop::stickJoystick(c.x, c.y);
        EXPECT_NEAR(v.x, c.vx, 2e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(v.y, c.vy, 2e-3f) << c.x << "," << c.y;
    }
}

TEST(DesktopInput, AQuickClickIsAPressThenAReleaseInTheNextFrame) {
    desktop::PointerState pointer;
    host::Input input;
    pointer.press({100, 200});
    pointer.release({100, 200});
    pointer.applyTo(input);
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerDown());
    EXPECT_EQ(input.pointerPosition(), host::Vec2(100, 200));
    input.endFrame();
    pointer.applyTo(input);
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerDown());
    input.endFrame();
    pointer.move({300, 400});
    pointer.applyTo(input);
    EXPECT_FALSE(input.pointerPressedThisFrame());
    EXPECT_EQ(input.pointerPosition(), host::Vec2(300, 400));
}

TEST(DesktopInput, ASecondFingerTakesOverTheStickWhenTheFirstLifts) {
    desktop::DesktopInput hands;
    host::Input input;
    const desktop::Letterbox box = desktop::Letterbox::fit(1080, 1920);
    const auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x / 1080.0f;
        e.tfinger.y = y / 1920.0f;
        hands.handle(e, box, 1080, 1920);
    };
    const auto frame = [&] {
        input.endFrame();
        hands.applyTo(input);
    };
    finger(SDL_FINGERDOWN, 1, 540, 960);
    finger(SDL_FINGERMOTION, 1, 540, 860);
    frame();
    EXPECT_TRUE(input.pointerPressedThisFrame());
    finger(SDL_FINGERDOWN, 2, 200, 1500);  // a second finger: the first one still steers
    frame();
    EXPECT_EQ(input.pointerPosition(), host::Vec2(540, 860));
    finger(SDL_FINGERUP, 1, 540, 860);
    frame();
    EXPECT_TRUE(input.pointerDown()) << "the stick is still held";
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_EQ(input.pointerPosition(), host::Vec2(540, 860)) << "no jump to the new finger";
    finger(SDL_FINGERMOTION, 2, 200, 1400);  // the second finger's moves steer on
    frame();
    EXPECT_EQ(input.pointerPosition(), host::Vec2(540, 760));
    finger(SDL_FINGERMOTION, 3, 900, 100);  // a finger that never came down here: ignored
    finger(SDL_FINGERUP, 2, 200, 1400);
    frame();
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_EQ(input.pointerPosition(), host::Vec2(540, 760));
}

TEST(DesktopInput, SpaceAndEscapeFindTheTopmostMatchingButton) {
    host::Button start, closeShop, closeQuests, other;
    start.addListener("TapToStartClick", {});
    closeShop.addListener("closeShopPanel", {});
    other.addListener("openShop", {});
    closeQuests.addListener("CloseDailyQuests", {});
    const std::vector<host::Button*> order{&start, &closeShop, &other, &closeQuests};
    EXPECT_EQ(desktop::startOrContinueButton(order), &start);
    EXPECT_EQ(desktop::closeButton(order), &closeQuests);  // drawn last, so on top
    EXPECT_EQ(desktop::closeButton({&start, &other}), nullptr);
    // A challenge level's pause panel closes by resuming the run.
    host::Button pause, resume, menu;
    pause.addListener("OnClickButtonPause", {});
    resume.addListener("OnClickButtonResume", {});
    menu.addListener("backToMainMenu", {});
    EXPECT_EQ(desktop::closeButton({&pause, &resume, &menu}), &resume);
    EXPECT_EQ(desktop::closeButton({&pause}), nullptr) << "the pause button itself is no way back";
    host::Button cont;
    cont.addListener("TapToContinueClick", {});
    EXPECT_EQ(desktop::startOrContinueButton({&other, &cont}), &cont);
}

TEST(Mixer, OneShotsEndLoopsRunUntilStoppedAndMuteSilences) {
    const desktop::Clip clip(std::vector<float>(100, 0.5f));
    desktop::Mixer m;
    int key = 0;
    ASSERT_TRUE(m.play(&clip, 1.0f));
    ASSERT_TRUE(m.play(&clip, 0.5f, &key));
    std::vector<float> out(150);
    m.mix(out.data(), 150);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[120], 0.25f);  // the one-shot is over, the loop wrapped
    EXPECT_EQ(m.activeVoices(), 1);
    EXPECT_TRUE(m.playing(&key));
    m.setMuted(true);
    m.mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[5], 0.0f);
    m.stop(&key);
    EXPECT_EQ(m.activeVoices(), 0);
    // A loop started again for the same source replaces the old one.
    m.play(&clip, 1.0f, &key);
    m.play(&clip, 1.0f, &key);
    EXPECT_EQ(m.activeVoices(), 1);
}

TEST(Mixer, TheMusicAndTheSoundsHaveTheirOwnVolumes) {
    const desktop::Clip sound(std::vector<float>(100, 0.5f));
    const desktop::Clip music(desktop::MusicTrack::make("music_challenge"));
    struct Case {
        float music, sounds;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0.3f, 0.7f}, Case{0, 0}}) {
        // Each alone, then both at the chosen volumes: the sum is each part scaled.
        std::vector<float> aloneSound(100), aloneMusic(100), both(100);
        desktop::Mixer s, m, b;
        s.play(&sound, 1.0f);
        s.mix(aloneSound.data(), 100);
        int key = 0;
        m.play(&music, 1.0f, &key);
        m.mix(aloneMusic.data(), 100);
        b.setVolumes(c.music, c.sounds);
        b.play(&sound, 1.0f);
        b.play(&music, 1.0f, &key);
        b.mix(both.data(), 100);
        for (int i = 0; i < 100; i += 7)
            EXPECT_NEAR(both[i], aloneSound[i] * c.sounds + aloneMusic[i] * c.music, 1e-6f)
                << c.music << " " << c.sounds << " at " << i;
        if (c.music == 0 && c.sounds == 0) {
            for (float v : both) ASSERT_EQ(v, 0.0f) << "volume 0 is silent";
        }
    }
}

TEST(Mixer, DropsSoundsWhenEveryVoiceIsBusyAndClampsTheSum) {
    const desktop::Clip clip(std::vector<float>(10, 0.5f));
    desktop::Mixer m;
    for (int i = 0; i < desktop::Mixer::kMaxVoices; ++i) ASSERT_TRUE(m.play(&clip, 1.0f));
    EXPECT_FALSE(m.play(&clip, 1.0f));
    std::vector<float> out(10);
    m.mix(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(Synth, MakesEveryGameSoundInRange) {
    for (const char* name : {"click", "bumper", "buy", "music_normal", "music_hard"}) {
        const std::vector<float> s = desktop::synthesizeClip(name);
        ASSERT_FALSE(s.empty()) << name;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    EXPECT_TRUE(desktop::synthesizeClip("no such sound").empty());
}

// Music is made a block at a time as it plays: any split of the track into blocks, and the
// mixer's loop over its end, give exactly the samples of the whole track made at once.
TEST(Synth, MusicTrackMadeInBlocksIsTheWholeTrack) {
    const std::vector<float> whole = desktop::synthesizeClip("music_challenge");
    const std::unique_ptr<desktop::MusicTrack> track = desktop::MusicTrack::make("music_challenge");
    ASSERT_TRUE(track);
    ASSERT_EQ(track->length(), whole.size());
    EXPECT_FALSE(desktop::MusicTrack::make("click"));
    std::vector<float> blocks(whole.size());
    for (std::size_t at = 0; at < blocks.size();) {
        const int n = static_cast<int>(std::min<std::size_t>(997 + at % 3001, blocks.size() - at));
        track->render(at, blocks.data() + at, n);
        at += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(blocks, whole);

    // Without worker threads the peak is measured a block a frame: the same samples.
    const std::unique_ptr<desktop::MusicTrack> planned =
        desktop::MusicTrack::plan("music_challenge");
    ASSERT_TRUE(planned);
    int measured = 1;
    while (!planned->measureBlock()) ++measured;
    EXPECT_GT(measured, 100) << "many small steps, not one";
    EXPECT_TRUE(planned->measureBlock()) << "stays done";
    std::vector<float> again(whole.size());
    planned->render(0, again.data(), static_cast<int>(again.size()));
    EXPECT_EQ(again, whole);

    const desktop::Clip clip(desktop::MusicTrack::make("music_challenge"));
    desktop::Mixer m;
    int key = 0;
    ASSERT_TRUE(m.play(&clip, 0.5f, &key));
    std::vector<float> out(3000);
    for (std::size_t done = 0; done + out.size() <= whole.size(); done += out.size())
        m.mix(out.data(), static_cast<int>(out.size()));
    m.mix(out.data(), static_cast<int>(out.size()));  // over the loop's end
    const std::size_t at = whole.size() / out.size() * out.size();
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], std::clamp(whole[(at + i) % whole.size()] * 0.5f, -1.0f, 1.0f)) << i;
}

TEST(AudioMixer, PlaysLoopsPerSourceWithoutADevice) {
    runtime::StderrLog log;
    desktop::AudioMixer audio(log, false);
    int source = 0;
    audio.startLoop(&source, "music_normal", 0.8f);
    EXPECT_TRUE(audio.looping(&source));
    audio.playOneShot("click", 1.0f);
    std::vector<float> out(2000);
    audio.render(out.data(), 2000);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.01f);
    audio.setMuted(true);
    EXPECT_TRUE(audio.muted());
    audio.stopLoop(&source);
    EXPECT_FALSE(audio.looping(&source));
}

// What the player hears in the farm: its music, from entering the scene, under the mute.
TEST(AudioMixer, TheFarmPlaysItsMusicUnderTheSoundSetting) {
    GameContext::reset();
    runtime::EngineServices s;
    auto audio = std::make_unique<desktop::AudioMixer>(log_(), false);
    desktop::AudioMixer& mixer = *audio;
    s.audio = std::move(audio);
    s.clock = std::make_unique<runtime::ManualClock>(
        host::DateTime::fromFields(2025, 3, 1, 10, 0, 0).value());
    runtime::Engine engine(std::move(s));
    content::registerAll(engine.resources(), engine.scenes());
    ASSERT_TRUE(engine.loadSceneNow(Constants::SCENES::TYCOON_PLAY));
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0f / 60.0f);
    const auto peak = [&] {
        std::vector<float> out(48000 / 4);
        mixer.render(out.data(), static_cast<int>(out.size()));
        float p = 0;
        for (float v : out) p = std::max(p, std::abs(v));
        return p;
    };
    // The track is made on a worker thread (or in blocks, a frame at a time): the music
    // starts once it is ready.
    float heard = 0;
    for (int i = 0; i < 2000 && heard <= 0.01f; ++i) {
        mixer.advance();
        heard = peak();
        if (heard <= 0.01f) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(heard, 0.01f) << "the farm's music is playing";
    mixer.setMuted(true);
    EXPECT_EQ(peak(), 0.0f);
    GameContext::reset();
}

}  // namespace
