// Named keys, tags, scene names, resource paths, ground type names, ad codes, shop and
// daily-quest constants. Set once, never changed.
#pragma once

namespace Constants {

inline constexpr const char* PLAYER_LEVEL = "playerLevel";
inline constexpr const char* PLAYER_INFO = "PlayerInfo";
inline constexpr const char* LEVEL = "Level";
inline constexpr const char* PLAYER = "Player";
inline constexpr const char* STAR_TEXT = "StarText";
inline constexpr int NORMAL_LEVEL = 0;
inline constexpr int HARD_LEVEL = 1;
inline constexpr const char* TRAINING_FARM_INFO = "TrainingFarmInfo";
inline constexpr int NORMAL_GAME_MODE = 0;
inline constexpr int CHALLENGE_GAME_MODE = 1;
inline constexpr const char* SHOP_ITEM_INFO = "ShopItemInfo";
inline constexpr int ENERGY_WAIT_MINUTE = 10;

namespace SCENES {
inline constexpr const char* GAMEPLAY = "GamePlay";
inline constexpr const char* TYCOON_PLAY = "TycoonPlay";
inline constexpr const char* ART_T = "ART_T";
}  // namespace SCENES

namespace TAGS {
inline constexpr const char* DIE_AREA = "DieArea";
inline constexpr const char* FINISH = "Finish";
inline constexpr const char* STAR = "Star";
inline constexpr const char* GAME_MANAGER = "GameManager";
}  // namespace TAGS

namespace COLORS {
inline constexpr const char* STAR_ON = "#FFBF66";
inline constexpr const char* STAR_OFF = "#D6DDE5";
inline constexpr const char* GRAY = "#6A6A6A";
inline constexpr const char* BLUE = "#479DD9";
inline constexpr const char* GREEN = "#348C23";
inline constexpr const char* RED = "#D24F37";
}  // namespace COLORS

namespace UI_OBJECT_NAME {
inline constexpr const char* LEVEL_TEXT = "Level_text";
inline constexpr const char* STAR_GROUP = "Star_Group";
inline constexpr const char* LOCK_FRAME = "LockFrame";
inline constexpr const char* PURCHASE_PRICE = "PurchasePrice";
inline constexpr const char* CHALLENGE_LEVEL_SCORE = "ChallengeScore";
}  // namespace UI_OBJECT_NAME

namespace RESOURCE {
inline constexpr const char* LEVELS = "Levels/";
inline constexpr const char* PLAYER_PREFABS = "PlayerPrefabs/";
inline constexpr const char* STAR_GROUP = "Star_Group";
}  // namespace RESOURCE

namespace ADS_CODE {
inline constexpr const char* GEM_AD = "GemAd";
inline constexpr const char* COIN_AD = "CoinAd";
inline constexpr const char* Energy_AD = "EnergyAd";
inline constexpr const char* TYCOON_COLLECT_AD = "TycoonCollectAd";
inline constexpr int DAILY_MAX_AD_COUNT = 5;
}  // namespace ADS_CODE

namespace GROUND_TYPE {
inline constexpr const char* START_GROUND = "StartGround";
inline constexpr const char* FINISH_GROUND = "FinishGround";
inline constexpr const char* SIMPLE_1_GROUND = "Simple1Ground";
inline constexpr const char* SIMPLE_2_GROUND = "Simple2Ground";
inline constexpr const char* SIMPLE_3_GROUND = "Simple3Ground";
inline constexpr const char* SIMPLE_4_GROUND = "Simple4Ground";
inline constexpr const char* CORNER_GROUND = "CornerGround";
inline constexpr const char* SIMPLE_OBSTACLE_GROUND = "SimpleObstacleGround";
inline constexpr const char* WALL_GROUND = "WallGround";
inline constexpr const char* ROTATING_WALL_GROUND = "RotatingWallGround";
inline constexpr const char* SCALABLE_GROUND = "ScalableGround";
inline constexpr const char* PUSHER_GROUND = "PusherGround";
inline constexpr const char* BROKEN_GROUND = "BrokenGround";
inline constexpr const char* ROTATOR_GROUND = "RotatorGround";
inline constexpr const char* PENDULUM_GROUND = "PendulumGround";
inline constexpr const char* DOUBLE_PENDULUM_GROUND = "DoublePendulumGround";
inline constexpr const char* SIMPLE_RAMP_GROUND = "SimpleRampGround";
inline constexpr const char* VERTICAL_PUSHER_GROUND = "VerticalPusherGround";
inline constexpr const char* LINE_DESTROYER_GROUND = "LineDestroyerGround";
inline constexpr const char* PLUS_ROTATOR_GROUND = "PlusRotatorGround";
inline constexpr const char* LINE_ROTATOR_GROUND = "LineRotatorGround";
inline constexpr const char* TIGHT_GROUND = "TightGround";
}  // namespace GROUND_TYPE

namespace SHOP {
inline constexpr int PURCHASE_TYPE_GOLD = 0;
inline constexpr int PURCHASE_TYPE_GEM = 1;
inline constexpr int LEFT_ARROW = 0;
inline constexpr int RIGHT_ARROW = 1;
}  // namespace SHOP

namespace DAILY_REWARD {
inline constexpr const char* DAILY_NORMAL_LEVEL_QUEST_TASK_NAME = "DailyNormalLevelQuest";
inline constexpr int DAILY_NORMAL_LEVEL_QUEST_TASK = 20;
inline constexpr const char* DAILY_HARD_LEVEL_QUEST_TASK_NAME = "DailyHardLevelQuest";
inline constexpr int DAILY_HARD_LEVEL_QUEST_TASK = 15;
inline constexpr const char* DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME = "DailyChallengeLevelQuest";
inline constexpr int DAILY_CHALLENGE_LEVEL_QUEST_TASK = 7;
inline constexpr const char* DAILY_ADS_WATCH_QUEST_TASK_NAME = "DailyAdsWatchQuest";
inline constexpr int DAILY_ADS_WATCH_QUEST_TASK = 5;
}  // namespace DAILY_REWARD

}  // namespace Constants
