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

#include <array>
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

void drawPlot(const std::vector<std::array<double, 3>>& rates, const std::string& path) {
    Canvas c(960, 540);
    const std::array<std::array<unsigned char, 3>, 3> colours{
        {{222, 76, 60}, {240, 160, 40}, {50, 150, 80}}};
    const float left = 90, right = 930, top = 70, bottom = 450;
    const auto yOf = [&](double rate) {
        return bottom - static_cast<float>(rate) * (bottom - top);
    };
    const float step = (right - left) / static_cast<float>(kBands.size());
    const auto xOf = [&](std::size_t i) { return left + step * (static_cast<float>(i) + 0.5f); };
    c.text(left, 22, "First-attempt pass rate by level band and skill", 3, {30, 34, 48});
    for (int p = 0; p <= 100; p += 20) {
        const float y = yOf(p / 100.0);
        c.line(left, y, right, y, 1, {215, 218, 226});
        const std::string label = std::to_string(p) + "%";
        c.text(left - 14 - c.textWidth(label, 2), y - 7, label, 2, {80, 84, 96});
    }
    for (std::size_t i = 0; i < kBands.size(); ++i) {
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
    for (std::size_t s = 0; s < kSkills.size(); ++s) {
        for (std::size_t i = 0; i + 1 < kBands.size(); ++i)
            if (kBands[i].mode == kBands[i + 1].mode)
                c.line(xOf(i), yOf(rates[i][s]), xOf(i + 1), yOf(rates[i + 1][s]), 4, colours[s]);
        for (std::size_t i = 0; i < kBands.size(); ++i)
            c.box(static_cast<int>(xOf(i)) - 6, static_cast<int>(yOf(rates[i][s])) - 6,
                  static_cast<int>(xOf(i)) + 7, static_cast<int>(yOf(rates[i][s])) + 7, colours[s]);
        const float lx = left + 20 + 200 * static_cast<float>(s);
        c.box(static_cast<int>(lx), 500, static_cast<int>(lx) + 30, 514, colours[s]);
        c.text(lx + 40, 499, bot::skillName(kSkills[s]), 2, {60, 64, 76});
    }
    c.text(left + 560, 499, "shaded: boss levels; hard: 1-10", 2, {120, 100, 150});
    if (!stbi_write_png(path.c_str(), c.w, c.h, 3, c.px.data(), c.w * 3))
        std::printf("cannot write %s\n", path.c_str());
    else
        std::printf("plot written: %s\n", path.c_str());
}

void BM_DifficultyCurve(benchmark::State& state) {
    for (auto _ : state) {
        const int seeds = seedCount();
        std::vector<std::array<double, 3>> rates(kBands.size());
        std::printf("\nfirst-attempt pass rate (%d seeds a level)\n%-10s", seeds, "band");
        for (bot::Skill s : kSkills) std::printf(" %8s", bot::skillName(s));
        std::printf("\n");
        for (std::size_t b = 0; b < kBands.size(); ++b) {
            const Band& band = kBands[b];
            for (std::size_t s = 0; s < kSkills.size(); ++s) {
                std::vector<bot::SweepCase> cases;
                for (int l = band.first; l <= band.last; ++l)
                    for (int seed = 1; seed <= seeds; ++seed)
                        // A seed of each level's own: with one seed, levels of the same
                        // length bounds would all draw the same course.
                        cases.push_back(
                            {band.mode, l,
                             static_cast<std::uint64_t>(seed * 1000 + l + 100 * band.mode)});
                bot::SweepOptions options;
                options.skill = kSkills[s];
                int passed = 0;
                const bool verbose = std::getenv("ZIGROLL_CURVE_VERBOSE") != nullptr;
                for (const auto& o : bot::sweep(cases, options)) {
                    passed += o.passed() ? 1 : 0;
                    if (verbose && !o.runs.empty())
                        std::printf("  %s seed %llu: %s\n", bot::skillName(kSkills[s]),
                                    static_cast<unsigned long long>(o.level.seed),
                                    bot::BotRunner::describe(o.runs.back()).c_str());
                }
                rates[b][s] = static_cast<double>(passed) / static_cast<double>(cases.size());
                state.counters[std::string(band.name) + " " + bot::skillName(kSkills[s])] =
                    rates[b][s];
            }
            std::printf("%-10s %7.0f%% %7.0f%% %7.0f%%\n", band.name, 100 * rates[b][0],
                        100 * rates[b][1], 100 * rates[b][2]);
            std::fflush(stdout);
        }
        const char* png = std::getenv("ZIGROLL_CURVE_PNG");
        drawPlot(rates, png ? png : "docs/difficulty-curve.png");
    }
}
BENCHMARK(BM_DifficultyCurve)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
