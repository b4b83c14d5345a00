/*
 * Drives the credits screen on a hand-set clock, so that scrolling and fading can be checked at
 * exact moments without waiting. A test builds the screen from a list it writes to disk and a
 * chosen layer height, then steps time with Frame, which updates the screen once per step. A first
 * step of zero seconds starts the timing that later offsets and alphas are measured from.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Font.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollArea.h"
#include "platform/input/ScriptedInput.h"
#include "tests/ui/frontend/ProfileScreensFixture.h"
#include "ui/frontend/CreditsScreen.h"
#include "ui/frontend/ProfileMenu.h"

namespace
{
double sNow = 0.0;
double Clock()
{
    return sNow;
}

class CreditsScreenTest : public ProfileScreensTest::ProfileScreensFixture
{
protected:
    void SetUp() override
    {
        ProfileScreensFixture::SetUp();
        sNow = 100.0;
        // The timer is created only if none exists yet, and TearDown removes it only in that case,
        // so a timer set up elsewhere survives the test.
        mOwnTimer = VX::gTimer == nullptr;
        if (mOwnTimer)
            VX::Timer::Initialize();
        VX::Timer::SetClockSource(&Clock);
    }
    void TearDown() override
    {
        // The screen goes before the base fixture is torn down; deleting null is harmless for a
        // test that has already deleted it.
        delete mCredits;
        mCredits = nullptr;
        VX::Timer::SetClockSource(nullptr);
        if (mOwnTimer)
            VX::Timer::Deinitialize();
        ProfileScreensFixture::TearDown();
    }
    void Build(int height, const std::string& list)
    {
        // Layer height and list must be in place before the screen is made, as both shape its
        // rows. The pointer is simply overwritten, so a test that builds twice deletes the first
        // screen itself.
        gFrontEndLayer->SetSize(1024, height);
        TestSupport::WriteFile("data/text/credits/credits.ini", list);
        mCredits = new CreditsScreen();
        mCredits->Init(false);
    }
    void Frame(double seconds)
    {
        sNow += seconds;
        mCredits->Update();
    }
    CreditsScreen* mCredits = nullptr;
    bool mOwnTimer = false;
};

std::string Sections(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[S" + std::to_string(i) + "]\nTitle=T\nName0=A\nName1=B\nName2=C\n";
    return text;
}
} // namespace

TEST_F(CreditsScreenTest, ASectionEndsAtItsFirstMissingLine)
{
    // Name1 is absent, so Third is dropped although Name2 exists; an empty Name0 counts as missing
    // too, which drops Lost.
    Build(768, "[Tools]\nTitle=Our tools\nName0=First\nName2=Third\n[Empty]\nTitle=Next\nName0=\nName1=Lost\n");
    const auto& lines = mCredits->GetLines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("- Our tools -", lines[0]->GetText());
    EXPECT_EQ("First", lines[1]->GetText());
    EXPECT_EQ("- Next -", lines[2]->GetText());
    // Title row 1, line row 2, two empty rows, the next title at row 5.
    int x = 0, y = 0;
    mCredits->GetRoll()->GetChildPosition(lines[2], &x, &y);
    EXPECT_EQ(5 * 20, y);
}

TEST_F(CreditsScreenTest, TallScreensGetLargerLines)
{
    struct Case
    {
        int height, titleSize, lineSize, lineHeight;
    } cases[] = {{768, 15, 19, 20}, {1000, 15, 19, 20}, {1050, 18, 23, 24}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        Build(c.height, "[A]\nTitle=T\nName0=L\n");
        const auto& lines = mCredits->GetLines();
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ(c.titleSize, lines[0]->GetFont() ? int(lines[0]->GetFont()->GetLineHeight()) : -1);
        EXPECT_EQ(c.lineSize, lines[1]->GetFont() ? int(lines[1]->GetFont()->GetLineHeight()) : -1);
        int x = 0, y = 0;
        mCredits->GetRoll()->GetChildPosition(lines[1], &x, &y);
        EXPECT_EQ(2 * c.lineHeight, y);
        delete mCredits;
        mCredits = nullptr;
    }
}

TEST_F(CreditsScreenTest, TheRollRisesFivePercentOfTheScreenPerSecondAndStartsAgain)
{
    // 20 sections of 6 rows: 2400 pixels of roll under a 384-pixel view.
    Build(768, Sections(20));
    ScrollArea* roll = mCredits->GetRoll();
    int vw = 0, vh = 0;
    roll->GetViewSize(&vw, &vh);
    EXPECT_EQ(512, vw);
    EXPECT_EQ(384, vh);
    // The first line starts just below the view.
    EXPECT_EQ(-384, roll->GetScrollOffset());
    Frame(0.0);
    Frame(10.0);
    EXPECT_NEAR(-384 + 384, roll->GetScrollOffset(), 1);
    Frame(1.0);
    EXPECT_NEAR(38.4, roll->GetScrollOffset(), 1);
    // Once its last line has left the top and a quarter view more has passed
    // (2016 + 96 + 384 pixels up), it comes up from below again: 2880 pixels
    // from the start, 75 seconds.
    Frame(75.0 - 11.0 - 0.1);
    EXPECT_GT(roll->GetScrollOffset(), 2016 + 96 + 384 - 5);
    // At 75.1 seconds the roll would be 3.84 pixels past its end, yet it restarts at -384 and not
    // at -380.16: the overshoot is not carried over.
    Frame(0.2);
    EXPECT_NEAR(-384, roll->GetScrollOffset(), 1);
}

TEST_F(CreditsScreenTest, ARollThatFitsItsViewStandsStill)
{
    Build(768, "[A]\nTitle=T\nName0=L\n");
    Frame(0.0);
    Frame(30.0);
    // Four rows of 20 pixels fit the 384-pixel view, so the roll rests at offset 0 rather than
    // starting below the view at -384.
    EXPECT_EQ(0, mCredits->GetRoll()->GetScrollOffset());
}

TEST_F(CreditsScreenTest, APictureFadesInStaysSevenSecondsAndFadesOut)
{
    std::filesystem::create_directories("data/user_interface/credits");
    Build(768, "");
    VX::Widget* picture = mCredits->GetPicture();
    EXPECT_FALSE(picture->IsVisible());
    struct Step
    {
        double advance;
        int state, alpha;
    } steps[] = {
        {0.0, 0, 0},     // the first update starts the fade-in
        {0.125, 0, 127}, // half way in
        {0.13, 1, 255},  // past 0.25 s: shown
        {6.9, 1, 255},   {0.2, 2, 255}, // past 7 s: fading out
        {0.125, 2, 127}, {0.13, 3, 0},  // out
        {0.0, 0, 0},                    // the next picture fades in
    };
    // Time in a state counts from the update that entered it: the fade-out is entered 0.1 s after
    // the seven seconds are up, yet 0.125 s later alpha is 127, half of 255, and not the 25 that
    // 0.225 s would give.
    for (const Step& step : steps)
    {
        Frame(step.advance);
        SCOPED_TRACE(sNow);
        EXPECT_TRUE(picture->IsVisible());
        EXPECT_EQ(step.state, mCredits->GetSlideState());
        EXPECT_EQ(step.alpha, picture->GetColor().a);
    }
}
