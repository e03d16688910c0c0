#include "app/replay/ghost_share.h"

#include "app/replay/ghost_link.h"
#include "app/replay/shelf.h"
#include "game/state/game_context.h"
#include "host/texts.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace replay {

namespace {

constexpr const char* kSaved = host::markText("Ghost saved: %s");
constexpr const char* kNotSaved = host::markText("The ghost could not be saved");
constexpr const char* kNothing = host::markText("No run of this level to share yet");
constexpr float kMessageSeconds = 5.0f;
// Characters of a path that fit one line of the message panel.
constexpr std::size_t kLineChars = 32;

// A file's place as the message panel can show it: the home folder as "~", broken into lines
// after a "/" where a line would grow too long (a path has no spaces to wrap at).
std::string shownPath(const std::filesystem::path& file) {
    std::string text = file.string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        const std::string h = std::string(home) + "/";
        if (text.starts_with(h)) text = "~/" + text.substr(h.size());
    }
    std::string out, line;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t cut = text.find('/', from);
        cut = cut == std::string::npos ? text.size() : cut + 1;
        const std::string part = text.substr(from, cut - from);
        if (!line.empty() && line.size() + part.size() > kLineChars) {
            out += line + "\n";
            line.clear();
        }
        line += part;
        from = cut;
    }
    return out + line;
}

}  // namespace

void GhostSharing::finished(const Replay& r) {
    if (r.scene == Scene::Challenge) last_ = r;
}

std::optional<Replay> GhostSharing::pick() {
    const int level = GameContext::selectedChallengeLevel;
    const bool ours = last_ && last_->level == level;
    if (ours && last_->result == Result::Passed) return last_;
    Shelf shelf(engine_.store(), engine_.log());
    Replay key;
    key.scene = Scene::Challenge;
    key.level = level;
    if (engine_.store().hasKey(Shelf::bestKey(key)))
        if (Decoded best = shelf.load(Shelf::bestKey(key)); best.replay) return best.replay;
    if (ours) return last_;
    return std::nullopt;
}

void GhostSharing::shareGhost() {
    std::optional<Replay> r = pick();
    if (!r) {
        showGameMessage(engine_, host::Phrase(kNothing), kMessageSeconds);
        return;
    }
    std::string error;
    // Another version's run cannot be played here to make its track; it shares the one it
    // was kept with.
    const bool asKept = !r->ofThisVersion() && !r->track.empty();
    if (!asKept && !addTrack(*r, error)) {
        engine_.log().warning("share ghost: " + r->title() + ": " + error);
        showGameMessage(engine_, host::Phrase(kNotSaved), kMessageSeconds);
        return;
    }
    if (deliver_) deliver_(encode(*r), *r);
}

GhostSharing::Deliver GhostSharing::toFolder(runtime::Engine& engine,
                                            std::filesystem::path folder) {
    return [&engine, folder](const std::string& bytes, const Replay& r) {
        const host::DateTime now = engine.clock().now();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year(), now.month(),
                      now.day(), now.hour(), now.minute(), now.second());
        const std::filesystem::path file =
            folder / ("ghost-" + std::to_string(r.level) + "-" + stamp + ".replay");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << toText(bytes) << '\n';
        out.close();
        if (ec || !out) {
            engine.log().warning("share ghost: cannot write \"" + file.string() + "\"");
            showGameMessage(engine, host::Phrase(kNotSaved), kMessageSeconds);
            return;
        }
        engine.log().info("share ghost: " + r.title() + " saved to " + file.string());
        // Built by append: `"\n" + path` trips GCC 12's -Wrestrict at -O3 (a false alarm).
        std::string shown = std::string(1, '\n').append(shownPath(file));
        showGameMessage(engine, host::Phrase(kSaved, {std::move(shown)}), kMessageSeconds);
    };
}

}  // namespace replay
