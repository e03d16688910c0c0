// The difficulty curve: the first-attempt pass rate of a novice, a casual and an expert
// player (the autopilot with human hands, app/bot/skill.h) on normal levels 1-20 and hard
// levels 1-10, each level on a fresh course of several seeds. Prints the table by level band
// and draws it as docs/difficulty-curve.png (ZIGROLL_CURVE_PNG names another file;
// ZIGROLL_CURVE_SEEDS sets the seeds per level, 30 by default; ZIGROLL_CURVE_VERBOSE prints
// every run). The band "hard" is hard levels 1-10.
#include "app/bot/course_sweep.h"
#include "game/state/constants.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Band {
    const char* name;
    int mode, first, last;
    bool boss;
};

// Boss levels stand alone, so that each shows against its neighbours.
const std::vector<Band> kBands{
    {"1-4", Constants::NORMAL_LEVEL, 1, 4, false},
    {"5 boss", Constants::NORMAL_LEVEL, 5, 5, true},
    {"6-9", Constants::NORMAL_LEVEL, 6, 9, false},
    {"10 boss", Constants::NORMAL_LEVEL, 10, 10, true},
    {"11-14", Constants::NORMAL_LEVEL, 11, 14, false},
    {"15 boss", Constants::NORMAL_LEVEL, 15, 15, true},
    {"16-19", Constants::NORMAL_LEVEL, 16, 19, false},
    {"20 boss", Constants::NORMAL_LEVEL, 20, 20, true},
    {"hard", Constants::HARD_LEVEL, 1, 10, false},
};

const std::array<bot::Skill, 3> kSkills{bot::Skill::Novice, bot::Skill::Casual, bot::Skill::Expert};

int seedCount() {
    const char* s = std::getenv("ZIGROLL_CURVE_SEEDS");
    const int n = s ? std::atoi(s) : 30;
    return n > 0 ? n : 30;
}

// ---- the plot ------------------------------------------------------------------------------

struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    Canvas(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(w * h * 3), 255) {}
    void dot(int x, int y, std::array<unsigned char, 3> c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        auto* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
    }
    void box(int x0, int y0, int x1, int y1, std::array<unsigned char, 3> c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) dot(x, y, c);
    }
    void line(float x0, float y0, float x1, float y1, int width, std::array<unsigned char, 3> c) {
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const int x = static_cast<int>(x0 + (x1 - x0) * t),
                      y = static_cast<int>(y0 + (y1 - y0) * t);
            box(x - width / 2, y - width / 2, x + (width + 1) / 2, y + (width + 1) / 2, c);
        }
    }
    // stb_easy_font's quads, scaled.
    void text(float x, float y, const std::string& s, int scale, std::array<unsigned char, 3> c) {
        static char buffer[60000];
        const int quads =
            stb_easy_font_print(0, 0, const_cast<char*>(s.c_str()), nullptr, buffer, sizeof buffer);
        const float* v = reinterpret_cast<const float*>(buffer);
        for (int q = 0; q < quads; ++q) {
            const float* k = v + q * 16;  // four vertices of x, y, z, colour
            box(static_cast<int>(x + k[0] * scale), static_cast<int>(y + k[1] * scale),
                static_cast<int>(x + k[8] * scale), static_cast<int>(y + k[9] * scale), c);
        }
    }
    float textWidth(const std::string& s, int scale) {
        return static_cast<float>(stb_easy_font_width(const_cast<char*>(s.c_str())) * scale);
    }
};

// One line of the plot: a rate per band.
struct Series {
    std::string name;
    std::vector<double> rates;
    std::array<unsigned char, 3> colour;
    int width = 4;
    bool dashed = false;
};

void drawPlot(const std::vector<Series>& series, std::size_t bands, const std::string& title,
              const std::string& note, const std::string& path) {
    Canvas c(960, series.size() > 3 ? 630 : 540);
    const float left = 90, right = 930, top = 70, bottom = 450;
    const auto yOf = [&](double rate) {
        return bottom - static_cast<float>(rate) * (bottom - top);
    };
    const float step = (right - left) / static_cast<float>(bands);
    const auto xOf = [&](std::size_t i) { return left + step * (static_cast<float>(i) + 0.5f); };
    c.text(left, 22, title, 3, {30, 34, 48});
    for (int p = 0; p <= 100; p += 20) {
        const float y = yOf(p / 100.0);
        c.line(left, y, right, y, 1, {215, 218, 226});
        const std::string label = std::to_string(p) + "%";
        c.text(left - 14 - c.textWidth(label, 2), y - 7, label, 2, {80, 84, 96});
    }
    for (std::size_t i = 0; i < bands; ++i) {
        if (kBands[i].boss)
            c.box(static_cast<int>(xOf(i) - step / 2), static_cast<int>(top),
                  static_cast<int>(xOf(i) + step / 2), static_cast<int>(bottom), {244, 236, 250});
        const std::string name = kBands[i].name;
        c.text(xOf(i) - c.textWidth(name, 2) / 2, bottom + 14, name, 2, {60, 64, 76});
    }
    for (int p = 0; p <= 100; p += 20)
        c.line(left, yOf(p / 100.0), right, yOf(p / 100.0), 1, {215, 218, 226});
    c.line(left, top, left, bottom, 2, {60, 64, 76});
    c.line(left, bottom, right, bottom, 2, {60, 64, 76});
    for (std::size_t s = 0; s < series.size(); ++s) {
        const Series& line = series[s];
        for (std::size_t i = 0; i + 1 < bands; ++i) {
            if (kBands[i].mode != kBands[i + 1].mode) continue;
            const float x0 = xOf(i), y0 = yOf(line.rates[i]), x1 = xOf(i + 1),
                        y1 = yOf(line.rates[i + 1]);
            const int pieces = line.dashed ? 6 : 1;
            for (int k = 0; k < pieces; k += line.dashed ? 2 : 1) {
                const float t0 = static_cast<float>(k) / pieces,
                            t1 = static_cast<float>(k + 1) / pieces;
                c.line(x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0, x0 + (x1 - x0) * t1,
                       y0 + (y1 - y0) * t1, line.width, line.colour);
            }
        }
        const int r = line.width + 2;
        for (std::size_t i = 0; i < bands; ++i)
            c.box(static_cast<int>(xOf(i)) - r, static_cast<int>(yOf(line.rates[i])) - r,
                  static_cast<int>(xOf(i)) + r + 1, static_cast<int>(yOf(line.rates[i])) + r + 1,
                  line.colour);
        const float lx = left + 20 + 280 * static_cast<float>(s % 3);
        const int ly = 500 + 30 * static_cast<int>(s / 3);
        c.box(static_cast<int>(lx), ly, static_cast<int>(lx) + 30, ly + 14, line.colour);
        c.text(lx + 40, static_cast<float>(ly - 1), line.name, 2, {60, 64, 76});
    }
    c.text(left, static_cast<float>(c.h - 24), note, 2, {120, 100, 150});
    if (!stbi_write_png(path.c_str(), c.w, c.h, 3, c.px.data(), c.w * 3))
        std::printf("cannot write %s\n", path.c_str());
    else
        std::printf("plot written: %s\n", path.c_str());
}

const std::array<std::array<unsigned char, 3>, 3> kColours{
    {{222, 76, 60}, {240, 160, 40}, {50, 150, 80}}};

// First-attempt pass rate of one skill and one way of steering, band by band.
std::vector<double> passRates(bot::Skill skill, bot::Steering steering, std::size_t bands,
                              const char* label) {
    const int seeds = seedCount();
    std::vector<double> rates(kBands.size(), 0.0);
    for (std::size_t b = 0; b < bands; ++b) {
        const Band& band = kBands[b];
        std::vector<bot::SweepCase> cases;
        for (int l = band.first; l <= band.last; ++l)
            for (int seed = 1; seed <= seeds; ++seed)
                // A seed of each level's own: with one seed, levels of the same length
                // bounds would all draw the same course.
                cases.push_back(
                    {band.mode, l, static_cast<std::uint64_t>(seed * 1000 + l + 100 * band.mode)});
        bot::SweepOptions options;
        options.skill = skill;
        options.steering = steering;
        int passed = 0;
        const bool verbose = std::getenv("ZIGROLL_CURVE_VERBOSE") != nullptr;
        for (const auto& o : bot::sweep(cases, options)) {
            passed += o.passed() ? 1 : 0;
            if (verbose && !o.runs.empty())
                std::printf("  %s %s seed %llu: %s\n", bot::skillName(skill), label,
                            static_cast<unsigned long long>(o.level.seed),
                            bot::BotRunner::describe(o.runs.back()).c_str());
        }
        rates[b] = static_cast<double>(passed) / static_cast<double>(cases.size());
    }
    return rates;
}

void BM_DifficultyCurve(benchmark::State& state) {
    for (auto _ : state) {
        std::printf("\nfirst-attempt pass rate (%d seeds a level)\n%-10s", seedCount(), "band");
        for (bot::Skill s : kSkills) std::printf(" %8s", bot::skillName(s));
        std::printf("\n");
        std::vector<Series> series;
        for (std::size_t s = 0; s < kSkills.size(); ++s) {
            series.push_back({bot::skillName(kSkills[s]),
                              passRates(kSkills[s], bot::Steering::Keys, kBands.size(), "keys"),
                              kColours[s]});
            for (std::size_t b = 0; b < kBands.size(); ++b)
                state.counters[std::string(kBands[b].name) + " " + bot::skillName(kSkills[s])] =
                    series.back().rates[b];
        }
        for (std::size_t b = 0; b < kBands.size(); ++b)
            std::printf("%-10s %7.0f%% %7.0f%% %7.0f%%\n", kBands[b].name,
                        100 * series[0].rates[b], 100 * series[1].rates[b],
                        100 * series[2].rates[b]);
        const char* png = std::getenv("ZIGROLL_CURVE_PNG");
        drawPlot(series, kBands.size(), "First-attempt pass rate by level band and skill",
                 "shaded: boss levels; hard: 1-10", png ? png : "docs/difficulty-curve.png");
    }
}
BENCHMARK(BM_DifficultyCurve)->Iterations(1)->Unit(benchmark::kSecond);

// The same players steering by dragging on the screen, on the normal levels: the drag as it
// was read before it held the ball's line (turned onto the floor alone, dashed) and as it is
// read now (thick), beside the steering keys (thin). The drawing is
// docs/difficulty-curve-drag.png (ZIGROLL_DRAG_CURVE_PNG names another).
void BM_DragCurve(benchmark::State& state) {
    const std::size_t bands = kBands.size() - 1;  // hard mode is for experts on keys
    for (auto _ : state) {
        std::printf("\nfirst-attempt pass rate by drags (%d seeds a level)\n%-10s", seedCount(),
                    "band");
        std::vector<Series> series;
        const std::array<std::pair<bot::Steering, const char*>, 3> ways{
            {{bot::Steering::Keys, "keys"},
             {bot::Steering::UnheldDrag, "drag before"},
             {bot::Steering::Drag, "drag"}}};
        for (std::size_t s = 0; s < kSkills.size(); ++s)
            for (const auto& [steering, label] : ways) {
                const std::string name = std::string(bot::skillName(kSkills[s])) + " " + label;
                std::printf(" %15s", name.c_str());
                std::array<unsigned char, 3> colour = kColours[s];
                if (steering == bot::Steering::UnheldDrag)
                    for (auto& ch : colour) ch = static_cast<unsigned char>(ch + (255 - ch) / 2);
                series.push_back({name, passRates(kSkills[s], steering, bands, label), colour,
                                  steering == bot::Steering::Drag ? 5 : 2,
                                  steering == bot::Steering::UnheldDrag});
                for (std::size_t b = 0; b < bands; ++b)
                    state.counters[std::string(kBands[b].name) + " " + name] =
                        series.back().rates[b];
            }
        std::printf("\n");
        for (std::size_t b = 0; b < bands; ++b) {
            std::printf("%-10s", kBands[b].name);
            for (const Series& line : series) std::printf(" %14.0f%%", 100 * line.rates[b]);
            std::printf("\n");
        }
        const char* png = std::getenv("ZIGROLL_DRAG_CURVE_PNG");
        drawPlot(series, bands, "Drag players: first-attempt pass rate, normal levels",
                 "thin: keys; dashed: drag before it held the ball's line; thick: drag now",
                 png ? png : "docs/difficulty-curve-drag.png");
    }
}
BENCHMARK(BM_DragCurve)->Iterations(1)->Unit(benchmark::kSecond);

// Drags against keys where a new player starts, levels 1-4, on many courses: each course is
// played by keys, by a drag as the game reads it and by a drag read as before it held the
// ball's line (the same player's seed), so they are compared course by course. Prints each
// rate and each drag's lead over the keys with its 95% interval (paired: the spread of the
// per-course differences); a lead is meaningful when its interval leaves out zero.
// ZIGROLL_FIRST_SEEDS sets the courses a level (100).
void BM_DragAgainstKeysFirstLevels(benchmark::State& state) {
    const char* env = std::getenv("ZIGROLL_FIRST_SEEDS");
    const int seeds = env && std::atoi(env) > 0 ? std::atoi(env) : 100;
    for (auto _ : state) {
        std::printf("\nlevels 1-4, %d courses a level: first-attempt pass rate\n", seeds);
        std::printf("%-8s %7s %7s %7s   %-26s %s\n", "skill", "keys", "drag", "before",
                    "drag - keys (95%)", "before - keys (95%)");
        for (bot::Skill skill : {bot::Skill::Novice, bot::Skill::Casual}) {
            std::vector<bot::SweepCase> cases;
            for (int l = 1; l <= 4; ++l)
                for (int seed = 1; seed <= seeds; ++seed)
                    cases.push_back({Constants::NORMAL_LEVEL, l,
                                     static_cast<std::uint64_t>(seed * 1000 + l)});
            std::array<std::vector<int>, 3> passed;
            const std::array<bot::Steering, 3> ways{bot::Steering::Keys, bot::Steering::Drag,
                                                    bot::Steering::UnheldDrag};
            for (std::size_t w = 0; w < ways.size(); ++w) {
                bot::SweepOptions options;
                options.skill = skill;
                options.steering = ways[w];
                for (const auto& o : bot::sweep(cases, options)) {
                    passed[w].push_back(o.passed());
                    if (std::getenv("ZIGROLL_CURVE_VERBOSE") && !o.runs.empty())
                        std::printf("  %s way %zu seed %llu: %s\n", bot::skillName(skill), w,
                                    static_cast<unsigned long long>(o.level.seed),
                                    bot::BotRunner::describe(o.runs.back()).c_str());
                }
            }
            const double n = static_cast<double>(cases.size());
            // The mean per-course lead of way `w` over the keys and its 95% half-width.
            const auto lead = [&](std::size_t w) {
                double sum = 0, sum2 = 0;
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    const double d = passed[w][i] - passed[0][i];
                    sum += d;
                    sum2 += d * d;
                }
                const double mean = sum / n;
                const double sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean) * n / (n - 1));
                return std::pair{mean, 1.96 * sd / std::sqrt(n)};
            };
            std::array<double, 3> rate{};
            for (std::size_t w = 0; w < ways.size(); ++w) {
                for (int p : passed[w]) rate[w] += p;
                rate[w] /= n;
            }
            const auto [dragLead, dragHalf] = lead(1);
            const auto [beforeLead, beforeHalf] = lead(2);
            char dragCell[64], beforeCell[64];
            std::snprintf(dragCell, sizeof dragCell, "%+5.1f%% (%+5.1f%% .. %+5.1f%%)",
                          100 * dragLead, 100 * (dragLead - dragHalf), 100 * (dragLead + dragHalf));
            std::snprintf(beforeCell, sizeof beforeCell, "%+5.1f%% (%+5.1f%% .. %+5.1f%%)",
                          100 * beforeLead, 100 * (beforeLead - beforeHalf),
                          100 * (beforeLead + beforeHalf));
            std::printf("%-8s %6.1f%% %6.1f%% %6.1f%%   %-26s %s\n", bot::skillName(skill),
                        100 * rate[0], 100 * rate[1], 100 * rate[2], dragCell, beforeCell);
            const std::string name = bot::skillName(skill);
            state.counters[name + " keys"] = rate[0];
            state.counters[name + " drag"] = rate[1];
            state.counters[name + " drag before"] = rate[2];
            state.counters[name + " drag lead low"] = dragLead - dragHalf;
        }
    }
}
BENCHMARK(BM_DragAgainstKeysFirstLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
