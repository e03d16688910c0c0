// JSON encoding of records: exact text, round trips (floats bit for bit), and what happens
// with text that is empty, malformed, of the wrong shape or incomplete.
#include "host/json_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct Point {
    float x = 0;
    float y = 0;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("x", s.x);
        v("y", s.y);
    }
    bool operator==(const Point&) const = default;
};

struct Piece {
    std::string floorType;
    Point pos;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("floorType", s.floorType);
        v("pos", s.pos);
    }
    bool operator==(const Piece&) const = default;
};

// Fields deliberately not in alphabetical order: the text must follow this order.
struct Course {
    int level = 0;
    bool hard = false;
    float speed = 0;
    std::string name;
    Point start;
    std::vector<Piece> pieces;
    std::vector<int> stars;
    std::vector<std::vector<float>> grid;
    int untouched = 77;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("level", s.level);
        v("hard", s.hard);
        v("speed", s.speed);
        v("name", s.name);
        v("start", s.start);
        v("pieces", s.pieces);
        v("stars", s.stars);
        v("grid", s.grid);
        v("untouched", s.untouched);
    }
    bool operator==(const Course&) const = default;
};

struct OneFloat {
    float f = 0;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("f", s.f);
    }
};

struct Edges {
    int i = 0;
    float f = 0;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("i", s.i);
        v("f", s.f);
    }
};

Course sampleCourse() {
    Course c;
    c.level = 12;
    c.hard = true;
    c.speed = 0.1f;
    c.name = "say \"hi\" \\ \u00e9\u2605\U0001F3C0\n\t";
    c.start = {1.5f, -2.0f};
    c.pieces = {{"StartGround", {0, 0}}, {"CornerGround", {6.25f, 1e-38f}}};
    c.stars = {};
    c.grid = {{}, {1, 2}};
    return c;
}

}  // namespace

TEST(JsonRecord, TextIsCompactInFieldOrder) {
    EXPECT_EQ(
        host::toJson(sampleCourse()),
        R"({"level":12,"hard":true,"speed":0.1,"name":"say \"hi\" \\ )"
        "\u00e9\u2605\U0001F3C0"
        R"(\n\t","start":{"x":1.5,"y":-2.0},"pieces":[{"floorType":"StartGround",)"
        R"("pos":{"x":0.0,"y":0.0}},{"floorType":"CornerGround","pos":{"x":6.25,"y":1e-38}}],)"
        R"("stars":[],"grid":[[],[1.0,2.0]],"untouched":77})");
}

TEST(JsonRecord, RecordRoundTripsWithNestingListsAndEscapes) {
    const Course c = sampleCourse();
    const auto back = host::fromJson<Course>(host::toJson(c));
    ASSERT_TRUE(back.record) << back.error;
    EXPECT_TRUE(back.error.empty());
    EXPECT_EQ(*back.record, c);
    // A second pass gives the same text: nothing drifts over repeated saves.
    EXPECT_EQ(host::toJson(*back.record), host::toJson(c));
}

TEST(JsonRecord, FloatsReadBackBitIdentical) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 1.0f / 3.0f,
                                 1e-38f,
                                 16777216.0f,
                                 16777217.0f,
                                 -123456.789f,
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 -std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::nextafter(1.0f, 2.0f),
                                 std::nextafter(std::numeric_limits<float>::min(), 0.0f)};
    // Many bit patterns across every exponent, denormals included (a fixed LCG keeps the
    // test the same on every run).
    std::uint32_t x = 12345;
    while (values.size() < 20000) {
        x = x * 1664525u + 1013904223u;
        const float f = std::bit_cast<float>(x);
        if (std::isfinite(f)) values.push_back(f);
    }
    int mismatches = 0;
    for (float f : values) {
        const auto back = host::fromJson<OneFloat>(host::toJson(OneFloat{f}));
        if (!back.record ||
            std::bit_cast<std::uint32_t>(back.record->f) != std::bit_cast<std::uint32_t>(f)) {
            if (++mismatches < 5)
                ADD_FAILURE() << "float " << f << " -> " << host::toJson(OneFloat{f});
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// JSON has no NaN or infinity: they are written as strings so the record still decodes.
TEST(JsonRecord, NonFiniteFloatsRoundTripAsStrings) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(host::toJson(OneFloat{inf}), R"({"f":"Infinity"})");
    EXPECT_EQ(host::toJson(OneFloat{-inf}), R"({"f":"-Infinity"})");
    EXPECT_EQ(host::toJson(OneFloat{std::nanf("")}), R"({"f":"NaN"})");
    EXPECT_EQ(host::fromJson<OneFloat>(R"({"f":"Infinity"})").record->f, inf);
    EXPECT_EQ(host::fromJson<OneFloat>(R"({"f":"-Infinity"})").record->f, -inf);
    EXPECT_TRUE(std::isnan(host::fromJson<OneFloat>(R"({"f":"NaN"})").record->f));
}

TEST(JsonRecord, EmptyTextIsNoRecordWithoutError) {
    const auto d = host::fromJson<Course>("");
    EXPECT_FALSE(d.record);
    EXPECT_TRUE(d.error.empty());
}

TEST(JsonRecord, MissingAndUnknownMembersKeepDefaults) {
    const auto d = host::fromJson<Course>(R"({"name":"x","pieces":[{"floorType":"A"}],"extra":1})");
    ASSERT_TRUE(d.record) << d.error;
    EXPECT_EQ(d.record->name, "x");
    EXPECT_EQ(d.record->level, 0);
    EXPECT_EQ(d.record->untouched, 77);
    ASSERT_EQ(d.record->pieces.size(), 1u);
    EXPECT_EQ(d.record->pieces[0].pos, (Point{0, 0}));
    EXPECT_TRUE(host::fromJson<Course>("{}").record);
}

TEST(JsonRecord, BadTextGivesNoRecordAndNamesTheProblem) {
    struct Case {
        const char* text;
        const char* errorPart;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"{\"level\":1}x", "not valid JSON"},
        {"   ", "not valid JSON"},
        {"{'level':1}", "not valid JSON"},
        {"[]", "not a JSON object"},
        {"null", "not a JSON object"},
        {"12", "not a JSON object"},
        {R"({"level":"12"})", "\"level\""},
        {R"({"level":1.5})", "\"level\""},
        {R"({"level":true})", "\"level\""},
        {R"({"level":2147483648})", "\"level\""},
        {R"({"level":-2147483649})", "\"level\""},
        {R"({"level":18446744073709551615})", "\"level\""},  // must not wrap to -1
        {R"({"hard":1})", "\"hard\""},
        {R"({"speed":"fast"})", "\"speed\""},
        {R"({"speed":null})", "\"speed\""},
        {R"({"speed":1e39})", "\"speed\""},  // beyond any float
        {R"({"name":5})", "\"name\""},
        {R"({"start":[1,2]})", "\"start\""},
        {R"({"start":{"x":"1"}})", "\"start.x\""},
        {R"({"pieces":{}})", "\"pieces\""},
        {R"({"pieces":[{"floorType":"A"},{"pos":{"y":false}}]})", "\"pieces[1].pos.y\""},
        {R"({"grid":[[1],[2,"3"]]})", "\"grid[1][1]\""},
    };
    for (const auto& c : cases) {
        const auto d = host::fromJson<Course>(c.text);
        EXPECT_FALSE(d.record) << c.text;
        EXPECT_NE(d.error.find(c.errorPart), std::string::npos) << c.text << " -> " << d.error;
    }
}

TEST(JsonRecord, NumbersAtTheEdgesOfTheirTypes) {
    auto d = host::fromJson<Edges>(R"({"i":-2147483648,"f":3.4028235e38})");
    ASSERT_TRUE(d.record) << d.error;
    EXPECT_EQ(d.record->i, INT32_MIN);
    EXPECT_EQ(d.record->f, std::numeric_limits<float>::max());
    // An integer where a float is expected is a number all the same.
    d = host::fromJson<Edges>(R"({"i":2147483647,"f":7})");
    ASSERT_TRUE(d.record) << d.error;
    EXPECT_EQ(d.record->i, INT32_MAX);
    EXPECT_EQ(d.record->f, 7.0f);
}

TEST(JsonRecord, InvalidUtf8IsReplacedNotFatal) {
    Piece p;
    p.floorType = "ab\xff\xfe";
    const std::string text = host::toJson(p);
    const auto d = host::fromJson<Piece>(text);
    ASSERT_TRUE(d.record) << d.error;
    EXPECT_EQ(d.record->floorType, "ab\xEF\xBF\xBD\xEF\xBF\xBD");
}

namespace {

struct Inner {
    int a = 0;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("a", s.a);
    }
};
struct Outer {
    Inner in;
    std::vector<Inner> list;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("in", s.in);
        v("list", s.list);
    }
};

// A repeated member keeps its first value at any depth, whatever the repeat holds.
TEST(JsonRecord, CheckedDecodeKeepsTheFirstOfRepeatedMembersAtEveryDepth) {
    const auto d = host::fromJsonChecked<Outer>(
        R"({"in":{"a":1,"a":{"x":[1,{"a":5}]}},"list":[{"a":2,"a":3},{"a":4}],"in":{"a":9}})");
    ASSERT_TRUE(d.record.has_value()) << d.error;
    EXPECT_EQ(d.record->in.a, 1);
    ASSERT_EQ(d.record->list.size(), 2u);
    EXPECT_EQ(d.record->list[0].a, 2);
    EXPECT_EQ(d.record->list[1].a, 4);
    EXPECT_EQ(d.problems.size(), 3u);
    for (const std::string& p : d.problems)
        EXPECT_NE(p.find("appears more than once"), std::string::npos) << p;
}

}  // namespace

namespace {

struct Stored {
    int n = 0;
    bool b = false;
    float f = 0;
    std::string s = "default";
    std::vector<int> list;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("n", s.n);
        v("b", s.b);
        v("f", s.f);
        v("s", s.s);
        v("list", s.list);
    }
    bool operator==(const Stored&) const = default;
};

// Member by member: a value of another kind that still reads as what the field means is
// taken, one that does not takes its default (and is named as defaulted), a byte that is not
// UTF-8 costs only the text member that holds it, and a text that goes wrong part way keeps
// the members before the fault. Each change is one line.
TEST(JsonRecord, CheckedDecodeTakesWhatStillReadsAsMeantAndDefaultsTheRest) {
    struct Case {
        std::string text;
        Stored expected;
        std::vector<std::string> defaulted;  // besides the members the text leaves out
        std::string linePart;                // a part of one reported line
    };
    const Stored all{.n = 4, .b = true, .f = 1.5f, .s = "x", .list = {1}};
    auto with = [&](auto change) {
        Stored r = all;
        change(r);
        return r;
    };
    const std::string rest = R"("b":true,"f":1.5,"s":"x","list":[1])";
    const std::vector<Case> cases = {
        {R"({"n":"3",)" + rest + "}", with([](Stored& r) { r.n = 3; }), {}, "read as 3"},
        {R"({"n":3.0,)" + rest + "}", with([](Stored& r) { r.n = 3; }), {}, "read as 3"},
        {R"({"n":" -7 ",)" + rest + "}", with([](Stored& r) { r.n = -7; }), {}, "read as -7"},
        {R"({"n":"3e2",)" + rest + "}", with([](Stored& r) { r.n = 300; }), {}, "read as 300"},
        {R"({"n":4294967296,)" + rest + "}",
         with([](Stored& r) { r.n = INT32_MAX; }),
         {},
         "outside its range"},
        {R"({"n":"-99999999999",)" + rest + "}",
         with([](Stored& r) { r.n = INT32_MIN; }),
         {},
         "outside its range"},
        {R"({"n":1e300,)" + rest + "}",
         with([](Stored& r) { r.n = INT32_MAX; }),
         {},
         "outside its range"},
        {R"({"n":3.5,)" + rest + "}", with([](Stored& r) { r.n = 0; }), {"n"}, "cannot"},
        {R"({"n":"three",)" + rest + "}", with([](Stored& r) { r.n = 0; }), {"n"}, "cannot"},
        {R"({"n":null,)" + rest + "}", with([](Stored& r) { r.n = 0; }), {"n"}, "cannot"},
        {R"({"n":true,)" + rest + "}", with([](Stored& r) { r.n = 0; }), {"n"}, "cannot"},
        {R"({"n":4,"b":1,"f":1.5,"s":"x","list":[1]})", all, {}, "read as true"},
        {R"({"n":4,"b":"false","f":1.5,"s":"x","list":[1]})",
         with([](Stored& r) { r.b = false; }),
         {},
         "read as false"},
        {R"({"n":4,"b":2,"f":1.5,"s":"x","list":[1]})",
         with([](Stored& r) { r.b = false; }),
         {"b"},
         "cannot"},
        {R"({"n":4,"b":true,"f":"1.5","s":"x","list":[1]})", all, {}, "read as 1.5"},
        {R"({"n":4,"b":true,"f":1.5,"s":5,"list":[1]})",
         with([](Stored& r) { r.s = "default"; }),
         {"s"},
         "cannot"},
        {"{\"n\":4,\"b\":true,\"f\":1.5,\"s\":\"x\xff\",\"list\":[1]}",
         with([](Stored& r) { r.s = "default"; }),
         {"s"},
         "\"s\" holds text that is not valid UTF-8"},
        {R"({"n":4,"b":true,"f":1.5,"s":"x","list":[1,"2"]})",
         with([](Stored& r) { r.list = {}; }),
         {"list"},
         "cannot"},
        // Cut short, or spoilt part way: what came before the fault is read.
        {R"({"n":4,"b":true,"f":1.5,"s":"x","list":[1)", all, {}, "not valid JSON from byte"},
        {R"({"n":4,"b":tr)", Stored{.n = 4}, {}, "not valid JSON from byte"},
        {R"({"n":4,"s":)", Stored{.n = 4}, {}, "not valid JSON from byte"},
        {R"({"n":4,"b":true,"f":1.5,"s":"x","list":[1]}x)", all, {}, "not valid JSON from byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = host::fromJsonChecked<Stored>(c.text);
        ASSERT_TRUE(d.record.has_value()) << d.error;
        EXPECT_EQ(*d.record, c.expected);
        for (const std::string& name : c.defaulted)
            EXPECT_TRUE(d.reading.tookDefault(name)) << name;
        const auto lines = std::count_if(d.problems.begin(), d.problems.end(), [&](const auto& p) {
            return p.find(c.linePart) != std::string::npos;
        });
        EXPECT_EQ(lines, 1) << c.linePart;
    }
    // Nothing of an object is left: no record.
    for (const char* text : {"{", "{\"n\":", "{not json", "[1]", "\"text\""})
        EXPECT_FALSE(host::fromJsonChecked<Stored>(text).record.has_value()) << text;
}

// The record holds the first of a repeated member; the later ones are there for the
// record's own rules (the highest of several star counts, say).
TEST(JsonRecord, CheckedDecodeKeepsTheLaterValuesOfARepeatedMember) {
    const auto d = host::fromJsonChecked<Stored>(
        R"({"n":1,"n":3,"n":"5","n":"x","b":false,"b":true,"s":"a"})");
    ASSERT_TRUE(d.record.has_value());
    EXPECT_EQ(d.record->n, 1);
    EXPECT_EQ(d.reading.laterValues<int>("n"), (std::vector<int>{3, 5}));
    EXPECT_EQ(d.reading.laterValues<bool>("b"), (std::vector<bool>{true}));
    EXPECT_TRUE(d.reading.laterValues<std::string>("s").empty());
}

}  // namespace
