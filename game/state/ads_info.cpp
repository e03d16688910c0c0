// The daily ad-watch counters: creation on first use, the reset on another calendar day,
// the availability test and the count of a watch.
#include "game/state/ads_info.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_clock.h"
#include "game/state/saturating.h"

#include <optional>

namespace {

std::string todayText(host::World& world) { return GameClock::today(world).toText(); }

}  // namespace

AdsInfo AdsInfo::getAdsInfo(host::World& world, std::string_view _name) {
    // A text that does not decode is logged by the load and handled as a missing record.
    std::optional<AdsInfo> loaded = DataController<AdsInfo>::LoadChecked(world, _name);
    const std::optional<host::DateTime> date =
        loaded ? host::DateTime::parse(loaded->LastUpdateDate) : std::nullopt;
    if (!loaded || !date) {
        if (loaded && !loaded->LastUpdateDate.empty())
            world.log().warning("ad counter \"" + std::string(_name) +
                                "\" has an unreadable date \"" + loaded->LastUpdateDate +
                                "\"; it starts again from 0");
        AdsInfo fresh;
        fresh.Name = std::string(_name);
        fresh.Count = 0;
        saveAdsInfo(world, _name, fresh);
        return fresh;
    }
    const host::DateTime today = GameClock::today(world);
    if (date->date() < today) {
        loaded->Count = 0;
        saveAdsInfo(world, _name, *loaded);
    } else if (date->date() > today) {
        // Counted on a day the game's clock has not reached: a clock that ran ahead. The
        // count belongs to today (a day never switches backwards, so it is not reset).
        world.log().warning("ad counter \"" + std::string(_name) + "\" is dated " +
                            loaded->LastUpdateDate + ", a day still to come; its count stands "
                            "for today");
        saveAdsInfo(world, _name, *loaded);
    }
    return *loaded;
}

void AdsInfo::saveAdsInfo(host::World& world, std::string_view _name, AdsInfo& adsInfo) {
    adsInfo.LastUpdateDate = todayText(world);
    DataController<AdsInfo>::SaveData(world.store(), _name, adsInfo);
}

void AdsUtil::updateAdInfo(host::World& world, std::string_view _name) {
    AdsInfo info = AdsInfo::getAdsInfo(world, _name);
    info.Count = satAdd(info.Count, 1);
    AdsInfo::saveAdsInfo(world, _name, info);
}

bool AdsUtil::checkAdAvailable(host::World& world, std::string_view _name) {
    const AdsInfo info = AdsInfo::getAdsInfo(world, _name);
    const std::optional<host::DateTime> date = host::DateTime::parse(info.LastUpdateDate);
    const bool today = date && date->date() == GameClock::today(world);
    return !(today && info.Count >= Constants::ADS_CODE::DAILY_MAX_AD_COUNT);
}
