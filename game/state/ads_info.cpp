// The daily ad-watch counters: creation on first use, the reset on another calendar day,
// the availability test and the count of a watch.
#include "game/state/ads_info.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_clock.h"
#include "game/state/saturating.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

std::string todayText(host::World& world) { return GameClock::today(world).toText(); }

}  // namespace

std::optional<AdsInfo> AdsInfo::loadAdsInfo(host::World& world, std::string_view _name) {
    constexpr int kMax = Constants::ADS_CODE::DAILY_MAX_AD_COUNT;
    auto mend = [&](AdsInfo& info, const host::RecordReading& reading,
                    std::vector<std::string>& changes) {
        if (reading.tookDefault("Name")) info.Name = std::string(_name);
        int count = info.Count;
        for (const int later : reading.laterValues<int>("Count")) count = std::max(count, later);
        if (count > info.Count)
            changes.push_back("\"Count\" is stored more than once; its highest value " +
                              std::to_string(count) + " is read");
        if (count > kMax) {
            changes.push_back("\"Count\" was " + std::to_string(count) + "; set to " +
                              std::to_string(kMax) + ", the daily limit");
            count = kMax;
        } else if (count < 0 || reading.tookDefault("Count")) {
            changes.push_back(
                "\"Count\" was " +
                (reading.tookDefault("Count") ? std::string("unreadable") : std::to_string(count)) +
                "; set to " + std::to_string(kMax) + ": the day's watches count as used");
            count = kMax;
        }
        info.Count = count;
        if (!host::DateTime::parse(info.LastUpdateDate)) {
            // The count may be today's: taking it as such can only withhold a watch.
            changes.push_back("\"LastUpdateDate\" \"" + info.LastUpdateDate +
                              "\" is no date; the count is taken as today's");
            info.LastUpdateDate = todayText(world);
        }
        return true;
    };
    auto rebuild = [&](std::vector<std::string>& said) {
        AdsInfo used;
        used.Name = std::string(_name);
        used.Count = kMax;
        used.LastUpdateDate = todayText(world);
        said.push_back("the day's watches count as used");
        return used;
    };
    return DataController<AdsInfo>::LoadChecked(world, _name, mend, rebuild);
}

AdsInfo AdsInfo::getAdsInfo(host::World& world, std::string_view _name) {
    std::optional<AdsInfo> loaded = loadAdsInfo(world, _name);
    const std::optional<host::DateTime> date =
        loaded ? host::DateTime::parse(loaded->LastUpdateDate) : std::nullopt;
    if (!loaded || !date) {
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
                            loaded->LastUpdateDate +
                            ", a day still to come; its count stands "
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
