/*
 * Turns the current selection into a row of command buttons, and clicks and function keys back
 * into orders. Update picks a mode from the selected characters or vehicle, blanks the twelve
 * slots, lets that mode's fill method set them and closes the gaps. A click is translated to its
 * key code, so mouse and keyboard meet in OnFunctionKey, which reads the mode of the last Update
 * but looks up buildings and senders afresh. Fill methods and OnFunctionKey must agree on slot
 * numbers, since only the number links a picture to its order.
 */
#include "ui/ingame/FunctionBar.h"

#include <cstdio>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/BuildingMessageSender.h"
#include "game/sim/CharacterMessageSender.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/ImageRect.h"
#include "game/core/UISounds.h"
#include "game/core/LocaleTable.h"
#include "game/sim/TypeNames.h"
#include "game/sim/VehicleMessageSender.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/families/RestaurantBusiness.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/InterfaceSelection.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/FunctionBarButton.h"
#include "ui/ingame/OnScreenMessageList.h"

FunctionBar* gFunctionBar = nullptr;
IconTextureHandler gCharacterIconAtlas;

namespace
{
const int kTooltipCategory = 4;
const int kCharacterTypeCategory = 5;
const int kSlotSize = 32;
const int kSlotPitch = 33;
const int kSlotY = 20;
// DirectInput codes of the function keys.
const int KEY_F1 = 59;
const int KEY_F10 = 68;
const int KEY_F11 = 87;
const int KEY_F12 = 88;
// Character orders of the bar, each sent with (opcode, 0, -1).
const int ORDER_MEDKIT = 20;
// The family pool of medkits, and the locale category of on-screen lines.
const int kMedicKitPool = 3;
const int kTextCategoryMessages = 3;
const int ORDER_RELOAD = 21;
const int ORDER_SIT = 24;
const int ORDER_STAND = 25;
const int ORDER_PRIMARY_ATTACK = 28;
const int ORDER_SECONDARY_ATTACK = 29;
const int ORDER_AUTO_ATTACK = 31;
const int ORDER_HOLD_FIRE = 32;
// Building orders.
const int ORDER_TOGGLE_DOOR = 111;
const int ORDER_TOGGLE_LIQUOR = 112;
// Interface sounds after a medkit and a reload order.
const int SOUND_MEDKIT = 2;
const int SOUND_RELOAD = 3;
// Eight seats starting at slot 4 reach slot 11, the last one; with a larger value the slot check
// in SetButton would drop the rest.
const int kMaxSeats = 8;

std::string Tooltip(const std::string& key)
{
    return LocaleTable::Get().GetText(key, kTooltipCategory);
}

int LocalFamilyIndex()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}

Family* LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// The cast is unchecked, so the class test before it must stay. Null comes out as null, which lets
// callers chain it.
Mafioso* AsMafioso(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    return static_cast<Mafioso*>(character);
}

Mafioso* AsSoldier(Character* character)
{
    Mafioso* mafioso = AsMafioso(character);
    return mafioso != nullptr && mafioso->GetMafiosoType() == Mafioso::kSoldier ? mafioso : nullptr;
}

// The selected soldiers, in selection order.
std::vector<Mafioso*> SelectedSoldiers()
{
    std::vector<Mafioso*> soldiers;
    for (Character* character : gSelectedCharacters)
    {
        if (Mafioso* soldier = AsSoldier(character))
            soldiers.push_back(soldier);
    }
    return soldiers;
}

// The mafioso or the character controlling it belongs to the family.
bool BelongsTo(Mafioso* mafioso, int family)
{
    // Without the test for a negative family, the -1 of an unbound local player would match a
    // mafioso whose own index was -1.
    if (mafioso == nullptr || family < 0)
        return false;
    const Mafioso* controller = mafioso->GetControllingCharacter();
    return mafioso->GetFamilyIndex() == family || (controller != nullptr && controller->GetFamilyIndex() == family);
}

// A unit of the soldier kind need not be of the soldier class: only that
// class has a second attack.
const Soldier* SoldierOf(const Mafioso& mafioso)
{
    return mafioso.GetMafiosoType() == Mafioso::kSoldier ? dynamic_cast<const Soldier*>(&mafioso) : nullptr;
}

bool HasSecondaryAttack(const Mafioso& mafioso)
{
    const Soldier* soldier = SoldierOf(mafioso);
    return soldier != nullptr && soldier->HasSecondaryAttack();
}

bool UsesSecondaryAttack(const Mafioso& mafioso)
{
    const Soldier* soldier = SoldierOf(mafioso);
    return soldier != nullptr && soldier->HasSecondaryAttack() && soldier->IsSecondaryAttack();
}

bool AutoAttacks(const Mafioso& mafioso)
{
    return mafioso.WillAutoAttack();
}

// A recruitment button of the store manager's bar: the type and whether it
// is hired through the back business.
struct RecruitButton
{
    ECharacterType mType;
    bool mBack;
};

// Needs both a back size with a positive y and a built back part. The building must not be null.
bool HasBackPart(const Building* building)
{
    VX::Vec2i front;
    VX::Vec2i back;
    building->GetSizes(front, back);
    return back.y > 0 && building->IsBackBuilt();
}

// The recruitment entries of the building's business that can be hired, in
// list order, each through the back business where the back part hires it.
std::vector<RecruitButton> RecruitButtons(const Building* building)
{
    std::vector<RecruitButton> buttons;
    const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    if (business == nullptr)
        return buttons;
    std::vector<ECharacterType> types;
    business->GetRecruitmentTypes(types);
    const bool backPart = HasBackPart(building);
    for (ECharacterType type : types)
    {
        // A type that neither part can hire is skipped and the later ones move up. If the second
        // of three types cannot be hired, the third becomes entry 1 and lands in slot 5.
        // FillStoreManager and OnFunctionKey both build this list, so its order decides which type
        // a key switches.
        if (backPart && business->CanRecruit(type, true))
            buttons.push_back({type, true});
        else if (business->CanRecruit(type, false))
            buttons.push_back({type, false});
    }
    return buttons;
}

bool IsLiquorSwitchShown(const Building* building)
{
    const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    return business != nullptr && business->GetBusinessKind() == EBusinessKind::RESTAURANT && HasBackPart(building);
}

Building* WorkBuilding(Character* character)
{
    Mafioso* mafioso = AsMafioso(character);
    Business* business = mafioso != nullptr ? mafioso->GetWorkPlaceBusiness() : nullptr;
    return business != nullptr ? business->GetBuilding() : nullptr;
}

// Sends one order per selected soldier; other mafiosi in the selection are passed over. Without a
// player or a sender nothing goes out.
void SendToSoldiers(int opcode)
{
    CharacterMessageSender* sender = gHumanPlayer != nullptr ? gHumanPlayer->GetCharacterSender() : nullptr;
    if (sender == nullptr)
        return;
    for (Mafioso* soldier : SelectedSoldiers())
        sender->SendOrder(soldier->GetID(), opcode, -1, 0);
}

// Must stay the inverse of the mapping in OnButtonClick: 59 gives slot 0, 68 slot 9, 87 slot 10
// and 88 slot 11. Other keys give -1, which OnFunctionKey ignores.
int SlotOfKey(int key)
{
    if (key >= KEY_F1 && key <= KEY_F10)
        return key - KEY_F1;
    if (key == KEY_F11)
        return 10;
    if (key == KEY_F12)
        return 11;
    return -1;
}
} // namespace

bool FunctionBar::Init(int x, int y)
{
    // A repeated Init starts from nothing instead of leaking the earlier bar. The old bar is gone
    // even when the HUD layer is missing and Init then fails.
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    // The portraits come first: the other panels read them too.
    gCharacterIconAtlas.AssembleTexture("data/user_interface/functionbar/Character_Icons_32x32/");
    gFunctionBar = new FunctionBar();
    FunctionBar& bar = *gFunctionBar;
    bar.mIcons = new IconTextureHandler();
    bar.mIcons->AssembleTexture("data/user_interface/functionbar/");
    bar.mOverlayIcons = new IconTextureHandler();
    bar.mOverlayIcons->AssembleTexture("data/user_interface/functionbar/overlays/");

    bar.mRoot = new Container(gHudLayer, true);
    bar.mRoot->SetSize(460, 52);
    bar.mRoot->SetColor(VX::RenderColor(0, 0, 0, 0));
    gHudLayer->SetChildPosition(bar.mRoot, x, y, 0);
    // Integer division adds one free pitch after every fourth slot: slot 3 sits at x 99, slot 4 at
    // (4 + 1) * 33 = 165 and slot 11 at (11 + 2) * 33 = 429.
    for (int i = 0; i < kSlotCount; ++i)
    {
        // Groups of four with a gap of one button between them.
        const int slotX = (i + i / 4) * kSlotPitch;
        FunctionBarButton* button = new FunctionBarButton(bar.mRoot);
        button->SetSize(kSlotSize, kSlotSize);
        button->SetColor(VX::RenderColor(255, 255, 255, 255));
        // The user data is the slot number itself packed into the pointer, not an address.
        // OnButtonClick casts it back, so both casts must change together.
        button->SetCallback(&FunctionBar::OnButtonClick, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        bar.mRoot->SetChildPosition(button, slotX, kSlotY, 2);
        bar.mButtons[i] = button;
        Button* overlay = new Button(bar.mRoot);
        overlay->SetSize(kSlotSize, kSlotSize);
        overlay->Disable();
        bar.mRoot->SetChildPosition(overlay, slotX, kSlotY, 1);
        bar.mOverlays[i] = overlay;
    }
    for (int i = 0; i < kSlotCount; ++i)
    {
        bar.mButtons[i]->SetVisible(false);
        bar.mOverlays[i]->SetVisible(false);
    }
    bar.mRoot->SetVisible(false);
    return true;
}

void FunctionBar::Destroy()
{
    // The portrait atlas is a global object that outlives the bar, so its textures are released
    // even when no bar was built.
    gCharacterIconAtlas.ReleaseTextures();
    if (gFunctionBar == nullptr)
        return;
    FunctionBar& bar = *gFunctionBar;
    if (bar.mIcons != nullptr)
        bar.mIcons->ReleaseTextures();
    if (bar.mOverlayIcons != nullptr)
        bar.mOverlayIcons->ReleaseTextures();
    delete bar.mIcons;
    delete bar.mOverlayIcons;
    for (int i = 0; i < kSlotCount; ++i)
    {
        delete bar.mOverlays[i];
        delete bar.mButtons[i];
    }
    delete bar.mRoot;
    delete gFunctionBar;
    gFunctionBar = nullptr;
}

void FunctionBar::Show(bool show)
{
    if (gFunctionBar == nullptr)
        return;
    // Only showing is refused while the interface is hidden; hiding passes. Update calls
    // Show(true) in each step that has a mode, so without this test the bar would come back at
    // once.
    if (show && gHumanPlayer != nullptr && !gHumanPlayer->IsInterfaceVisible())
        return;
    gFunctionBar->mRoot->SetVisible(show);
}

bool FunctionBar::IsVisible()
{
    return gFunctionBar != nullptr && gFunctionBar->mRoot->IsVisible();
}

// Unlike Show(false) this also drops the mode, so function keys have no effect until Update finds
// one again. The contract timer keeps running.
void FunctionBar::Hide()
{
    if (gFunctionBar == nullptr)
        return;
    gFunctionBar->mRoot->SetVisible(false);
    gFunctionBar->mMode = MODE_NONE;
    gFunctionBar->mSubject = nullptr;
}

// Stamps the start on each call, so a second call with true begins the countdown anew. Reaching
// zero does not clear the flag: the contract button stays blocked until a call with false.
void FunctionBar::SetTimerActive(bool active)
{
    if (gFunctionBar == nullptr)
        return;
    gFunctionBar->mTimerActive = active;
    gFunctionBar->mTimerStart = gGameTime.GetTime();
}

int FunctionBar::GetMode()
{
    return gFunctionBar != nullptr ? gFunctionBar->mMode : MODE_NONE;
}

FunctionBarButton* FunctionBar::GetButton(int slot)
{
    return gFunctionBar != nullptr && slot >= 0 && slot < kSlotCount ? gFunctionBar->mButtons[slot] : nullptr;
}

Button* FunctionBar::GetOverlay(int slot)
{
    return gFunctionBar != nullptr && slot >= 0 && slot < kSlotCount ? gFunctionBar->mOverlays[slot] : nullptr;
}

std::string FunctionBar::GetIconName(int slot)
{
    if (gFunctionBar == nullptr || slot < 0 || slot >= kSlotCount || !gFunctionBar->mButtons[slot]->IsVisible())
        return "";
    return gFunctionBar->mIconNames[slot];
}

Container* FunctionBar::GetRoot()
{
    return gFunctionBar != nullptr ? gFunctionBar->mRoot : nullptr;
}

// Shows the overlay along with the button, but nothing of it is seen while it has the transparent
// colour from Update; SetOverlay changes that. An icon the atlas does not have leaves the button's
// previous picture in place. The suffix is added after translation, so changing text such as the
// countdown stays out of the lookup key.
void FunctionBar::SetButton(int slot, const std::string& icon, const std::string& textKey, const std::string& suffix)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    FunctionBarButton* button = mButtons[slot];
    button->SetVisible(true);
    mOverlays[slot]->SetVisible(true);
    mIconNames[slot] = icon;
    if (ImageRect* image = mIcons != nullptr ? mIcons->GetIcon(icon) : nullptr)
        image->ApplyTo(button);
    button->mTooltip = (textKey.empty() ? std::string() : Tooltip(textKey)) + suffix;
}

// The type's name is the key into the shared portrait atlas. Unlike SetButton this takes a
// finished tooltip, which the caller has already translated.
void FunctionBar::SetCharacterButton(int slot, int characterType, const std::string& tooltip)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    FunctionBarButton* button = mButtons[slot];
    button->SetVisible(true);
    mOverlays[slot]->SetVisible(true);
    const char* name = GetCharacterTypeName(static_cast<ECharacterType>(characterType));
    mIconNames[slot] = name != nullptr ? name : "";
    if (ImageRect* image = gCharacterIconAtlas.GetIcon(mIconNames[slot]))
        image->ApplyTo(button);
    button->mTooltip = tooltip;
}

// Has no range check of its own, so the slot must be 0 to 11. The colour has to be set again here
// because Update resets it to fully transparent.
void FunctionBar::SetOverlay(int slot, const char* icon)
{
    Button* overlay = mOverlays[slot];
    overlay->SetColor(VX::RenderColor(255, 255, 255, 255));
    if (ImageRect* image = mOverlayIcons != nullptr ? mOverlayIcons->GetIcon(icon) : nullptr)
        image->ApplyTo(overlay);
    overlay->SetVisible(true);
}

// Only the first selected character decides the mode. A vehicle counts only when no character is
// selected, so a first character that fits no mode leaves the bar empty even with a vehicle
// selected. mSubject is set only in the character modes and points to a character the bar does not
// own.
void FunctionBar::ChooseMode()
{
    mMode = MODE_NONE;
    mSubject = nullptr;
    const int local = LocalFamilyIndex();
    Character* first = gSelectedCharacters.empty() ? nullptr : gSelectedCharacters.front();
    if (first != nullptr)
    {
        if (first->GetType() == NPCSTOREMANAGER)
        {
            const Building* building = WorkBuilding(first);
            const Family* family = LocalFamily();
            // A manager counts only when selected alone. Extorting his building is enough for the
            // mode, while FillStoreManager and OnFunctionKey ask for ownership.
            if (building != nullptr && gSelectedCharacters.size() == 1 && family != nullptr &&
                (building->GetOwner() == family || building->GetExtortioner() == family))
                mMode = MODE_STORE_MANAGER;
        }
        else if (BelongsTo(AsMafioso(first), local))
            mMode = first->GetState() == ECharacterState::INOFFICE ? MODE_BOSS_IN_OFFICE : MODE_SOLDIERS;
        if (mMode != MODE_NONE)
            mSubject = first;
    }
    else if (gSelectedVehicle != nullptr)
        mMode = MODE_VEHICLE;
}

void FunctionBar::Update()
{
    if (gFunctionBar == nullptr)
        return;
    FunctionBar& bar = *gFunctionBar;
    bar.ChooseMode();
    // Without a mode the root keeps its visibility and only its slots disappear below.
    if (bar.mMode != MODE_NONE)
        Show(true);

    // The fill methods set only the slots they use, so the last step's state must go first: a mark
    // from another mode would otherwise stay on its slot.
    for (int i = 0; i < kSlotCount; ++i)
    {
        bar.mOverlays[i]->SetColor(VX::RenderColor(0, 0, 0, 0));
        bar.mOverlays[i]->SetTexture(nullptr);
        bar.mButtons[i]->SetVisible(false);
        bar.mOverlays[i]->SetVisible(false);
        bar.mIconNames[i].clear();
    }
    switch (bar.mMode)
    {
    case MODE_SOLDIERS:
        bar.FillSoldiers();
        break;
    case MODE_STORE_MANAGER:
        bar.FillStoreManager();
        break;
    case MODE_BOSS_IN_OFFICE:
        bar.FillBossInOffice();
        break;
    case MODE_VEHICLE:
        bar.FillVehicle();
        break;
    default:
        break;
    }
    // Has to come last, as it looks at which slots the fill method made visible.
    bar.FillGaps();
}

// The counts cover the selected soldiers only. Each label names what a press will do to the whole
// group, so the cases here must match the choices in ToggleSitStand, ToggleSecondaryAttack and
// OnFunctionKey.
void FunctionBar::FillSoldiers()
{
    SetButton(0, "med_kit", "[F1] Use medic-kit", "");
    SetButton(1, "reload", "[F2] Reload", "");

    int standing = 0, secondary = 0, usingSecondary = 0, autoAttacking = 0;
    const std::vector<Mafioso*> soldiers = SelectedSoldiers();
    for (const Mafioso* soldier : soldiers)
    {
        standing += soldier->IsSitting() ? 0 : 1;
        if (HasSecondaryAttack(*soldier))
        {
            ++secondary;
            usingSecondary += UsesSecondaryAttack(*soldier) ? 1 : 0;
        }
        autoAttacking += AutoAttacks(*soldier) ? 1 : 0;
    }
    const int count = static_cast<int>(soldiers.size());

    // With three soldiers of whom one stands, standing is 1 and count 3, so the mixed icon appears
    // and a press tells all to crouch.
    if (standing == 0)
        SetButton(2, "sit", "[F3] Change to Stand up", "");
    else if (standing < count)
        SetButton(2, "sit_slash_stand", "[F3] Change All to Crouch", "");
    else
        SetButton(2, "stand", "[F3] Change to Crouch", "");

    // If no soldier has a second attack, slot 3 is left unset and FillGaps puts a frame there. The
    // pure secondary icon needs the whole group: of three soldiers, two able and both using it
    // give secondary 2 against count 3, hence the mixed icon.
    if (secondary > 0)
    {
        if (usingSecondary == 0)
            SetButton(3, "primaryattack", "[F4] Change to secondary attack", "");
        else if (secondary == count && usingSecondary == count)
            SetButton(3, "secondaryattack", "[F4] Change to primary attack", "");
        else
            SetButton(3, "primary_slash_secondaryattack", "[F4] Change all to primary attack", "");
    }

    if (autoAttacking == count)
        SetButton(4, "attack", "[F5] Change to hold-fire", "");
    else if (autoAttacking > 0)
        SetButton(4, "attack_hold", "[F5] Change all to hold-fire", "");
    else
        SetButton(4, "hold_fire", "[F5] Change to auto-attack", "");
}

void FunctionBar::FillStoreManager()
{
    const Building* building = WorkBuilding(mSubject);
    const Family* family = LocalFamily();
    if (building == nullptr || family == nullptr || building->GetOwner() != family)
        return;
    const Business* business = building->GetBusiness();
    const bool closed = business != nullptr && business->IsDoorClosed();
    SetButton(0, "lock_door", closed ? "[F1] Unlock door" : "[F1] Lock door", "");
    // Set by hand because FillGaps only fills below a visible slot, and without liquor or recruits
    // nothing beyond slot 0 would be visible.
    SetButton(1, "frame", "Empty - No order of the selection here", "");
    SetButton(2, "frame", "Empty - No order of the selection here", "");
    if (IsLiquorSwitchShown(building))
    {
        SetButton(3, "liquor", "[F4] Toggle whether liquor is used or not in the speak-easy", "");
        const RestaurantBusiness* restaurant = dynamic_cast<const RestaurantBusiness*>(business);
        if (restaurant != nullptr && !restaurant->IsLiquorEnabled())
            SetOverlay(3, "disabled");
    }
    // Recruits take slots 4 to 11, so at most eight are shown. Entry k must sit in slot 4 + k, as
    // OnFunctionKey computes k back from the slot.
    int slot = 4;
    for (const RecruitButton& entry : RecruitButtons(building))
    {
        if (slot >= kSlotCount)
            break;
        const bool off = business->IsRecruitTypeBlocked(entry.mType, entry.mBack);
        const CharacterProperties* properties = GetCharacterProperties(entry.mType);
        const std::string name = LocaleTable::Get().GetText(properties != nullptr ? properties->mUIName : "",
                                                            kCharacterTypeCategory);
        // The text's own placeholder takes the name; a translation without
        // one shows the name alone.
        std::string tooltip = Tooltip(off ? "Enable recruitment of %s" : "Disable recruitment of %s");
        const size_t at = tooltip.find("%s");
        tooltip = at != std::string::npos ? tooltip.replace(at, 2, name) : name;
        SetCharacterButton(slot, static_cast<int>(entry.mType), tooltip);
        if (off)
            SetOverlay(slot, "disabled");
        ++slot;
    }
}

void FunctionBar::FillBossInOffice()
{
    const Building* building = WorkBuilding(mSubject);
    Family* family = LocalFamily();
    if (building != nullptr)
    {
        const Business* business = building->GetBusiness();
        const bool closed = business != nullptr && business->IsDoorClosed();
        SetButton(0, "lock_door", closed ? "[F1] Unlock door" : "[F1] Lock door", "");
    }

    // One owned business with its door open is enough for the mattresses text. The other text
    // needs them all closed, which also covers a family without businesses.
    bool anyOpen = false;
    for (const Building* own : gBuildings)
    {
        if (own != nullptr && family != nullptr && own->GetOwner() == family && own->GetBusiness() != nullptr &&
            !own->GetBusiness()->IsDoorClosed())
            anyOpen = true;
    }
    SetButton(1, "matresses", anyOpen ? "[F2] Go to the mattresses" : "[F2] Stand down", "");

    if (mTimerActive)
    {
        // After 12500 ms the remainder is 47500 / 1000 = 47 whole seconds, shown as [00:47]. Once
        // the contract time has passed the value can turn negative, so it is held at zero.
        int remaining = (kContractTime - (gGameTime.GetTime() - mTimerStart)) / 1000;
        if (remaining < 0)
            remaining = 0;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, " [%02d:%02d]", remaining / 60, remaining % 60);
        SetButton(2, "contract_disabled", "[F3] Put out contract", suffix);
    }
    else
        SetButton(2, "contract", "[F3] Put out contract", "");

    SetButton(3, "attack", "[F4] Toggle auto-attack", "");
    if (family != nullptr && family->mAutoAttack)
        SetOverlay(3, "empty");
    else
        SetOverlay(3, "disabled");
}

void FunctionBar::FillVehicle()
{
    Vehicle* vehicle = gSelectedVehicle;
    if (vehicle == nullptr)
        return;
    SetButton(0, "vehicle_leave_all", "[F1] All leave vehicle", "");
    // The vehicle keeps the position of the iteration, so this call must come before the first
    // NextSeat. NextSeat gives -2 after the last seat, -1 for an empty one and otherwise a
    // character ID; an ID without a character is shown as empty too.
    vehicle->BeginSeatIteration();
    for (int seat = 0; seat < kMaxSeats; ++seat)
    {
        const int passenger = vehicle->NextSeat();
        if (passenger == -2)
            break;
        const Character* character = Character::FromID(passenger);
        if (passenger != -1 && character != nullptr)
            SetCharacterButton(4 + seat, static_cast<int>(character->GetVisualType()), Tooltip("Exit Vehicle"));
        else
            SetButton(4 + seat, "frame", "Empty Seat", "");
    }
}

// Goes from the last slot down, so a slot is framed only when a visible one follows it. With slots
// 0, 4 and 5 set, 3, 2 and 1 get frames while 6 to 11 stay hidden.
void FunctionBar::FillGaps()
{
    bool seen = false;
    for (int i = kSlotCount - 1; i >= 0; --i)
    {
        if (mButtons[i]->IsVisible())
            seen = true;
        else if (seen)
            SetButton(i, "frame", "Empty - No order of the selection here", "");
    }
}

// Slot 3 becomes key 62, slot 10 key 87 and slot 11 key 88. Going through the key code puts a
// click through the same checks as a key press.
void FunctionBar::OnButtonClick(Button*, void* userData)
{
    const int slot = static_cast<int>(reinterpret_cast<intptr_t>(userData));
    OnFunctionKey(slot < 10 ? KEY_F1 + slot : (slot == 10 ? KEY_F11 : KEY_F12));
}

void FunctionBar::UseMedKit()
{
    // The order goes to the selected soldiers whatever their state; the damage test below only
    // decides about the sound.
    SendToSoldiers(ORDER_MEDKIT);
    const std::vector<Mafioso*> soldiers = SelectedSoldiers();
    bool hurt = false;
    for (const Mafioso* soldier : soldiers)
        hurt = hurt || soldier->GetDamage() > 0;
    if (hurt)
        UISounds::Play(SOUND_MEDKIT);
    // A press that heals nobody says why, on this machine only.
    const std::string refusal = MedKitRefusal(soldiers);
    if (!refusal.empty())
        OnScreenMessageList::Show(LocaleTable::Get().GetText(refusal, kTextCategoryMessages));
}

// Returns the key of a message, which UseMedKit translates. An empty list gives no message, and
// nobody being hurt is reported before an empty pool. Only the first soldier's family is asked for
// its pool.
std::string FunctionBar::MedKitRefusal(const std::vector<Mafioso*>& soldiers)
{
    if (soldiers.empty())
        return std::string();
    bool hurt = false;
    for (const Mafioso* soldier : soldiers)
        hurt = hurt || soldier->GetDamage() > 0;
    if (!hurt)
        return "Nobody you selected is hurt.";
    const Family* family = soldiers.front()->GetFamily();
    if (family != nullptr && !family->mAmmoPools.Has(kMedicKitPool, 1))
        return "No medkits! Buy them at an arms dealer you own.";
    return std::string();
}

// The sound plays at most once per press, for the first soldier whose weapon uses ammunition; the
// order itself goes to all of them.
void FunctionBar::Reload()
{
    SendToSoldiers(ORDER_RELOAD);
    for (Mafioso* soldier : SelectedSoldiers())
    {
        const WeaponProperties* weapon = WeaponPropertiesOf(soldier->GetCurrentWeapon(nullptr));
        if (weapon != nullptr && weapon->mAmmoUsage > 0)
        {
            UISounds::Play(SOUND_RELOAD);
            break;
        }
    }
}

// One standing soldier makes the order sitting for the whole group, which brings a mixed group
// into one posture instead of swapping each soldier's.
void FunctionBar::ToggleSitStand()
{
    bool anyStanding = false;
    for (const Mafioso* soldier : SelectedSoldiers())
        anyStanding = anyStanding || !soldier->IsSitting();
    SendToSoldiers(anyStanding ? ORDER_SIT : ORDER_STAND);
}

// One soldier using the second attack is enough to order the whole group back to the primary one.
void FunctionBar::ToggleSecondaryAttack()
{
    bool anyUsing = false;
    for (const Mafioso* soldier : SelectedSoldiers())
        anyUsing = anyUsing || UsesSecondaryAttack(*soldier);
    SendToSoldiers(anyUsing ? ORDER_PRIMARY_ATTACK : ORDER_SECONDARY_ATTACK);
}

void FunctionBar::OnFunctionKey(int key)
{
    if (gFunctionBar == nullptr || gHumanPlayer == nullptr)
        return;
    FunctionBar& bar = *gFunctionBar;
    const int slot = SlotOfKey(key);
    // Both the mode and the root are tested because Update leaves the root alone when it finds no
    // mode, and Show(false) leaves the mode alone.
    if (bar.mMode == MODE_NONE || !bar.mRoot->IsVisible() || slot < 0)
        return;
    // Vehicle mode works from gSelectedVehicle and has no subject.
    if (bar.mMode != MODE_VEHICLE && bar.mSubject == nullptr)
        return;
    const int local = LocalFamilyIndex();
    Family* family = gHumanPlayer->GetFamily();

    switch (bar.mMode)
    {
    case MODE_SOLDIERS:
    {
        // Asked again because the mafioso may have changed hands since Update chose the mode.
        if (!BelongsTo(AsMafioso(bar.mSubject), local))
            return;
        bool anyAuto = false;
        for (const Mafioso* soldier : SelectedSoldiers())
            anyAuto = anyAuto || AutoAttacks(*soldier);
        if (slot == 0)
            UseMedKit();
        else if (slot == 1)
            Reload();
        else if (slot == 2)
            ToggleSitStand();
        else if (slot == 3)
            ToggleSecondaryAttack();
        else if (slot == 4)
            SendToSoldiers(anyAuto ? ORDER_HOLD_FIRE : ORDER_AUTO_ATTACK);
        break;
    }
    case MODE_STORE_MANAGER:
    {
        Building* building = WorkBuilding(bar.mSubject);
        BuildingMessageSender* sender = gHumanPlayer->GetBuildingSender();
        if (building == nullptr || sender == nullptr)
            return;
        if (family == nullptr || building->GetOwner() != family)
            return;
        if (slot == 0)
            sender->SendOrderWithFlag(building->GetId(), ORDER_TOGGLE_DOOR, 0);
        else if (slot == 3 && IsLiquorSwitchShown(building))
            sender->SendOrder(building->GetId(), ORDER_TOGGLE_LIQUOR);
        else if (slot >= 4 && slot <= 10)
        {
            // F12 shows an eighth entry but switches nothing.
            const std::vector<RecruitButton> entries = RecruitButtons(building);
            // F7 is slot 6 and so entry 2. The list is built anew and may be shorter than the
            // pressed slot implies, hence the bound.
            const size_t k = static_cast<size_t>(slot - 4);
            if (k < entries.size())
            {
                const RecruitButton& entry = entries[k];
                const bool off = building->GetBusiness()->IsRecruitTypeBlocked(entry.mType, entry.mBack);
                sender->SendListOrder(building->GetId(), static_cast<int>(entry.mType), off,
                                      entry.mBack ? 1 : 0);
            }
        }
        break;
    }
    // Each branch asks only for what it needs, since F2 to F4 do not depend on the boss having a
    // work building. F3 sends nothing itself: it marks a contract as pending on the local player
    // and is ignored while the countdown runs.
    case MODE_BOSS_IN_OFFICE:
    {
        Building* building = WorkBuilding(bar.mSubject);
        BuildingMessageSender* sender = gHumanPlayer->GetBuildingSender();
        if (slot == 0 && building != nullptr && sender != nullptr)
            sender->SendOrderWithFlag(building->GetId(), ORDER_TOGGLE_DOOR, 0);
        else if (slot == 1 && sender != nullptr && family != nullptr)
        {
            for (const Building* own : gBuildings)
            {
                if (own != nullptr && own->GetOwner() == family)
                    sender->SendOrderWithFlag(own->GetId(), ORDER_TOGGLE_DOOR, 0);
            }
        }
        else if (slot == 2 && !bar.mTimerActive)
            gHumanPlayer->SetPendingContract(true);
        else if (slot == 3 && family != nullptr && gHumanPlayer->GetFamilySender() != nullptr)
            gHumanPlayer->GetFamilySender()->SendSetAutoAttack(family->mAutoAttack ? 0 : 1);
        break;
    }
    // Slots from 4 on map to seats in the order FillVehicle showed them, so F8, slot 7, is seat 3.
    // Slots 1 to 3 are only frames and do nothing.
    case MODE_VEHICLE:
    {
        VehicleMessageSender* sender = gHumanPlayer->GetVehicleSender();
        if (gSelectedVehicle == nullptr || sender == nullptr)
            return;
        if (slot == 0)
            sender->SendAllLeave(gSelectedVehicle->GetID(), 1);
        else if (slot >= 4)
            sender->SendSeatLeave(gSelectedVehicle->GetID(), static_cast<uint8_t>(slot - 4));
        break;
    }
    default:
        break;
    }
}
