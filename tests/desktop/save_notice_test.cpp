// The save notice follows the store's save health: shown for a while when saving starts to
// fail and again when it works again, not again while nothing changes.
#include "app/desktop/save_notice.h"

#include <gtest/gtest.h>

namespace {

using Health = runtime::SqliteStore::SaveHealth;

TEST(SaveNotice, ShowsEachSwitchBetweenFailingAndWorkingForAWhile) {
    desktop::SaveNotice notice;
    notice.update(Health{});
    EXPECT_FALSE(notice.showing()) << "a store that always saved says nothing";

    notice.update(Health{true, "commit: disk I/O error", 1});
    ASSERT_TRUE(notice.showing());
    EXPECT_STREQ(notice.text(), "Progress could not be saved");
    for (int i = 1; i < desktop::SaveNotice::kFramesShown; ++i)
        notice.update(Health{true, "commit: disk I/O error", 1});
    EXPECT_TRUE(notice.showing());
    notice.update(Health{true, "commit: disk I/O error", 1});
    EXPECT_FALSE(notice.showing()) << "failing on, with nothing new, it goes after a while";

    notice.update(Health{false, "", 2});
    ASSERT_TRUE(notice.showing());
    EXPECT_STREQ(notice.text(), "Progress is saved again");
}

}  // namespace
