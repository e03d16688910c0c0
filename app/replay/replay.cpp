#include "app/replay/replay.h"

#include "host/input.h"
#include "host/texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace replay {

namespace {

constexpr char kMagic[4] = {'Z', 'R', 'R', 'P'};

class Writer {
public:
    std::string out;
    void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, sizeof v);
        u32(v);
    }
    void var(std::uint64_t v) {
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<std::uint8_t>(v));
    }
    void svar(std::int64_t v) {
        var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    void str(std::string_view s) {
        var(s.size());
        out.append(s);
    }
};

// Reads with every length checked against what is left; the first failure sticks.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return error_.empty(); }
    const host::Message& error() const { return error_; }
    std::size_t left() const { return in_.size() - at_; }
    std::size_t at() const { return at_; }
    void fail(host::Message why) {
        if (error_.empty()) error_ = std::move(why);
    }
    std::uint8_t u8() {
        if (!ok()) return 0;
        if (at_ >= in_.size()) {
            fail(host::markText("the replay is cut short"));
            return 0;
        }
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(u8()) << (8 * i);
        return v;
    }
    float f32() {
        const std::uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    std::uint64_t var() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            if (!ok()) return 0;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(host::markText("the replay holds a number that is too long"));
        return 0;
    }
    std::int64_t svar() {
        const std::uint64_t u = var();
        return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    }
    // `tooLong` says which text claims more than is there.
    std::string str(std::size_t maxBytes, const char* tooLong) {
        const std::uint64_t n = var();
        if (!ok()) return {};
        if (n > maxBytes || n > left()) {
            fail(tooLong);
            return {};
        }
        std::string s(in_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        return s;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
    host::Message error_;
};

// A run of `count` equal frames `f`, after `last`: its length, whether its frame length
// changed (then the new one), and its stick's change.
void writeRun(Writer& w, std::size_t count, const Frame& f, const Frame& last) {
    const bool newLength = f.ticks != last.ticks;
    w.var((count << 1) | (newLength ? 1 : 0));
    if (newLength) w.u8(f.ticks);
    w.svar(f.stick.x - last.stick.x);
    w.svar(f.stick.y - last.stick.y);
}

std::uint32_t check(std::string_view bytes) {
    Fnv f;
    f.bytes(bytes.data(), bytes.size());
    return static_cast<std::uint32_t>(f.h ^ (f.h >> 32));
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

const char* sceneName(Scene s) { return s == Scene::Challenge ? "challenge" : "main"; }

const char* resultName(Result r) {
    switch (r) {
        case Result::Passed: return "passed";
        case Result::Died: return "died";
        case Result::Timeout: return "timeout";
        case Result::Abandoned: return "abandoned";
    }
    return "abandoned";
}

host::Message otherVersion(const Replay& r) {
    return {
        host::markText("the replay was recorded by another version of the game (%s; this is %s)"),
        {r.version, kGameVersion}};
}

host::Message otherVersionNote(const Replay& r) {
    return r.track.empty() ? host::Message(host::markText("It cannot be watched exactly here."))
                           : host::Message(host::markText(
                                 "It cannot be watched exactly here; its ghost can still race."));
}

std::string Replay::title() const {
    if (scene == Scene::Challenge) return "challenge level " + std::to_string(level);
    return std::string(levelMode == 1 ? "hard" : "normal") + " level " + std::to_string(level);
}

void Fnv::bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
}

std::string encode(const Replay& r) {
    Writer w;
    w.out.append(kMagic, sizeof kMagic);
    w.u8(static_cast<std::uint8_t>(r.format | (r.track.empty() ? 0 : kTrackFlag)));
    w.str(r.version);
    w.u8(static_cast<std::uint8_t>(r.scene));
    w.u8(static_cast<std::uint8_t>(r.levelMode));
    w.var(static_cast<std::uint32_t>(r.level));
    w.var(static_cast<std::uint32_t>(r.ballType));
    w.u64(r.courseFingerprint);
    w.str(r.course);
    for (std::uint64_t word : r.random) w.u64(word);
    {
        std::uint64_t bits;
        std::memcpy(&bits, &r.gameTime, sizeof bits);
        w.u64(bits);
        std::memcpy(&bits, &r.stepRemainder, sizeof bits);
        w.u64(bits);
    }
    w.u8(static_cast<std::uint8_t>(r.start));
    w.u8(static_cast<std::uint8_t>(r.result));
    w.var(r.frames.size());
    w.var(r.tapFrame ? static_cast<std::uint64_t>(*r.tapFrame) + 1 : 0);
    w.u8(static_cast<std::uint8_t>(r.tap));
    if (r.format >= 3) w.u8(r.tapStep);
    if (r.format >= 4) w.u8(r.restartStep);
    w.svar(r.startStick.x);
    w.svar(r.startStick.y);
    w.u8(r.startTicks);
    w.u8(r.freshCourse ? 1 : 0);
    for (float f : r.ball.rotation) w.f32(f);
    for (float f : r.ball.velocity) w.f32(f);
    for (float f : r.ball.angularVelocity) w.f32(f);
    for (float f : r.ball.courseTurn) w.f32(f);
    w.u64(r.endFingerprint);
    w.var(r.seconds.size());
    for (std::uint32_t s : r.seconds) w.u32(s);
    // Runs of equal readings, each as its change from the one before.
    Frame last;
    for (std::size_t i = 0; i < r.frames.size();) {
        std::size_t j = i + 1;
        while (j < r.frames.size() && r.frames[j] == r.frames[i]) ++j;
        const Frame& f = r.frames[i];
        if (r.format == 1) {
            writeRun(w, j - i, f, last);
        } else {
            std::size_t repeats = j - i;
            const int dx = f.stick.x - last.stick.x, dy = f.stick.y - last.stick.y;
            if (f == last) {
                // the run goes on as repeats
            } else if (f.ticks == last.ticks && dx >= -4 && dx <= 3 && dy >= -4 && dy <= 3) {
                w.u8(static_cast<std::uint8_t>(0x80 | (dx + 4) << 3 | (dy + 4)));
                --repeats;
            } else if (f.ticks == last.ticks && dx >= -64 && dx <= 63 && dy >= -64 && dy <= 63) {
                const int v = (dx + 64) << 7 | (dy + 64);
                w.u8(static_cast<std::uint8_t>(0xc0 | v >> 8));
                w.u8(static_cast<std::uint8_t>(v & 0xff));
                --repeats;
            } else {
                w.u8(0);
                writeRun(w, repeats, f, last);
                repeats = 0;
            }
            for (; repeats > 0; repeats -= std::min<std::size_t>(repeats, 127))
                w.u8(static_cast<std::uint8_t>(std::min<std::size_t>(repeats, 127)));
        }
        last = f;
        i = j;
    }
    if (!r.track.empty()) {
        w.u8(static_cast<std::uint8_t>(r.trackEvery));
        w.var(r.track.size());
        TrackPoint before{};
        for (const TrackPoint& p : r.track) {
            for (int k = 0; k < 3; ++k) w.svar(static_cast<std::int64_t>(p[k]) - before[k]);
            before = p;
        }
    }
    w.u32(check(w.out));
    return w.out;
}

Decoded refusal(host::Message why) { return {std::nullopt, why.english(), std::move(why)}; }

Decoded decode(std::string_view bytes) {
    Replay r;
    // Another version's replay reads as long as its bytes are laid out as this one's (its
    // format says so); when they do not read, that it is another version is the likelier
    // story than damage.
    auto fail = [&r](host::Message why) {
        if (!r.version.empty() && !r.ofThisVersion()) return refusal(otherVersion(r));
        return refusal(std::move(why));
    };
    if (bytes.size() > kMaxBytes)
        return fail({host::markText("the replay is too large (%d bytes; a replay is at most %d)"),
                     {static_cast<long long>(bytes.size()), static_cast<long long>(kMaxBytes)}});
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return fail(host::markText("this is not a replay"));
    if (bytes.size() < sizeof kMagic + 1 + 4)
        return fail(host::markText("the replay is cut short"));
    const std::string_view body = bytes.substr(0, bytes.size() - 4);
    Reader tail(bytes.substr(bytes.size() - 4));
    const bool intact = tail.u32() == check(body);

    Reader in(body.substr(sizeof kMagic));
    r.version.clear();
    const std::uint8_t format = in.u8();
    const bool hasTrack = (format & kTrackFlag) != 0;
    if (in.ok() && ((format & ~kTrackFlag) < kOldestFormat || (format & ~kTrackFlag) > kFormat))
        return fail(
            {host::markText("the replay is of another format (%d; this game reads %d to %d)"),
             {format & ~kTrackFlag, kOldestFormat, kFormat}});
    r.format = static_cast<std::uint8_t>(format & ~kTrackFlag);
    const std::string version =
        in.str(64, host::markText("the replay's version is longer than the replay itself"));
    if (!intact) {
        // A version mismatch is the likelier story when the bytes still read as a header.
        if (in.ok()) r.version = version;
        return fail(
            host::markText("the replay is damaged or cut short (its check does not match)"));
    }
    if (!in.ok()) return fail(in.error());
    r.version = version;
    const std::uint8_t scene = in.u8();
    const std::uint8_t mode = in.u8();
    const std::uint64_t level = in.var();
    const std::uint64_t ball = in.var();
    r.courseFingerprint = in.u64();
    r.course = in.str(kMaxCourseBytes,
                      host::markText("the replay's course is longer than the replay itself"));
    for (auto& word : r.random) word = in.u64();
    {
        const std::uint64_t bits = in.u64();
        std::memcpy(&r.gameTime, &bits, sizeof bits);
        const std::uint64_t rest = in.u64();
        std::memcpy(&r.stepRemainder, &rest, sizeof rest);
    }
    const std::uint8_t start = in.u8();
    const std::uint8_t result = in.u8();
    const std::uint64_t frames = in.var();
    const std::uint64_t tap = in.var();
    const std::uint8_t tapKind = in.u8();
    r.tapStep = r.format >= 3 ? in.u8() : 0;
    r.restartStep = r.format >= 4 ? in.u8() : 0;
    const std::int64_t startX = in.svar();
    const std::int64_t startY = in.svar();
    r.startTicks = in.u8();
    const std::uint8_t fresh = in.u8();
    for (float& f : r.ball.rotation) f = in.f32();
    for (float& f : r.ball.velocity) f = in.f32();
    for (float& f : r.ball.angularVelocity) f = in.f32();
    for (float& f : r.ball.courseTurn) f = in.f32();
    r.endFingerprint = in.u64();
    const std::uint64_t seconds = in.var();
    if (!in.ok()) return fail(in.error());
    if (scene > 1) return fail(host::markText("the replay names an unknown scene"));
    if (mode > 1) return fail(host::markText("the replay names an unknown level mode"));
    if (level < 1 || level > 1000000) return fail(host::markText("the replay names no level"));
    if (ball > 1000) return fail(host::markText("the replay names an unknown ball"));
    // Format 3 names where the tap came; older formats one of their three guesses.
    const bool tapKnown = r.format >= 3 ? tapKind == 0 || tapKind >= 3 : tapKind <= 2;
    if (tapKind > 4 || !tapKnown || (tapKind == 3) != (r.tapStep > 0) || r.tapStep > 10)
        return fail(host::markText("the replay's tap is unknown"));
    r.tap = static_cast<Tap>(tapKind);
    if (!std::isfinite(r.gameTime) || r.gameTime < 0.0 || r.gameTime > 1e9)
        return fail(host::markText("the replay's clock is not a time"));
    if (!(r.stepRemainder >= 0.0 && r.stepRemainder < 1.0))
        return fail(host::markText("the replay's clock is not a time"));
    if (fresh > 1) return fail(host::markText("the replay's course flag is unknown"));
    r.freshCourse = fresh == 1;
    for (float f : r.ball.courseTurn)
        if (!std::isfinite(f) || std::fabs(f) > 1.01f)
            return fail(host::markText("the replay's course is not turned"));
    for (float f : r.ball.rotation)
        if (!std::isfinite(f) || std::fabs(f) > 1.01f)
            return fail(host::markText("the replay's ball is not a ball"));
    for (float f : r.ball.velocity)
        if (!std::isfinite(f) || std::fabs(f) > 1e4f)
            return fail(host::markText("the replay's ball is not a ball"));
    for (float f : r.ball.angularVelocity)
        if (!std::isfinite(f) || std::fabs(f) > 1e4f)
            return fail(host::markText("the replay's ball is not a ball"));
    if (start > 2 || result > 3)
        return fail(host::markText("the replay's start or end is unknown"));
    // A restart's step is known for a death only (from format 4 on), within a frame's steps.
    if (r.restartStep > 10 ||
        (r.format >= 4 && (r.restartStep > 0) != (start == static_cast<std::uint8_t>(
                                                                StartKind::AfterDeath))))
        return fail(host::markText("the replay's start or end is unknown"));
    if (frames > kMaxFrames) return fail(host::markText("the replay is longer than any run"));
    constexpr std::int64_t kFull = host::Input::kStickSteps;
    if (startX < -kFull || startX > kFull || startY < -kFull || startY > kFull)
        return fail(host::markText("the replay holds a stick beyond [-1, 1]"));
    r.startStick = {static_cast<std::int16_t>(startX), static_cast<std::int16_t>(startY)};
    if (r.startTicks > kMaxTicks)
        return fail(host::markText("the replay holds a frame longer than any"));
    if (tap > frames) return fail(host::markText("the replay starts after its end"));
    if (seconds != frames / kCheckEvery)
        return fail(host::markText("the replay's checkpoints do not fit its length"));
    if (seconds * 4 > in.left()) return fail(host::markText("the replay is cut short"));
    r.scene = static_cast<Scene>(scene);
    r.levelMode = mode;
    r.level = static_cast<int>(level);
    r.ballType = static_cast<int>(ball);
    r.start = static_cast<StartKind>(start);
    r.result = static_cast<Result>(result);
    if (tap > 0) r.tapFrame = static_cast<std::uint32_t>(tap - 1);
    r.seconds.reserve(static_cast<std::size_t>(seconds));
    for (std::uint64_t i = 0; i < seconds; ++i) r.seconds.push_back(in.u32());

    r.frames.reserve(static_cast<std::size_t>(frames));
    Frame last;
    while (in.ok() && r.frames.size() < frames) {
        std::uint64_t count = 1;
        std::int64_t dx = 0, dy = 0;
        const std::uint8_t token = format == 1 ? 0 : in.u8();
        if (token == 0) {
            const std::uint64_t head = in.var();
            count = head >> 1;
            if (head & 1) last.ticks = in.u8();
            dx = in.svar();
            dy = in.svar();
        } else if (token < 0x80) {
            count = token;
        } else if (token < 0xc0) {
            dx = ((token >> 3) & 7) - 4;
            dy = (token & 7) - 4;
        } else {
            const int v = (token & 0x3f) << 8 | in.u8();
            dx = (v >> 7) - 64;
            dy = (v & 0x7f) - 64;
        }
        if (!in.ok()) break;
        const std::int64_t x = last.stick.x + dx;
        const std::int64_t y = last.stick.y + dy;
        if (count == 0 || count > frames - r.frames.size())
            return fail(host::markText("the replay's frames do not add up"));
        if (last.ticks > kMaxTicks)
            return fail(host::markText("the replay holds a frame longer than any"));
        if (x < -kFull || x > kFull || y < -kFull || y > kFull)
            return fail(host::markText("the replay holds a stick beyond [-1, 1]"));
        last.stick = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        r.frames.insert(r.frames.end(), static_cast<std::size_t>(count), last);
    }
    if (!in.ok()) return fail(in.error());
    if (hasTrack) {
        r.trackEvery = in.u8();
        const std::uint64_t samples = in.var();
        if (!in.ok()) return fail(in.error());
        if (r.trackEvery < 1 || r.trackEvery > static_cast<int>(kCheckEvery) ||
            samples != trackSamples(r.frames.size(), r.trackEvery) || samples == 0)
            return fail(host::markText("the replay's track does not fit its length"));
        // Three numbers of at least a byte each a sample.
        if (samples * 3 > in.left()) return fail(host::markText("the replay is cut short"));
        constexpr std::int64_t kFar = std::int64_t{1} << 30;  // a million units from the start
        r.track.reserve(static_cast<std::size_t>(samples));
        TrackPoint p{};
        for (std::uint64_t i = 0; i < samples && in.ok(); ++i) {
            for (int k = 0; k < 3; ++k) {
                const std::int64_t d = in.svar();
                const std::int64_t v = d < -2 * kFar || d > 2 * kFar ? 4 * kFar : p[k] + d;
                if (v < -kFar || v > kFar)
                    return fail(host::markText("the replay's track leaves the world"));
                p[k] = static_cast<std::int32_t>(v);
            }
            r.track.push_back(p);
        }
        if (!in.ok()) return fail(in.error());
    }
    if (in.left() != 0) return fail(host::markText("the replay has bytes after its end"));
    return {std::move(r), {}};
}

std::string toText(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        for (int k = 3; k >= 0; --k) out.push_back(kAlphabet[(v >> (6 * k)) & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        if (rest == 2) out.push_back(kAlphabet[(v >> 6) & 63]);
    }
    return out;
}

std::optional<std::string> fromText(std::string_view text) {
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t v = 0;
    int have = 0;
    for (char c : text) {
        const int s = sextet(c);
        if (s < 0) return std::nullopt;
        v = (v << 6) | static_cast<std::uint32_t>(s);
        if (++have == 4) {
            out.push_back(static_cast<char>((v >> 16) & 0xff));
            out.push_back(static_cast<char>((v >> 8) & 0xff));
            out.push_back(static_cast<char>(v & 0xff));
            v = 0;
            have = 0;
        }
    }
    if (have == 2) {
        out.push_back(static_cast<char>((v >> 4) & 0xff));
    } else if (have == 3) {
        out.push_back(static_cast<char>((v >> 10) & 0xff));
        out.push_back(static_cast<char>((v >> 2) & 0xff));
    }
    return out;
}

Decoded decodeText(std::string_view text) {
    // Whitespace around a pasted link or a file's last line is no part of it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n')) text.remove_prefix(1);
    if (text.size() > kMaxBytes * 4 / 3 + 4)
        return refusal({host::markText("the replay is too large (%d characters)"),
                        {static_cast<long long>(text.size())}});
    const std::optional<std::string> bytes = fromText(text);
    if (!bytes) return refusal(host::markText("this is not a replay (not base64url text)"));
    return decode(*bytes);
}

}  // namespace replay
