#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/SceneRenderContext.h"
#include "engine/ui/FontManager.h"
#include "game/objects/MoneyNotification.h"
#include "game/objects/WordNotification.h"
#include "tests/game/objects/EffectsTestCity.h"

namespace
{
class NotificationTest : public MarkedTime::Fixture
{
};

// Steps the notification every 20 ms of marked time from now until it reports
// finished; the time it finished at (ms after start), or -1.
int RunUntilFinished(Dynamic& notification, int start, int limit)
{
    for (int t = start; t <= start + limit; t += 20)
    {
        MarkedTime::FakeMilliseconds() = t;
        gGameTime.MarkStep();
        notification.Update();
        if (notification.IsFinished())
            return t - start;
    }
    return -1;
}
} // namespace

TEST_F(NotificationTest, MoneyLinesShowTheAmountAndTheTruncatedBonus)
{
    struct Case
    {
        int amount, second;
        float bonus;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {250, 0, 0.0f, {"$250"}},
        {250, 0, 0.5f, {"$250 +$125"}},
        {3, 0, 0.3f, {"$3 +$0"}},
        {0, 0, 0.5f, {}},
        {100, 40, 0.5f, {"$100 +$50", "$40 +$20"}},
        {0, 40, 0.0f, {"$40"}},
        {-20, 0, 0.5f, {"$-20"}},
    };
    for (const Case& c : cases)
    {
        MoneyNotification money(VX::Vec3f(1.0f, 0.5f, 2.0f), c.amount, c.second, c.bonus);
        EXPECT_EQ(money.mLines, c.lines) << c.amount << " " << c.second;
        EXPECT_FLOAT_EQ(money.mPosition.y, 0.5f + 2.6f);
        ASSERT_EQ(money.mLineColors.size(), c.lines.size());
        if (c.amount != 0 && c.second != 0)
        {
            EXPECT_EQ(money.mLineColors[0].r, 255);
            EXPECT_EQ(money.mLineColors[1].r, 150) << "the second amount in grey";
        }
    }
}

// Money fades in within about 0.15 s, rises a unit a second and is gone about
// 1.2 s after it began to fade; one without lines still goes.
TEST_F(NotificationTest, MoneyRisesAndFadesAndGoesEvenWithoutLines)
{
    for (int amount : {250, 0})
    {
        Mark(1000);
        MoneyNotification money(VX::Vec3f(0.0f, 0.0f, 0.0f), amount, 0, 0.0f);
        const int finished = RunUntilFinished(money, 1000, 5000);
        EXPECT_GE(finished, 1100) << amount;
        EXPECT_LE(finished, 1400) << amount;
        EXPECT_NEAR(money.mPosition.y, 2.6f + float(finished) * 0.001f, 0.02f) << amount;
    }
}

TEST_F(NotificationTest, WordTextsBreakAtTheBackslashPairAndAtBlanks)
{
    struct Case
    {
        std::string text;
        int maximum;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Hello\\nWorld", -1, {"Hello", "World"}},
        {"Hello World", -1, {"Hello World"}},
        {"Hello\nWorld", -1, {"Hello\nWorld"}}, // a real line feed is not the pair
        {"Hello big World", 7, {"Hello", "big", "World"}},
        {"Unbreakable", 4, {"Unbr", "eaka", "ble"}},
        {"ab", 0, {"a", "b"}}, // a maximum of 0 still ends
        {"", -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordNotification::BreakLines(c.text, c.maximum), c.lines) << c.text << " / " << c.maximum;
}

// A word text holds a tenth of a second per character at full strength, then
// fades within half a second; dismissing ends it at once.
TEST_F(NotificationTest, WordsHoldForTheirLengthThenFade)
{
    Mark(500);
    WordNotification words(nullptr, "Twenty characters!!!", -1);
    ASSERT_EQ(words.GetDuration(), 20);
    EXPECT_TRUE(words.mOnTop);
    const int finished = RunUntilFinished(words, 500, 6000);
    EXPECT_GT(finished, 2000) << "held for 2 s";
    EXPECT_LE(finished, 2000 + 500);

    Mark(9000);
    WordNotification cut(nullptr, "Hello", -1);
    cut.End();
    EXPECT_TRUE(cut.IsFinished());
}

// Words are drawn with the depth test off and back on; the global text scale
// is back as it was after drawing.
TEST_F(NotificationTest, OnTopTextTurnsTheDepthTestOffAndRestoresTheTextScale)
{
    EffectsTestCity::DrawLog log;
    FontManager::SetTextScale(1.5f);
    WordNotification words(nullptr, "Hello", -1);
    SceneRenderContext context;
    words.Render(context);
    ASSERT_EQ(log.mEvents.size(), 2u);
    EXPECT_EQ(log.mEvents[0].a, 0);
    EXPECT_EQ(log.mEvents[0].b, 0);
    EXPECT_EQ(log.mEvents[1].a, 0);
    EXPECT_EQ(log.mEvents[1].b, 1);
    EXPECT_FLOAT_EQ(FontManager::GetTextScale(), 1.5f);
    FontManager::SetTextScale(1.0f);

    log.mEvents.clear();
    MoneyNotification money(VX::Vec3f(0.0f, 0.0f, 0.0f), 5, 0, 0.0f);
    money.Render(context);
    EXPECT_TRUE(log.mEvents.empty()) << "money is drawn with the depth test";
}

TEST_F(NotificationTest, ATextIsMovedTheShortestWayOffThePanelsAndStaysOnTheScreen)
{
    // A 1024 x 768 screen with a leaders' panel at the top left and a bar
    // along the bottom; the margin keeps a text 4 pixels from a panel.
    using Area = NotificationBase::ScreenArea;
    const std::vector<Area> panels = {{0, 0, 190, 130}, {0, 700, 1024, 768}};
    struct Case
    {
        const char* what;
        NotificationBase::ScreenBox box;
        bool onScreen;
        float dx, dy;
    };
    const auto box = [](float left, float top, float right, float bottom) {
        NotificationBase::ScreenBox b;
        b.left = left;
        b.top = top;
        b.right = right;
        b.bottom = bottom;
        b.drawn = true;
        return b;
    };
    const Case cases[] = {
        {"clear of both", box(300, 300, 500, 330), true, 0, 0},
        // Under the panel's right edge: out to the right is shortest.
        {"at the panel's right", box(150, 60, 350, 90), true, 44, 0},
        // Under its foot: down is shortest.
        {"at the panel's foot", box(20, 110, 220, 140), true, 0, 24},
        // On the bottom bar: up.
        {"on the bar", box(400, 690, 600, 720), true, 0, -24},
        // Wider than the panel's right and taller than its foot: down.
        {"deep in the panel", box(0, 30, 180, 60), true, 0, 104},
        // Up would leave the screen, so a text kept on it goes down; one
        // that is not kept may go up and off it.
        {"at the top, kept", box(0, 0, 200, 20), true, 0, 134},
        {"at the top, not kept", box(100, 0, 300, 20), false, 0, -24},
    };
    NotificationBase::SetCoveredAreas(panels);
    for (const Case& c : cases)
    {
        float dx = -1.0f, dy = -1.0f;
        NotificationBase::ShiftOffCovered(c.box, 1024.0f, 768.0f, c.onScreen, &dx, &dy);
        EXPECT_FLOAT_EQ(c.dx, dx) << c.what;
        EXPECT_FLOAT_EQ(c.dy, dy) << c.what;
    }
    // Without panels (a game without the HUD) nothing moves.
    NotificationBase::SetCoveredAreas({});
    float dx = -1.0f, dy = -1.0f;
    NotificationBase::ShiftOffCovered(box(0, 0, 200, 20), 1024.0f, 768.0f, true, &dx, &dy);
    EXPECT_FLOAT_EQ(0.0f, dx);
    EXPECT_FLOAT_EQ(0.0f, dy);
}
