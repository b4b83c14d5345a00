/*
 * Checks a profile card through its setters and mouse calls, reading back its state, texts, widths
 * and positions. Each test gets a fresh card, placed on gRootContainer once the base fixture is up
 * and removed before the base is torn down. Slot 0 holds the name, which is cut when too wide;
 * slots 1 to 4 hold figures that share a right edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "tests/ui/frontend/ProfileScreensFixture.h"
#include "ui/frontend/ProfileStatsView.h"

namespace
{
class ProfileStatsViewTest : public ProfileScreensTest::ProfileScreensFixture
{
protected:
    void SetUp() override
    {
        ProfileScreensFixture::SetUp();
        mCard = new ProfileStatsView(gRootContainer);
        mCard->Init();
        mCard->PlaceIn(gRootContainer, 0, 0);
    }
    void TearDown() override
    {
        mCard->Destroy();
        delete mCard;
        ProfileScreensFixture::TearDown();
    }
    int X(VX::Widget* widget)
    {
        int x = 0, y = 0;
        // The position is asked of the card itself, so the numbers the tests expect count from the
        // card's left edge.
        mCard->GetChildPosition(widget, &x, &y);
        return x;
    }
    ProfileStatsView* mCard = nullptr;
};
} // namespace

TEST_F(ProfileStatsViewTest, TheMouseLightsOnlyAnUnselectedCard)
{
    ASSERT_EQ(0, mCard->GetState());
    mCard->OnMouseEnter();
    EXPECT_EQ(1, mCard->GetState());
    mCard->OnMouseLeave();
    EXPECT_EQ(0, mCard->GetState());

    mCard->SetState(2);
    mCard->OnMouseEnter();
    EXPECT_EQ(2, mCard->GetState());
    mCard->OnMouseLeave();
    EXPECT_EQ(2, mCard->GetState());
    EXPECT_TRUE(mCard->IsSelected());

    // A disabled card keeps its border too.
    mCard->SetState(0);
    // The state is back at 0 first: at 2 the mouse changes nothing anyway, so the check would not
    // show what Disable does.
    mCard->Disable();
    mCard->OnMouseEnter();
    EXPECT_EQ(0, mCard->GetState());
}

TEST_F(ProfileStatsViewTest, ALongNameIsCutAfterTheNumberAndFiguresEndAtTheSameEdge)
{
    // "12. " is four characters of 10 pixels in Impact 26.
    mCard->SetCaption(0, "12. ");
    mCard->SetValue(0, "An Exceedingly Long Profile Name");
    Label* name = mCard->GetValue(0);
    EXPECT_LE(name->GetTextWidth(), 140);
    const std::string shown = name->GetText();
    EXPECT_EQ("...", shown.substr(shown.size() - 3));
    // The name starts after the card's margin of 30, the 40 pixels of "12. " and a gap of 8, so at
    // 78.
    EXPECT_EQ(30 + 40 + 8, X(name));

    mCard->SetValue(0, "Short");
    EXPECT_EQ("Short", mCard->GetValue(0)->GetText());

    const char* figures[] = {"7", "12345678901", "3 / 9", "12 / 40"};
    for (int which = 1; which <= 4; ++which)
    {
        mCard->SetValue(which, figures[which - 1]);
        Label* value = mCard->GetValue(which);
        EXPECT_EQ(figures[which - 1], value->GetText()) << which;
        // Left edge plus text width is the right edge, so a longer figure has to start further
        // left to end at 225.
        EXPECT_EQ(225, X(value) + value->GetTextWidth()) << which;
    }
}

TEST_F(ProfileStatsViewTest, AHeroOutsideTheFourKeepsThePicture)
{
    VX::Widget* picture = mCard->GetPicture();
    mCard->SetHero(2);
    VX::Texture* dorsio = picture->GetTexture();
    mCard->SetHero(7);
    // One number above the range and one below it; the texture set for hero 2 must outlast both.
    mCard->SetHero(-1);
    EXPECT_EQ(dorsio, picture->GetTexture());
}

TEST_F(ProfileStatsViewTest, ANameThatFitsIsShownWhole)
{
    // Fourteen characters of 10 pixels: exactly the room there is.
    mCard->SetValue(0, "Fourteen Chars");
    EXPECT_EQ("Fourteen Chars", mCard->GetValue(0)->GetText());
    // This name is also 14 characters, and its dots are its own: it must come back unchanged.
    mCard->SetValue(0, "Fifteen Let...");
    EXPECT_EQ("Fifteen Let...", mCard->GetValue(0)->GetText());
}
