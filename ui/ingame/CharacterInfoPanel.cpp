/*
 * Shows the first selected character in a HUD panel: portrait, health and skill bars, star and
 * coin marks, and up to three rows for ammunition, money and score. Init replaces any earlier
 * panel and has Build create every widget once, hidden; Destroy takes them down again. Update
 * passes on to Refresh, which reads the selection and the character afresh, fills the widgets and
 * decides what is visible. Nothing is carried over between refreshes as a source of truth, so a
 * change of selection needs no notice.
 */
#include "ui/ingame/CharacterInfoPanel.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/core/Timer.h"
#include "game/characters/Character.h"
#include "game/characters/LevelUpStar.h"
#include "game/core/GameStatistics.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterModelWidget.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/HintProgressBar.h"
#include "ui/ingame/LeaderBarParts.h"

// Null before Init and after Destroy; the static calls rely on that to do nothing when there is no
// panel.
CharacterInfoPanel* gCharacterInfoPanel = nullptr;

using namespace LeaderBarParts;

namespace
{
const float kFieldOfView = 0.31415927f;
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kBlack(0, 0, 0, 255);
const int kRowX = 95;
const int kLabelX = 130;

// Sizes and places a widget that the caller has just created with root as its parent. Returning
// the concrete type lets the result go straight into the typed member.
template <typename T> T* Make(Container* root, int w, int h, int x, int y, int z, T* widget)
{
    widget->SetSize(w, h);
    root->SetChildPosition(widget, x, y, z);
    return widget;
}

VX::Widget* MakeImage(Container* root, const ImageRect* image, int w, int h, int x, int y, int z)
{
    VX::Widget* widget = Make(root, w, h, x, y, z, new VX::Widget(root));
    widget->SetColor(VX::RenderColor(255, 255, 255, 255));
    image->ApplyTo(widget);
    return widget;
}

Label* MakeLabel(Container* root)
{
    Label* label = new Label(root);
    ApplyFontStyle(label, "CharacterInfo*Text", 0, kBlack);
    label->SetColor(kClear);
    return label;
}

// A bar starts full, at 100 of 100, until Refresh sets it from the character.
HintProgressBar* MakeBar(Container* root, int kind, int y, const ImageRect* fill, const VX::RenderColor& colour)
{
    HintProgressBar* bar = Make(root, 80, 7, 7, y, -3, new HintProgressBar(root, kind));
    bar->SetDirection(ProgressBar::DIRECTION_LEFT);
    bar->SetFillTexture(fill->mTexture);
    bar->SetColor(kClear);
    bar->SetTextColor(colour);
    bar->SetMaximum(100);
    bar->SetValue(100);
    return bar;
}

std::string Tooltip(const char* key)
{
    return LocaleTable::Get().GetText(key, 4);
}

// What a store manager or a collector stands for; -1 for every other.
int MoneyOf(Character& character)
{
    // A collector's sum is returned even when it is 0, and the money row then shows; only a
    // negative result hides it.
    if (character.GetType() == COLLECTER)
        return character.SumFunctionValues();
    // The class is tested along with the type because the cast below needs a Mafioso.
    if (character.GetType() != NPCSTOREMANAGER || character.GetCharacterClass() != Character::CLASS_MAFIOSO)
        return -1;
    const Business* business = static_cast<Mafioso&>(character).GetWorkPlaceBusiness();
    const Building* building = business != nullptr ? business->GetBuilding() : nullptr;
    // The revenue is given only for a business whose building the local family owns or extorts;
    // for others the row stays away.
    const Family* family = LocalFamily();
    if (building == nullptr || family == nullptr ||
        (building->GetOwner() != family && building->GetExtortioner() != family))
        return -1;
    return business->GetRevenue();
}

// The shots of the clip that the family's current pool can back.
int BackedShots(int left)
{
    const Family* family = LocalFamily();
    if (family == nullptr)
        return 0;
    // Counts the amounts from 1 to left that the pool can cover. With 5 shots left and a pool that
    // covers up to 3, the result is 3. The pool is the local family's, whoever the character
    // belongs to.
    int backed = 0;
    for (int n = 1; n <= left; ++n)
        backed += family->mAmmoPools.Has(family->GetCurrentAmmoPool(), n) ? 1 : 0;
    return backed;
}
} // namespace

bool CharacterInfoPanel::Init(int x, int y)
{
    // An earlier panel goes first, as the pointer below is overwritten. It also goes when there is
    // no HUD layer, so a false result means that no panel exists.
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    gCharacterInfoPanel = new CharacterInfoPanel();
    gCharacterInfoPanel->Build(x, y);
    return true;
}

void CharacterInfoPanel::Build(int x, int y)
{
    // The images come before the widgets because MakeImage and MakeBar read them at once.
    mBackgroundImage = new ImageRect("data/user_interface/leaderbar/child_background.png", 0, 0, 92, 116);
    mSelectedImage = new ImageRect("data/user_interface/leaderbar/child_selected.png", 0, 0, 87, 72);
    mIndicatorImage = new ImageRect("data/user_interface/leaderbar/indicator.png", 0, 0, 8, 8);
    mStarImage = new ImageRect("data/user_interface/leaderbar/staranim.dds", 0, 0, 16, 16);
    mCoinImage = new ImageRect("data/user_interface/leaderbar/coinanimation.png", 0, 0, 16, 16);
    mMoneyImage = new ImageRect("data/user_interface/characterinfo/money_icon.png", 0, 0, 32, 32);
    mKillImage = new ImageRect("data/user_interface/characterinfo/kill.png", 0, 0, 32, 32);
    mSkillImage = new ImageRect("data/user_interface/characterinfo/skill.png", 0, 0, 32, 32);
    mAmmoIcons = new IconTextureHandler();
    mAmmoIcons->AssembleTexture("data/user_interface/CharacterInfo/");

    mRoot = new Container(gHudLayer, true);
    mRoot->SetSize(365, 120);
    mRoot->SetColor(kClear);
    gHudLayer->SetChildPosition(mRoot, x, y, 0);
    mBackground = MakeImage(mRoot, mBackgroundImage, 92, 116, 0, 0, 0);
    mPortrait = Make(mRoot, 87, 71, 4, 6, -2, new CharacterPortraitButton(mRoot, kFieldOfView));
    mPortrait->SetColor(kClear);
    mSelectedFrame = MakeImage(mRoot, mSelectedImage, 87, 72, 3, 6, -3);
    mHealthBar = MakeBar(mRoot, HintProgressBar::KIND_HEALTH, 85, mIndicatorImage, VX::RenderColor(0, 255, 0, 255));
    mSkillBar = MakeBar(mRoot, HintProgressBar::KIND_SKILL, 96, mIndicatorImage, VX::RenderColor(0, 210, 255, 255));
    // Stars run inward from the left at x 5 and 12, coins from the right at 71 and 64. At 16 wide,
    // the two of a pair overlap by 9.
    for (int i = 0; i < 2; ++i)
    {
        mStars[i] = MakeImage(mRoot, mStarImage, 16, 16, 5 + 7 * i, 9, -4);
        mStars[i]->SetVisible(false);
        mCoins[i] = MakeImage(mRoot, mCoinImage, 16, 16, 71 - 7 * i, 9, -4);
        mCoins[i]->SetVisible(false);
    }
    mWeaponModel = Make(mRoot, 100, 50, kRowX, 0, -2, new CharacterModelWidget(mRoot, kFieldOfView));
    mWeaponModel->SetColor(kClear);
    mWeaponModel->SetVisible(false);
    // When shown, ammunition is the first row, so its place is fixed here. Refresh places the
    // money and score rows, which move up when a row above them is missing.
    mAmmoButton = Make(mRoot, 32, 32, kRowX, 0, 0, new FunctionBarButton(mRoot));
    mAmmoButton->mTooltip = Tooltip("Ammo");
    mAmmoLabel = MakeLabel(mRoot);
    mRoot->SetChildPosition(mAmmoLabel, kLabelX, 6, 0);
    mMoneyButton = Make(mRoot, 32, 32, kRowX, 0, 0, new FunctionBarButton(mRoot));
    mMoneyImage->ApplyTo(mMoneyButton);
    mMoneyButton->mTooltip = Tooltip("Money");
    mMoneyLabel = MakeLabel(mRoot);
    // No tooltip yet: Refresh chooses between the kill and the skill wording, and swaps the
    // picture with it.
    mScoreButton = Make(mRoot, 32, 32, kRowX, 0, 0, new FunctionBarButton(mRoot));
    mKillImage->ApplyTo(mScoreButton);
    mScoreLabel = MakeLabel(mRoot);
    FunctionBarButton* buttons[3] = {mAmmoButton, mMoneyButton, mScoreButton};
    for (FunctionBarButton* button : buttons)
        button->SetColor(VX::RenderColor(255, 255, 255, 255));
    mRoot->SetVisible(false);
}

void CharacterInfoPanel::Destroy()
{
    CharacterInfoPanel* panel = gCharacterInfoPanel;
    if (panel == nullptr)
        return;
    // The textures are released through the icon handler, so this comes before its deletion.
    if (panel->mAmmoIcons != nullptr)
        panel->mAmmoIcons->ReleaseTextures();
    SafeDelete(panel->mAmmoIcons);
    // Pointers to the members, so that SafeDelete works on the panel's own fields and not on
    // copies.
    ImageRect** images[] = {&panel->mBackgroundImage, &panel->mSelectedImage, &panel->mIndicatorImage,
                            &panel->mStarImage,       &panel->mCoinImage,     &panel->mMoneyImage,
                            &panel->mKillImage,       &panel->mSkillImage};
    for (ImageRect** image : images)
        SafeDelete(*image);
    SafeDelete(panel->mBackground);
    SafeDelete(panel->mSelectedFrame);
    SafeDelete(panel->mAmmoButton);
    SafeDelete(panel->mMoneyButton);
    SafeDelete(panel->mScoreButton);
    SafeDelete(panel->mAmmoLabel);
    SafeDelete(panel->mMoneyLabel);
    SafeDelete(panel->mScoreLabel);
    SafeDelete(panel->mPortrait);
    SafeDelete(panel->mHealthBar);
    SafeDelete(panel->mSkillBar);
    SafeDelete(panel->mWeaponModel);
    for (int i = 0; i < 2; ++i)
    {
        SafeDelete(panel->mStars[i]);
        SafeDelete(panel->mCoins[i]);
    }
    // The root goes after its children, which were all created with it as parent.
    SafeDelete(panel->mRoot);
    delete panel;
    gCharacterInfoPanel = nullptr;
}

void CharacterInfoPanel::Show(bool show)
{
    if (gCharacterInfoPanel == nullptr)
        return;
    // Showing is refused while the player's interface is hidden; hiding goes through regardless.
    // Refresh sets the visibility again from the selection, so what is set here holds until the
    // next Update.
    if (show && gHumanPlayer != nullptr && !gHumanPlayer->IsInterfaceVisible())
        return;
    gCharacterInfoPanel->mRoot->SetVisible(show);
}

bool CharacterInfoPanel::IsVisible()
{
    return gCharacterInfoPanel != nullptr && gCharacterInfoPanel->mRoot->IsVisible();
}

void CharacterInfoPanel::Update()
{
    if (gCharacterInfoPanel != nullptr)
        gCharacterInfoPanel->Refresh();
}

void CharacterInfoPanel::Refresh()
{
    if (gSelectedCharacters.empty())
    {
        // The ids are dropped along with the panel, so neither widget keeps pointing at the last
        // character shown.
        mPortrait->mState.mCharacterId = -1;
        mWeaponModel->mCharacterId = -1;
        mRoot->SetVisible(false);
        return;
    }
    // Marks start hidden on each refresh, so one earned by the previous character does not linger
    // on the next.
    for (int i = 0; i < 2; ++i)
    {
        mStars[i]->SetVisible(false);
        mCoins[i]->SetVisible(false);
    }
    Character* c = gSelectedCharacters.front();
    // A disguised infiltrator is shown as the character he poses as. c itself is replaced, so
    // health, marks, money, weapon and score below all follow the disguise. Without a disguise, or
    // when its id finds nobody, he is shown as himself.
    if (c->GetType() == INFILTRATOR)
    {
        const Soldier* infiltrator = AsSoldier(c);
        Character* posed = infiltrator != nullptr && infiltrator->GetDisguiseID() >= 0
                               ? Character::FromID(infiltrator->GetDisguiseID())
                               : nullptr;
        if (posed != nullptr)
            c = posed;
    }
    const int id = c->GetID();
    mPortrait->mState.mCharacterId = id;
    mWeaponModel->mCharacterId = id;
    mRoot->SetVisible(id >= 0 && (gHumanPlayer == nullptr || gHumanPlayer->IsInterfaceVisible()));
    SetHealth(*mHealthBar, *c, LevelUpStar::IsStaminaMode());

    // An empty name, money below 0 and a score kind of -1 each mean that the row is left out. A
    // character of another class keeps these values and gets no rows.
    mAmmoIconName.clear();
    int money = -1;
    std::pair<int, int> score(-1, -1);
    if (c->GetCharacterClass() == Character::CLASS_MAFIOSO)
    {
        // One frame number serves stars and coins, so they turn in step. Without a timer the time
        // counts as 0 and the strip stands still.
        mAnimationFrame = StripFrame(VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0, 16.0);
        for (int i = 0; i < 2; ++i)
        {
            SetStripFrame(*mStars[i], mAnimationFrame, 15);
            SetStripFrame(*mCoins[i], mAnimationFrame, 15);
        }
        const int level = c->GetLevel();
        // Level 1 or 2 lights the first star, level 3 and above both; each is given the same
        // level.
        if (level > 0)
            ShowMark(*mStars[0], level);
        if (level > 2)
            ShowMark(*mStars[1], level);
        Soldier* soldier = AsSoldier(c);
        // Named bosses of the family show their experience rank as coins, with the same steps as
        // the stars, and have their own reading of the skill bar.
        if (soldier != nullptr && soldier->IsFamilySoldier() && soldier->IsNamedBoss())
        {
            const int rank = soldier->GetXPRank();
            if (rank > 0)
                ShowMark(*mCoins[0], rank);
            if (rank > 2)
                ShowMark(*mCoins[1], rank);
            SetNamedBossSkill(*mSkillBar, *soldier);
        }
        else
            SetLevelSkill(*mSkillBar, *c);
        money = MoneyOf(*c);
        const int weapon = c->GetCurrentWeapon(nullptr);
        // The bounds keep the index inside the weapon table and leave out 0, so such a character
        // gets no ammunition row.
        if (weapon > 0 && weapon < WEAPON_COUNT)
            mAmmoIconName = gWeaponProperties[weapon].mAmmoIcon;
        // While another character controls this one, the score shown is the controller's.
        Mafioso* controller = static_cast<Mafioso*>(c)->GetControllingCharacter();
        score = gGameStatistics.GetCharacterScore(controller != nullptr ? controller : c);
    }

    // Counts the rows shown so far and so gives the next one its height. Without ammunition, money
    // sits at y 0 and the score at kRowPitch.
    int rows = 0;
    const bool ammoRow = !mAmmoIconName.empty();
    if (ammoRow)
    {
        ImageRect* icon = mAmmoIcons->GetIcon(mAmmoIconName);
        // A name the handler does not know falls back to the "kill" icon. If that has no texture
        // either, the button keeps the picture it had.
        if (icon == nullptr)
            icon = mAmmoIcons->GetIcon("kill");
        if (icon != nullptr && icon->mTexture != nullptr)
            icon->ApplyTo(mAmmoButton);
        int size = 0, left = 0;
        c->GetMagazine(&size, &left, nullptr);
        char text[32] = "";
        // A clip of more than 100 shows its icon without numbers. Otherwise the first number is
        // what the pool can back: 8 shots left in a clip of 30 with a pool good for 5 reads
        // "5/30".
        if (size <= 100)
            std::snprintf(text, sizeof text, "%d/%d", BackedShots(left), size);
        mAmmoLabel->SetText(text);
        ++rows;
    }
    mAmmoButton->SetVisible(ammoRow);
    mAmmoLabel->SetVisible(ammoRow);

    const bool moneyRow = money >= 0;
    if (moneyRow)
    {
        // The language's text is data, not a format: only its "%d" is filled.
        std::string text = LocaleTable::Get().GetText("$%d", 8);
        // A translation without "%d" is shown as it stands, without the amount.
        const size_t at = text.find("%d");
        if (at != std::string::npos)
            text.replace(at, 2, std::to_string(money));
        mMoneyLabel->SetText(text);
        mRoot->SetChildPosition(mMoneyButton, kRowX, kRowPitch * rows, 0);
        // The 6 sets the label lower than the icon's top, as Build does for the ammunition label.
        mRoot->SetChildPosition(mMoneyLabel, kLabelX, kRowPitch * rows + 6, 0);
        ++rows;
    }
    mMoneyButton->SetVisible(moneyRow);
    mMoneyLabel->SetVisible(moneyRow);

    // Only the kind decides here, so a count of 0 still gets its row.
    const bool scoreRow = score.first != -1;
    if (scoreRow)
    {
        const bool skill = score.first == GameStatistics::KIND_SKILL;
        (skill ? mSkillImage : mKillImage)->ApplyTo(mScoreButton);
        mScoreButton->mTooltip = Tooltip(skill ? "Skill Count" : "Kill Count");
        char text[32];
        std::snprintf(text, sizeof text, "%d", score.second);
        mScoreLabel->SetText(text);
        mRoot->SetChildPosition(mScoreButton, kRowX, kRowPitch * rows, 0);
        mRoot->SetChildPosition(mScoreLabel, kLabelX, kRowPitch * rows + 6, 0);
    }
    // Set on every refresh in both directions, so a row from the previous character disappears
    // when this one has none.
    mScoreButton->SetVisible(scoreRow);
    mScoreLabel->SetVisible(scoreRow);
}
