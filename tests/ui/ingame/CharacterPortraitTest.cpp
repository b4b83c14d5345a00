/*
 * Checks how a portrait's camera point follows a character's head and what the portrait button
 * draws. The follow tests need no game: they build a PortraitState, pass it to
 * CharacterPortrait::Follow with a head position and a time in milliseconds, and look at the
 * smoothed point and the stored time. The drawing test uses the fixture and reads the calls kept
 * by the recording renderer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/ui/ingame/FacesTestSupport.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/CharacterPortraitButton.h"

using FacesTesting::FacesTest;

namespace
{
// Both ids are 4, so Follow sees the same character as last time and smooths, unless a test
// changes the last id or leaves a large gap in time.
PortraitState Following(int last, const VX::Vec3f& point)
{
    PortraitState state;
    state.mCharacterId = 4;
    state.mLastCharacterId = 4;
    state.mSmoothedPoint = point;
    state.mLastTime = last;
    return state;
}
} // namespace

TEST(CharacterPortraitFollowTest, AnotherCharacterOrAGapSnapsToTheHead)
{
    const VX::Vec3f head(1.0f, 2.0f, 0.5f);
    struct Case
    {
        const char* what;
        int lastId;
        int now;
        bool snaps;
    } cases[] = {
        {"another character", 3, 1050, true},       {"a gap of 1000 ms", 4, 2000, true},
        {"a step back of 100 ms", 4, 900, true},    {"a gap of 999 ms", 4, 1999, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PortraitState state = Following(1000, VX::Vec3f(1.1f, 2.0f, 0.5f));
        // With 3 here the state's current id of 4 counts as a new character; the other rows keep 4
        // and differ in time alone.
        state.mLastCharacterId = c.lastId;
        CharacterPortrait::Follow(state, head, c.now);
        EXPECT_EQ(state.mLastCharacterId, 4);
        if (c.snaps)
        {
            EXPECT_EQ(state.mSmoothedPoint.x, head.x);
            EXPECT_EQ(state.mLastTime, c.now);
        }
        else
        {
            // Behind the head still, at most one 3 ms step ahead of now.
            EXPECT_GT(state.mSmoothedPoint.x, head.x);
            EXPECT_GE(state.mLastTime, c.now);
            EXPECT_LT(state.mLastTime, c.now + 3);
        }
    }
    // A step back of less than 100 ms waits for the clock to come back.
    PortraitState state = Following(1000, VX::Vec3f(1.1f, 2.0f, 0.5f));
    // 901 is 99 ms behind 1000, one short of the step back that snaps, so neither the time nor the
    // point may move.
    CharacterPortrait::Follow(state, head, 901);
    EXPECT_EQ(state.mLastTime, 1000);
    EXPECT_EQ(state.mSmoothedPoint.x, 1.1f);
}

TEST(CharacterPortraitFollowTest, AFarHeadIsFollowedWithinThreeTenthsAtSevenPerCentAStep)
{
    PortraitState state = Following(0, VX::Vec3f(0.0f, 0.0f, 0.0f));
    CharacterPortrait::Follow(state, VX::Vec3f(5.0f, 0.0f, 0.0f), 3);
    // One step of 7 % towards the point held 0.3 from the camera's.
    EXPECT_NEAR(state.mSmoothedPoint.x, 0.07f * 0.3f, 1e-6f);
    // However long the frame, it never runs more than 0.3 in it.
    CharacterPortrait::Follow(state, VX::Vec3f(5.0f, 0.0f, 0.0f), 900);
    // From 3 to 900 ms there is room for 299 steps of 3 ms, enough to close in on a target held
    // 0.3 ahead. Starting at 0.021, the point ends above 0.3 but not beyond 0.321, though the head
    // is at 5.
    EXPECT_LE(state.mSmoothedPoint.x, 0.021f + 0.3f);
    EXPECT_GT(state.mSmoothedPoint.x, 0.3f);
}

TEST(CharacterPortraitFollowTest, AStillHeadGivesTheSamePointAtSixtyAndAtFiveFramesASecond)
{
    // This head is about 0.245 from the start, inside the 0.3 limit, so the limit never alters the
    // target and the frame rate is the sole difference.
    const VX::Vec3f head(0.2f, 0.1f, -0.1f);
    PortraitState fast = Following(0, VX::Vec3f(0.0f, 0.0f, 0.0f));
    PortraitState slow = fast;
    for (int frame = 1; frame <= 60; ++frame)
        CharacterPortrait::Follow(fast, head, frame * 1000 / 60);
    for (int frame = 1; frame <= 5; ++frame)
        CharacterPortrait::Follow(slow, head, frame * 200);
    // Both runs end at 1000 ms and advance in whole 3 ms steps, so they make the same number of
    // identical steps. That is why the floats can be compared exactly, without a tolerance.
    EXPECT_EQ(fast.mLastTime, slow.mLastTime);
    EXPECT_EQ(fast.mSmoothedPoint.x, slow.mSmoothedPoint.x);
    EXPECT_EQ(fast.mSmoothedPoint.y, slow.mSmoothedPoint.y);
    EXPECT_EQ(fast.mSmoothedPoint.z, slow.mSmoothedPoint.z);
}

TEST_F(FacesTest, APortraitOfNobodyOrOfARemovedCharacterDrawsNothingNotEvenItsQuad)
{
    Soldier* unit = AddUnit();
    CharacterPortraitButton portrait(gHudLayer, 0.31415927f);
    portrait.SetSize(86, 70);
    ASSERT_NE(Recording(), nullptr);
    // The recording is switched on for this test and off again at its end; it is cleared before
    // each Draw so that earlier calls are not counted.
    Recording()->mEnabled = true;
    Recording()->Clear();

    portrait.Draw(10, 20);
    EXPECT_TRUE(Recording()->mCalls.empty());

    portrait.mState.mCharacterId = unit->GetID();
    Recording()->Clear();
    portrait.Draw(10, 20);
    ASSERT_EQ(Recording()->Find("DrawTriangles").size(), 1u);
    // The viewport counts rows from the bottom and is the whole screen after.
    const std::vector<const RendererNullCall*> viewports = Recording()->Find("SetViewport");
    ASSERT_GE(viewports.size(), 2u);
    EXPECT_EQ(Recording()->mViewport[2], ScreenWidth());
    EXPECT_EQ(Recording()->mViewport[3], ScreenHeight());

    // The button keeps the id of the removed character, so Draw has to cope with an id that no
    // longer leads to anybody.
    Remove(unit);
    Recording()->Clear();
    portrait.Draw(10, 20);
    EXPECT_TRUE(Recording()->mCalls.empty());
    Recording()->mEnabled = false;
}
