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
