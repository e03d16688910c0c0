// The settings through the automation driver, across a restart: what the panel stores, the
// next run shows and applies; a language picked in the panel is the next run's language.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using apptest::runGameScript;

TEST(SettingsScript, ChoicesSurviveARestart) {
    apptest::TempDir data;
    const auto first = runGameScript(data, R"(seconds 1
tap openSettingsPanel
tap musicVolumeDown
tap musicVolumeDown
tap toggleKeys
tap toggleStick
tap toggleStickHand
tap toggleMotion
tap togglePalette
tap closeSettingsPanel
expect store Settings "{\"musicVolume\":80,\"soundVolume\":100,\"muted\":0,\"vibration\":1,\"stick\":\"fixed\",\"stickSize\":\"medium\",\"stickHand\":\"left\",\"keys\":\"screen\",\"motion\":\"reduced\",\"palette\":\"colourblind\",\"language\":\"\",\"ghosts\":1}"
)");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto second = runGameScript(data, R"(seconds 1
tap openSettingsPanel
print text musicVolumeText
print text toggleKeysBtnText
print text toggleStickBtnText
print text toggleStickHandBtnText
print text toggleMotionBtnText
print text togglePaletteBtnText
)");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "80\nScreen arrows\nFixed\nLeft\nReduced\nColour-blind safe\n");
}

TEST(SettingsScript, TheLanguagePickedIsTheNextRunsUnlessTheCommandLineSaysOtherwise) {
    apptest::TempDir data;
    const auto pick = runGameScript(data, R"(seconds 1
tap openSettingsPanel
tap cycleLanguage
print text TapToStartText
tap cycleLanguage
print text TapToStartText
)");
    ASSERT_EQ(pick.exitCode, 0) << pick.err;
    EXPECT_EQ(pick.out, "TIPPEN ZUM STARTEN\nTOCA PARA EMPEZAR\n");
    const auto next = runGameScript(data, "print text TapToStartText\n");
    EXPECT_EQ(next.out, "TOCA PARA EMPEZAR\n");
    const auto asked = apptest::runZigroll(
        {"--headless", "--data-dir", data.str(), "--lang", "en", "--script", "-"},
        "print text TapToStartText\n");
    EXPECT_EQ(asked.out, "TAP TO START\n");
}

}  // namespace
