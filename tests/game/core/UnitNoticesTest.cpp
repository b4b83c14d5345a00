// The record of what the local player was told: bounded, and what it drops
// first is the oldest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/UnitNotices.h"

namespace
{
std::string Marker(int x)
{
    return "marker " + std::to_string(x) + ".0 0.0";
}

TEST(UnitNoticesTest, AFullRecordDropsTheOldestAndKeepsTheOrder)
{
    UnitNotices::Clear();
    const int kept = 1024;
    for (int i = 0; i < kept; ++i)
        UnitNotices::AddMinimapMarker(VX::Vec2f(static_cast<float>(i), 0.0f));
    ASSERT_EQ(UnitNotices::GetNotices().size(), static_cast<size_t>(kept));
    EXPECT_EQ(UnitNotices::GetNotices().front(), Marker(0));

    // Six more: the first six go, the rest keep their places.
    for (int i = kept; i < kept + 6; ++i)
        UnitNotices::AddMinimapMarker(VX::Vec2f(static_cast<float>(i), 0.0f));
    const std::vector<std::string>& notices = UnitNotices::GetNotices();
    ASSERT_EQ(notices.size(), static_cast<size_t>(kept));
    for (int i = 0; i < kept; ++i)
        ASSERT_EQ(notices[static_cast<size_t>(i)], Marker(i + 6)) << "at " << i;

    UnitNotices::AddMessage("last");
    EXPECT_EQ(UnitNotices::GetNotices().back(), "message last");
    EXPECT_EQ(UnitNotices::GetNotices().front(), Marker(7));
    UnitNotices::Clear();
    EXPECT_TRUE(UnitNotices::GetNotices().empty());
}
} // namespace
