#include "app/replay/shelf.h"

#include "host/json_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace replay {

namespace {

bool readNumber(std::string_view word, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc{} && end == word.data() + word.size() && !word.empty();
}

bool isReplayKey(std::string_view key) { return key.starts_with("Replay.") && key.size() < 64; }

using Json = nlohmann::ordered_json;

struct Index {
    std::vector<Shelf::Entry> replays;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("replays", s.replays);
    }
};

}  // namespace

Shelf::Shelf(host::Store& store, host::Log& log) : store_(store), log_(log) {
    bool damaged = false;
    auto take = [&](const Entry& e) {
        if (!isReplayKey(e.key) || find(e.key) || e.chars > kMaxBytes * 2 || e.stars < 0 ||
            e.stars > 3 || e.centisecondsLeft < 0 || e.centisecondsLeft > 100000000) {
            damaged = true;
            return;
        }
        index_.push_back(e);
        nextAge_ = std::max(nextAge_, e.age + 1);
    };
    const std::string text = store_.getString(kIndexKey);
    if (text.starts_with('{')) {
        // One entry that does not read leaves the others be.
        const auto j = Json::parse(text, nullptr, false);
        const auto list = j.is_object() ? j.find("replays") : j.end();
        if (j.is_discarded() || list == j.end() || !list->is_array()) {
            damaged = true;
        } else {
            for (const auto& item : *list) {
                const host::Decoded<Entry> e = host::fromJson<Entry>(item.dump());
                if (e.record)
                    take(*e.record);
                else
                    damaged = true;
            }
        }
    } else {
        // Older saves: a line an entry, "KEY AGE CHARS STARS CENTISECONDS_LEFT".
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string key, w[4];
            words >> key >> w[0] >> w[1] >> w[2] >> w[3];
            std::uint64_t n[4];
            bool ok = true;
            for (int i = 0; i < 4 && ok; ++i) ok = readNumber(w[i], n[i]);
            if (!ok || n[1] > kMaxBytes * 2 || n[2] > 3 || n[3] > 100000000) {
                damaged = true;
                continue;
            }
            take({key, n[0], static_cast<std::size_t>(n[1]), static_cast<int>(n[2]),
                  static_cast<int>(n[3])});
        }
    }
    if (damaged) log_.warning("the replay index held entries that do not read; they are left out");
    std::stable_sort(index_.begin(), index_.end(),
                     [](const Entry& a, const Entry& b) { return a.age < b.age; });
}

Shelf::Entry* Shelf::find(const std::string& key) {
    for (Entry& e : index_)
        if (e.key == key) return &e;
    return nullptr;
}

std::size_t Shelf::totalChars() const {
    std::size_t n = 0;
    for (const Entry& e : index_) n += e.chars;
    return n;
}

std::string Shelf::bestKey(const Replay& r) {
    if (r.scene == Scene::Challenge) return "Replay.challenge." + std::to_string(r.level);
    return std::string(r.levelMode == 1 ? "Replay.hard." : "Replay.normal.") +
           std::to_string(r.level);
}

std::string Shelf::ghostKey(const Replay& r) {
    return "Replay.ghost." + bestKey(r).substr(std::string("Replay.").size());
}

Decoded Shelf::load(const std::string& key) const {
    if (!store_.hasKey(key))
        return refusal({host::markText("no replay is kept under \"%s\""), {key}});
    return decodeText(store_.getString(key));
}

void Shelf::put(const std::string& key, const std::string& text, const Score& score) {
    store_.setString(key, text);
    Entry e{key, nextAge_++, text.size(), score.stars,
            static_cast<int>(std::lround(std::max(0.0f, score.secondsLeft) * 100.0f))};
    index_.erase(std::remove_if(index_.begin(), index_.end(),
                                [&](const Entry& x) { return x.key == key; }),
                 index_.end());
    index_.push_back(e);
}

void Shelf::trim(const std::string& keep) {
    while (totalChars() > kBudget) {
        auto victim = std::find_if(index_.begin(), index_.end(),
                                   [&](const Entry& e) { return e.key != keep; });
        if (victim == index_.end()) break;
        log_.info("replay \"" + victim->key + "\" dropped from the save (the replays kept " +
                  "are held within " + std::to_string(kBudget / 1024) + " KB, oldest first)");
        store_.removeKey(victim->key);
        index_.erase(victim);
    }
}

void Shelf::saveIndex() {
    // A record, compact: a stored value holds no line breaks.
    store_.setString(kIndexKey, host::toJson(Index{index_}));
}

void Shelf::keep(const Replay& r, const Score& score) {
    // A run left before its start panel went (the scene changed under it) holds nothing to
    // watch, and would push a played attempt out.
    if (r.result == Result::Abandoned && !r.tapFrame) return;
    std::string text = toText(encode(r));
    if (text.size() > kMaxBytes && !r.track.empty()) {
        // A very long run keeps its inputs before its track.
        Replay bare = r;
        bare.track.clear();
        text = toText(encode(bare));
    }
    if (text.size() > kMaxBytes) return;  // longer than any replay read back
    std::string kept;
    if (r.scene == Scene::Main) {
        // The attempts of the current level, newest first; another level's go.
        std::vector<std::string> texts;
        for (std::size_t i = 0; i + 1 < kAttempts; ++i) {
            const Decoded d = load(attemptKey(i));
            if (d.replay && d.replay->title() == r.title()) texts.push_back(store_.getString(attemptKey(i)));
        }
        texts.insert(texts.begin(), text);
        // The newest last, so that it is the youngest in the index (trimmed last).
        for (std::size_t i = kAttempts; i-- > 0;) {
            if (i < texts.size()) {
                put(attemptKey(i), texts[i], {});
            } else if (find(attemptKey(i))) {
                store_.removeKey(attemptKey(i));
                index_.erase(std::remove_if(index_.begin(), index_.end(),
                                            [&](const Entry& x) { return x.key == attemptKey(i); }),
                             index_.end());
            }
        }
        kept = attemptKey(0);
        if (r.result == Result::Passed) {
            kept = bestKey(r);
            put(kept, text, score);
        }
    } else {
        if (r.result == Result::Abandoned) return;
        const std::string key = bestKey(r);
        const Entry* best = find(key);
        const int centis = static_cast<int>(std::lround(std::max(0.0f, score.secondsLeft) * 100.0f));
        const bool passed = r.result == Result::Passed;
        // Only a passed run can be the best; among them, more stars, then more time left.
        if (!passed) return;
        if (best && (best->stars > score.stars ||
                     (best->stars == score.stars && best->centisecondsLeft >= centis)))
            return;
        put(key, text, score);
        kept = key;
    }
    trim(kept);
    saveIndex();
    // A run that ended by its own end (a finish, a fall, the countdown) is saved with the
    // game's commit of that end; one cut off by leaving its scene waits for the next save.
    if (r.result != Result::Abandoned) store_.save();
}

std::string Shelf::keepGhost(const Replay& r) {
    const std::string key = ghostKey(r);
    put(key, toText(encode(r)), {});
    trim(key);
    saveIndex();
    return key;
}

}  // namespace replay
