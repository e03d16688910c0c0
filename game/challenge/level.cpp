// Writers of the challenge level records: each replaces the whole record.
#include "game/challenge/level.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr int kMaxStars = 3;  // a template holds at most three stars

void write(host::World& world, int level, int starCount, bool isPurchased, bool isPassed,
           bool isFail, int bestScore) {
    Level record;
    record.ID = level;
    record.isLocked = false;
    record.StarCount = starCount;
    record.isPurchased = isPurchased;
    record.isPassed = isPassed;
    record.isFail = isFail;
    record.bestScore = bestScore;
    DataController<Level>::SaveData(world.store(), Level::keyOf(level), record);
}

}  // namespace

std::string Level::keyOf(int level) { return Constants::LEVEL + std::to_string(level); }

void Level::updateLevelLock(host::World& world, int level) {
    write(world, level, 0, false, false, false, 0);
}

void Level::updateLevelPurchase(host::World& world, int level) {
    write(world, level, 0, true, false, false, 0);
}

void Level::updateLevelFail(host::World& world, int level) {
    write(world, level, 0, true, false, true, 0);
}

void Level::updateLevel(host::World& world, int level, int starCount, bool isPassed, bool isFail,
                        int bestScore) {
    write(world, level, starCount, true, isPassed, isFail, bestScore);
}

std::optional<Level> Level::load(host::World& world, int level) {
    return DataController<Level>::LoadData(world.store(), keyOf(level), &world.log());
}

int Level::starsPaidFor(host::World& world, int level, int totalStar) {
    const std::string own = keyOf(level);
    const std::string_view prefix = Constants::LEVEL;
    std::int64_t others = 0;
    for (const auto& [key, value] : world.store().entries()) {
        if (key == own || key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string_view id = std::string_view(key).substr(prefix.size());
        if (id.front() < '1' || id.front() > '9' ||
            id.find_first_not_of("0123456789") != std::string_view::npos)
            continue;  // "LevelPatterns...", a kept-aside copy, "Level03"
        if (const auto d = host::fromJsonChecked<Level>(value); d.record)
            others += std::clamp(d.record->StarCount, 0, kMaxStars);
    }
    return static_cast<int>(std::clamp<std::int64_t>(totalStar - others, 0, kMaxStars));
}

std::optional<Level> Level::loadInUse(host::World& world, int level, int totalStar) {
    auto mend = [&](Level& r, const host::RecordReading& reading,
                    std::vector<std::string>& changes) {
        const std::string n = std::to_string(level);
        if (reading.tookDefault("ID")) r.ID = level;  // (the decode has said so)
        int stars = r.StarCount;
        for (const int later : reading.laterValues<int>("StarCount"))
            stars = std::max(stars, later);
        if (stars > r.StarCount)
            changes.push_back("\"StarCount\" is stored more than once; its highest value " +
                              std::to_string(stars) + " is read");
        if (stars > kMaxStars) {
            changes.push_back("\"StarCount\" was " + std::to_string(stars) + "; set to " +
                              std::to_string(kMaxStars));
            stars = kMaxStars;
        } else if (stars < 0 || reading.tookDefault("StarCount")) {
            const int paid = starsPaidFor(world, level, totalStar);
            changes.push_back("\"StarCount\" was " +
                              (reading.tookDefault("StarCount") ? std::string("unreadable")
                                                                : std::to_string(stars)) +
                              "; set to " + std::to_string(paid) +
                              ", the stars the profile has paid for level " + n);
            stars = paid;
        }
        r.StarCount = stars;

        for (const bool later : reading.laterValues<bool>("isPassed"))
            if (later && !r.isPassed) {
                changes.push_back("\"isPassed\" is stored more than once, once true; passed");
                r.isPassed = true;
            }
        if (!r.isPassed &&
            (r.StarCount > 0 || (reading.tookDefault("isPassed") && r.bestScore > 0))) {
            // A failed run of a level not passed clears its stars, and the next pass would
            // pay them again.
            changes.push_back(
                "\"isPassed\" was " +
                std::string(reading.tookDefault("isPassed") ? "unreadable" : "false") +
                " with stars or a best score recorded; set to true");
            r.isPassed = true;
        }
        int best = r.bestScore;
        for (const int later : reading.laterValues<int>("bestScore")) best = std::max(best, later);
        if (best < 0) {
            changes.push_back("\"bestScore\" was " + std::to_string(best) + "; set to 0");
            best = 0;
        } else if (best > r.bestScore) {
            changes.push_back("\"bestScore\" is stored more than once; its highest value " +
                              std::to_string(best) + " is read");
        }
        r.bestScore = best;

        if (!r.isPurchased) {
            std::string why;
            if (reading.tookDefault("isPurchased"))
                why = "unreadable";
            else
                for (const bool later : reading.laterValues<bool>("isPurchased"))
                    if (later) why = "stored more than once, once true";
            if (why.empty() && (r.isPassed || r.isFail || r.StarCount > 0))
                why = "false on a level that has been played";
            if (!why.empty()) {
                changes.push_back("\"isPurchased\" was " + why +
                                  "; set to true (a bought level is never sold again)");
                r.isPurchased = true;
            }
        }
        return true;
    };
    auto rebuild = [&](std::vector<std::string>& said) {
        Level r;
        r.ID = level;
        r.isPurchased = true;
        r.StarCount = starsPaidFor(world, level, totalStar);
        r.isPassed = r.StarCount > 0;
        said.push_back("taken as bought" +
                       (r.isPassed ? " and passed with the " + std::to_string(r.StarCount) +
                                         " stars the profile has paid for it"
                                   : std::string(" and not passed")));
        return r;
    };
    return DataController<Level>::LoadChecked(world, keyOf(level), mend, rebuild);
}
