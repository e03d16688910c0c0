#include "app/replay/ghost_link.h"

#include "app/replay/ghost.h"
#include "app/replay/playback.h"
#include "app/replay/shelf.h"
#include "game/challenge/challenge_level_info.h"
#include "game/challenge/level.h"
#include "game/flow/game_engine.h"
#include "game/flow/player_info_panel_controller.h"
#include "game/state/constants.h"
#include "host/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace replay {

namespace {

// Texts a taken link shows.
constexpr const char* kDamaged = host::markText("This ghost link is damaged");
constexpr const char* kTooLarge = host::markText("This ghost link is too large to be a ghost");
constexpr const char* kOtherVersion =
    host::markText("This ghost was recorded by another version of the game");
constexpr const char* kNotChallenge = host::markText("This link carries no challenge run");
constexpr const char* kNoSuchLevel = host::markText("This game has no challenge level %d");
constexpr const char* kDoesNotPlay =
    host::markText("This ghost does not play here as it was recorded");
constexpr const char* kPassToRace =
    host::markText("Ghost kept: pass level %1$d to open challenge level %2$d and race it");
constexpr const char* kBuyToRace = host::markText("Ghost kept: buy challenge level %d to race it");
constexpr const char* kNextRun =
    host::markText("Ghost kept: it races on your next run of challenge level %d");
// A message that needs reading stays up this long (game time).
constexpr float kMessageSeconds = 4.0f;

float distance(host::Vec3 a, const TrackPoint& p) {
    const float dx = a.x - static_cast<float>(p[0]) / kTrackSteps;
    const float dy = a.y - static_cast<float>(p[1]) / kTrackSteps;
    const float dz = a.z - static_cast<float>(p[2]) / kTrackSteps;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Plays `r` to its end (past a second that does not match); the ball after every frame.
std::unique_ptr<Playback> playAll(const Replay& r, std::vector<host::Vec3>& places,
                                  host::Message& error) {
    std::unique_ptr<Playback> p = Playback::open(r, error);
    if (!p) return nullptr;
    p->keepGoingPastDivergence();
    places.reserve(r.frames.size());
    for (;;) {
        const bool more = p->step();
        if (host::GameObject* ball = runBall(p->engine())) places.push_back(ball->position());
        if (!more) break;
    }
    return p;
}

std::string seconds(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    return buf;
}

}  // namespace

bool addTrack(Replay& r, std::string& error) {
    r.track.clear();
    std::vector<host::Vec3> places;
    host::Message why;
    std::unique_ptr<Playback> p = playAll(r, places, why);
    if (!p) {
        error = why.english();
        return false;
    }
    if (!p->outcome().exact() || places.size() != r.frames.size()) {
        error = "the replay does not play here as it was recorded";
        return false;
    }
    r.trackEvery = kTrackEvery;
    const std::size_t n = trackSamples(places.size(), r.trackEvery);
    for (std::size_t j = 0; j < n; ++j)
        r.track.push_back(
            trackPoint(places[std::min(j * static_cast<std::size_t>(r.trackEvery), places.size() - 1)]));
    return true;
}

SharedCheck checkShared(const Replay& r, const host::Texts& texts) {
    SharedCheck c;
    std::vector<host::Vec3> places;
    host::Message why;
    std::unique_ptr<Playback> p = playAll(r, places, why);
    if (!p) {
        c.error = why.in(texts);
        return c;
    }
    const Outcome& o = p->outcome();
    c.exact = o.exact();
    c.divergedAt = o.divergedAt;
    if (r.track.empty()) {
        c.error = notAsRecorded(o, texts);
        return c;
    }
    // Up to the last second that matched the run is the recorded one to the bit: its ball
    // must stand where the track says. From there on the track is what the ghost follows.
    const std::size_t agreed =
        o.divergedAt ? static_cast<std::size_t>(*o.divergedAt - 1) * kCheckEvery : places.size();
    for (std::size_t j = 0; j < r.track.size(); ++j) {
        const std::size_t frame = std::min(j * static_cast<std::size_t>(r.trackEvery),
                                           r.frames.size() - 1);
        if (frame >= places.size()) break;
        const float d = distance(places[frame], r.track[j]);
        c.maxDrift = std::max(c.maxDrift, d);
        c.endDrift = d;
        if (frame < agreed) c.agreement = std::max(c.agreement, d);
    }
    if (c.agreement > kTrackTolerance)
        c.error = host::tr(texts,
                           host::markText("the replay's ball leaves its own track (%s units off "
                                          "while the run is still the recorded one)"),
                           {seconds(c.agreement)});
    else if (!o.divergedAt && !c.exact)
        c.error = host::tr(texts, host::markText("the replay ended otherwise than recorded"));
    return c;
}

bool showGameMessage(runtime::Engine& engine, host::Phrase message, float seconds) {
    // Hidden between messages, so looked for among inactive objects too.
    const std::vector<host::GameObject*> panels = engine.findAll("PlayerInfoPanel");
    const std::vector<host::GameObject*> labels = engine.findAll("PlayerInfoPanelText");
    host::GameObject* panel = panels.empty() ? nullptr : panels.front();
    host::GameObject* label = labels.empty() ? nullptr : labels.front();
    host::Text* text = label ? label->getComponent<host::Text>() : nullptr;
    if (!panel || !text) {
        engine.log().info(message.in(engine.texts()));
        return false;
    }
    PlayerInfoPanelController::show(*panel, *text, std::move(message), seconds);
    return true;
}

TakenGhost takeGhostLink(runtime::Engine& engine, std::string_view bytes, LinkProblem problem) {
    TakenGhost taken;
    const host::Texts& texts = engine.texts();
    auto say = [&](host::Phrase message) {
        taken.message = message.in(texts);
        showGameMessage(engine, std::move(message), kMessageSeconds);
    };
    if (problem == LinkProblem::TooLarge) {
        engine.log().warning("ghost link: too large; nothing kept");
        say(host::Phrase(kTooLarge));
        return taken;
    }
    if (problem == LinkProblem::Damaged) {
        engine.log().warning("ghost link: it does not unpack; nothing kept");
        say(host::Phrase(kDamaged));
        return taken;
    }
    Decoded d = decode(bytes);
    if (!d.replay) {
        engine.log().warning("ghost link: " + d.error + "; nothing kept");
        if (d.error.find("another version") != std::string::npos)
            say(host::Phrase(kOtherVersion));
        else if (d.error.find("too large") != std::string::npos)
            say(host::Phrase(kTooLarge));
        else
            say(host::Phrase(kDamaged));
        return taken;
    }
    const Replay& r = *d.replay;
    if (r.scene != Scene::Challenge) {
        engine.log().warning("ghost link: a " + r.title() + " run, no challenge run; nothing kept");
        say(host::Phrase(kNotChallenge));
        return taken;
    }
    const std::optional<ChallengeLevelInfo::Settings> settings =
        ChallengeLevelInfo::ofTemplate(engine, ChallengeLevelInfo::templatePath(r.level));
    if (!settings) {
        engine.log().warning("ghost link: this game has no " + r.title() + "; nothing kept");
        say(host::Phrase(kNoSuchLevel, {r.level}));
        return taken;
    }
    if (!r.ofThisVersion()) {
        // It cannot be played here to check its track; a ghost only follows the track, it
        // touches nothing, so it races unchecked.
        if (r.track.empty()) {
            engine.log().warning("ghost link: " + otherVersion(r).english() +
                                 "; it carries no track; nothing kept");
            say(host::Phrase(kOtherVersion));
            return taken;
        }
        if (courseFingerprint(engine, r.scene, r.levelMode, r.level) != r.courseFingerprint) {
            engine.log().warning("ghost link: " + otherVersion(r).english() +
                                 ", on another course of " + r.title() + "; nothing kept");
            say(host::Phrase(kDoesNotPlay));
            return taken;
        }
        engine.log().info("ghost link: " + r.title() + ", " + otherVersion(r).english() +
                          "; not played here, its ghost follows its track");
    } else {
        const SharedCheck check = checkShared(r);
        if (!check.error.empty()) {
            engine.log().warning("ghost link: " + check.error + "; nothing kept");
            say(host::Phrase(kDoesNotPlay));
            return taken;
        }
        engine.log().info("ghost link: " + r.title() +
                          (check.exact ? ", played as recorded"
                                       : ", strays from second " +
                                             std::to_string(check.divergedAt.value_or(0)) + " (" +
                                             seconds(check.endDrift) +
                                             " units off its track at the end); its ghost "
                                             "follows its track"));
    }
    Shelf(engine.store(), engine.log()).keepGhost(r);
    engine.store().save();
    taken.kept = true;

    // What the player needs to race it: the level opened (unlocked) and bought.
    const Player& player = GameEngine::playerInfo;
    const auto& unlocked = player.unlockedChallengeLevels;
    const bool open = std::find(unlocked.begin(), unlocked.end(), r.level) != unlocked.end();
    const bool sold = settings->PriceType == Constants::SHOP::PURCHASE_TYPE_GOLD ||
                      settings->PriceType == Constants::SHOP::PURCHASE_TYPE_GEM;
    std::optional<Level> record;
    if (open) record = Level::loadInUse(engine, r.level, player.totalStar);
    if (!open) {
        say(host::Phrase(kPassToRace, {r.level * GameEngine::kChallengeUnlockEvery, r.level}));
    } else if (record && !record->isPurchased && sold) {
        say(host::Phrase(kBuyToRace, {r.level}));
    } else if (host::GameObject* manager = engine.findWithTag(Constants::TAGS::GAME_MANAGER);
               GameEngine* game = manager ? manager->getComponent<GameEngine>() : nullptr) {
        // As a tap on the level's card: one unit of energy, or the energy offer.
        taken.opened = player.energy > 0;
        game->OpenChallengeLevel(r.level);
    } else {
        say(host::Phrase(kNextRun, {r.level}));
    }
    return taken;
}

}  // namespace replay
