// The game's sounds, made in code (there are no audio files): short one-shots for taps,
// bumpers and purchases, and looping music for each mode. Mono float samples in -1..1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace desktop {

inline constexpr int kSampleRate = 44100;

// The samples of a named clip; empty for a name the game has no sound for. Names starting
// with "music" loop seamlessly (their length is a whole number of bars).
// (Music is better played from a MusicTrack, which holds no samples.)
std::vector<float> synthesizeClip(std::string_view name);

// A looping music track made a stretch at a time as it plays: the same samples as the whole
// track made at once, without holding its seconds of samples in memory. Making one measures
// the track's peak (about as long as making the whole track; plan() and measureBlock() spread
// that over frames); rendering is then cheap enough for the audio thread. Immutable once made, so
// any thread may render from it.
class MusicTrack {
public:
    // Null for a name that is not music.
    static std::unique_ptr<MusicTrack> make(std::string_view name);
    // The track's notes laid out, its peak not measured yet (cheap): measureBlock() until it
    // says done before rendering. make() is plan() and all the blocks at once.
    static std::unique_ptr<MusicTrack> plan(std::string_view name);
    // Measures the peak over the next few thousand samples; true once the whole loop is
    // measured (and from then on), when render() gives the finished track's samples.
    bool measureBlock();

    // Samples in one loop (a whole number of bars).
    std::size_t length() const { return length_; }
    // Writes samples [from, from + count) of the loop; from + count must not pass length().
    void render(std::size_t from, float* out, int count) const;

private:
    struct Note {
        std::size_t start = 0, count = 0;  // in samples
        float seconds = 0, hz = 0, gain = 0, decay = 0, harmonics = 0;
        std::uint32_t noise = 0;  // a hi-hat's noise state at its start
        bool hat = false;
    };
    MusicTrack(bool minor, float bpm);
    void sum(std::size_t from, float* out, int count) const;

    std::size_t length_ = 0;
    std::vector<Note> notes_;
    std::size_t measuredTo_ = 0;
    float peak_ = 0;
    bool measured_ = false, scaled_ = false;
    float scale_ = 1;
};

}  // namespace desktop
