// Dates and their text, the clocks, and the random sources.
#include "host/clock.h"
#include "runtime/seeded_random.h"
#include "runtime/system_clock.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/scripted_random.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using host::DateTime;

namespace {

DateTime at(const char* text) {
    auto d = DateTime::parse(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(DateTime{});
}

}  // namespace

TEST(DateTime, TextRoundTripsInTheFixedPattern) {
    for (const char* text : {"0001-01-01 00:00:00", "1970-01-01 00:00:00", "2000-02-29 12:34:56",
                             "2024-12-31 23:59:59", "1900-03-01 01:02:03", "9999-12-31 23:59:59"}) {
        EXPECT_EQ(at(text).toText(), text);
    }
    const DateTime d = at("2023-07-04 05:06:07");
    EXPECT_EQ(d.year(), 2023);
    EXPECT_EQ(d.month(), 7);
    EXPECT_EQ(d.day(), 4);
    EXPECT_EQ(d.hour(), 5);
    EXPECT_EQ(d.minute(), 6);
    EXPECT_EQ(d.second(), 7);
    EXPECT_EQ(DateTime::fromFields(2023, 7, 4, 5, 6, 7), d);
}

TEST(DateTime, MinimumIsDefaultAndArithmeticStopsAtBothEnds) {
    EXPECT_EQ(DateTime{}.toText(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime::minValue(), DateTime{});
    EXPECT_EQ(DateTime{}.totalSeconds(), 0);
    EXPECT_EQ(DateTime{}.addSeconds(-1), DateTime{});
    EXPECT_EQ(DateTime{}.addDays(INT_MIN), DateTime{});
    EXPECT_EQ(DateTime::maxValue().toText(), "9999-12-31 23:59:59");
    EXPECT_EQ(DateTime::maxValue().addSeconds(1), DateTime::maxValue());
    EXPECT_EQ(at("2024-01-01 00:00:00").addSeconds(INT64_MAX), DateTime::maxValue());
    EXPECT_EQ(at("2024-01-01 00:00:00").addSeconds(INT64_MIN), DateTime{});
    EXPECT_EQ(at("2024-01-01 00:00:00").addMinutes(1e300), DateTime::maxValue());
    EXPECT_EQ(at("2024-01-01 00:00:00").addMinutes(-1e300), DateTime{});
    EXPECT_EQ(at("2024-01-01 00:00:00").addMinutes(std::nan("")), at("2024-01-01 00:00:00"));
}

TEST(DateTime, CalendarArithmeticAcrossMonthAndYearEnds) {
    struct Case {
        const char* from;
        int days;
        double minutes;
        const char* to;
    };
    const Case cases[] = {
        {"2024-02-28 10:00:00", 1, 0, "2024-02-29 10:00:00"},  // leap year
        {"2023-02-28 10:00:00", 1, 0, "2023-03-01 10:00:00"},
        {"1900-02-28 00:00:00", 1, 0, "1900-03-01 00:00:00"},  // century: no leap day
        {"2000-02-28 00:00:00", 1, 0, "2000-02-29 00:00:00"},  // 400th year: leap day
        {"2024-04-30 23:00:00", 1, 0, "2024-05-01 23:00:00"},
        {"2024-12-31 00:00:00", 1, 0, "2025-01-01 00:00:00"},
        {"2025-01-01 00:00:00", -1, 0, "2024-12-31 00:00:00"},
        {"2024-03-01 00:00:00", -1, 0, "2024-02-29 00:00:00"},
        {"2024-01-01 00:00:00", 366, 0, "2025-01-01 00:00:00"},
        {"2024-12-31 23:55:00", 0, 10, "2025-01-01 00:05:00"},
        {"2024-03-01 00:05:00", 0, -10, "2024-02-29 23:55:00"},
        {"2024-06-15 12:00:00", 0, 1.5, "2024-06-15 12:01:30"},
        {"2024-06-15 12:00:00", 0, -0.5, "2024-06-15 11:59:30"},
        {"2024-06-15 12:00:00", 0, 24 * 60 * 3, "2024-06-18 12:00:00"},
    };
    for (const auto& c : cases) {
        const DateTime got = at(c.from).addDays(c.days).addMinutes(c.minutes);
        EXPECT_EQ(got.toText(), c.to) << c.from << " + " << c.days << "d " << c.minutes << "m";
        EXPECT_DOUBLE_EQ(got.minutesSince(at(c.from)), c.days * 1440.0 + c.minutes);
    }
    EXPECT_EQ(at("2024-02-29 23:59:59").date().toText(), "2024-02-29 00:00:00");
    EXPECT_EQ(at("2024-02-29 00:00:00").date(), at("2024-02-29 00:00:00"));
    EXPECT_LT(at("2024-02-29 23:59:59"), at("2024-03-01 00:00:00"));
}

// Every day of the calendar converts to its fields and back, one day after the other.
TEST(DateTime, EveryDayFromYearOneToYear9999IsConsistent) {
    DateTime d{};
    int y = 1, m = 1, day = 1;
    long bad = 0;
    auto leap = [](int yr) { return (yr % 4 == 0 && yr % 100 != 0) || yr % 400 == 0; };
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (true) {
        if (d.year() != y || d.month() != m || d.day() != day) ++bad;
        if (DateTime::fromFields(y, m, day) != d) ++bad;
        if (y == 9999 && m == 12 && day == 31) break;
        const int len = m == 2 && leap(y) ? 29 : lengths[m - 1];
        if (++day > len) {
            day = 1;
            if (++m > 12) m = 1, ++y;
        }
        d = d.addDays(1);
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(d, DateTime::maxValue().date());
}

TEST(DateTime, ParseRejectsAnythingButThePattern) {
    for (const char* text : {"",
                             "2024-01-01",
                             "2024-01-01 00:00",
                             "2024-01-01T00:00:00",
                             "2024-1-01 00:00:00",
                             "2024-01-01 00:00:00 ",
                             " 2024-01-01 00:00:00",
                             "2024/01/01 00:00:00",
                             "0000-01-01 00:00:00",
                             "2024-00-01 00:00:00",
                             "2024-13-01 00:00:00",
                             "2024-01-00 00:00:00",
                             "2024-04-31 00:00:00",
                             "2023-02-29 00:00:00",
                             "1900-02-29 00:00:00",
                             "2024-01-01 24:00:00",
                             "2024-01-01 00:60:00",
                             "2024-01-01 00:00:60",
                             "+024-01-01 00:00:00",
                             "2024-01-01 0a:00:00",
                             "1/1/2024 12:00:00 AM"}) {
        EXPECT_FALSE(DateTime::parse(text)) << '"' << text << '"';
    }
    for (auto f : {std::array{0, 1, 1}, std::array{10000, 1, 1}, std::array{2024, 2, 30}})
        EXPECT_FALSE(DateTime::fromFields(f[0], f[1], f[2]));
}

TEST(SystemClock, ReadsLocalTime) {
    const runtime::SystemClock clock;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ASSERT_TRUE(localtime_r(&t, &local));
    const auto expected =
        DateTime::fromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
    ASSERT_TRUE(expected);
    const auto before = clock.now();
    const auto today = clock.today();
    const auto after = clock.now();
    const auto diff = before.secondsSince(*expected);
    EXPECT_GE(diff, 0);
    EXPECT_LE(diff, 5);
    // Midnight may pass between the reads: today is the date of one of them.
    EXPECT_TRUE(today == before.date() || today == after.date())
        << today.toText() << " between " << before.toText() << " and " << after.toText();
}

TEST(ManualClock, MovesOnlyWhenToldAndSumsFrameTimesExactly) {
    runtime::ManualClock clock(at("2024-12-31 23:59:00"));
    EXPECT_EQ(clock.now().toText(), "2024-12-31 23:59:00");
    for (int frame = 0; frame < 60 * 60; ++frame) clock.advance(1.0 / 60.0);  // one minute
    EXPECT_EQ(clock.now().toText(), "2025-01-01 00:00:00");
    EXPECT_EQ(clock.today().toText(), "2025-01-01 00:00:00");
    clock.advance(0.5);
    EXPECT_EQ(clock.now().toText(), "2025-01-01 00:00:00");
    clock.advance(0.5);
    EXPECT_EQ(clock.now().toText(), "2025-01-01 00:00:01");
    clock.advance(86400.0 * 2);
    EXPECT_EQ(clock.now().toText(), "2025-01-03 00:00:01");
    clock.advance(-3600);
    EXPECT_EQ(clock.now().toText(), "2025-01-02 23:00:01");
    clock.set(at("2030-06-01 08:00:00"));
    EXPECT_EQ(clock.now().toText(), "2030-06-01 08:00:00");

    // A long headless session: ten simulated hours of frames lose no second.
    runtime::ManualClock longRun(DateTime{});
    for (int frame = 0; frame < 60 * 3600 * 10; ++frame) longRun.advance(1.0 / 60.0);
    EXPECT_EQ(longRun.now().totalSeconds(), 36000);
}

TEST(SeededRandom, SameSeedSameSequenceOtherSeedOther) {
    runtime::SeededRandom a(42), b(42), c(43);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.range(0, 1000000));
        sb.push_back(b.range(0, 1000000));
        sc.push_back(c.range(0, 1000000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    runtime::SeededRandom f1(7), f2(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(f1.range(-1.0f, 1.0f), f2.range(-1.0f, 1.0f));
}

// Recorded runs replay only if the generator never changes: these are its first draws.
TEST(SeededRandom, SequenceIsPinned) {
    runtime::SeededRandom r(0);
    const std::vector<std::uint64_t> expected = {0x99EC5F36CB75F2B4ull, 0xBF6E1F784956452Aull,
                                                 0x1A5F849D4933E6E0ull};
    std::vector<std::uint64_t> got;
    for (std::size_t i = 0; i < expected.size(); ++i) got.push_back(r.next());
    EXPECT_EQ(got, expected);
}

TEST(SeededRandom, IntegerRangesStayInBoundsAndCoverThem) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{0, 1},
                          {0, 2},
                          {0, 10},
                          {-5, 5},
                          {1, 23},
                          {-3, -1},
                          {INT_MIN, INT_MAX},
                          {INT_MAX - 1, INT_MAX},
                          {INT_MIN, INT_MIN + 3}};
    runtime::SeededRandom r(1);
    for (const auto& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = r.range(c.a, c.b);
            ASSERT_GE(v, c.a) << c.a << ".." << c.b;
            ASSERT_LT(v, c.b) << c.a << ".." << c.b;
            ++seen[v];
        }
        const long long span = static_cast<long long>(c.b) - c.a;
        if (span <= 22) {
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << c.a << ".." << c.b;
            for (const auto& [v, n] : seen) EXPECT_GT(n, 4000 / span / 2) << v;  // roughly even
        }
    }
    // An empty or reversed range gives its lower end.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(SeededRandom, FloatRangesStayInsideBothEnds) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.0f, 1.0f},       {-1.0f, 1.0f},   {2.0f, 2.0f},
                          {1e-3f, 1.001e-3f}, {-1e38f, 3e38f}, {-90.0f, 90.0f}};
    runtime::SeededRandom r(9);
    for (const auto& c : cases) {
        float lo = c.b, hi = c.a;
        for (int i = 0; i < 4000; ++i) {
            const float v = r.range(c.a, c.b);
            ASSERT_GE(v, c.a) << c.a << ".." << c.b;
            ASSERT_LE(v, c.b) << c.a << ".." << c.b;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Draws spread over the range rather than bunch at one end.
        EXPECT_LE(lo, c.a + (c.b - c.a) * 0.01f);
        EXPECT_GE(hi, c.b - (c.b - c.a) * 0.01f);
    }
}

TEST(ScriptedRandom, ReturnsQueuedValuesThenFailsLoudly) {
    runtime::ScriptedRandom r;
    r.queueInts({4, 99});
    r.queueFloat(0.25f);
    EXPECT_EQ(r.range(0, 10), 4);
    EXPECT_EQ(r.range(0, 10), 99);  // as scripted, even outside the range
    EXPECT_EQ(r.range(0.0f, 1.0f), 0.25f);
    try {
        r.range(0, 6);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("no integer queued for range(0, 6)"),
                  std::string::npos);
    }
    EXPECT_THROW(r.range(0.0f, 1.0f), std::logic_error);
}
