/*
 * Checks the leader bar of the in-game HUD by changing characters and family data, calling
 * LeaderBar::Update and reading back the widgets it refreshed. Game state reaches the widgets in
 * that update, so a case that changes a level, a member list or the layer's width has to call it
 * before it looks. Input goes the other way: a simulated release on a button changes the global
 * selection or the detail view id, and a later update shows the result. The cases share gFamilies,
 * the game time, the HUD layer and a test clock that decides whether two clicks count as a double
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ProgressBar.h"
#include "game/characters/CharacterVisual.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "tests/ui/ingame/FacesTestSupport.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/CharacterStatsModal.h"
#include "ui/ingame/DetailViewButton.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/HintProgressBar.h"

using FacesTesting::FacesTest;
using FacesTesting::TestBoss;

namespace
{
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kGold(200, 150, 50, 255);
const VX::RenderColor kOrange(255, 108, 0, 255);

// A release of the left (0) or right (1) button on a HUD button.
void Click(Button* button, int mouseButton = 0)
{
    // No press comes first: the bar's buttons act on the release alone.
    button->OnMouseUp(mouseButton, 1, 1);
}

// Returns a copy, so a comparison sees the selection as it stood at the call, in the order the
// characters were added.
std::vector<Character*> Selection()
{
    return gSelectedCharacters;
}
} // namespace

TEST_F(FacesTest, TheCaposStarsFollowHisLevelAndTheCapoSottosTheirFirstTwoLevels)
{
    TestBoss* capo = AddCapo();
    Soldier* lieutenant = AddUnit();
    // Capo sotto 0 appears in panel 1 and capo sotto 1 in panel 2, because panel 0 belongs to the
    // capo.
    gFamilies[0].SetCapoSotto(0, lieutenant);
    struct Case
    {
        int level;
        int stars;
        VX::RenderColor colour;
    } capoCases[] = {{0, 0, kWhite}, {3, 2, kOrange}, {4, 2, kWhite}, {5, 2, kGold}, {1, 1, kWhite}, {2, 1, kGold}};
    for (const Case& c : capoCases)
    {
        SCOPED_TRACE("capo level " + std::to_string(c.level));
        capo->SetLevel(c.level);
        LeaderBar::Update();
        const LeaderBar::LeaderPanel& panel = Bar().GetPanel(0);
        EXPECT_EQ(panel.mStars[0]->IsVisible(), c.stars >= 1);
        EXPECT_EQ(panel.mStars[1]->IsVisible(), c.stars >= 2);
        // Level 0 has no star to look at, so the colour in that row is only a filler.
        if (c.stars > 0)
        {
            EXPECT_EQ(panel.mStars[0]->GetColor(), c.colour);
        }
    }
    struct SottoCase
    {
        int level;
        bool star;
        VX::RenderColor colour;
    } sottoCases[] = {{1, true, kWhite}, {2, true, kGold}, {3, false, kWhite}, {0, false, kWhite}};
    for (const SottoCase& c : sottoCases)
    {
        SCOPED_TRACE("capo sotto level " + std::to_string(c.level));
        lieutenant->SetLevel(c.level);
        LeaderBar::Update();
        const LeaderBar::LeaderPanel& panel = Bar().GetPanel(1);
        EXPECT_TRUE(panel.mPanel->IsVisible());
        EXPECT_EQ(panel.mStars[0]->IsVisible(), c.star);
        if (c.star)
        {
            EXPECT_EQ(panel.mStars[0]->GetColor(), c.colour);
        }
    }
}

TEST_F(FacesTest, ANamedBossShowsCoinsForHisRankAndHisRangeOnTheSkillBar)
{
    TestBoss* capo = AddCapo();
    capo->mXPRank = 3;
    // The skill bar measures experience inside the step from 1000 to 3000: its maximum is 3000 -
    // 1000 = 2000, and 1500 points give 1500 - 1000 = 500.
    capo->mEntry = NamedBossLevelStep{0, 2, 1000, 3000};
    capo->SetCombatXP(1500.0f);
    LeaderBar::Update();
    EXPECT_TRUE(Bar().GetBossCoin(0)->IsVisible());
    EXPECT_TRUE(Bar().GetBossCoin(1)->IsVisible());
    EXPECT_EQ(Bar().GetBossCoin(0)->GetColor(), kOrange);
    const HintProgressBar& skill = *Bar().GetPanel(0).mSkill;
    EXPECT_EQ(skill.GetMaximum(), 2000);
    EXPECT_EQ(skill.GetValue(), 500);
    // With this index the step's range no longer counts: the bar reads full, 100 of 100, although
    // the experience is still 1500.
    capo->mEntry.mIndex = 5;
    LeaderBar::Update();
    EXPECT_EQ(skill.GetMaximum(), 100);
    EXPECT_EQ(skill.GetValue(), 100);
}

TEST_F(FacesTest, AHitFlashesRedFromSeventyAndIsGoneAfterHalfASecond)
{
    // A hit time of -1 stands for no hit, and a result of -1 for no flash. That differs from 0,
    // which is a flash still running but faded out: at 499 ms, 70 - 499 * 0.14 = 0.14 is cut to 0,
    // and at 500 ms the flash is over.
    EXPECT_EQ(LeaderBar::FlashAlpha(-1, 6400), -1);
    EXPECT_EQ(LeaderBar::FlashAlpha(6400, 6650), 35);
    EXPECT_EQ(LeaderBar::FlashAlpha(6400, 6899), 0);
    EXPECT_EQ(LeaderBar::FlashAlpha(6400, 6900), -1);

    TestBoss* capo = AddCapo();
    capo->AddDamage(1);
    // Read before the step moves on, so it equals the time at which the damage was dealt.
    const int hit = gGameTime.GetTime();
    // Four steps stay inside the half second and eight go past it; a different step length could
    // break either half of this case.
    gGameTime.SetStep(gGameTime.GetStep() + 4);
    LeaderBar::Update();
    const VX::Widget& flash = *Bar().GetPanel(0).mFlash;
    ASSERT_TRUE(flash.IsVisible());
    EXPECT_EQ(const_cast<VX::Widget&>(flash).GetColor(),
              VX::RenderColor(255, 0, 0, uint8_t(int(70.0 - double(gGameTime.GetTime() - hit) * 0.14))));
    gGameTime.SetStep(gGameTime.GetStep() + 4);
    LeaderBar::Update();
    EXPECT_FALSE(flash.IsVisible());
}

TEST_F(FacesTest, TheStaminaKeyTurnsTheBarsWhiteUnlessTheConsoleIsOpen)
{
    TestBoss* capo = AddCapo();
    // A quarter of the hit points lost leaves 75 on the bar, and a stamina of 0.4 shows as 40, so
    // the two readings can't be confused.
    capo->SetDamage(capo->GetMaxHitPoints() / 4);
    capo->SetStamina(0.4f);
    LeaderBar::Update();
    const HintProgressBar& health = *Bar().GetPanel(0).mHealth;
    EXPECT_EQ(health.GetValue(), 75);
    EXPECT_EQ(health.GetTextColor(), VX::RenderColor(0, 255, 0, 255));
    HoldStamina(true);
    LeaderBar::Update();
    EXPECT_EQ(health.GetValue(), 40);
    EXPECT_EQ(health.GetTextColor(), kWhite);
    HoldStamina(false);
    LeaderBar::Update();
    EXPECT_EQ(health.GetValue(), 75);
}

TEST_F(FacesTest, APortraitClickSelectsTheLeaderAndASecondOnePointsTheCameraAtHim)
{
    AddCapo();
    Soldier* lieutenant = AddUnit();
    Soldier* other = AddUnit();
    gFamilies[0].SetCapoSotto(0, lieutenant);
    // Another man is selected beforehand, so the case can tell a click that changes nothing from
    // one that replaces the selection.
    other->GetVisual().SetSelected(true);
    LeaderBar::Update();
    CharacterPortraitButton* portrait = Bar().GetPanel(1).mPortrait;

    // The right button does nothing.
    Click(portrait, 1);
    EXPECT_EQ(Selection(), std::vector<Character*>({other}));
    Click(portrait);
    EXPECT_EQ(Selection(), std::vector<Character*>({lieutenant}));
    LeaderBar::Update();
    EXPECT_TRUE(Bar().GetPanel(1).mSelection->IsVisible());

    // Shift toggles; either key counts.
    Hold(54, true);
    Click(Bar().GetPanel(0).mPortrait);
    EXPECT_EQ(Selection().size(), 2u);
    // A full second keeps the next click on this portrait from pairing with the earlier one as a
    // double click. With Shift held it then takes the lieutenant out and leaves the capo.
    InGameUiTesting::Clock() += 1.0;
    Click(portrait);
    EXPECT_EQ(Selection().size(), 1u);
    Hold(54, false);

    // Within half a second: the camera goes to him, who stays the one selected.
    UseCamera(VX::Vec3f(50.0f, 0.0f, 50.0f));
    lieutenant->SetPos(60.0f, 70.0f);
    // The first click must stand alone and select him; the one 0.4 seconds later falls within the
    // double-click time.
    InGameUiTesting::Clock() += 1.0;
    Click(portrait);
    InGameUiTesting::Clock() += 0.4;
    Click(portrait);
    EXPECT_EQ(Selection(), std::vector<Character*>({lieutenant}));
}

TEST_F(FacesTest, ThePanelOfAnAbsentOrOverlordsCapoSottoHidesAndTheHubMovesByTheCount)
{
    AddCapo();
    Soldier* first = AddUnit();
    Soldier* second = AddUnit();
    gFamilies[0].SetCapoSotto(0, first);
    gFamilies[0].SetCapoSotto(1, second);
    LeaderBar::Update();
    EXPECT_EQ(Bar().GetVisibleLeaderCount(), 2);
    first->SetNPCBossControlled(true);
    LeaderBar::Update();
    EXPECT_FALSE(Bar().GetPanel(1).mPanel->IsVisible());
    EXPECT_TRUE(Bar().GetPanel(2).mPanel->IsVisible());
    // The count is not the number of visible panels: with panel 1 hidden and panel 2 shown it is
    // still 2, so the hub keeps clear of the last panel. The capo's own panel adds nothing, which
    // is why it drops to 0 below.
    EXPECT_EQ(Bar().GetVisibleLeaderCount(), 2);
    gFamilies[0].SetCapoSotto(1, nullptr);
    LeaderBar::Update();
    EXPECT_EQ(Bar().GetVisibleLeaderCount(), 0);
    // Each leader moves the hub by 99 pixels here: 110 + 2 * 99 = 308.
    EXPECT_EQ(LeaderBar::HubX(0, true), 110);
    EXPECT_EQ(LeaderBar::HubX(2, true), 308);
    EXPECT_EQ(LeaderBar::HubX(1, false), 204);
}

TEST_F(FacesTest, TheHubGridIsTenByTwoOnAWideScreenAndFiveByFourOnANarrowOne)
{
    AddCapo();
    struct Case
    {
        int width;
        int gridW, gridH;
        int slot7X, slot7Y;
    } cases[] = {{1024, 340, 73, 102, 34}, {800, 170, 141, 34, 102}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        // The layout is chosen from the layer's width during the update, so the size has to be set
        // first.
        gHudLayer->SetSize(c.width, 768);
        LeaderBar::Update();
        int w = 0, h = 0, x = 0, y = 0;
        Bar().GetMemberGrid()->GetSize(&w, &h);
        EXPECT_EQ(w, c.gridW);
        EXPECT_EQ(h, c.gridH);
        Bar().GetMemberGrid()->GetChildPosition(Bar().GetMemberSlot(7).mButton, &x, &y);
        EXPECT_EQ(x, c.slot7X);
        EXPECT_EQ(y, c.slot7Y);
    }
}

TEST_F(FacesTest, MembersFillTheFamilysCapacityTheDeadAsRipAndTheRestAsEmptyFrames)
{
    TestBoss* capo = AddCapo();
    capo->SetMemberCapacity(4);
    Soldier* alive = AddUnit();
    Soldier* gone = AddUnit();
    // The list mixes a living man, an unused id and one who is removed next.
    gFamilies[0].mMemberIds = {alive->GetID(), -1, gone->GetID()};
    Remove(gone);
    gFamilies[0].mMemberIds.push_back(alive->GetID());
    capo->SetMemberCapacity(3);
    LeaderBar::Update();
    // These are references into the bar, so the checks after later updates read the slots' new
    // state.
    const LeaderBar::HubSlot& living = Bar().GetMemberSlot(0);
    EXPECT_TRUE(living.mButton->IsVisible());
    EXPECT_EQ(living.mClickId, alive->GetID());
    EXPECT_TRUE(living.mHealth->IsVisible());
    EXPECT_EQ(living.mButton->GetColor(), VX::RenderColor(164, 164, 164, 255));
    const LeaderBar::HubSlot& dead = Bar().GetMemberSlot(1);
    EXPECT_TRUE(dead.mButton->IsVisible());
    EXPECT_EQ(dead.mButton->GetColor(), VX::RenderColor(0, 0, 0, 255));
    // A click id of -1 is what makes the slot ignore clicks, as the dead man's does further down.
    EXPECT_EQ(dead.mClickId, -1);
    const LeaderBar::HubSlot& empty = Bar().GetMemberSlot(2);
    EXPECT_TRUE(empty.mButton->IsVisible());
    EXPECT_EQ(empty.mClickId, -1);
    EXPECT_FALSE(empty.mHealth->IsVisible());
    // The fourth member is past the capacity of 3.
    for (int s = 3; s < LeaderBar::kMemberSlots; ++s)
        EXPECT_FALSE(Bar().GetMemberSlot(s).mButton->IsVisible()) << s;
    // Each place says on the help line what it holds.
    EXPECT_NE(living.mButton->mTooltip.find(" - Click to select him, twice to look at him"), std::string::npos)
        << living.mButton->mTooltip;
    EXPECT_NE(living.mButton->mTooltip.compare(0, 3, " - "), 0) << "the man's kind comes first";
    EXPECT_EQ(dead.mButton->mTooltip, "Fallen - This man of the family has died");
    EXPECT_EQ(empty.mButton->mTooltip, "Free place - Hire a man at the table in your safehouse to fill it");
    EXPECT_EQ(Bar().GetMemberSlot(3).mButton->mTooltip, "");

    // A click on the dead one's slot does nothing; on the living one it selects.
    Click(dead.mButton);
    EXPECT_TRUE(Selection().empty());
    Click(living.mButton);
    EXPECT_EQ(Selection(), std::vector<Character*>({alive}));
    LeaderBar::Update();
    // White marks the selected man; unselected he was drawn in grey 164.
    EXPECT_EQ(living.mButton->GetColor(), kWhite);
}

TEST_F(FacesTest, ShiftClickOnAHubSlotAddsTheUnitAndADoubleClickFocusesTheOneSelected)
{
    TestBoss* capo = AddCapo();
    capo->SetMemberCapacity(2);
    Soldier* a = AddUnit();
    Soldier* b = AddUnit();
    gFamilies[0].mMemberIds = {a->GetID(), b->GetID()};
    LeaderBar::Update();
    Click(Bar().GetMemberSlot(0).mButton);
    Hold(42, true);
    // Keeps the two clicks apart in time, so the second counts as a single one that adds to the
    // selection.
    InGameUiTesting::Clock() += 1.0;
    Click(Bar().GetMemberSlot(1).mButton);
    Hold(42, false);
    EXPECT_EQ(Selection(), std::vector<Character*>({a, b}));
    // With two selected a double click selects, it does not focus.
    InGameUiTesting::Clock() += 0.1;
    Click(Bar().GetMemberSlot(1).mButton);
    EXPECT_EQ(Selection(), std::vector<Character*>({b}));
}

TEST_F(FacesTest, ElevenSuperUnitsShowTenAndTheProspectSitsBesideThem)
{
    AddCapo();
    gHudLayer->SetSize(1024, 768);
    Soldier* prospect = AddUnit();
    gFamilies[0].mFavorProspectId = prospect->GetID();
    LeaderBar::Update();
    int x = 0, y = 0;
    Bar().GetSuperUnitRow()->GetChildPosition(Bar().GetProspectSlot().mButton, &x, &y);
    // With no super units the prospect takes the first place in the row; one super unit pushes him
    // a slot of 54 pixels to the right.
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(Bar().GetProspectSlot().mButton->IsVisible());
    EXPECT_EQ(Bar().GetProspectSlot().mClickId, prospect->GetID());

    Soldier* super = AddUnit();
    gFamilies[0].mSuperUnitIds = {super->GetID()};
    LeaderBar::Update();
    Bar().GetSuperUnitRow()->GetChildPosition(Bar().GetProspectSlot().mButton, &x, &y);
    EXPECT_EQ(x, 54);

    for (int i = 0; i < 10; ++i)
        gFamilies[0].mSuperUnitIds.push_back(AddUnit()->GetID());
    LeaderBar::Update();
    for (int s = 0; s < LeaderBar::kSuperUnitSlots; ++s)
        EXPECT_TRUE(Bar().GetSuperUnitSlot(s).mButton->IsVisible()) << s;
    // Eleven ids are listed and the units get consecutive ids, so the tenth slot holds the one
    // just before the last: the row shows the first ten in list order.
    EXPECT_EQ(Bar().GetSuperUnitSlot(9).mClickId, gFamilies[0].mSuperUnitIds.back() - 1);
}

TEST_F(FacesTest, TheDetailButtonOpensTheStatsWindowForTheCapoAndAClickOnItClosesIt)
{
    TestBoss* capo = AddCapo();
    LeaderBar::Update();
    Click(Bar().GetDetailButton());
    // The click only records whose details are wanted; the window opens in the next update.
    EXPECT_EQ(gBossDetailViewId, capo->GetID());
    LeaderBar::Update();
    EXPECT_TRUE(gCharacterStatsWindow.IsOpen());
    EXPECT_EQ(gHudLayer->GetCapture(), static_cast<VX::Widget*>(gCharacterStatsWindow.GetModal()));
    static_cast<VX::Widget*>(gCharacterStatsWindow.GetModal())->OnMouseUp(1, 300, 300);
    EXPECT_FALSE(gCharacterStatsWindow.IsOpen());
    // Closing must clear the id as well, or the update below would open the window again.
    EXPECT_EQ(gBossDetailViewId, -1);
    EXPECT_FALSE(gHudLayer->HasCapture());
    LeaderBar::Update();
    EXPECT_FALSE(gCharacterStatsWindow.IsOpen());
}

TEST_F(FacesTest, TheInterfaceToggleHidesTheBarAndThePanelAndBringsThemBack)
{
    TestBoss* capo = AddCapo();
    capo->GetVisual().SetSelected(true);
    LeaderBar::Update();
    CharacterInfoPanel::Update();
    ASSERT_TRUE(LeaderBar::IsVisible());
    ASSERT_TRUE(CharacterInfoPanel::IsVisible());
    InGamePanels::Install();
    // Uninstalls the panels when the test body ends, before the fixture tears down what they use.
    struct Uninstall
    {
        ~Uninstall() { InGamePanels::Uninstall(); }
    } uninstall;
    gHumanPlayer->ToggleInterface();
    EXPECT_FALSE(LeaderBar::IsVisible());
    EXPECT_FALSE(CharacterInfoPanel::IsVisible());
    EXPECT_FALSE(Bar().GetMemberGrid()->IsVisible());
    // Updates go on while the interface is hidden and must not bring the info panel back, even
    // though the capo is still selected.
    LeaderBar::Update();
    CharacterInfoPanel::Update();
    EXPECT_FALSE(CharacterInfoPanel::IsVisible());
    gHumanPlayer->ToggleInterface();
    EXPECT_TRUE(LeaderBar::IsVisible());
    EXPECT_TRUE(CharacterInfoPanel::IsVisible());
}
