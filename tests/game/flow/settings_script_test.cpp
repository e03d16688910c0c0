// The settings through the automation driver, across a restart: what the panel stores, the
// next run shows and applies; a language picked in the panel is the next run's language,
// and shows at once in the scene it was picked in.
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

// A language picked in the middle of things, in each scene in turn: the texts on screen, the
// hidden ones and the panel's own change at once, the panel stays open, and a run goes on
// (the main scene's run, with the switch in it, still plays back as it was recorded).
TEST(SettingsScript, ALanguagePickedMidRunShowsAtOnceInEveryScene) {
    apptest::TempDir data;
    const std::string replay = (data.path() / "run.replay").string();
    const auto r = apptest::runZigroll(
        {"--headless", "--data-dir", data.str(), "--seed", "1", "--clock", "2026-01-01 09:00:00",
         "--scene", "GamePlay", "--script", "-"},
        R"(seconds 1
joystick 0 1
seconds 0.5
# A challenge run, paused: its own pause card, then the settings over it.
tap OnClickButtonPause
tap openSettingsPanel
tap cycleLanguage
expect active SettingsPanel
expect text SettingsTitle "EINSTELLUNGEN"
expect text PauseTitle "PAUSE"
expect text OnClickButtonResumeBtnText "WEITER"
expect text TimerCaption "ZEIT"
tap closeSettingsPanel
expect active PausePopup
tap PauseBackToMenuBtn
joystick 0 0
frames 2
expect scene ART_T
# The shop once in German, then the main scene's run with Spanish picked in the middle of it.
tap OpenNewShopPanel
expect text ItemName "Klassik"
tap CloseNewShopPanel
joystick 0 1
seconds 0.5
tap openSettingsPanel
tap cycleLanguage
expect active SettingsPanel
expect inactive TapToClickPanel
expect text SettingsTitle "AJUSTES"
expect text LevelTxt "Nivel 1"
expect text OpenNewShopPanelText "Tienda"
expect text ItemName "Clásica"
expect text ItemSpeed "Velocidad: 15"
tap closeSettingsPanel
seconds 6
replay export Replay.attempt.1 )" + replay + R"(
replay check )" + replay + R"(
# The farm, with Brazilian Portuguese.
tap openTycoonPlay
frames 2
expect scene TycoonPlay
tap openSettingsPanel
tap cycleLanguage
expect text TrainingFarmTitle "FAZENDA DE TREINO"
expect text openMainPlaySceneBtnText "VOLTAR"
expect text FarmNameTxt "Norte"
)");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("normal level 1, recorded died"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": played as recorded"), std::string::npos) << r.out;
}

}  // namespace
