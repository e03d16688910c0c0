// The shipped challenge levels as data: what every level must hold, how its pieces join, and
// how a course text with a mistake is refused.
#include "content/challenge_levels.h"
#include "game/challenge/challenge_level_info.h"
#include "game/state/constants.h"
#include "host/physics.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace {

class ChallengeLevelsTest : public ::testing::Test {
protected:
    ChallengeLevelsTest() {
        runtime::EngineServices s;
        s.store = std::make_unique<runtime::MemoryStore>();
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        content::registerChallengeLevels(engine_->resources());
    }
    std::unique_ptr<runtime::Engine> engine_;
};

int countTagged(const host::GameObject& o, const char* tag) {
    int n = o.compareTag(tag) ? 1 : 0;
    for (std::size_t i = 0; i < o.childCount(); ++i) n += countTagged(*o.child(i), tag);
    return n;
}

TEST_F(ChallengeLevelsTest, EveryLevelHasItsSettingsAFinishADeathAreaAndThreeStarsOverItsCourse) {
    const auto& defs = content::challengeLevelDefs();
    ASSERT_GE(defs.size(), 12u);
    EXPECT_EQ(engine_->resources().loadAll(Constants::RESOURCE::LEVELS).size(), defs.size())
        << "the folder holds the levels and nothing else";
    std::set<int> currencies;
    int lastTime = 0;
    for (const auto& def : defs) {
        SCOPED_TRACE("level " + std::to_string(def.id));
        const host::Template* t =
            engine_->resources().load(ChallengeLevelInfo::templatePath(def.id));
        ASSERT_NE(t, nullptr);
        host::GameObject& level = engine_->instantiate(*t);
        const auto* info = level.getComponent<ChallengeLevelInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->PriceType == 0 || info->PriceType == 1);
        EXPECT_GT(info->Price, 0);
        EXPECT_GT(info->EarnCoin, 0);
        EXPECT_GE(info->Time, lastTime) << "time limits rise with the levels";
        lastTime = info->Time;
        currencies.insert(info->PriceType);

        EXPECT_EQ(countTagged(level, Constants::TAGS::FINISH), 1);
        EXPECT_EQ(countTagged(level, Constants::TAGS::DIE_AREA), 1);
        host::GameObject* course = level.findChild(content::kCourseName);
        host::GameObject* stars = level.findChild("Stars");
        ASSERT_TRUE(course && stars);
        EXPECT_EQ(stars->childCount(), 3u);

        // The pieces join: each starts where the one before ends (8 from the start piece to
        // the first corner, 6 on from there), all tops level with the walking surface.
        ASSERT_GE(course->childCount(), 4u);
        EXPECT_EQ(course->child(0)->name(), Constants::GROUND_TYPE::START_GROUND);
        EXPECT_EQ(course->child(course->childCount() - 1)->name(),
                  Constants::GROUND_TYPE::FINISH_GROUND);
        for (std::size_t i = 1; i < course->childCount(); ++i) {
            const host::Vec3 a = course->child(i - 1)->position();
            const host::Vec3 b = course->child(i)->position();
            EXPECT_NEAR(glm::distance(a, b), i == 1 ? 8.0f : 6.0f, 1e-3f) << "piece " << i;
            EXPECT_NEAR(b.y, -24.5f, 1e-4f);
        }
        // Every star stands over a piece, a little above its floor, and the death volume
        // lies under every piece.
        const auto* die = [&]() -> const host::BoxCollider* {
            for (auto* o : engine_->findAll(Constants::TAGS::DIE_AREA))
                if (o->compareTag(Constants::TAGS::DIE_AREA))
                    return o->getComponent<host::BoxCollider>();
            return nullptr;
        }();
        ASSERT_NE(die, nullptr);
        for (std::size_t s = 0; s < stars->childCount(); ++s) {
            const host::Vec3 at = stars->child(s)->position();
            EXPECT_NEAR(at.y, 1.0f, 1e-4f);
            float nearest = 1e9f;
            for (std::size_t i = 0; i < course->childCount(); ++i) {
                host::Vec3 c = course->child(i)->position();
                c.y = 1.0f;
                nearest = std::min(nearest, glm::distance(c, at));
            }
            EXPECT_LT(nearest, 3.0f) << "star " << s;
        }
        for (std::size_t i = 0; i < course->childCount(); ++i) {
            const host::Vec3 local =
                glm::inverse(die->gameObject().localToWorld()) *
                host::Vec4(course->child(i)->position() + host::Vec3{0, 18.5f, 0}, 1.0f);
            EXPECT_LT(std::abs(local.x), die->size.x * 0.5f);
            EXPECT_LT(std::abs(local.z), die->size.z * 0.5f);
        }
        engine_->destroy(level);
        engine_->runFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(currencies, (std::set<int>{0, 1})) << "both currencies are used";
}

// The fairness rules the levels are written to: the parts that catch a player out (spinners,
// turning and fixed walls, the growing wall) are few in a level and each has a plain floor
// after it to settle on; wind, fixed walls, push pads and tight bridges lie on runs along x;
// and from level 8 on, a piece that asks for a line or a run-up (a fixed, turning or growing
// wall, a breaking floor, a tight bridge) comes after a plain floor, not straight off a
// corner where the turn and the line-up would come at once.
TEST(ChallengeLevelsFairness, HardPiecesAreFewSettledAndLinedUpForAndWindAndWallsRunAlongX) {
    namespace G = Constants::GROUND_TYPE;
    const std::set<std::string> plain{G::SIMPLE_1_GROUND, G::SIMPLE_2_GROUND, G::SIMPLE_3_GROUND,
                                      G::SIMPLE_4_GROUND};
    const std::set<std::string> hard{G::ROTATOR_GROUND, G::PLUS_ROTATOR_GROUND,
                                     G::ROTATING_WALL_GROUND, G::WALL_GROUND, G::SCALABLE_GROUND};
    const std::set<std::string> alongXOnly{G::WALL_GROUND, G::SIMPLE_RAMP_GROUND, G::TIGHT_GROUND};
    const std::set<std::string> linedUp{G::WALL_GROUND, G::ROTATING_WALL_GROUND,
                                        G::SCALABLE_GROUND, G::BROKEN_GROUND, G::TIGHT_GROUND};
    for (const auto& def : content::challengeLevelDefs()) {
        SCOPED_TRACE("level " + std::to_string(def.id));
        int hardPieces = 0;
        for (const content::CourseRun& run : content::parseCourse(def.course)) {
            for (std::size_t i = 0; i < run.pieces.size(); ++i) {
                const content::CoursePiece& p = run.pieces[i];
                SCOPED_TRACE(p.groundType + " #" + std::to_string(i));
                if (!run.alongX) {
                    EXPECT_FALSE(p.wind);
                    EXPECT_EQ(alongXOnly.count(p.groundType), 0u);
                }
                if (hard.count(p.groundType)) {
                    ++hardPieces;
                    ASSERT_LT(i + 1, run.pieces.size()) << "a hard piece ends its run";
                    EXPECT_EQ(plain.count(run.pieces[i + 1].groundType), 1u);
                }
                if (def.id >= 8 && linedUp.count(p.groundType)) {
                    ASSERT_GT(i, 0u) << "straight off a corner";
                    EXPECT_EQ(plain.count(run.pieces[i - 1].groundType), 1u);
                }
            }
        }
        EXPECT_LE(hardPieces, 3);
    }
}

TEST(ChallengeCourseText, MistakesAreRefusedWithTheWordThatIsWrong) {
    const auto runs = content::parseCourse("x: S1 S1*-2.1 | z: TG~*0 WA");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].alongX);
    EXPECT_FALSE(runs[1].alongX);
    EXPECT_TRUE(runs[0].pieces[1].hasStar);
    EXPECT_FLOAT_EQ(runs[0].pieces[1].starLane, -2.1f);
    EXPECT_TRUE(runs[1].pieces[0].wind);
    EXPECT_TRUE(runs[1].pieces[0].hasStar);
    EXPECT_EQ(runs[1].pieces[1].groundType, Constants::GROUND_TYPE::WALL_GROUND);

    struct Case {
        const char* text;
        const char* names;
    };
    for (const Case& c :
         {Case{"S1 S1", "S1"}, Case{"x: S1 QQ", "QQ"}, Case{"x: S1*", "S1*"},
          Case{"x: S1! ", "S1!"}, Case{"x: | z: S1", "without pieces"}, Case{"", "without runs"}}) {
        SCOPED_TRACE(c.text);
        try {
            content::parseCourse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << e.what();
        }
    }
}

}  // namespace
