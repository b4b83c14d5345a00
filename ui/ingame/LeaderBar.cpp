/*
 * Builds and runs the HUD bar with the portraits of the local family's capo and lieutenants,
 * together with the hub slots for members and super units. Init creates the single instance, which
 * the static methods reach through gHudLeaderBar, and Destroy frees it. Update reads the family
 * afresh on each call and pushes selection, health, skill, level marks and damage flash into the
 * widgets. Portrait clicks return through OnLeaderClicked, where a number stored by BuildPanel
 * tells which leader was meant.
 */
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/FunctionBarButton.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/characters/LevelUpStar.h"
#include "game/sim/GameTime.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/objects/Vehicle.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilySoldier.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/DetailViewButton.h"
#include "ui/ingame/HintProgressBar.h"
#include "ui/ingame/LeaderBarParts.h"

// Null before Init and after Destroy, so the static entry points test it first and do nothing
// without a bar.
LeaderBar* gHudLeaderBar = nullptr;

namespace
{
const float kFieldOfView = 0.31415927f;
// Locale categories of the help texts and of the characters' names.
const int kHelpTexts = 4;
const int kCharacterNames = 5;
const int kInGameTexts = 8;

// What the help line says over a leader's portrait: who he is and what he is
// to the family, and what a click does.
std::string LeaderTooltip(const Character& leader, const char* kind)
{
    LocaleTable& locale = LocaleTable::Get();
    // The name of the kind he looks like, as the help line over the city says it.
    const int type = static_cast<int>(leader.GetVisualType());
    // A type outside the property table gives an empty name instead of an index past the table's
    // end.
    const std::string name = type >= 0 && type < CHARACTER_TYPE_COUNT
                                 ? locale.GetText(gCharacterProperties[type].mUIName, kCharacterNames)
                                 : std::string();
    // The text in kind is both the lookup key and the pattern: its translation must keep the %s
    // that the name replaces.
    return LocaleTable::Format(locale.GetText(kind, kHelpTexts), name.c_str());
}
// Frames in the strip of the stars and coins. At 16 pixels a frame, the last one, 15, starts at x
// 240.
const int kFrameCount = 16;
// DirectInput codes of the two Shift keys.
const int KEY_LEFT_SHIFT = 42;
const int KEY_RIGHT_SHIFT = 54;

void Place(Container* parent, VX::Widget* widget, int w, int h, int x, int y, int z)
{
    widget->SetSize(w, h);
    parent->SetChildPosition(widget, x, y, z);
}

// A null image skips only the texture step; the widget is still created, placed and coloured. The
// caller keeps the pointer, and Destroy deletes it.
VX::Widget* MakeImage(Container* parent, const ImageRect* image, int w, int h, int x, int y, int z)
{
    VX::Widget* widget = new VX::Widget(parent);
    Place(parent, widget, w, h, x, y, z);
    widget->SetColor(VX::RenderColor(255, 255, 255, 255));
    if (image != nullptr)
        image->ApplyTo(widget);
    return widget;
}

double RealTime()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

// Undoes the cast BuildPanel uses to store a small number in the callback's pointer; the pointer
// is never dereferenced.
int ClickData(void* userData)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(userData));
}
} // namespace

namespace LeaderBarParts
{
bool ShiftHeld()
{
    return gInput != nullptr && (gInput->IsKeyDown(KEY_RIGHT_SHIFT) || gInput->IsKeyDown(KEY_LEFT_SHIFT));
}

Family* LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// Null for a null character, for another class and for a mafioso of another kind, so callers can
// pass a family slot unchecked. The class is tested before the static_cast because that cast
// verifies nothing itself.
Soldier* AsSoldier(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    Mafioso* mafioso = static_cast<Mafioso*>(character);
    return mafioso->GetMafiosoType() == Mafioso::kSoldier ? dynamic_cast<Soldier*>(mafioso) : nullptr;
}

bool IsNamedBoss(Character* character)
{
    const Soldier* soldier = AsSoldier(character);
    return soldier != nullptr && soldier->IsNamedBoss();
}

// Level -1 counts as a threshold of 0, which lets SetLevelSkill subtract the previous level's
// threshold even at level 0.
int LevelXP(Character& character, int level)
{
    return level < 0 ? 0 : character.GetLevelUpXP(level);
}

// Scales to the bar's current maximum, so that has to be set beforehand. Stamina is a fraction:
// 0.5 on a maximum of 100 shows 50. Hit points are a ratio: 30 of 40 on the same bar shows 75.
void SetHealth(ProgressBar& bar, Character& character, bool stamina)
{
    if (stamina)
    {
        bar.SetTextColor(VX::RenderColor(255, 255, 255, 255));
        bar.SetValue(int(float(bar.GetMaximum()) * character.GetStamina()));
        return;
    }
    bar.SetTextColor(VX::RenderColor(0, 255, 0, 255));
    // A type without hit points shows an empty bar rather than a division by 0.
    const int most = character.GetMaxHitPoints();
    // The product is taken in 64 bits because hit points times the bar's maximum could overflow an
    // int before the division.
    bar.SetValue(most > 0 ? int(int64_t(character.GetHitPoints()) * bar.GetMaximum() / most) : 0);
}

// Shows progress within the current level, not total experience. With thresholds of 100 and 300
// around level 1, 150 points give a maximum of 200 and a value of 50. From level 2 on the bar is
// simply full.
void SetLevelSkill(ProgressBar& bar, Character& character)
{
    const int level = character.GetLevel();
    if (level >= 2)
    {
        bar.SetMaximum(100);
        bar.SetValue(100);
        return;
    }
    const int from = LevelXP(character, level - 1);
    bar.SetMaximum(LevelXP(character, level) - from);
    bar.SetValue(int(character.GetCombatXP() - float(from)));
}

// Works like SetLevelSkill, but the bounds come from the boss's own level entry: with a lower
// bound of 200, a threshold of 500 and 350 points, the bar shows 150 of 300. From index 5 on it
// stays full.
void SetNamedBossSkill(ProgressBar& bar, Soldier& boss)
{
    const NamedBossLevelStep entry = boss.GetXPLevelEntry(0);
    bar.SetTextColor(VX::RenderColor(0, 210, 255, 255));
    if (entry.mIndex >= 5)
    {
        bar.SetMaximum(100);
        bar.SetValue(100);
        return;
    }
    bar.SetMaximum(entry.mThreshold - entry.mLower);
    bar.SetValue(int(boss.GetCombatXP() - float(entry.mLower)));
}

// Frames lie 16 pixels apart in one row, while size sets how much of a frame is shown. Frame 3
// with size 15 covers x 48 to 63, leaving out the frame's last column.
void SetStripFrame(VX::Widget& widget, int frame, int size)
{
    widget.SetTextureRect(16 * frame, 0, 16 * frame + size, size);
}

// Turns a running time into a looping frame number: 1.5 seconds at a rate of 16 is step 24, which
// wraps to frame 8.
int StripFrame(double seconds, double rate)
{
    int frame = int(seconds * rate) % kFrameCount;
    // The remainder of a negative number is negative in C++, so -3 is lifted to 13 to stay inside
    // the strip.
    if (frame < 0)
        frame += kFrameCount;
    return frame > kFrameCount - 1 ? 0 : frame;
}

void ShowMark(VX::Widget& widget, int n)
{
    widget.SetColor(LeaderBar::LevelColour(n));
    widget.SetVisible(true);
}

// For a soldier at the wheel the vehicle is selected in his place, and his own selection is left
// alone. If the vehicle number is out of range, its slot is empty or it is not drivable, nothing
// is selected.
void SelectFromHud(Character& character, bool select)
{
    Soldier* soldier = AsSoldier(&character);
    if (soldier != nullptr && soldier->IsDriving())
    {
        const int vehicle = soldier->GetVehicleID();
        if (vehicle >= 0 && static_cast<size_t>(vehicle) < gVehicles.size() && gVehicles[size_t(vehicle)] != nullptr &&
            gVehicles[size_t(vehicle)]->GetKind() == Vehicle::KIND_DRIVABLE)
            SelectVehicle(gVehicles[size_t(vehicle)]);
        return;
    }
    character.GetVisual().SetSelected(select);
}
} // namespace LeaderBarParts

using namespace LeaderBarParts;

// Shared by the stars, which pass a level, and the boss's coins, which pass a rank. Numbers other
// than 2, 3 and 5 come out white.
VX::RenderColor LeaderBar::LevelColour(int n)
{
    if (n == 2 || n == 5)
        return VX::RenderColor(200, 150, 50, 255);
    if (n == 3)
        return VX::RenderColor(255, 108, 0, 255);
    return VX::RenderColor(255, 255, 255, 255);
}

// Fades from 70 to nothing over 500 units of game time: 250 after the hit the result is 35. It
// returns -1 when there is nothing to show, either because the hit time is -1 or because the 500
// have passed; callers hide the flash on a negative result.
int LeaderBar::FlashAlpha(int hitTime, int now)
{
    if (hitTime == -1 || now >= hitTime + 500)
        return -1;
    return int(70.0 - double(now - hitTime) * 0.14);
}

// Any earlier bar is destroyed first, so calling this again rebuilds it. Without a HUD layer it
// returns false, and no bar exists afterwards.
bool LeaderBar::Init(int x, int y)
{
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    gHudLeaderBar = new LeaderBar();
    gHudLeaderBar->Build(x, y);
    return true;
}

// Images are created before the widgets because BuildPanel applies them as it goes. Lieutenant
// panels, member grid and super unit row start hidden.
void LeaderBar::Build(int x, int y)
{
    mBarY = y;
    mHidden = false;
    mBossBackgroundImage = new ImageRect("data/user_interface/leaderbar/boss_background.png", 0, 0, 96, 128);
    mCapoSottoBackgroundImage = new ImageRect("data/user_interface/leaderbar/child_background.png", 0, 0, 92, 116);
    mIndicatorImage = new ImageRect("data/user_interface/leaderbar/indicator.png", 0, 0, 8, 8);
    mStarImage = new ImageRect("data/user_interface/leaderbar/staranim.dds", 0, 0, 16, 16);
    mCoinImage = new ImageRect("data/user_interface/leaderbar/coinanimation.png", 0, 0, 16, 16);
    mDoNotDisturbImage = new ImageRect("data/user_interface/leaderbar/donotdisturb.png", 0, 0, 87, 83);
    mBossSelectedImage = new ImageRect("data/user_interface/leaderbar/boss_selected.png", 0, 0, 88, 86);
    mCapoSottoSelectedImage = new ImageRect("data/user_interface/leaderbar/child_selected.png", 0, 0, 87, 72);
    mSlotFrameImage = new ImageRect("data/user_interface/selectionhub/frame.png", 0, 0, 32, 32);
    mStatusIcons = new IconTextureHandler();
    mStatusIcons->AssembleTexture("data/user_interface/leaderbar/statusicons/");

    mRoot = new Container(gHudLayer, true);
    mRoot->SetSize(781, 128);
    mRoot->SetColor(VX::RenderColor(0, 0, 0, 0));
    gHudLayer->SetChildPosition(mRoot, x, y, 0);
    BuildPanel(mBoss, mRoot, true, kCapoClick);
    for (int k = 0; k < kCapoSottoPanels; ++k)
    {
        LeaderPanel& panel = mCapoSottos[k];
        panel.mPanel = new Container(mRoot, true);
        panel.mPanel->SetColor(VX::RenderColor(0, 0, 0, 0));
        // Places are fixed by index, 94 pixels apart for a width of 92, so a hidden lieutenant
        // leaves a gap and the others do not move up.
        Place(mRoot, panel.mPanel, 92, 116, 94 * (k + 1), 0, -1);
        // Lieutenants get 1 and up as click data; OnLeaderClicked subtracts the 1 again. The codes
        // for the capo and the detail button must therefore stay outside that range.
        BuildPanel(panel, panel.mPanel, false, k + 1);
        panel.mPanel->SetVisible(false);
    }

    // The two hub containers hang on the HUD layer and not on mRoot, so hiding mRoot does not
    // reach them; Show calls ShowHub for that.
    mMemberGrid = new Container(gHudLayer, true);
    mMemberGrid->SetColor(VX::RenderColor(0, 0, 0, 0));
    for (HubSlot& slot : mMembers)
        BuildSlot(slot, mMemberGrid);
    mMemberGrid->SetVisible(false);
    mSuperUnitRow = new Container(gHudLayer, true);
    mSuperUnitRow->SetColor(VX::RenderColor(0, 0, 0, 0));
    for (HubSlot& slot : mSuperUnits)
        BuildSlot(slot, mSuperUnitRow);
    // The prospect's slot has no container of its own and shares the super units' row.
    BuildSlot(mProspect, mSuperUnitRow);
    mSuperUnitRow->SetVisible(false);
    UpdateHubLayout();
}

// Builds either kind of panel from the same pieces in slightly different sizes. The do-not-disturb
// sign, the coins and the detail button are made for the boss alone and stored in the bar itself,
// not in the panel.
void LeaderBar::BuildPanel(LeaderPanel& panel, Container* parent, bool boss, int clickData)
{
    panel.mBackground =
        boss ? MakeImage(parent, mBossBackgroundImage, 96, 128, 0, 0, -1) : MakeImage(parent, mCapoSottoBackgroundImage, 92, 116, 0, 0, -1);
    panel.mPortrait = new CharacterPortraitButton(parent, kFieldOfView);
    panel.mPortrait->SetColor(VX::RenderColor(0, 0, 0, 0));
    panel.mPortrait->SetCallback(&LeaderBar::OnLeaderClicked, reinterpret_cast<void*>(static_cast<intptr_t>(clickData)));
    Place(parent, panel.mPortrait, boss ? 85 : 86, boss ? 82 : 70, 4, 6, -2);
    if (boss)
    {
        mDoNotDisturb = MakeImage(parent, mDoNotDisturbImage, 87, 83, 4, 6, -3);
        mDoNotDisturb->SetVisible(false);
    }
    panel.mSelection = boss ? MakeImage(parent, mBossSelectedImage, 88, 86, 3, 5, -3)
                            : MakeImage(parent, mCapoSottoSelectedImage, 87, 72, 3, 5, -3);
    panel.mSelection->Disable();
    panel.mSelection->SetVisible(false);
    panel.mFlash = new VX::Widget(parent);
    Place(parent, panel.mFlash, boss ? 88 : 87, boss ? 83 : 70, 3, 6, -2);
    panel.mFlash->Disable();
    panel.mFlash->SetVisible(false);
    // Top of the health bar; the skill bar follows 11 pixels below, so the boss's bars sit at 97
    // and 108.
    const int barY = boss ? 97 : 85;
    panel.mHealth = new HintProgressBar(parent, HintProgressBar::KIND_HEALTH);
    panel.mSkill = new HintProgressBar(parent, HintProgressBar::KIND_SKILL);
    HintProgressBar* bars[2] = {panel.mHealth, panel.mSkill};
    for (int i = 0; i < 2; ++i)
    {
        HintProgressBar* bar = bars[i];
        Place(parent, bar, 80, 7, 7, barY + 11 * i, -3);
        bar->SetDirection(ProgressBar::DIRECTION_LEFT);
        bar->SetFillTexture(mIndicatorImage->mTexture);
        bar->SetColor(VX::RenderColor(0, 0, 0, 0));
        bar->SetTextColor(i == 0 ? VX::RenderColor(0, 255, 0, 255) : VX::RenderColor(0, 210, 255, 255));
        bar->SetMaximum(100);
        bar->SetValue(100);
    }
    // A lieutenant gets only the first star. Destroy still hands both pointers to SafeDelete, so
    // the second must stay null for him.
    const int stars = boss ? 2 : 1;
    for (int i = 0; i < stars; ++i)
    {
        panel.mStars[i] = MakeImage(parent, mStarImage, 16, 16, 5 + 7 * i, 9, -4);
        panel.mStars[i]->Disable();
        panel.mStars[i]->SetVisible(false);
    }
    if (boss)
    {
        for (int i = 0; i < 2; ++i)
        {
            // Coins are laid out from the right, at x 71 and 64, while the stars run from the left
            // at 5 and 12.
            mBossCoins[i] = MakeImage(parent, mCoinImage, 16, 16, 71 - 7 * i, 9, -4);
            mBossCoins[i]->Disable();
            mBossCoins[i]->SetVisible(false);
        }
        mDetailButton = new DetailViewButton(parent);
        mDetailButton->SetColor(VX::RenderColor(0, 0, 0, 0));
        mDetailButton->SetCallback(&LeaderBar::OnLeaderClicked,
                                   reinterpret_cast<void*>(static_cast<intptr_t>(kDetailClick)));
        Place(parent, mDetailButton, 86, 24, 5, 95, -4);
    }
}

// Does nothing without a bar. Slots, panel pieces and marks are deleted before the containers they
// were created in, and mRoot goes last of the widgets; keep that order when adding a widget.
void LeaderBar::Destroy()
{
    LeaderBar* bar = gHudLeaderBar;
    if (bar == nullptr)
        return;
    // The icon textures are released while the handler still exists, just before it is deleted.
    if (bar->mStatusIcons != nullptr)
        bar->mStatusIcons->ReleaseTextures();
    SafeDelete(bar->mStatusIcons);
    ImageRect** images[] = {&bar->mBossBackgroundImage, &bar->mCapoSottoBackgroundImage, &bar->mIndicatorImage,
                            &bar->mStarImage,           &bar->mCoinImage,                &bar->mDoNotDisturbImage,
                            &bar->mBossSelectedImage,   &bar->mCapoSottoSelectedImage,   &bar->mSlotFrameImage};
    for (ImageRect** image : images)
        SafeDelete(*image);
    auto freeSlot = [](HubSlot& slot) {
        SafeDelete(slot.mButton);
        SafeDelete(slot.mFlash);
        SafeDelete(slot.mHealth);
        SafeDelete(slot.mStar);
        SafeDelete(slot.mStatus);
    };
    for (HubSlot& slot : bar->mMembers)
        freeSlot(slot);
    for (HubSlot& slot : bar->mSuperUnits)
        freeSlot(slot);
    freeSlot(bar->mProspect);
    SafeDelete(bar->mMemberGrid);
    SafeDelete(bar->mSuperUnitRow);
    auto freePanel = [](LeaderPanel& panel) {
        SafeDelete(panel.mBackground);
        SafeDelete(panel.mSelection);
        SafeDelete(panel.mFlash);
        SafeDelete(panel.mPortrait);
        SafeDelete(panel.mHealth);
        SafeDelete(panel.mSkill);
        SafeDelete(panel.mStars[0]);
        SafeDelete(panel.mStars[1]);
    };
    freePanel(bar->mBoss);
    SafeDelete(bar->mBossCoins[0]);
    SafeDelete(bar->mBossCoins[1]);
    SafeDelete(bar->mDoNotDisturb);
    SafeDelete(bar->mDetailButton);
    for (LeaderPanel& panel : bar->mCapoSottos)
    {
        freePanel(panel);
        SafeDelete(panel.mPanel);
    }
    SafeDelete(bar->mRoot);
    delete bar;
    gHudLeaderBar = nullptr;
}

void LeaderBar::Show(bool show)
{
    LeaderBar* bar = gHudLeaderBar;
    if (bar == nullptr)
        return;
    // A request to show is dropped while the player has the interface switched off; a request to
    // hide always goes through.
    if (show && gHumanPlayer != nullptr && !gHumanPlayer->IsInterfaceVisible())
        return;
    bar->mHidden = !show;
    bar->mRoot->SetVisible(show);
    bar->ShowHub(show);
}

bool LeaderBar::IsVisible()
{
    return gHudLeaderBar != nullptr && gHudLeaderBar->mRoot->IsVisible();
}

// Meant to be called repeatedly, since a change in the family shows up only here. The stats window
// is handled first and follows gBossDetailViewId even when there is no local family.
void LeaderBar::Update()
{
    LeaderBar* bar = gHudLeaderBar;
    if (bar == nullptr)
        return;
    if (gBossDetailViewId >= 0)
        gCharacterStatsWindow.ShowCharacter(gBossDetailViewId);
    else
        gCharacterStatsWindow.Hide();
    Family* family = LocalFamily();
    if (family == nullptr)
    {
        bar->ShowHub(false);
        return;
    }
    bar->UpdateCapo(*family);
    int shown = 0;
    for (int k = 0; k < kCapoSottoPanels; ++k)
    {
        Character* capoSotto = family->GetCapoSotto(k);
        const Mafioso* mafioso = AsSoldier(capoSotto);
        // An empty place and a lieutenant under the NPC boss's control both hide their panel and
        // are left out of the count.
        if (capoSotto == nullptr || (mafioso != nullptr && mafioso->IsNPCBossControlled()))
        {
            bar->mCapoSottos[k].mPanel->SetVisible(false);
            continue;
        }
        ++shown;
        bar->UpdateCapoSotto(bar->mCapoSottos[k], capoSotto);
    }
    const Mafioso* first = AsSoldier(family->GetCapoSotto(0));
    // A first lieutenant controlled by the NPC boss is hidden but keeps his place, so he is added
    // back when others show. With him and two visible lieutenants shown is 2 and the result 3, the
    // place of the rightmost panel.
    bar->mVisibleLeaders = shown + (shown >= 1 && first != nullptr && first->IsNPCBossControlled() ? 1 : 0);
    bar->UpdateHubLayout();
    bar->UpdateMembers(*family);
    bar->UpdateSuperUnits(*family);
}

// Without a capo the panel keeps its last contents.
void LeaderBar::UpdateCapo(Family& family)
{
    Character* capo = family.GetCapo();
    if (capo == nullptr)
        return;
    const FamilySoldier* household = AsFamilySoldier(capo);
    mDoNotDisturb->SetVisible(household != nullptr && household->GetMateState() >= 0);
    mBoss.mSelection->SetVisible(capo->GetVisual().IsSelected());
    mBoss.mPortrait->mState.mCharacterId = capo->GetID();
    // While the family still answers to an old boss (the campaign's), the
    // man in the big panel is his capo.
    mBoss.mPortrait->mTooltip = LeaderTooltip(
        *capo, family.GetBossMode() == 0 ? "%s - Boss of your family. Click to select him, twice to look at him"
                                         : "%s - Capo of your family. Click to select him, twice to look at him");
    SetHealth(*mBoss.mHealth, *capo, LevelUpStar::IsStaminaMode());

    VX::Widget* marks[4] = {mBoss.mStars[0], mBoss.mStars[1], mBossCoins[0], mBossCoins[1]};
    for (VX::Widget* mark : marks)
        SetStripFrame(*mark, mBoss.mStarFrame, 15);
    mBoss.mStarFrame = StripFrame(RealTime(), 16.0);
    // All marks are hidden first and then shown as level and rank require, so none lingers after
    // the man in the panel changes.
    for (VX::Widget* mark : marks)
        mark->SetVisible(false);
    const int level = capo->GetLevel();
    // Levels 1 and 2 show one star, 3 and above two, both in the colour of the level. The coins
    // below follow the same steps by rank.
    if (level >= 1)
        ShowMark(*mBoss.mStars[0], level);
    if (level >= 3)
        ShowMark(*mBoss.mStars[1], level);
    Soldier* boss = IsNamedBoss(capo) ? AsSoldier(capo) : nullptr;
    if (boss != nullptr)
    {
        const int rank = boss->GetXPRank();
        if (rank >= 1)
            ShowMark(*mBossCoins[0], rank);
        if (rank >= 3)
            ShowMark(*mBossCoins[1], rank);
        SetNamedBossSkill(*mBoss.mSkill, *boss);
    }
    else
        SetLevelSkill(*mBoss.mSkill, *capo);
    // A man with no hit points left does not flash, however recent the last hit.
    const int alpha = capo->GetHitPoints() > 0 ? FlashAlpha(capo->GetLastDamageTime(), gGameTime.GetTime()) : -1;
    mBoss.mFlash->SetVisible(alpha >= 0);
    if (alpha >= 0)
        mBoss.mFlash->SetColor(VX::RenderColor(255, 0, 0, uint8_t(alpha)));
}

void LeaderBar::UpdateCapoSotto(LeaderPanel& panel, Character* capoSotto)
{
    panel.mSelection->SetVisible(capoSotto->GetVisual().IsSelected());
    panel.mPortrait->mState.mCharacterId = capoSotto->GetID();
    // The boss who gives the family its jobs stands among its lieutenants:
    // his line says who he is by his own name, not by his kind's.
    if (capoSotto->GetType() == NPCBOSS)
        panel.mPortrait->mTooltip = LocaleTable::Format(
            LocaleTable::Get().GetText(
                "%s - Boss of your family, who gives you the jobs. Click to select him, twice to look at him",
                kHelpTexts),
            LocaleTable::Get().GetText("Lorvanzo", kInGameTexts).c_str());
    else
        panel.mPortrait->mTooltip =
            LeaderTooltip(*capoSotto, "%s - Lieutenant of your family. Click to select him, twice to look at him");
    SetHealth(*panel.mHealth, *capoSotto, LevelUpStar::IsStaminaMode());
    panel.mStarFrame = StripFrame(RealTime(), 16.0);
    SetStripFrame(*panel.mStars[0], panel.mStarFrame, 15);
    panel.mStars[0]->SetVisible(false);
    const int level = capoSotto->GetLevel();
    // With a single star to show, only levels 1 and 2 are marked here; any other level leaves it
    // hidden.
    if (level == 1 || level == 2)
        ShowMark(*panel.mStars[0], level);
    SetLevelSkill(*panel.mSkill, *capoSotto);
    // The panel is brought back only while the bar itself shows, so updates during a hidden
    // interface don't switch it on.
    if (mRoot->IsVisible() && !panel.mPanel->IsVisible())
        panel.mPanel->SetVisible(true);
    const int alpha = capoSotto->GetHitPoints() > 0 ? FlashAlpha(capoSotto->GetLastDamageTime(), gGameTime.GetTime()) : -1;
    panel.mFlash->SetVisible(alpha >= 0);
    if (alpha >= 0)
        panel.mFlash->SetColor(VX::RenderColor(255, 0, 0, uint8_t(alpha)));
}

// Tells whether the previous click was less than kDoubleClickSeconds ago, and restarts the wait
// each time, so a third quick click counts as double too. Needs an existing bar, which
// OnLeaderClicked checks first.
bool LeaderBar::TakeDoubleClick()
{
    const double now = RealTime();
    const bool twice = now - gHudLeaderBar->mLastClickTime < kDoubleClickSeconds;
    gHudLeaderBar->mLastClickTime = now;
    return twice;
}

void LeaderBar::OnLeaderClicked(Button* button, void* userData)
{
    if (gHudLeaderBar == nullptr || button == nullptr || button->GetReleasedButton() != 0)
        return;
    const bool twice = TakeDoubleClick();
    const bool shift = ShiftHeld();
    // Cleared before the leader is handled: done later, it would undo the vehicle selection made
    // for a leader who is driving.
    if (gSelectedVehicle != nullptr)
        ClearSelectedVehicle();
    Family* family = LocalFamily();
    if (family == nullptr)
        return;
    const int data = ClickData(userData);
    // The detail button only stores the capo's number; the next Update opens the stats window from
    // it.
    if (data == kDetailClick)
    {
        if (family->GetCapo() != nullptr)
            gBossDetailViewId = family->GetCapo()->GetID();
        return;
    }
    Character* leader = data == kCapoClick ? family->GetCapo() : family->GetCapoSotto(data - 1);
    if (leader == nullptr)
        return;
    Soldier* soldier = AsSoldier(leader);
    // A driver is handled before Shift and the double click are looked at, so neither affects him.
    if (soldier != nullptr && soldier->IsDriving())
    {
        SelectFromHud(*leader, true);
        return;
    }
    // Shift toggles this one leader and leaves the rest of the selection as it is.
    if (shift)
    {
        leader->GetVisual().SetSelected(!leader->GetVisual().IsSelected());
        return;
    }
    if (twice)
        leader->GetVisual().FocusCamera();
    // Everyone is deselected before the leader is selected, because the reverse order would drop
    // him as well. A double click moves the camera and still ends here.
    DeselectAllCharacters();
    leader->GetVisual().SetSelected(true);
}
