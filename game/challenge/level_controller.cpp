#include "game/challenge/level_controller.h"

#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "host/world.h"

#include <algorithm>
#include <string>

namespace {

void setShown(const host::Ref<host::GameObject>& object, bool shown) {
    if (host::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}
void setLabel(const host::Ref<host::Text>& label, int value) {
    if (host::Text* t = label.get()) t->setText(std::to_string(value));
}

void collectStars(host::GameObject& o, std::vector<host::Ref<host::GameObject>>& out) {
    if (!o.activeInHierarchy()) return;
    if (o.name() == Constants::TAGS::STAR) out.emplace_back(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) collectStars(*o.child(i), out);
}

}  // namespace

int* LevelController::walletFor(Player& player, int priceType) {
    if (priceType == Constants::SHOP::PURCHASE_TYPE_GOLD) return &player.coin;
    if (priceType == Constants::SHOP::PURCHASE_TYPE_GEM) return &player.gem;
    return nullptr;
}

void LevelController::start() {
    setLevelInfos();
    findChildObjects();
    getAllStarsObjects();
    setButtonOnClickListener();
    setLevelInitialProps();
}

void LevelController::setLevelInfos() {
    levelBackground = gameObject().getComponent<host::Image>();
    const auto settings =
        ChallengeLevelInfo::ofTemplate(world(), ChallengeLevelInfo::templatePath(LevelID));
    if (!settings) {
        world().log().warning("challenge card " + std::to_string(LevelID) +
                              " has no level template with settings");
        return;
    }
    levelInfo = *settings;
    purchasePrice = levelInfo.Price;
    earnCoin = levelInfo.EarnCoin;
    if (levelInfo.PriceType == Constants::SHOP::PURCHASE_TYPE_GEM) {
        setShown(coinImage, false);
        setShown(gemImage, true);
    } else if (levelInfo.PriceType == Constants::SHOP::PURCHASE_TYPE_GOLD) {
        setShown(coinImage, true);
        setShown(gemImage, false);
    }
}

void LevelController::findChildObjects() {
    LockFrame = gameObject().findChild(Constants::UI_OBJECT_NAME::LOCK_FRAME);
    if (host::GameObject* t = gameObject().findChild(Constants::UI_OBJECT_NAME::LEVEL_TEXT)) {
        LevelText = t->getComponent<host::Text>();
        setLabel(LevelText, LevelID);
    }
}

void LevelController::getAllStarsObjects() {
    Stars.clear();
    collectStars(gameObject(), Stars);
    for (const auto& star : Stars) setShown(star, false);
}

void LevelController::setButtonOnClickListener() {
    auto* button = gameObject().getComponent<host::Button>();
    if (!button) return;
    button->removeAllListeners();
    const host::Ref<LevelController> self(this);
    button->addListener("OpenChallengeLevel", [self] {
        LevelController* card = self.get();
        if (!card) return;
        host::GameObject* manager = card->world().findWithTag(Constants::TAGS::GAME_MANAGER);
        if (GameEngine* engine = manager ? manager->getComponent<GameEngine>() : nullptr)
            engine->OpenChallengeLevel(card->LevelID);
    });
}

void LevelController::setLevelInitialProps() {
    const auto& unlocked = GameEngine::playerInfo.unlockedChallengeLevels;
    auto background = [this](host::Color c) {
        if (host::Image* image = levelBackground.get()) image->color = c;
    };
    if (std::find(unlocked.begin(), unlocked.end(), LevelID) == unlocked.end()) {
        setShown(LockFrame, true);
        setShown(PurchasePanel, false);
        setShown(ScorePanel, false);
        setShown(FailPanel, false);
        return;
    }
    setShown(LockFrame, false);
    level = Level::loadInUse(world(), LevelID, GameEngine::playerInfo.totalStar);
    setLabel(LevelEarnCoinText, earnCoin);
    if (!level) {
        setShown(PurchasePanel, true);
        setShown(ScorePanel, false);
        setShown(FailPanel, false);
        setLabel(PurchasePriceText, purchasePrice);
        return;
    }
    if (!level->isPurchased) {
        setShown(PurchasePanel, true);
        setShown(ScorePanel, false);
        setShown(FailPanel, false);
        background(Blue);
        setLabel(PurchasePriceText, purchasePrice);
        // A tap on a card the balance cannot buy does nothing and says nothing, so the card
        // itself shows that the balance is short. Only a card with a record asks a price
        // (GameEngine::OpenChallengeLevel); it is read once, like the rest of the card.
        const int* wallet = walletFor(GameEngine::playerInfo, levelInfo.PriceType);
        if (host::Text* price = PurchasePriceText.get(); price && wallet && *wallet < purchasePrice)
            price->color = Short;
    } else if (level->isPassed) {
        setShown(PurchasePanel, false);
        setShown(ScorePanel, true);
        background(Green);
        setLabel(ScoreText, level->bestScore);
    } else {
        setShown(PurchasePanel, false);
        setShown(ScorePanel, false);
        setShown(FailPanel, true);
        background(Red);
    }
    const int lit = std::clamp(level->StarCount, 0, static_cast<int>(Stars.size()));
    for (int i = 0; i < lit; ++i) setShown(Stars[static_cast<std::size_t>(i)], true);
}
