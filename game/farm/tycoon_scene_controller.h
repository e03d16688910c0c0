// TycoonSceneController: the one controller of the farm scene "TycoonPlay". It loads the
// farm's own copy of the player profile, shows the coin balance, pans the camera between
// fixed viewpoints over the farms, opens the building panel for a building the player taps,
// and from the panel buys a farm's first building, upgrades a building, collects a
// building's coins, or collects them doubled for a watched rewarded ad. The back control
// returns to the main scene, whose start-up reloads the profile saved here.
//
// Guards beyond the panel's own button states:
//  - a press that lands on the UI (a control, the panel's card) never selects a building,
//    so a button lying over another building acts on the building the panel shows;
//  - buying and upgrading check, at the moment of the press, that the balance covers the
//    price and that the building is the farm's shown one below level 10; else nothing is
//    charged;
//  - a pan past either end of the viewpoints does nothing.
#pragma once

#include "game/ads/ad_manager.h"
#include "game/state/player.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/routine.h"
#include "host/slot.h"
#include "host/ui.h"

#include <vector>

class TycoonSceneController : public host::Component {
public:
    // --- class-level state ---
    static inline Player playerInfo;
    static void resetStatics() { playerInfo = Player{}; }

    // --- scene references (set by the scene set-up) ---
    std::vector<host::Vec3> cameraPositions;  // local positions, left to right
    int currentCameraPos = 0;
    host::Ref<host::GameObject> camera;
    host::Ref<host::Button> LeftBtn;
    host::Ref<host::Button> RightBtn;
    host::Ref<host::Text> CoinTxt;
    host::Ref<host::GameObject> BuildingInfoPanel;
    host::Ref<host::Button> CollectBtn;
    host::Ref<host::Button> UpgradeBtn;
    host::Ref<host::Button> Collect2xBtn;
    host::Ref<host::Button> PurchaseTycoonBtn;
    host::Ref<host::Text> BuildingInfoTxt;
    host::Ref<host::GameObject> currentSelectedTrainingCamp;
    host::Ref<host::GameObject> currentSelectedTycoon;  // never cleared
    host::Ref<host::Text> TrainingCampInfoTxt;
    host::Ref<AdManager> adManager;  // looked up by its tag when not set

    // Camera step of the pan, per frame.
    static constexpr float kCameraStep = 2.5f;
    // Upgrades are offered below this level.
    static constexpr int kMaxTycoonLevel = 10;

    // --- lifecycle ---
    void awake() override;
    void start() override;
    void update() override;  // tap selection

    // --- operations ---
    void getPlayerInfo();
    void checkLeftRightButtons();
    void checkCollect2xBtn();
    void openBuildingInfoPanel(host::GameObject& Tycoon);
    void closeBuildingInfoPanel();
    void upgradeTycoon();
    void collectCoin(int ads);
    void collect2xCoin();
    void leftButtonClick();
    void rightButtonClick();
    void disableLeftRightButtons();
    host::Routine CameraMove();
    void openMainPlayScene();

private:
    void refreshCoinTxt();
    bool leaving_ = false;  // no profile: the main scene is loading instead
};
