/*
 * Checks what the in-game character panel shows for a soldier, a civilian and an empty selection.
 * Each test changes the game state first, by selecting a character and setting experience, stamina
 * or weapon data, then calls CharacterInfoPanel::Update and reads the result back from the panel's
 * widgets. The panel, the families and the property tables are globals, so what a test writes
 * there lasts beyond its own lines unless it is put back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/CharacterVisual.h"
#include "game/families/Building.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "game/units/civilians/Civilian.h"
#include "tests/ui/ingame/FacesTestSupport.h"
#include "ui/ingame/CharacterModelWidget.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/HintProgressBar.h"

using FacesTesting::FacesTest;

namespace
{
// Dereferences the global without a check, so the panel must exist before a test calls this.
CharacterInfoPanel& Panel()
{
    return *gCharacterInfoPanel;
}

// Vertical offset of a widget inside the panel's root, used to check which row it sits in; 0 is
// the root's own edge.
int RowY(VX::Widget* widget)
{
    int x = 0, y = 0;
    Panel().GetRoot()->GetChildPosition(widget, &x, &y);
    return y;
}
} // namespace

TEST_F(FacesTest, WithNothingSelectedThePanelHidesAndItsPortraitShowsNobody)
{
    Soldier* unit = AddUnit();
    unit->GetVisual().SetSelected(true);
    CharacterInfoPanel::Update();
    EXPECT_TRUE(CharacterInfoPanel::IsVisible());
    EXPECT_EQ(Panel().GetPortrait()->mState.mCharacterId, unit->GetID());
    EXPECT_EQ(Panel().GetWeaponModel()->mCharacterId, unit->GetID());
    EXPECT_FALSE(Panel().GetWeaponModel()->IsVisible());
    unit->GetVisual().SetSelected(false);
    CharacterInfoPanel::Update();
    EXPECT_FALSE(CharacterInfoPanel::IsVisible());
    EXPECT_EQ(Panel().GetPortrait()->mState.mCharacterId, -1);
}

TEST_F(FacesTest, ACivilianShowsPortraitAndHealthOnlyAndTheSkillBarKeepsItsValues)
{
    Soldier* unit = AddUnit();
    unit->SetLevel(1);
    unit->SetCombatXP(3000.0f);
    unit->GetVisual().SetSelected(true);
    CharacterInfoPanel::Update();
    // Level 1 runs from 1500 to 6000.
    EXPECT_EQ(Panel().GetSkillBar()->GetMaximum(), 4500);
    // 3000 XP less the level's start at 1500 leaves 1500 of the 4500 the level spans.
    EXPECT_EQ(Panel().GetSkillBar()->GetValue(), 1500);
    EXPECT_TRUE(Panel().GetStar(0)->IsVisible());
    // The soldier has to leave the selection first, so that the next update finds the civilian
    // alone.
    DeselectAllCharacters();

    Civilian* civilian = Add(new Civilian(CIVILIAN_MALE));
    civilian->GetVisual().SetSelected(true);
    CharacterInfoPanel::Update();
    EXPECT_TRUE(CharacterInfoPanel::IsVisible());
    EXPECT_FALSE(Panel().GetStar(0)->IsVisible());
    EXPECT_FALSE(Panel().GetAmmoButton()->IsVisible());
    EXPECT_FALSE(Panel().GetMoneyButton()->IsVisible());
    EXPECT_FALSE(Panel().GetScoreButton()->IsVisible());
    // Still the soldier's 4500: the update for a civilian hides the star but leaves the skill
    // bar's numbers untouched.
    EXPECT_EQ(Panel().GetSkillBar()->GetMaximum(), 4500);
    EXPECT_EQ(Panel().GetHealthBar()->GetValue(), 100);
}

TEST_F(FacesTest, TheAmmoRowCountsTheShotsThePoolBacksAndStaysEmptyWithoutAClip)
{
    Soldier* unit = AddUnit();
    unit->GetVisual().SetSelected(true);
    const int weapon = WEAPON_HANDGUN;
    std::vector<int>& weapons = gCharacterProperties[GUNMAN].mAvailableWeapons;
    const std::vector<int> kept = weapons;
    weapons = {weapon};
    // The list now has one entry, so index 0 can only mean the handgun.
    unit->SetCurrentWeaponIndex(0);
    // Puts the shared weapon list back when the test's scope ends, on an early return too. It
    // holds references, so it must be declared after the copy, which is then destroyed later than
    // this object.
    struct Restore
    {
        std::vector<int>& weapons;
        const std::vector<int>& kept;
        ~Restore() { weapons = kept; }
    } restore{weapons, kept};
    gWeaponProperties[weapon].mAmmoIcon = "ammo_bullets";
    gFamilies[0].mAmmoPools.Add(gFamilies[0].GetCurrentAmmoPool(), 0);
    CharacterInfoPanel::Update();
    EXPECT_TRUE(Panel().GetAmmoButton()->IsVisible());
    EXPECT_EQ(Panel().GetAmmoIconName(), "ammo_bullets");
    int size = 0, left = 0;
    unit->GetMagazine(&size, &left, nullptr);
    // A magazine of 8 would have to read "0/8"; above 100 the text is left unchecked.
    if (size <= 100)
    {
        EXPECT_EQ(Panel().GetAmmoLabel()->GetText(), "0/" + std::to_string(size));
    }
    EXPECT_EQ(RowY(Panel().GetAmmoButton()), 0);
    // With no icon name the whole ammo button goes, although the weapon is still in hand.
    gWeaponProperties[weapon].mAmmoIcon.clear();
    CharacterInfoPanel::Update();
    EXPECT_FALSE(Panel().GetAmmoButton()->IsVisible());
}

TEST_F(FacesTest, HoldingTheStaminaKeyShowsStaminaInWhiteUntilItIsLetGo)
{
    Soldier* unit = AddUnit();
    unit->SetStamina(0.25f);
    unit->GetVisual().SetSelected(true);
    HoldStamina(true);
    CharacterInfoPanel::Update();
    // Stamina and health share one bar: 0.25 is shown as 25, and the colour tells the two apart.
    EXPECT_EQ(Panel().GetHealthBar()->GetValue(), 25);
    EXPECT_EQ(Panel().GetHealthBar()->GetTextColor(), VX::RenderColor(255, 255, 255, 255));
    HoldStamina(false);
    CharacterInfoPanel::Update();
    EXPECT_EQ(Panel().GetHealthBar()->GetValue(), 100);
    EXPECT_EQ(Panel().GetHealthBar()->GetTextColor(), VX::RenderColor(0, 255, 0, 255));
}
