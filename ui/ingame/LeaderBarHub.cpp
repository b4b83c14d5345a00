/*
 * Shapes the hub, fills its slots and answers their clicks. UpdateHubLayout picks rows and columns
 * from the HUD's width, and UpdateSuperUnits reads the row count it leaves in mSuperUnitRows, so
 * the layout has to come first. Each update resets a slot with PrepareSlot or HideSlot, and
 * FillSlot then lays the unit's icon, health, status, star and flash over the reset slot. A slot
 * keeps the unit's id rather than a pointer, and OnSlotClicked looks the character up again when
 * the click arrives.
 */
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Timer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/ProgressBar.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/LocaleTable.h"
#include "game/characters/LevelUpStar.h"
#include "game/sim/GameTime.h"
#include "game/core/ImageRect.h"
#include "game/sim/TypeNames.h"
#include "game/families/Family.h"
#include "game/objects/Vehicle.h"
#include "game/players/InterfaceSelection.h"
#include "game/units/Soldier.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/LeaderBarParts.h"

using namespace LeaderBarParts;

namespace
{
// The step from slot to slot: a 32 pixel button and a gap of 2.
const int kCell = 34;
const VX::RenderColor kWhite(255, 255, 255, 255);

// Carries the id in the pointer's own value, so nothing is allocated or freed; OnSlotClicked
// reverses the casts.
void* ClickUserData(int id)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}

// The character an infiltrator in disguise stands for, else the character.
Character* StandIn(Character& unit)
{
    if (unit.GetType() != INFILTRATOR)
        return &unit;
    const Soldier* soldier = AsSoldier(&unit);
    // A negative id means no disguise. With one, the lookup can still give null when that
    // character has gone, so callers test the result.
    const int disguise = soldier != nullptr ? soldier->GetDisguiseID() : -1;
    return disguise >= 0 ? Character::FromID(disguise) : &unit;
}

// The help line's texts of the hub's slots.
const int kHelpTexts = 4;
const int kCharacterTypeTexts = 5;

std::string HelpText(const char* key)
{
    return LocaleTable::Get().GetText(key, kHelpTexts);
}

// A unit's slot: its kind, then what a click does.
std::string UnitTooltip(const Character& unit)
{
    const CharacterProperties* properties = GetCharacterProperties(static_cast<int>(unit.GetType()));
    std::string name =
        LocaleTable::Get().GetText(properties != nullptr ? properties->mUIName : "", kCharacterTypeTexts);
    // A kind without a shown name goes by its type's name.
    if (name.empty())
    {
        const char* typeName = GetCharacterTypeName(unit.GetType());
        name = typeName != nullptr ? typeName : "?";
    }
    std::string tooltip = HelpText("%s - Click to select him, twice to look at him");
    const size_t at = tooltip.find("%s");
    // The name goes in by plain text replacement, so other percent signs in a translation do no
    // harm. A text without the placeholder is dropped for the bare name.
    return at != std::string::npos ? tooltip.replace(at, 2, name) : name;
}

bool IsDriving(Character& character)
{
    const Soldier* soldier = AsSoldier(&character);
    return soldier != nullptr && soldier->IsDriving();
}
} // namespace

int LeaderBar::HubX(int visibleLeaders, bool wide)
{
    // The gap grows by one step of 10 once a leader shows. Two leaders on a wide screen give 188 +
    // 10 * 12 = 308; none on a narrow one give 100.
    return 94 * visibleLeaders + 10 * ((wide ? 11 : 10) + (visibleLeaders > 0 ? 1 : 0));
}

// The parts are siblings in the parent, not children of the button, so each has to be placed and
// hidden by itself. Only the button stays enabled; the parts drawn over it are disabled.
void LeaderBar::BuildSlot(HubSlot& slot, Container* parent)
{
    slot.mButton = new FunctionBarButton(parent);
    slot.mButton->SetSize(32, 32);
    slot.mFlash = new VX::Widget(parent);
    slot.mFlash->SetSize(32, 32);
    slot.mFlash->Disable();
    slot.mHealth = new ProgressBar(parent);
    slot.mHealth->SetSize(32, 5);
    slot.mHealth->Disable();
    slot.mHealth->SetMargins(1, 1, 1, 1);
    slot.mHealth->SetDirection(ProgressBar::DIRECTION_LEFT);
    slot.mHealth->SetColor(VX::RenderColor(0, 119, 0, 255));
    slot.mHealth->SetTextColor(VX::RenderColor(0, 255, 0, 255));
    slot.mHealth->SetMaximum(100);
    slot.mHealth->SetValue(100);
    slot.mStar = new VX::Widget(parent);
    slot.mStar->SetSize(16, 16);
    slot.mStar->Disable();
    if (mStarImage != nullptr)
        mStarImage->ApplyTo(slot.mStar);
    slot.mStatus = new VX::Widget(parent);
    slot.mStatus->SetSize(12, 12);
    slot.mStatus->Disable();
    slot.mStatus->SetColor(kWhite);
    // A temporary place. UpdateHubLayout moves the member and super unit slots, UpdateSuperUnits
    // the prospect's.
    PlaceSlot(slot, parent, 0, 0);
    HideSlot(slot);
}

void LeaderBar::PlaceSlot(HubSlot& slot, Container* parent, int x, int y)
{
    // Smaller depths lie in front: the flash tints the icon but leaves the bar, star and status
    // clear. The bar covers y + 28 to y + 33, one pixel past the button and still inside the cell.
    parent->SetChildPosition(slot.mButton, x, y, -1);
    parent->SetChildPosition(slot.mFlash, x, y, -2);
    parent->SetChildPosition(slot.mHealth, x, y + 28, -3);
    parent->SetChildPosition(slot.mStar, x, y, -3);
    parent->SetChildPosition(slot.mStatus, x, y + 16, -3);
}

void LeaderBar::HideSlot(HubSlot& slot)
{
    // Takes the callback and id away along with the picture, so that a slot reused for another
    // place can't still select its last unit.
    slot.mButton->SetVisible(false);
    slot.mButton->SetCallback(nullptr, nullptr);
    slot.mButton->mTooltip.clear();
    slot.mClickId = -1;
    slot.mFlash->SetVisible(false);
    slot.mHealth->SetVisible(false);
    slot.mStar->SetVisible(false);
    slot.mStatus->SetVisible(false);
}

void LeaderBar::PrepareSlot(HubSlot& slot)
{
    // Starting from a hidden slot matters: FillSlot turns the star on for a levelled unit but
    // never off, so the last occupant's star would otherwise stay.
    HideSlot(slot);
    slot.mButton->SetVisible(true);
    slot.mButton->SetColor(kWhite);
    if (mSlotFrameImage != nullptr)
        mSlotFrameImage->ApplyTo(slot.mButton);
    slot.mButton->mTooltip = HelpText("Free place - Hire a man at the table in your safehouse to fill it");
}

void LeaderBar::ShowHub(bool show)
{
    // mHidden wins: asking for the hub while the bar is toggled off leaves both parts hidden.
    mMemberGrid->SetVisible(show && !mHidden);
    mSuperUnitRow->SetVisible(show && !mHidden);
}

void LeaderBar::UpdateHubLayout()
{
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    // Both shapes hold the same slots: 10 columns by 2 rows or 5 by 4 for the 20 members, 10 by 1
    // or 5 by 2 for the 10 super units.
    const bool wide = width >= 1024;
    const int memberRows = wide ? 2 : 4;
    mSuperUnitRows = wide ? 1 : 2;
    const int columns = wide ? 10 : 5;
    mMemberGrid->SetSize(kCell * columns, kCell * memberRows + 5);
    mSuperUnitRow->SetSize(kCell * columns, kCell * mSuperUnitRows + 5);
    // Slots fill down each column before moving right. With 2 rows, slot 5 is in column 2, row 1,
    // at (68, 34); with 4 rows it is in column 1, row 1, at (34, 34).
    for (int s = 0; s < kMemberSlots; ++s)
        PlaceSlot(mMembers[s], mMemberGrid, kCell * (s / memberRows), kCell * (s % memberRows));
    for (int s = 0; s < kSuperUnitSlots; ++s)
        PlaceSlot(mSuperUnits[s], mSuperUnitRow, kCell * (s / mSuperUnitRows), kCell * (s % mSuperUnitRows));
    const int x = HubX(mVisibleLeaders, wide);
    gHudLayer->SetChildPosition(mMemberGrid, x, mBarY, 0);
    // With 2 member rows the super units start 80 pixels below the bar's top and the grid is 73
    // high, which leaves 7 between them; 4 rows leave the same.
    gHudLayer->SetChildPosition(mSuperUnitRow, x, mBarY + kCell * memberRows + 12, 0);
}

void LeaderBar::FillSlot(HubSlot& slot, Character& unit, bool superUnit)
{
    Character* shown = StandIn(unit);
    const char* name = GetCharacterTypeName(unit.GetType());
    if (ImageRect* icon = gCharacterIconAtlas.GetIcon(name != nullptr ? name : ""))
        icon->ApplyTo(slot.mButton);
    const bool selected = shown != nullptr && shown->GetVisual().IsSelected();
    slot.mButton->SetColor(selected ? kWhite : VX::RenderColor(164, 164, 164, 255));
    slot.mButton->SetCallback(superUnit ? &LeaderBar::OnSuperUnitClicked : &LeaderBar::OnMemberClicked,
                              ClickUserData(unit.GetID()));
    slot.mClickId = unit.GetID();
    slot.mButton->mTooltip = UnitTooltip(unit);

    const bool stamina = LevelUpStar::IsStaminaMode();
    SetHealth(*slot.mHealth, unit, stamina);
    slot.mHealth->SetColor(stamina ? VX::RenderColor(119, 119, 119, 255) : VX::RenderColor(0, 119, 0, 255));
    slot.mHealth->SetVisible(true);

    const auto status = CharacterStatusNames.find(unit.GetStatus());
    // A status missing from the table, one with an empty name or a missing icon handler all end in
    // null, which hides the status mark.
    ImageRect* statusIcon = status != CharacterStatusNames.end() && !status->second.empty() && mStatusIcons != nullptr
                                ? mStatusIcons->GetIcon(status->second)
                                : nullptr;
    if (statusIcon != nullptr)
        statusIcon->ApplyTo(slot.mStatus);
    slot.mStatus->SetVisible(statusIcon != nullptr);

    const int level = unit.GetLevel();
    if (level >= 1)
    {
        // At 8 frames a second the 16 frames take two seconds to go round. Without a timer the
        // star rests on the frame for time 0.
        SetStripFrame(*slot.mStar, StripFrame(VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0, 8.0), 16);
        ShowMark(*slot.mStar, level);
    }
    const int alpha = FlashAlpha(unit.GetLastDamageTime(), gGameTime.GetTime());
    slot.mFlash->SetVisible(alpha >= 0);
    // The test also guards the cast: -1 as a byte would be 255, a solid red slot.
    if (alpha >= 0)
        slot.mFlash->SetColor(VX::RenderColor(255, 0, 0, uint8_t(alpha)));
}

void LeaderBar::UpdateMembers(Family& family)
{
    mMemberGrid->SetVisible(!mHidden);
    // Kept within 0 to 20, so a capacity of 25 shows 20 places and a negative one shows none.
    const int capacity = std::max(0, std::min(family.GetMemberCapacity(), kMemberSlots));
    for (int s = 0; s < kMemberSlots; ++s)
    {
        if (s < capacity)
            PrepareSlot(mMembers[s]);
        else
            HideSlot(mMembers[s]);
    }
    int s = 0;
    for (int id : family.mMemberIds)
    {
        if (s >= capacity)
            break;
        // The slot is used up before the id is looked at, so fallen and vanished members hold
        // their place and the others don't shift.
        HubSlot& slot = mMembers[s++];
        if (id < 0)
        {
            // The callback stays cleared from PrepareSlot, so a fallen man's slot takes no clicks.
            slot.mButton->SetColor(VX::RenderColor(0, 0, 0, 255));
            if (ImageRect* rip = gCharacterIconAtlas.GetIcon("rip"))
                rip->ApplyTo(slot.mButton);
            slot.mButton->mTooltip = HelpText("Fallen - This man of the family has died");
            continue;
        }
        // A member whose character has gone keeps an empty frame.
        if (Character* unit = Character::FromID(id))
            FillSlot(slot, *unit, false);
    }
}

void LeaderBar::UpdateSuperUnits(Family& family)
{
    mSuperUnitRow->SetVisible(!mHidden);
    const int count = std::min(static_cast<int>(family.mSuperUnitIds.size()), kSuperUnitSlots);
    for (int s = 0; s < kSuperUnitSlots; ++s)
    {
        if (s < count)
            PrepareSlot(mSuperUnits[s]);
        else
            HideSlot(mSuperUnits[s]);
    }
    int s = 0;
    for (int id : family.mSuperUnitIds)
    {
        if (s >= count)
            break;
        HubSlot& slot = mSuperUnits[s++];
        Character* unit = Character::FromID(id);
        // A super unit that has gone keeps the empty frame and the free place's tooltip.
        if (unit == nullptr)
            slot.mFlash->SetVisible(false);
        else
            FillSlot(slot, *unit, true);
    }

    int x = 0;
    // The prospect stands 20 pixels after the last used column. Three units in one row put him at
    // 3 * 34 + 20 = 122; in two rows they fill 2 columns, giving 88. With no units he starts at 0
    // in one row and at 20 in two.
    if (mSuperUnitRows == 1)
        x = count > 0 ? kCell * count + 20 : 0;
    else
        x = kCell * ((count + 1) / 2) + 20;
    PlaceSlot(mProspect, mSuperUnitRow, x, 0);
    Character* prospect = Character::FromID(family.mFavorProspectId);
    if (prospect != nullptr && AsSoldier(prospect) != nullptr)
    {
        PrepareSlot(mProspect);
        // Filled as a super unit, so his clicks follow the super units' rule for drivers.
        FillSlot(mProspect, *prospect, true);
    }
    else
        HideSlot(mProspect);
}

void LeaderBar::OnMemberClicked(Button* button, void* userData)
{
    OnSlotClicked(button, userData, false);
}

void LeaderBar::OnSuperUnitClicked(Button* button, void* userData)
{
    OnSlotClicked(button, userData, true);
}

void LeaderBar::OnSlotClicked(Button*, void* userData, bool superUnit)
{
    if (gHudLeaderBar == nullptr)
        return;
    if (gSelectedVehicle != nullptr)
        ClearSelectedVehicle();
    // Asked before the returns below, so clicks with Shift and clicks on a unit that has gone are
    // also passed through the double click test.
    const bool twice = TakeDoubleClick();
    const bool shift = ShiftHeld();
    Character* clicked = Character::FromID(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
    Character* unit = clicked != nullptr ? StandIn(*clicked) : nullptr;
    if (unit == nullptr)
        return;
    // The double click test isn't told which slot was hit, so the unit must also be the only one
    // selected: quick clicks on two different men select the second. A driving super unit doesn't
    // move the camera and is selected again instead.
    if (!shift && twice && gSelectedCharacters.size() == 1 && gSelectedCharacters.front() == unit &&
        !(superUnit && IsDriving(*unit)))
    {
        unit->GetVisual().FocusCamera();
        return;
    }
    bool select = true;
    // Shift toggles this unit and keeps the rest of the selection; a plain click empties the
    // selection first and then always selects.
    if (shift)
        select = !unit->GetVisual().IsSelected();
    else
        DeselectAllCharacters();
    SelectFromHud(*unit, select);
}
