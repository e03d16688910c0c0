// The challenge menu's contents and the level card.
//
// A card (306 x 350): across its head the base coin reward, the level number large, three
// star slots with a lit star ("Star") over each, and along its foot one of the price (coin or
// gem icon), the best score, or the fail mark; a lock frame covers a locked level whole. Every
// picture on a card lets presses through to the card's own button.
//
// Every text on a card is at least 34 reference pixels tall, so that it still reads at arm's
// length on a phone 390 points wide (where a reference pixel is 0.36 of a point). A caption has
// a line of its own, so that a language whose word is twice the English one ("BUY", "KAUFEN",
// "COMPRAR") still fits: the reward's caption takes the head's left, its coin and figure the
// right; the foot's caption sits over its figure.
#include "content/challenge_menu.h"

#include "content/badges.h"
#include "content/ui_kit.h"
#include "game/challenge/challenge_level_controller.h"
#include "game/challenge/challenge_level_grid.h"
#include "game/challenge/level_controller.h"
#include "game/state/constants.h"
#include "host/world.h"

#include <string>

namespace content {
namespace {

using namespace kit;
using namespace kit::palette;

constexpr host::Vec2 kCardSize{306.0f, 350.0f};
constexpr host::Vec2 kCardSpacing{24.0f, 30.0f};
// The captions' size: the smallest a phone player reads at arm's length.
constexpr float kCaptionSize = 34.0f;
// The captions, shown through the catalogue like every label: what the head's figure pays,
// what the foot's figure costs.
const char* const kRewardCaption = host::markText("WIN");
const char* const kPriceCaption = host::markText("BUY");
const host::Color kCaptionInk = rgba(1, 1, 1, 0.8f);

host::Text& cardText(host::GameObject& parent, std::string name, const Anchors& a, std::string text,
                     float size, host::Color color = kWhite,
                     host::TextAlign align = host::TextAlign::Center) {
    return label(parent, std::move(name), a, std::move(text), size, color, true, align);
}

// A band along the foot of the card, and the two lines of a captioned one: the caption over
// its figure.
host::GameObject& footBand(host::GameObject& card, const char* name, host::Color color) {
    host::GameObject& band = ui(card, name, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-28, 110}});
    fill(band, color, 22.0f).raycastTarget = false;
    band.setActive(false);
    return band;
}
constexpr Anchors kFootCaption{{0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {-16, 40}};
constexpr Anchors kFootFigure{{0, 1}, {1, 1}, {0.5f, 1}, {0, -6}, {-16, 58}};

void buildCard(host::GameObject& o) {
    auto& r = o.addComponent<host::UiRect>();
    r.size = kCardSize;
    fill(o, rgba(106 / 255.0f, 106 / 255.0f, 106 / 255.0f), 28.0f);
    o.addComponent<host::Button>();
    auto& c = o.addComponent<LevelController>();

    // The base reward, across the head, captioned so it does not read as a price.
    // The caption takes what the coin and a two-digit figure leave of the band.
    host::GameObject& reward = ui(o, "LevelEarnCoin", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 60}});
    fill(reward, rgba(0, 0, 0, 0.25f), 26.0f).raycastTarget = false;
    cardText(reward, "LevelEarnCoinCaption", {{0, 0}, {0, 1}, {0, 0.5f}, {12, 0}, {170, 0}},
             kRewardCaption, kCaptionSize, kCaptionInk, host::TextAlign::Left);
    glyph(ui(reward, "LevelEarnCoinIcon", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-62, 0}, {36, 36}}), kGold,
          18.0f, "coin");
    c.LevelEarnCoinText = cardText(reward, "LevelEarnCoinText",
                                   {{1, 0}, {1, 1}, {1, 0.5f}, {-6, 0}, {54, 0}}, "", 36.0f, kWhite,
                                   host::TextAlign::Right);

    // Below the head, above the stars.
    cardText(o, Constants::UI_OBJECT_NAME::LEVEL_TEXT, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 74}, {0, 84}},
             "0", 76.0f);

    // Three star slots; the lit star inside each is what the record's stars show.
    host::GameObject& stars =
        ui(o, Constants::UI_OBJECT_NAME::STAR_GROUP, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 160}, {0, 56}});
    for (int i = 0; i < 3; ++i) {
        host::GameObject& slot =
            ui(stars, "StarSlot" + std::to_string(i + 1), centred({-68.0f + 68.0f * i, 0}, {56, 56}));
        glyph(slot, rgba(0, 0, 0, 0.28f), 0.0f, "star");
        glyph(ui(slot, Constants::TAGS::STAR, kFill), kGold, 0.0f, "star");
    }

    // The price: the icon of the level's currency and the figure just after it, the pair
    // about the band's middle for the prices the levels ask (one to three digits).
    host::GameObject& purchase = footBand(o, "PurchasePanel", rgba(0, 0, 0, 0.28f));
    c.PurchasePanel = purchase;
    cardText(purchase, "PurchaseCaption", kFootCaption, kPriceCaption, kCaptionSize, kCaptionInk);
    host::GameObject& figure = ui(purchase, "PurchaseFigure", kFootFigure);
    const Anchors icon{{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {-6, 0}, {46, 46}};
    c.coinImage = ui(figure, "coinImage", icon);
    glyph(*c.coinImage.get(), kGold, 23.0f, "coin");
    c.coinImage.get()->setActive(false);  // each card shows the icon of its level's currency
    c.gemImage = ui(figure, "gemImage", icon);
    glyph(*c.gemImage.get(), rgba(0.45f, 0.85f, 1.0f), 0.0f, "gem");
    c.gemImage.get()->setActive(false);
    c.PurchasePriceText = cardText(figure, "PurchasePriceText",
                                   {{0.5f, 0}, {1, 1}, {0, 0.5f}, {2, 0}, {-2, 0}}, "0", 46.0f,
                                   kWhite, host::TextAlign::Left);

    host::GameObject& score = footBand(o, "ScorePanel", rgba(0, 0, 0, 0.22f));
    c.ScorePanel = score;
    cardText(score, "ScoreCaption", kFootCaption, "BEST", kCaptionSize, kCaptionInk);
    c.ScoreText = cardText(score, "ScoreText", kFootFigure, "0", 46.0f);

    host::GameObject& failed = footBand(o, "FailPanel", rgba(0.45f, 0.10f, 0.06f, 0.45f));
    c.FailPanel = failed;
    cardText(failed, "FailText", kFill, "TRY AGAIN", 38.0f);

    host::GameObject& lock = ui(o, Constants::UI_OBJECT_NAME::LOCK_FRAME, kFill);
    fill(lock, rgba(0.08f, 0.09f, 0.13f, 0.92f), 28.0f).raycastTarget = false;
    glyph(ui(lock, "LockIcon", centred({0, 30}, {130, 130})), rgba(1, 1, 1, 0.85f), 0.0f, "lock");
    lock.setActive(false);
}

}  // namespace

void registerChallengeMenu(host::Resources& resources) {
    resources.add(kChallengeCardTemplate, host::Template{"ChallengeLevelCard", buildCard});
}

void buildChallengeMenu(host::GameObject& panel, host::GameObject& card) {
    host::World& world = panel.world();
    if (!world.resources().load(kChallengeCardTemplate)) registerChallengeMenu(world.resources());
    auto& controller = panel.addComponent<ChallengeLevelController>();
    controller.ChallengeLevelMenuPrefab = world.resources().load(kChallengeCardTemplate);
    const host::Ref<ChallengeLevelController> self(controller);
    auto call = [self](void (ChallengeLevelController::*op)()) -> std::function<void()> {
        return [self, op] {
            if (ChallengeLevelController* c = self.get()) (c->*op)();
        };
    };

    // The energy row: the bar's value and its countdown, and the way to the energy offer.
    host::GameObject& energy = ui(card, "EnergyBox", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 170}, {560, 100}});
    fill(energy, rgba(0.12f, 0.14f, 0.22f, 0.92f), 50.0f).raycastTarget = false;
    glyph(ui(energy, "EnergyIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {70, 70}}),
          rgba(1.0f, 0.85f, 0.25f), 0.0f, "energy");
    addBadge(energy, energyFull);
    controller.energyTxt = label(energy, "energyTxt", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, 0}, {-200, 0}},
                                 "5 / 5", 54.0f, kWhite, true);
    host::GameObject& adBtn =
        ui(energy, "EnergyAdsPanelBtn", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {84, 84}});
    fill(adBtn, kGreen, 42.0f);
    adBtn.addComponent<host::Button>().addListener("openEnergyAdsPanel",
                                                   call(&ChallengeLevelController::openEnergyAdsPanel));
    label(adBtn, "EnergyAdsPanelBtnText", kFill, "+", 64.0f, kWhite, true);
    adBtn.setActive(false);
    controller.EnergyAdsPanelBtn = adBtn;

    // The cards, three to a row and three rows in view; the rest scroll into view.
    host::GameObject& group = ui(card, "ChallengeLevelGroup", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 295},
                                                               {0, 3 * kCardSize.y + 2 * kCardSpacing.y}});
    auto& grid = group.addComponent<ChallengeLevelGrid>();
    grid.cellSize = kCardSize;
    grid.spacing = kCardSpacing;
    controller.ChallengeLevelGroup = group;
    const host::Ref<ChallengeLevelGrid> gridRef(grid);
    auto scroll = [gridRef](void (ChallengeLevelGrid::*op)()) -> std::function<void()> {
        return [gridRef, op] {
            if (ChallengeLevelGrid* g = gridRef.get()) (g->*op)();
        };
    };
    button(card, "scrollUpBtn", {{0, 1}, {0, 1}, {0, 1}, {50, -20}, {180, 80}}, kAccent, "UP", 40.0f,
           "scrollUp", scroll(&ChallengeLevelGrid::scrollUp));
    button(card, "scrollDownBtn", {{1, 1}, {1, 1}, {1, 1}, {-50, -20}, {180, 80}}, kAccent, "DOWN",
           40.0f, "scrollDown", scroll(&ChallengeLevelGrid::scrollDown));
    grid.rangeText = label(card, "ChallengeLevelRangeText", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 80}},
                           "", 40.0f, kInk, true);
}

}  // namespace content
