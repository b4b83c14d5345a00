/*
 * Checks the window that shows a boss's experience, health and level rows. Most tests add a capo,
 * give him level steps and combat XP by hand, open the window directly or through
 * LeaderBar::Update, and compare widget texts, values and colours. The window is a global filled
 * as it opens, so a test that wants new contents has to close it first.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "game/characters/CharacterProperties.h"
#include "tests/ui/ingame/FacesTestSupport.h"
#include "ui/ingame/CharacterStatsModal.h"
#include "ui/ingame/LevelRow.h"

using FacesTesting::FacesTest;
using FacesTesting::TestBoss;

namespace
{
const VX::RenderColor kGrey(100, 100, 100, 255);
const VX::RenderColor kReached(0, 210, 255, 255);
const VX::RenderColor kNext(0, 105, 127, 255);

// The checks use row 0 for health, stamina and accuracy, row 1 for the units a boss controls and
// row 2 for income. The index is passed on unchecked.
LevelRow& Row(int row)
{
    return *gCharacterStatsWindow.GetRow(row);
}
} // namespace

TEST_F(FacesTest, ACapoAtLevelZeroShowsGreySegmentsAndHisPartlyReachedOne)
{
    TestBoss* capo = AddCapo();
    capo->SetCombatXP(400.0f);
    // The last number, 1000, is the XP at which this step ends. It comes back as the segment's
    // maximum and as the next level's text, with the 400 XP as the value reached so far.
    capo->mEntry = NamedBossLevelStep{1, 0, 0, 1000};
    capo->mNext = NamedBossLevelStep{0, 0, 1000, 2500};
    gCharacterStatsWindow.ShowCharacter(capo->GetID());
    ASSERT_TRUE(gCharacterStatsWindow.IsOpen());
    // Five combat segments: the sixth and its backing are hidden.
    for (int i = 0; i < LevelRow::kSegments; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(0).mBackings[i]->IsVisible(), i < 5);
        EXPECT_EQ(Row(0).mSegments[i]->IsVisible(), i < 5);
        EXPECT_EQ(Row(2).mBackings[i]->GetColor(), kGrey);
        EXPECT_EQ(Row(2).mSegments[i]->GetValue(), 0);
        if (i > 0)
        {
            EXPECT_EQ(Row(1).mBackings[i]->GetColor(), kGrey);
            EXPECT_EQ(Row(0).mBackings[i]->GetColor(), kGrey);
        }
    }
    EXPECT_EQ(Row(1).mBackings[0]->GetColor(), kReached);
    EXPECT_EQ(Row(1).mSegments[0]->GetMaximum(), 1000);
    EXPECT_EQ(Row(1).mSegments[0]->GetValue(), 400);
    // Row 0 has not reached its first segment yet, so the backing takes the colour of the coming
    // step while row 1 already shows the reached one.
    EXPECT_EQ(Row(0).mBackings[0]->GetColor(), kNext);
    EXPECT_EQ(gCharacterStatsWindow.GetXPValue()->GetText(), "400");
    EXPECT_EQ(gCharacterStatsWindow.GetNextLevelValue()->GetText(), "1000");
    EXPECT_EQ(Row(0).mLevelText->GetText(), "Lousy Health, Stamina and Accuracy");
    EXPECT_EQ(Row(1).mLevelText->GetText(), "Boss Can Control 2 Units");
    EXPECT_EQ(Row(2).mLevelText->GetText(), "Income Boost: 0%");
}

TEST_F(FacesTest, TheHealthLineDividesByTheArmourAndTheBlessingAndNeverByZero)
{
    TestBoss* capo = AddCapo();
    capo->mEntry = NamedBossLevelStep{0, 0, 0, 1500};
    const int most = capo->GetMaxHitPoints();
    const float armour = capo->GetProperties()->GetArmor(0);
    // Hit points are divided by armour as a fraction, times the modifier, and cut to a whole
    // number. With 100 hit points and armour 50 the plain text is "200 / 200"; a modifier of 2
    // makes the first number 100 and leaves the second at 200. A modifier of 0 would make the
    // divisor 0, so both numbers fall back to the plain hit points.
    struct Case
    {
        const char* what;
        float modifier;
        std::string text;
    } cases[] = {
        {"plain", 1.0f,
         std::to_string(int(float(most) / (armour * 0.01f))) + " / " + std::to_string(int(float(most) / (armour * 0.01f)))},
        {"blessed", 2.0f,
         std::to_string(int(float(most) / (armour * 0.01f * 2.0f))) + " / " +
             std::to_string(int(float(most) / (armour * 0.01f))) + "     - Blessed! -"},
        {"a modifier of 0", 0.0f, std::to_string(most) + " / " + std::to_string(most) + "     - Blessed! -"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        capo->SetArmorModifier(c.modifier, 1000000);
        // Closed first so that the next call opens the window afresh with this case's modifier.
        gCharacterStatsWindow.Hide();
        gCharacterStatsWindow.ShowCharacter(capo->GetID());
        EXPECT_EQ(gCharacterStatsWindow.GetHealthValue()->GetText(), c.text);
    }
}

TEST_F(FacesTest, TheWindowFillsOnceAsItOpensAndWaitsWhileAnotherWidgetHoldsTheMouse)
{
    TestBoss* capo = AddCapo();
    capo->mEntry = NamedBossLevelStep{0, 0, 0, 1500};
    capo->SetCombatXP(100.0f);
    VX::Widget dialog(gHudLayer);
    gHudLayer->SetCapture(&dialog);
    // Setting this id is the request to open; LeaderBar::Update acts on it, and the request stays
    // pending while the dialog has the mouse.
    gBossDetailViewId = capo->GetID();
    LeaderBar::Update();
    EXPECT_FALSE(gCharacterStatsWindow.IsOpen());
    // Released before the next update, and before the local dialog goes out of scope, so the layer
    // is not left pointing at it.
    gHudLayer->SetCapture(nullptr);
    LeaderBar::Update();
    ASSERT_TRUE(gCharacterStatsWindow.IsOpen());
    EXPECT_EQ(gCharacterStatsWindow.GetXPValue()->GetText(), "100");
    // The steps while it is open change nothing.
    capo->SetCombatXP(200.0f);
    LeaderBar::Update();
    EXPECT_EQ(gCharacterStatsWindow.GetXPValue()->GetText(), "100");
    // The toggle key closes it in the next step.
    gBossDetailViewId = -1;
    LeaderBar::Update();
    EXPECT_FALSE(gCharacterStatsWindow.IsOpen());
    // Closing must also give up the mouse, or other widgets would stay blocked.
    EXPECT_FALSE(gHudLayer->HasCapture());
}

TEST_F(FacesTest, ACharacterThatIsNoNamedBossOpensTheWindowWithItsEarlierContents)
{
    Soldier* unit = AddUnit();
    // A plain soldier has no boss data, so the title and the empty XP text are what the window
    // held before this call.
    gCharacterStatsWindow.ShowCharacter(unit->GetID());
    EXPECT_TRUE(gCharacterStatsWindow.IsOpen());
    EXPECT_EQ(gCharacterStatsWindow.GetTitle()->GetText(), "XP PROGRESS");
    EXPECT_EQ(gCharacterStatsWindow.GetXPValue()->GetText(), "");
    // An id that belongs to nobody must be accepted too, and Hide must still close the window
    // afterwards.
    gCharacterStatsWindow.ShowCharacter(-1);
    gCharacterStatsWindow.Hide();
    EXPECT_FALSE(gCharacterStatsWindow.IsOpen());
}
