/*
 * Runs the arms dealer's shop window in the HUD, from gathering the customers to posting the buy
 * orders. The single panel is built at the first Show and from then on shown and hidden, with
 * sOpen recording that state for Show and Tick. Open lists the selected units standing in the
 * dealer's building and fills the type buttons; SelectType picks one type, RefreshOffers prices
 * its weapons, SelectOffer marks one and Buy sends the orders. Tick repeats the pricing while the
 * shop is open, because money and held weapons change meanwhile. The panel itself moves no money.
 */
#include "ui/ingame/BuyWeaponsPanel.h"

#include <map>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/ArmsDealerBusiness.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "game/characters/CharacterVisual.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/SafeDelete.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterModelWidget.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/FunctionBar.h"

namespace
{
// Made in Show and deleted in Destroy. The button callbacks are static and reach the panel through
// this pointer.
BuyWeaponsPanel* sPanel = nullptr;
bool sOpen = false;
int sLastRefresh = 0;

const int kWidth = 512;
const int kHeight = 454;
const float kFieldOfView = 0.3141593f;
// The three x tables share the index k with the offer widgets, so a larger kOffers needs a new
// entry in each.
const int kOfferX[BuyWeaponsPanel::kOffers] = {26, 184, 343};
const int kPriceX[BuyWeaponsPanel::kOffers] = {25, 183, 342};
const int kMarkerX[BuyWeaponsPanel::kOffers] = {23, 181, 339};
// Entry i is the picture beside delivery amount i, so this order has to match the one
// GetDeliveryAmounts fills in.
const char* const kSupplyIcons[BuyWeaponsPanel::kSupplyPools] = {"bullethi", "bulletmid", "bulletlo",
                                                                 "medkit",   "timebomb",  "cyanide"};
// Weapons of this category are no goods of the shop.
const int kUnsoldCategory = 4;

const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);
const VX::RenderColor kBlue(0, 210, 255, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kAlmostClear(0, 0, 0, 1);

Family* LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// Remembered ids can outlive their character: an id outside the table and an empty entry both give
// null, and callers have to test for it.
Character* CharacterOf(int id)
{
    return id >= 0 && static_cast<size_t>(id) < gCharacterTable.size() ? gCharacterTable[static_cast<size_t>(id)]
                                                                       : nullptr;
}

const WeaponProperties* Weapon(int id)
{
    return id >= 0 && id < WEAPON_COUNT ? &gWeaponProperties[id] : nullptr;
}

// An id outside the weapon table costs 0, so a unit holding no known weapon gets nothing credited
// and pays the full price.
int CostOf(int weapon)
{
    const WeaponProperties* properties = Weapon(weapon);
    return properties != nullptr ? properties->mCost : 0;
}

// The shop the dealer keeps: the building whose business he manages, else
// the one he stands in.
Building* DealerBuilding(const Character* dealer)
{
    if (dealer == nullptr)
        return nullptr;
    // The manager is searched through all buildings before any position is looked at, so a dealer
    // who is visiting elsewhere still gets his own shop.
    for (Building* building : gBuildings)
    {
        Business* business = building != nullptr ? building->GetBusiness() : nullptr;
        if (business != nullptr && business->GetStoreManager() == dealer)
            return building;
    }
    for (Building* building : gBuildings)
        if (building != nullptr && !building->IsPointOutside(dealer->GetPos()))
            return building;
    return nullptr;
}

// A soldier of the local family, alive, who looks like the chosen type.
Mafioso* EligibleUnit(int id, int type)
{
    Character* character = CharacterOf(id);
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    // The class test above is what makes this cast valid.
    Mafioso* unit = static_cast<Mafioso*>(character);
    // Tested again at every pricing and every purchase, since a unit remembered at opening may
    // have died, changed family or changed its look. The separate null test keeps units without a
    // family from matching a missing local family, as two null pointers would compare equal.
    if (unit->GetMafiosoType() != Mafioso::kSoldier || unit->GetHitPoints() <= 0 ||
        unit->GetFamily() != LocalFamily() || LocalFamily() == nullptr || unit->GetVisualType() != type)
        return nullptr;
    return unit;
}

// The caller has to keep the returned pointer: the destructor deletes every label itself.
Label* PanelLabel(Container* root, const char* font, int outline, const VX::RenderColor& colour, int x, int y,
                  int z)
{
    Label* label = new Label(root);
    ApplyFontStyle(label, font, outline, kBlack);
    label->SetTextColor(colour);
    label->SetColor(kAlmostClear);
    root->SetChildPosition(label, x, y, z);
    return label;
}

// The text is a lookup key for the language table, not the final wording. The quad colour goes to
// the button's surface and textColour to its wording; SetBuyButtons later switches the wording's
// colour on the two buy buttons.
MenuButton* TextButton(Container* root, const ImageRect* image, const char* text, const VX::RenderColor& textColour,
                       const VX::RenderColor& quad, int width, int x)
{
    MenuButton* button = new MenuButton(root, false, kCream, kWhite);
    ApplyFontStyle(button, "BuyWeapons*Buttons", 0, kBlack);
    button->SetText(LocaleTable::Get().GetText(text, 8));
    button->SetTextColor(textColour);
    button->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    button->SetColor(quad);
    image->ApplyTo(button);
    button->SetSize(width, 28);
    root->SetChildPosition(button, x, 435, 0);
    return button;
}

// Both buttons change together, and the grey wording goes with the disabled state, so neither
// looks usable when it is not.
void SetBuyButtons(MenuButton* buy, MenuButton* buyAndExit, bool enabled)
{
    for (MenuButton* button : {buy, buyAndExit})
    {
        button->SetTextColor(enabled ? kCream : kGrey);
        if (enabled)
            button->Enable();
        else
            button->Disable();
    }
}
} // namespace

BuyWeaponsPanel* BuyWeaponsPanel::Get()
{
    return sPanel;
}

bool BuyWeaponsPanel::IsOpenFlagSet()
{
    return sOpen;
}

void BuyWeaponsPanel::Show(int dealerId)
{
    if (sOpen)
        return;
    sOpen = true;
    // Init has to come before Open, which works on the widgets made there. Later openings reuse
    // them, and Open renews the customers and type buttons.
    if (sPanel == nullptr)
    {
        sPanel = new BuyWeaponsPanel();
        sPanel->Init();
    }
    sPanel->Open(dealerId);
}

void BuyWeaponsPanel::Hide()
{
    if (sPanel != nullptr)
        sPanel->Close();
    // The flag falls even when there is no panel, so a later Show is not turned away.
    sOpen = false;
}

void BuyWeaponsPanel::Tick()
{
    if (!sOpen || sPanel == nullptr)
        return;
    const int now = gGameTime.GetTime();
    // With the last refresh at 1000, a call at 1200 still returns and one at 1201 prices again.
    if (now - sLastRefresh <= kRefreshInterval)
        return;
    sLastRefresh = now;
    sPanel->RefreshOffers();
}

void BuyWeaponsPanel::Destroy()
{
    SafeDelete(sPanel);
    sOpen = false;
    // Back to zero so that a game clock starting over does not give a negative difference, which
    // would hold off the refresh in Tick.
    sLastRefresh = 0;
}

BuyWeaponsPanel::~BuyWeaponsPanel()
{
    // The capture is given back before the root is deleted, or the HUD layer would go on holding a
    // deleted container. A capture held by another widget is left alone.
    if (mRoot != nullptr && gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    // The textures are released through the atlas, so this has to happen while it still exists.
    if (mSupplyAtlas != nullptr)
        mSupplyAtlas->ReleaseTextures();
    SafeDelete(mSupplyAtlas);
    // Widgets go before the image rects applied to them, and mRoot, the parent of them all, goes
    // last.
    SafeDelete(mBackground);
    SafeDelete(mHeadline);
    SafeDelete(mPortrait);
    SafeDelete(mLeave);
    SafeDelete(mBuy);
    SafeDelete(mBuyAndExit);
    for (int k = 0; k < kOffers; ++k)
    {
        SafeDelete(mWeaponModels[k]);
        SafeDelete(mOfferButtons[k]);
        SafeDelete(mPriceLabels[k]);
        SafeDelete(mNameLabels[k]);
    }
    SafeDelete(mWeaponMarker);
    for (int i = 0; i < kSupplyPools; ++i)
    {
        SafeDelete(mSupplyIcons[i]);
        SafeDelete(mDeliveryLabels[i]);
    }
    for (int i = 0; i < kTypeSlots; ++i)
    {
        SafeDelete(mTypeButtons[i]);
        SafeDelete(mCountLabels[i]);
    }
    SafeDelete(mTypeFrame);
    SafeDelete(mBackgroundImage);
    SafeDelete(mLargeButtonImage);
    SafeDelete(mSmallButtonImage);
    SafeDelete(mMarkerImage);
    SafeDelete(mRoot);
}

void BuyWeaponsPanel::Init()
{
    // Without a HUD layer nothing is built; mRoot stays null, and Open returns on that.
    if (gHudLayer == nullptr)
        return;
    mRoot = new Container(gHudLayer, false);
    mRoot->SetSize(kWidth, kHeight);
    mRoot->SetVisible(false);

    mBackgroundImage = new ImageRect("data/user_interface/buy_weapons/background.png", 0, 0, kWidth, kHeight);
    mLargeButtonImage = new ImageRect("data/user_interface/buy_weapons/lrgbutton.png", 0, 0, 188, 28);
    mSmallButtonImage = new ImageRect("data/user_interface/buy_weapons/smlbutton.png", 0, 0, 101, 28);
    mMarkerImage = new ImageRect("data/user_interface/buy_weapons/weaponmarker.png", 0, 0, 156, 157);
    mSupplyAtlas = new IconTextureHandler();
    mSupplyAtlas->AssembleTexture("data/user_interface/ammobar/");

    mBackground = new VX::Widget(mRoot);
    mBackground->SetSize(kWidth, kHeight);
    mBackground->SetColor(kWhite);
    mBackgroundImage->ApplyTo(mBackground);
    // The depth is the largest int, so no sibling can be given a higher one.
    mRoot->SetChildPosition(mBackground, 0, 20, 2147483647);

    mHeadline = new Label(mRoot);
    ApplyFontStyle(mHeadline, "BuyWeapons*Headline", 4, VX::RenderColor(255, 255, 0, 255));
    mHeadline->SetTextColor(kRed);
    mHeadline->SetColor(kAlmostClear);
    mHeadline->SetText(LocaleTable::Get().GetText("STOCK & ORDERS", 8));
    // The headline ends at x 472 whatever the language, so its font and text must be set before
    // the width is measured. A text 180 wide starts at 292.
    mRoot->SetChildPosition(mHeadline, 472 - mHeadline->GetTextWidth(), -10, 0);

    mPortrait = new CharacterPortrait(mRoot, kFieldOfView);
    mPortrait->SetSize(160, 210);
    mPortrait->SetColor(kBlack);
    mRoot->SetChildPosition(mPortrait, 25, 40, -1);
    mPortrait->SetVisible(false);

    for (int i = 0; i < kSupplyPools; ++i)
    {
        // Two columns of three: i = 4 lands at x 373 and y 44 + 39 * 1 = 83, with its label 40
        // further right.
        const int x = i >= 3 ? 373 : 223;
        const int y = 44 + 39 * (i % 3);
        mSupplyIcons[i] = new VX::Widget(mRoot);
        mSupplyIcons[i]->SetSize(32, 32);
        mSupplyIcons[i]->SetColor(kWhite);
        if (ImageRect* icon = mSupplyAtlas->GetIcon(kSupplyIcons[i]))
            icon->ApplyTo(mSupplyIcons[i]);
        mRoot->SetChildPosition(mSupplyIcons[i], x, y, 0);
        mDeliveryLabels[i] = PanelLabel(mRoot, "BuyWeapons*Deliver", 0, kBlue, x + 40, y, 0);
        mDeliveryLabels[i]->SetAlignment(Label::ALIGN_WRAP);
    }

    for (int i = 0; i < kTypeSlots; ++i)
    {
        // Two rows of seven: i = 8 is the second button of the lower row, at x 223 + 38 = 261 and
        // y 222.
        const int x = 223 + 38 * (i % 7);
        const int y = i < 7 ? 185 : 222;
        mTypeButtons[i] =
            new MenuButton(mRoot, true, VX::RenderColor(255, 255, 255, 200), VX::RenderColor(255, 255, 255, 255));
        mTypeButtons[i]->SetColor(VX::RenderColor(255, 255, 255, 200));
        mTypeButtons[i]->SetSize(32, 32);
        mRoot->SetChildPosition(mTypeButtons[i], x, y, 0);
        // Type buttons and counts stay hidden until Open has a customer type for the slot.
        mTypeButtons[i]->SetVisible(false);
        mCountLabels[i] = PanelLabel(mRoot, "BuyWeapons*TypeCount", 2, kWhite, x + 4, y + 4, -1);
        mCountLabels[i]->SetVisible(false);
    }
    mTypeFrame = new VX::Widget(mRoot);
    mTypeFrame->SetSize(34, 34);
    mTypeFrame->SetColor(kWhite);
    mRoot->SetChildPosition(mTypeFrame, 222, 184, 0);
    mTypeFrame->SetVisible(false);

    for (int k = 0; k < kOffers; ++k)
    {
        mWeaponModels[k] = new CharacterModelWidget(mRoot, kFieldOfView);
        mWeaponModels[k]->SetSize(150, 139);
        mWeaponModels[k]->SetColor(kAlmostClear);
        mWeaponModels[k]->mYawOffset = 2.0943952f;
        mRoot->SetChildPosition(mWeaponModels[k], kOfferX[k], 279, -1);
        mWeaponModels[k]->SetVisible(false);

        mNameLabels[k] = PanelLabel(mRoot, "BuyWeapons*Weapons", 0, VX::RenderColor(255, 150, 0, 255), kOfferX[k],
                                    282, -2);
        mNameLabels[k]->SetAlignment(Label::ALIGN_CENTER_H);
        mNameLabels[k]->SetSize(150, 16);
        mNameLabels[k]->SetVisible(false);

        mOfferButtons[k] =
            new MenuButton(mRoot, true, VX::RenderColor(0, 0, 0, 0), VX::RenderColor(255, 255, 255, 10));
        mOfferButtons[k]->SetColor(kAlmostClear);
        mOfferButtons[k]->SetSize(149, 154);
        mRoot->SetChildPosition(mOfferButtons[k], kOfferX[k], 277, -3);
        // The column index travels in the pointer value itself; nothing is allocated, and
        // OnOfferClicked turns it back into an int.
        mOfferButtons[k]->SetCallback(&BuyWeaponsPanel::OnOfferClicked, reinterpret_cast<void*>(intptr_t(k)));
        mOfferButtons[k]->SetVisible(false);

        mPriceLabels[k] = PanelLabel(mRoot, "BuyWeapons*Prices", 0, kBlue, kPriceX[k], 413, 0);
        mPriceLabels[k]->SetAlignment(Label::ALIGN_CENTER_H);
        mPriceLabels[k]->SetSize(150, 16);
        mPriceLabels[k]->SetVisible(false);
    }
    mWeaponMarker = new VX::Widget(mRoot);
    mWeaponMarker->SetSize(156, 157);
    mWeaponMarker->SetColor(kWhite);
    mMarkerImage->ApplyTo(mWeaponMarker);
    mRoot->SetChildPosition(mWeaponMarker, kMarkerX[0], 275, 0);
    mWeaponMarker->SetVisible(false);

    mLeave = TextButton(mRoot, mLargeButtonImage, "Never mind I'm leavin'", kCream, VX::RenderColor(255, 0, 0, 255),
                        188, 25);
    mLeave->SetCallback(&BuyWeaponsPanel::OnLeave, nullptr);
    // The buy buttons start at x 286 and 392 and are 101 wide, which leaves 5 between them.
    mBuy = TextButton(mRoot, mSmallButtonImage, "Buy", kGrey, VX::RenderColor(0, 255, 0, 255), 101, 188 + 98);
    mBuy->SetCallback(&BuyWeaponsPanel::OnBuy, nullptr);
    mBuyAndExit = TextButton(mRoot, mSmallButtonImage, "Buy & Exit", kGrey, VX::RenderColor(0, 255, 0, 255), 101,
                             101 + 188 + 103);
    mBuyAndExit->SetCallback(&BuyWeaponsPanel::OnBuyAndExit, nullptr);
    // No offer is chosen yet; SelectOffer enables the pair once one is.
    SetBuyButtons(mBuy, mBuyAndExit, false);
}

void BuyWeaponsPanel::Open(int dealerId)
{
    if (mRoot == nullptr || mRoot->IsVisible())
        return;
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    // Centred by half the panel's size, 512 by 454: on a layer of 1024 by 768 the corner lies at
    // 256, 157.
    gHudLayer->SetChildPosition(mRoot, width / 2 - 256, height / 2 - 227, -200);

    Character* dealer = dealerId >= 0 ? CharacterOf(dealerId) : nullptr;
    mPortrait->SetVisible(dealerId >= 0);
    mPortrait->mState.mCharacterId = dealerId;

    Building* shop = DealerBuilding(dealer);
    Business* business = shop != nullptr ? shop->GetBusiness() : nullptr;
    if (business != nullptr && business->GetBusinessKind() == EBusinessKind::ARMSDEALER)
    {
        // The cast rests on the business kind tested above. The amounts are read once per opening;
        // the periodic refresh leaves these labels alone.
        int amounts[kSupplyPools] = {};
        static_cast<ArmsDealerBusiness*>(business)->GetDeliveryAmounts(amounts);
        // The formats come from the language file: checked against the amounts.
        const std::string format = LocaleTable::Get().GetText("Deliver: %d / minute", 8);
        for (int i = 0; i < kSupplyPools; ++i)
            mDeliveryLabels[i]->SetText(LocaleTable::Format(format, amounts[i]));
    }

    // The customers are those standing in the shop now; the refresh gathers
    // no new ones.
    mUnitIds.clear();
    // A map keeps the types in ascending order, which fixes the order of the slots. Units looking
    // like 7, 4 and 7 give slot 0 type 4 without a number and slot 1 type 7 with a "2".
    std::map<int, int> counts;
    Family* family = LocalFamily();
    if (dealerId >= 0 && shop != nullptr)
    {
        for (Character* c : gSelectedCharacters)
        {
            if (c == nullptr || shop->IsPointOutside(c->GetPos()))
                continue;
            if (c->GetCharacterClass() != Character::CLASS_MAFIOSO || family == nullptr ||
                static_cast<Mafioso*>(c)->GetFamily() != family)
                continue;
            // Counted by the look and not by the unit's own type, the same value EligibleUnit
            // compares later.
            ++counts[c->GetVisualType()];
            mUnitIds.push_back(c->GetID());
        }
    }
    int slot = 0;
    for (const auto& entry : counts)
    {
        // Types beyond the last slot get no button. Their units stay in mUnitIds, but no click can
        // choose them.
        if (slot >= kTypeSlots)
            break;
        const char* name = GetCharacterTypeName(static_cast<ECharacterType>(entry.first));
        if (ImageRect* icon = gCharacterIconAtlas.GetIcon(name != nullptr ? name : ""))
            icon->ApplyTo(mTypeButtons[slot]);
        mTypeButtons[slot]->SetVisible(true);
        // The callback carries the type and not the slot; SelectType searches the slot again.
        mTypeButtons[slot]->SetCallback(&BuyWeaponsPanel::OnTypeClicked,
                                        reinterpret_cast<void*>(intptr_t(entry.first)));
        mSlotTypes[slot] = entry.first;
        if (entry.second > 1)
        {
            mCountLabels[slot]->SetText(std::to_string(entry.second));
            mCountLabels[slot]->SetVisible(true);
        }
        ++slot;
    }
    // -1 stands for the first slot. With no customers that slot still holds -1, so the chosen type
    // becomes -1 and RefreshOffers leaves the offers hidden.
    SelectType(-1);
    gHudLayer->SetCapture(mRoot);
    mRoot->SetVisible(true);
}

void BuyWeaponsPanel::SelectType(int type)
{
    // A weapon chosen for the previous type must not carry over to this one.
    mChosenWeapon = 0;
    int slot = 0;
    if (type != -1)
    {
        slot = -1;
        for (int i = 0; i < kTypeSlots && slot < 0; ++i)
            if (mSlotTypes[i] == type)
                slot = i;
    }
    // A type found in no slot leaves the chosen type and the frame as they were.
    if (slot < 0)
        return;
    mChosenType = mSlotTypes[slot];
    int x = 0, y = 0;
    mRoot->GetChildPosition(mTypeButtons[slot], &x, &y);
    // The frame is 34 wide around a button of 32, so one pixel up and left gives an even border.
    mRoot->SetChildPosition(mTypeFrame, x - 1, y - 1, 0);
    mTypeFrame->SetVisible(true);
    RefreshOffers();
}

void BuyWeaponsPanel::RefreshOffers()
{
    // Everything is hidden first, so the early returns below leave an empty shelf and unused
    // columns show nothing of the previous type.
    for (int k = 0; k < kOffers; ++k)
    {
        mWeaponModels[k]->SetVisible(false);
        mNameLabels[k]->SetVisible(false);
        mOfferButtons[k]->SetVisible(false);
        mPriceLabels[k]->SetVisible(false);
        mWeaponModels[k]->mWeaponType = 0;
    }
    if (mChosenType == -1)
        return;
    const CharacterProperties* properties = GetCharacterProperties(mChosenType);
    if (properties == nullptr)
        return;
    const Family* family = LocalFamily();
    LocaleTable& texts = LocaleTable::Get();
    int k = 0;
    // k advances only for goods that are shown, so skipped weapons leave no gap. A column
    // therefore says nothing about the position in the list, and SelectOffer reads the weapon from
    // the model widget instead.
    for (int weapon : properties->mAvailableWeapons)
    {
        if (k >= kOffers)
            break;
        const WeaponProperties* offered = Weapon(weapon);
        if (weapon == 0 || offered == nullptr || offered->mCategory == kUnsoldCategory)
            continue;
        mWeaponModels[k]->mWeaponType = weapon;
        mWeaponModels[k]->SetVisible(true);
        mNameLabels[k]->SetText(texts.GetText(offered->mName, 6));
        mNameLabels[k]->SetSize(150, 16);
        mNameLabels[k]->SetVisible(true);

        // Each unit pays the difference between the new weapon and its own.
        int n = 0;
        // At a cost of 500, units holding weapons worth 100, 200 and 500 give n = 2 and s = 300:
        // the price is 2 * 500 - 300 = 700. The third unit already has one as dear, so it neither
        // pays nor lowers the price.
        int s = 0;
        for (int id : mUnitIds)
        {
            Mafioso* unit = EligibleUnit(id, mChosenType);
            if (unit == nullptr)
                continue;
            const int held = CostOf(unit->GetCurrentWeapon(nullptr));
            if (held < offered->mCost)
            {
                ++n;
                s += held;
            }
        }
        const int price = n * offered->mCost - s;
        if (n <= 0)
            mPriceLabels[k]->SetText(texts.GetText("Bought", 8));
        else
            mPriceLabels[k]->SetText(LocaleTable::Format(texts.GetText("Price: $%d", 8), price));
        mPriceLabels[k]->SetSize(150, 16);
        mPriceLabels[k]->SetVisible(true);
        // With n at 0 the price is 0 and any balance would cover it, so n is tested too; "Bought"
        // then shows in red without a button to click.
        const bool affordable = family != nullptr && family->GetMoney() >= price && n != 0;
        mPriceLabels[k]->SetTextColor(affordable ? kBlue : kRed);
        mOfferButtons[k]->SetVisible(affordable);
        ++k;
    }
}

void BuyWeaponsPanel::SelectOffer(int index)
{
    if (index < 0 || index >= kOffers)
    {
        mChosenWeapon = 0;
        mWeaponMarker->SetVisible(false);
        SetBuyButtons(mBuy, mBuyAndExit, false);
    }
    else
    {
        // Read before RefreshOffers below, which clears and refills the weapon of each column.
        mChosenWeapon = mWeaponModels[index]->mWeaponType;
        mRoot->SetChildPosition(mWeaponMarker, kMarkerX[index], 275, 0);
        mWeaponMarker->SetVisible(true);
        SetBuyButtons(mBuy, mBuyAndExit, true);
    }
    RefreshOffers();
}

void BuyWeaponsPanel::Buy()
{
    CharacterMessageSender* sender = gHumanPlayer != nullptr ? gHumanPlayer->GetCharacterSender() : nullptr;
    // The two visible frames stand for a chosen type and a chosen weapon. Without both, or without
    // a sender, no order goes out, but the choice is still cleared.
    if (mTypeFrame->IsVisible() && mWeaponMarker->IsVisible() && sender != nullptr)
    {
        for (int id : mUnitIds)
        {
            Mafioso* unit = EligibleUnit(id, mChosenType);
            if (unit == nullptr)
                continue;
            // Only a weapon further down the unit's own list is an upgrade.
            const std::vector<int>& weapons = unit->GetProperties()->mAvailableWeapons;
            // An index of -1 starts the search at 0, and the clamp keeps a lower one from wrapping
            // round in the unsigned type.
            for (size_t j = static_cast<size_t>(std::max(unit->GetCurrentWeaponIndex() + 1, 0)); j < weapons.size();
                 ++j)
            {
                if (weapons[j] == mChosenWeapon)
                {
                    // The order names the position in this unit's own list, not the weapon id. The
                    // break keeps it to one order per unit even if the weapon is listed twice.
                    sender->SendBuyWeapon(id, static_cast<int>(j));
                    break;
                }
            }
        }
    }
    // Clearing the choice disables both buy buttons, so a second click cannot post the same orders
    // before the first ones have run.
    SelectOffer(-1);
}

void BuyWeaponsPanel::Close()
{
    SetBuyButtons(mBuy, mBuyAndExit, false);
    for (int i = 0; i < kTypeSlots; ++i)
    {
        mTypeButtons[i]->SetVisible(false);
        mCountLabels[i]->SetVisible(false);
        // Open fills only as many slots as there are types, so old entries have to be wiped here
        // or SelectType would find them next time.
        mSlotTypes[i] = -1;
    }
    mTypeFrame->SetVisible(false);
    mChosenType = -1;
    for (int k = 0; k < kOffers; ++k)
    {
        mWeaponModels[k]->SetVisible(false);
        mPriceLabels[k]->SetVisible(false);
        mNameLabels[k]->SetVisible(false);
    }
    mWeaponMarker->SetVisible(false);
    mChosenWeapon = 0;
    // Capture is given up only if the shop still holds it, so another window's capture survives.
    if (gHudLayer != nullptr && gHudLayer->GetCapture() == mRoot)
        gHudLayer->SetCapture(nullptr);
    mRoot->SetVisible(false);
}

void BuyWeaponsPanel::OnTypeClicked(Button*, void* userData)
{
    if (sPanel == nullptr)
        return;
    // The marker and the buy buttons belong to the old type and go first, as SelectType does not
    // touch them.
    sPanel->SelectOffer(-1);
    sPanel->SelectType(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void BuyWeaponsPanel::OnOfferClicked(Button*, void* userData)
{
    if (sPanel != nullptr)
        sPanel->SelectOffer(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void BuyWeaponsPanel::OnBuy(Button*, void*)
{
    if (sPanel != nullptr)
        sPanel->Buy();
}

void BuyWeaponsPanel::OnBuyAndExit(Button*, void*)
{
    if (sPanel == nullptr)
        return;
    sPanel->Buy();
    // Close hides the widgets and deletes none, so the button whose callback is running stays
    // alive.
    sPanel->Close();
    sOpen = false;
}

void BuyWeaponsPanel::OnLeave(Button*, void*)
{
    Hide();
}
