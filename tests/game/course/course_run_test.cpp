// The course in the running game, through the automation driver: a death brings back the
// same course piece for piece, a pass moves on to a new one, and both stay stored.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(CourseRun, DeathRebuildsTheStoredCourseAndAPassStartsTheNext) {
    apptest::TempDir data;
    const std::string script = R"(frames 2
tap TapToStartClick
print store LevelPatterns01
print pos dynamicLevel/FinishGround
# Off the course, into the death area: the same level starts again.
move Player -40 -10 0
frames 5
print pos Player
print store LevelPatterns01
print pos dynamicLevel/FinishGround
# Onto the finish square.
move Player @dynamicLevel/FinishGround 0 25.5 0
frames 5
expect active EarnedInfoPanel
tap TapToContinueClick
frames 2
print store LevelPatterns01
print pos dynamicLevel/StartGround
)";
    const auto r = apptest::runGameScriptAt(data, 11, "2024-03-10 09:00:00", script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 7u) << r.out;
    EXPECT_EQ(out[0].rfind("{\"levelPattern\":[{\"floorType\":\"StartGround\"", 0), 0u) << out[0];
    // The ball is back at the start (settling onto the start piece).
    float x = 1, y = 0, z = 1;
    std::istringstream(out[2]) >> x >> y >> z;
    EXPECT_EQ(x, 0.0f) << out[2];
    EXPECT_EQ(z, 0.0f) << out[2];
    EXPECT_GT(y, 0.4f) << out[2];
    EXPECT_LE(y, 1.0f) << out[2];
    EXPECT_EQ(out[3], out[0]) << "the stored course is kept";
    EXPECT_EQ(out[4], out[1]) << "and rebuilt where it stood";
    EXPECT_EQ(out[5], out[0]) << "a passed level's course stays in the store";
    EXPECT_EQ(out[6], "0.000 -24.500 0.000") << "the next course starts under the ball";

    // The next level's course was generated and stored under its own key.
    const auto next =
        apptest::runZigroll({"store", "get", "LevelPatterns02", "--data-dir", data.str()});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(next.out.rfind("{\"levelPattern\":[", 0), 0u);
}

}  // namespace
