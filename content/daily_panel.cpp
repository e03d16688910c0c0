// The daily quest panel's UI objects. Every object a controller field names carries that
// field's name; the controls without a field are named after the operation they call.
#include "content/daily_panel.h"

#include "content/badges.h"
#include "content/ui_kit.h"
#include "game/flow/game_engine.h"
#include "game/quests/daily_reward_controller.h"
#include "host/world.h"

#include <string>
#include <utility>

namespace content {
namespace {

using namespace kit;

const host::Color kInk = rgba(0.17f, 0.20f, 0.28f);
const host::Color kClaimGreen = rgba(0.30f, 0.72f, 0.40f);
const char* const kHardModeOpensText = host::markText("Hard mode opens after level 20");
constexpr float kHardNoteHeight = 46.0f;
// The claim control and the claimed mark in its place: wide enough for "CLAIMED" in every
// language, clear of the quest's text on the left.
constexpr float kClaimWidth = 290.0f;

struct RowRefs {
    host::GameObject* row = nullptr;
    host::Text* infoText = nullptr;
    host::GameObject* completeLine = nullptr;
    host::Button* claimBtn = nullptr;
    host::Text* claimBtnText = nullptr;
};

// One quest row: progress text on the left, the claim button with the reward on the right,
// and the claimed mark drawn across the row (hidden until claimed).
RowRefs buildRow(host::GameObject& card, const std::string& prefix, int index, const char* icon) {
    RowRefs refs;
    const float top = 230.0f + static_cast<float>(index) * 220.0f;
    host::GameObject& row = ui(card, prefix, {0, 0}, {1, 0}, {0, top}, {-80.0f, 180.0f}, {0.5f, 0});
    fill(row, rgba(0.93f, 0.95f, 0.98f), 24.0f);
    refs.row = &row;

    host::GameObject& info =
        ui(row, prefix + "InfoText", {0, 0}, {0.62f, 1}, {40.0f, 0}, {-40.0f, 0}, {0, 0.5f});
    refs.infoText = &textOn(info, "", 56.0f, kInk, host::TextAlign::Left, true);

    host::GameObject& btn = ui(row, prefix + "ClaimBtn", {1, 0.5f}, {1, 0.5f}, {-30.0f, 0},
                               {kClaimWidth, 130.0f}, {1, 0.5f});
    fill(btn, kClaimGreen, 30.0f);
    refs.claimBtn = &btn.addComponent<host::Button>();
    refs.claimBtn->interactable = false;
    host::GameObject& btnIcon =
        ui(btn, prefix + "RewardIcon", {0, 0.5f}, {0, 0.5f}, {24.0f, 0}, {64.0f, 64.0f}, {0, 0.5f});
    auto& iconImage = fill(btnIcon, rgba(1, 1, 1), 0.0f);
    iconImage.icon = icon;
    iconImage.raycastTarget = false;
    host::GameObject& btnText =
        ui(btn, prefix + "ClaimBtnText", {0, 0}, {1, 1}, {36.0f, 0}, {-72.0f, 0});
    refs.claimBtnText = &textOn(btnText, "", 54.0f, rgba(1, 1, 1), host::TextAlign::Center, true);

    // The claimed mark takes the claim button's place, so the quest's own text stays clear
    // of it; it is drawn over the (then unpressable) button, which it hides whole.
    host::GameObject& line = ui(row, prefix + "CompleteLine", {1, 0.5f}, {1, 0.5f}, {-30.0f, 0},
                                {kClaimWidth, 130.0f}, {1, 0.5f});
    fill(line, rgba(0.84f, 0.93f, 0.86f), 30.0f).raycastTarget = false;
    label(line, prefix + "CompleteMark", kFill, "<b>CLAIMED</b>", 44.0f, rgba(0.12f, 0.45f, 0.20f));
    line.setActive(false);
    refs.completeLine = &line;
    return refs;
}

}  // namespace

DailyPanel buildDailyPanel(host::World& world, host::GameObject& canvas) {
    (void)world;
    DailyPanel out;

    // The main menu's control that opens the panel.
    host::GameObject& open = ui(canvas, "openDailyRewardPanel", {0, 0}, {0, 0}, {40.0f, 330.0f},
                                {170.0f, 170.0f}, {0, 0});
    fill(open, rgba(1.0f, 0.78f, 0.30f), 40.0f);
    out.openDailyRewardPanel = &open.addComponent<host::Button>();
    label(open, "openDailyRewardPanelText", kFill, "Daily", 44.0f, rgba(1, 1, 1), true);

    // Hidden before the controller is added, so the quests load only when it is shown.
    host::GameObject& panel = ui(canvas, "DailyReward", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.setActive(false);
    fill(panel, rgba(0.0f, 0.0f, 0.0f, 0.6f));
    out.DailyReward = &panel;

    host::GameObject& card =
        ui(panel, "DailyRewardCard", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940.0f, 1160.0f});
    fill(card, rgba(1, 1, 1), 48.0f);
    // The title keeps clear of the close control on its right, as far on its left (so it
    // stays centred),
    // on two lines where the language needs them.
    host::GameObject& title =
        ui(card, "DailyRewardTitle", {0, 0}, {1, 0}, {0, 50.0f}, {-300.0f, 165.0f}, {0.5f, 0});
    textOn(title, "DAILY QUESTS", 72.0f, kInk, host::TextAlign::Center, true);

    host::GameObject& close = ui(card, "closeDailyRewardPanel", {1, 0}, {1, 0}, {-30.0f, 30.0f},
                                 {120.0f, 120.0f}, {1, 0});
    fill(close, rgba(0.86f, 0.33f, 0.30f), 60.0f);
    out.closeDailyRewardPanel = &close.addComponent<host::Button>();
    label(close, "closeDailyRewardPanelText", kFill, "X", 60.0f, rgba(1, 1, 1), true);

    const RowRefs normal = buildRow(card, "dailyNormalTask", 0, "coin");
    const RowRefs hard = buildRow(card, "dailyHardTask", 1, "coin");
    // Until hard mode opens, its quest says when it will, on a line of its own under the
    // quest's text, which moves up to make room (a quest's text takes two lines in some
    // languages).
    host::GameObject& hardNote = ui(*hard.row, "dailyHardTaskNote", {0, 1}, {0.62f, 1},
                                    {40.0f, -10.0f}, {-40.0f, kHardNoteHeight}, {0, 1});
    textOn(hardNote, kHardModeOpensText, 34.0f, rgba(0.55f, 0.30f, 0.30f), host::TextAlign::Left,
           false);
    hardNote.setActive(false);
    auto& hardNoteShown = hard.row->addComponent<Badge>();
    hardNoteShown.dot = hardNote;
    hardNoteShown.when = [](host::World&) { return !GameEngine::hardModeOpen(); };
    const host::Ref<host::UiRect> hardInfo(*hard.infoText->gameObject().getComponent<host::UiRect>());
    hardNoteShown.onChange = [hardInfo](bool shown) {
        host::UiRect* r = hardInfo.get();
        if (!r) return;
        const float room = shown ? kHardNoteHeight + 10.0f : 0.0f;
        r->size.y = -room;
        r->offset.y = -room * 0.5f;
    };
    const RowRefs challenge = buildRow(card, "dailyChallengeTask", 2, "gem");
    const RowRefs ads = buildRow(card, "dailyAdsWatchTask", 3, "gem");

    auto& c = panel.addComponent<DailyRewardController>();
    out.controller = &c;
    c.dailyNormalTask = normal.row;
    c.dailyNormalTaskInfoText = normal.infoText;
    c.dailyNormalTaskCompleteLine = normal.completeLine;
    c.dailyNormalTaskClaimBtn = normal.claimBtn;
    c.dailyNormalTaskClaimBtnText = normal.claimBtnText;
    c.dailyHardTask = hard.row;
    c.dailyHardTaskInfoText = hard.infoText;
    c.dailyHardTaskCompleteLine = hard.completeLine;
    c.dailyHardTaskClaimBtn = hard.claimBtn;
    c.dailyHardTaskClaimBtnText = hard.claimBtnText;
    c.dailyChallengeTask = challenge.row;
    c.dailyChallengeTaskInfoText = challenge.infoText;
    c.dailyChallengeTaskCompleteLine = challenge.completeLine;
    c.dailyChallengeTaskClaimBtn = challenge.claimBtn;
    c.dailyChallengeTaskClaimBtnText = challenge.claimBtnText;
    c.dailyAdsWatchTask = ads.row;
    c.dailyAdsWatchTaskInfoText = ads.infoText;
    c.dailyAdsWatchTaskCompleteLine = ads.completeLine;
    c.dailyAdsWatchTaskClaimBtn = ads.claimBtn;
    c.dailyAdsWatchTaskClaimBtnText = ads.claimBtnText;

    // The claim actions, bound through a handle: the panel may go with its scene.
    const host::Ref<DailyRewardController> ref(c);
    normal.claimBtn->addListener("claimDailyNormalTask", [ref] {
        if (auto* ctl = ref.get()) ctl->claimDailyNormalTask();
    });
    hard.claimBtn->addListener("claimDailyHardTask", [ref] {
        if (auto* ctl = ref.get()) ctl->claimDailyHardTask();
    });
    challenge.claimBtn->addListener("claimDailyChallengeTask", [ref] {
        if (auto* ctl = ref.get()) ctl->claimDailyChallengeTask();
    });
    ads.claimBtn->addListener("claimDailyAdsTask", [ref] {
        if (auto* ctl = ref.get()) ctl->claimDailyAdsTask();
    });
    return out;
}

}  // namespace content
