// AdsInfo: the daily counter of one rewarded-ad offer, stored as JSON under the offer's ad
// code ("GemAd", "CoinAd", "EnergyAd", "TycoonCollectAd"). Each offer may be watched
// DAILY_MAX_AD_COUNT times per calendar day of the game's clock (game/state/game_clock.h);
// the counter falls back to 0 at the first read on a later day. A counter dated on a day
// still to come (a clock that ran ahead) keeps its count for today. AdsUtil answers whether
// an offer is still available and counts a watch.
//
// Only making, resetting and counting store the record; reading today's counter stores
// nothing. A damaged counter never hands out a watch twice: its Count stays within 0 to
// DAILY_MAX_AD_COUNT, one that cannot be read (or is below 0, or the whole record) counts
// the day's watches as used, a repeated one reads as its highest value, and a date that is
// missing or does not parse takes the count as today's. Each change is logged and the text
// kept aside.
#pragma once

#include "host/world.h"

#include <optional>
#include <string>
#include <string_view>

struct AdsInfo {
    std::string Name;            // the ad code the counter belongs to
    int Count = 0;               // rewards earned on the day of LastUpdateDate
    std::string LastUpdateDate;  // that day, at midnight, as date text

    bool operator==(const AdsInfo&) const = default;

    // Member order of the stored text.
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("Name", s.Name);
        v("Count", s.Count);
        v("LastUpdateDate", s.LastUpdateDate);
    }

    // Today's counter of the offer: made, or reset on another day, and then stored.
    static AdsInfo getAdsInfo(host::World& world, std::string_view _name);
    // The stored counter, mended (above); none when the key is absent.
    static std::optional<AdsInfo> loadAdsInfo(host::World& world, std::string_view _name);
    // Stamps LastUpdateDate with today and stores the record under _name.
    static void saveAdsInfo(host::World& world, std::string_view _name, AdsInfo& adsInfo);
};

struct AdsUtil {
    // Counts one watched ad of the offer.
    static void updateAdInfo(host::World& world, std::string_view _name);
    // Whether the offer may still be watched today.
    static bool checkAdAvailable(host::World& world, std::string_view _name);
};
