#include "app/replay/replay_commands.h"

#include "app/driver/driver.h"
#include "app/headless/game_setup.h"
#include "app/headless/stream_log.h"
#include "app/replay/ghost_link.h"
#include "app/replay/playback.h"
#include "app/replay/shelf.h"
#include "runtime/languages.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace app {

namespace {

std::string hex(std::uint64_t v, int digits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string place(host::Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}

std::string describe(const replay::Replay& r) {
    return r.title() + ", recorded " + replay::describeEnd(r.result, r.durationSeconds());
}

// The command line's reasons in the system's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
const host::Texts& commandLineTexts() {
    static runtime::GameTexts texts(nullptr);
    static const bool chosen =
        texts.use(runtime::systemLanguage([](const char* n) { return std::getenv(n); }));
    (void)chosen;
    return texts;
}

// Plays `r` headless; with `out`, a line a second and the end. The reason it did not play
// as recorded (in the language of `texts`), or empty.
std::string verify(const replay::Replay& r, std::ostream* out, const host::Texts& texts) {
    host::Message why;
    std::unique_ptr<replay::Playback> p = replay::Playback::open(r, why);
    if (!p) return why.in(texts);
    int printed = 0;
    while (p->step())
        if (out && p->secondsChecked() > printed) {
            printed = p->secondsChecked();
            *out << "second " << printed << " world " << hex(p->lastSecondFingerprint(), 8)
                 << '\n';
        }
    const replay::Outcome& o = p->outcome();
    if (o.divergedAt) return replay::notAsRecorded(o, texts);
    if (out)
        *out << "end " << replay::describeEnd(o.result, o.secondsPlayed) << " ball "
             << place(o.ball) << " world " << hex(o.endFingerprint, 16) << '\n';
    return replay::notAsRecorded(o, texts);
}

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    f << text << '\n';
    f.close();
    if (!f) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    return true;
}

bool exportTo(host::Store& store, host::Log& log, const std::string& key, const std::string& path,
              std::string& error, std::string& what) {
    replay::Shelf shelf(store, log);
    const replay::Decoded d = shelf.load(key);
    if (!d.replay) {
        error = key + ": " + d.error;
        return false;
    }
    what = describe(*d.replay);
    // With its track, so a machine whose maths strays from this one's races it as it ran.
    replay::Replay shared = *d.replay;
    if (std::string why; !replay::addTrack(shared, why)) shared.track.clear();
    return writeFile(path, replay::toText(replay::encode(shared)), error);
}

// The bytes of a replay file (raw, or its base64url text); empty with `error` set.
std::string replayFileBytes(const std::string& path, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read the file";
        return {};
    }
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.starts_with("ZRRP")) return bytes;
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    if (std::optional<std::string> raw = replay::fromText(bytes)) return *raw;
    return bytes;  // the decoder says what it is not
}

std::string figure(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
    return buf;
}

// Reads, checks by playing and keeps; the key, or empty with `error` set (in `texts`'s
// language where it is the reader's). One of another version cannot be checked by playing:
// with its track it is kept to race (`what` says so), without it is refused.
std::string importFrom(host::Store& store, host::Log& log, const std::string& path,
                       const host::Texts& texts, std::string& error, std::string& what) {
    const replay::Decoded d = readReplayFile(path);
    if (!d.replay) {
        error = path + ": " + d.shown(texts);
        return {};
    }
    what = describe(*d.replay);
    if (!d.replay->ofThisVersion()) {
        if (d.replay->track.empty()) {
            error = path + ": " + replay::otherVersion(*d.replay).in(texts) + ". " +
                    replay::otherVersionNote(*d.replay).in(texts);
            return {};
        }
        what += ", of another version (" + d.replay->version + "): not played here, its " +
                "ghost follows its track";
        log.info("replay import: " + path + ": " + replay::otherVersion(*d.replay).english() +
                 "; kept as a ghost that follows its track");
        return replay::Shelf(store, log).keepGhost(*d.replay);
    }
    what += ", played as recorded";
    if (const replay::SharedCheck c = replay::checkShared(*d.replay, texts); !c.error.empty()) {
        error = path + ": " + c.error + "; not imported";
        return {};
    }
    return replay::Shelf(store, log).keepGhost(*d.replay);
}

}  // namespace

replay::Decoded readReplayFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return replay::refusal(host::markText("cannot read the file"));
    std::string bytes;
    char buf[4096];
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(f.gcount()));
        if (bytes.size() > replay::kMaxBytes * 2)
            return replay::refusal(host::markText("the file is too large to be a replay"));
    }
    if (bytes.starts_with("ZRRP")) return replay::decode(bytes);
    return replay::decodeText(bytes);
}

void registerReplayCommands(Driver& driver) {
    driver.addCommand("replay export", "replay export KEY FILE",
                      [](const CommandArgs& a) -> CommandStep {
                          a.require(2);
                          return [key = a.word(0), path = a.word(1)](Driver& d) {
                              std::string error, what;
                              if (!exportTo(d.engine().store(), d.engine().log(), key, path,
                                            error, what))
                                  throw ScriptError("replay export: " + error);
                              d.out() << "exported " << key << " (" << what << ")\n";
                          };
                      });
    driver.addCommand("replay import", "replay import FILE",
                      [](const CommandArgs& a) -> CommandStep {
                          a.require(1);
                          return [path = a.word(0)](Driver& d) {
                              std::string error, what;
                              const std::string key =
                                  importFrom(d.engine().store(), d.engine().log(), path,
                                             d.engine().texts(), error, what);
                              if (key.empty()) throw ScriptError("replay import: " + error);
                              d.out() << "imported " << key << " (" << what << ")\n";
                          };
                      });
    driver.addCommand("replay link", "replay link FILE",
                      [](const CommandArgs& a) -> CommandStep {
                          a.require(1);
                          return [path = a.word(0)](Driver& d) {
                              std::string error;
                              const std::string bytes = replayFileBytes(path, error);
                              if (!error.empty())
                                  throw ScriptError("replay link: " + path + ": " + error);
                              const replay::TakenGhost t = replay::takeGhostLink(
                                  d.engine(), bytes, replay::LinkProblem::None);
                              d.out() << "ghost link " << (t.kept ? "kept" : "not kept")
                                      << (t.opened ? ", its level opens" : "")
                                      << (t.message.empty() ? "" : ": " + t.message) << '\n';
                          };
                      });
    driver.addCommand("replay check", "replay check FILE",
                      [](const CommandArgs& a) -> CommandStep {
                          a.require(1);
                          return [path = a.word(0)](Driver& d) {
                              const replay::Decoded r = readReplayFile(path);
                              if (!r.replay)
                                  throw ScriptError("replay check: " + path + ": " + r.error);
                              const replay::SharedCheck c = replay::checkShared(*r.replay);
                              std::ostream& out = d.out();
                              out << describe(*r.replay) << ": ";
                              if (c.exact)
                                  out << "played as recorded";
                              else if (c.divergedAt)
                                  out << "strays from second " << *c.divergedAt;
                              else
                                  out << "ends otherwise";
                              if (!r.replay->track.empty())
                                  out << "; off its track " << figure(c.agreement)
                                      << " before it strays, " << figure(c.maxDrift)
                                      << " at most, " << figure(c.endDrift) << " at the end";
                              out << (c.error.empty() ? "" : "; " + c.error) << '\n';
                          };
                      });
    driver.addCommand("print replays", "print replays", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) {
            replay::Shelf shelf(d.engine().store(), d.engine().log());
            for (const replay::Shelf::Entry& e : shelf.entries()) {
                const replay::Decoded r = shelf.load(e.key);
                d.out() << e.key << ' ' << e.chars << ' '
                        << (r.replay ? describe(*r.replay) : "unreadable: " + r.error) << '\n';
            }
        };
    });
}

int runReplayFile(const std::string& path, std::ostream& out, std::ostream& err) {
    const host::Texts& texts = commandLineTexts();
    const replay::Decoded d = readReplayFile(path);
    if (!d.replay) {
        err << "zigroll: " << path << ": " << d.shown(texts) << '\n';
        return 2;
    }
    out << "replay " << describe(*d.replay) << " (" << d.replay->frames.size() << " frames, "
        << replay::sceneName(d.replay->scene) << " scene, ball " << d.replay->ballType << ")\n";
    if (!d.replay->ofThisVersion()) {
        err << "zigroll: " << path << ": " << replay::otherVersion(*d.replay).in(texts) << ". "
            << replay::otherVersionNote(*d.replay).in(texts) << '\n';
        return 2;
    }
    const std::string why = verify(*d.replay, &out, texts);
    if (why.empty()) {
        out << "played as recorded\n";
        return 0;
    }
    err << "zigroll: " << path << ": " << why << '\n';
    return 1;
}

namespace {

template <class Work>
int onSave(const std::optional<std::string>& dataDir, std::ostream& err, Work work) {
    StreamLog log(err);
    OpenedStore opened = openGameStore(dataDir, log);
    if (!opened.store) {
        err << "zigroll: " << opened.error << '\n';
        return 2;
    }
    const int code = work(*opened.store, log);
    if (code == 0) opened.store->save();
    return code;
}

}  // namespace

int runReplayExport(const std::string& key, const std::string& path,
                    const std::optional<std::string>& dataDir, std::ostream& out,
                    std::ostream& err) {
    return onSave(dataDir, err, [&](host::Store& store, host::Log& log) {
        std::string error, what;
        if (!exportTo(store, log, key, path, error, what)) {
            err << "zigroll: replay export: " << error << '\n';
            return 1;
        }
        out << "exported " << key << " (" << what << ") to " << path << '\n';
        return 0;
    });
}

int runReplayImport(const std::string& path, const std::optional<std::string>& dataDir,
                    std::ostream& out, std::ostream& err) {
    return onSave(dataDir, err, [&](host::Store& store, host::Log& log) {
        std::string error, what;
        const std::string key = importFrom(store, log, path, commandLineTexts(), error, what);
        if (key.empty()) {
            err << "zigroll: replay import: " << error << '\n';
            return 2;
        }
        out << "imported " << key << " (" << what << ")\n";
        return 0;
    });
}

}  // namespace app
