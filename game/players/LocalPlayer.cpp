#include "game/players/LocalPlayer.h"

#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Network.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/RtsCamera.h"
#include "engine/core/VXMath.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/BuildingMessageSender.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/LocaleTable.h"
#include "game/core/Player.h"
#include "game/sim/StepEvents.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/objects/ChaseCamera.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/objects/WeaponProperties.h"
#include "game/players/ContextActionDecision.h"
#include "game/players/ContextActionTable.h"
#include "game/players/InterfaceSelection.h"
#include "game/objects/MoveToMarker.h"
#include "game/players/WorldInputTarget.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/family/FamilySoldier.h"

LocalPlayerPointer gHumanPlayer;

int LocalPlayer::GetLocalSlot()
{
    return gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex() : -1;
}
WorldInputTarget gWorldInputTarget;
int gBossDetailViewId = -1;

namespace
{
const float kPi = 3.14159265358979f;
const int kMessageTexts = 3;
// DirectInput key codes.
const int KEY_LCONTROL = 29;
const int KEY_RCONTROL = 157;
const int KEY_LSHIFT = 42;
const int KEY_RSHIFT = 54;
const int KEY_F1 = 59;
const int KEY_F10 = 68;
const int KEY_F11 = 87;
const int KEY_F12 = 88;
// The contract a right or left click puts out on a character.
const int kContractSum = 20000;
const int kContractTime = 60;
const int kContractKind = 3;
// Distance between neighbours of a scattered group, in world units.
const float kSpreadPerUnit = 0.4f;
const int kScatterAttempts = 8;
// A walk up to a man to talk to him is given up once the walker has stood a
// minute of steps out of his reach; the steps he walks do not count, so a
// man sent from the far side of the city still talks when he gets there.
const int kTalkWalkSteps = 60 * 1000 / 64;
const float kQuarterTurn = kPi / 2.0f;
const int kVolumeStep = 23;
const int kAmmoGrades = 3;
// The same group key again within this many seconds centres the camera.
const double kDoubleTapSeconds = 0.4;

bool KeyDown(int code)
{
    return gInput != nullptr && gInput->IsKeyDown(code);
}

Mafioso* AsMafioso(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    return static_cast<Mafioso*>(character);
}

// A Mafioso of member kind soldier: the units a right click orders.
Mafioso* AsSoldier(Character* character)
{
    Mafioso* mafioso = AsMafioso(character);
    return mafioso != nullptr && mafioso->GetMafiosoType() == Mafioso::kSoldier ? mafioso : nullptr;
}

bool IsDrivingSoldier(Mafioso* mafioso)
{
    const Soldier* soldier = dynamic_cast<Soldier*>(mafioso);
    return soldier != nullptr && soldier->IsDriving();
}

// A plain soldier: not one of the family's own named members.
bool IsRegularSoldier(const Mafioso& soldier)
{
    return !soldier.IsFamilySoldier();
}

const int kTextCategoryIngameUI = 8;
const char* const kPauseRefusedText = "No pause while other players take part: the game goes on.";

// What the player did, for the interface to answer at once.
StepEvent PlayerInput(StepEvent::EKind kind, int value = 0)
{
    StepEvent event;
    event.mKind = kind;
    event.mValue = value;
    return event;
}
} // namespace

bool LocalPlayer::SoldierHasAmmo(Mafioso& soldier)
{
    const Family* family = soldier.GetFamily();
    if (soldier.IsNPCBossControlled() || family == nullptr)
        return true;
    const WeaponProperties* weapon = WeaponPropertiesOf(soldier.GetCurrentWeapon(nullptr));
    if (weapon == nullptr || weapon->mAmmoUsage <= 0)
        return true;
    return family->mAmmoPools.Has(weapon->mAmmoPool, weapon->mAmmoUsage);
}

namespace
{
// A unit that cannot tire always runs.
bool AlwaysRuns(Mafioso& soldier)
{
    if (!IsRegularSoldier(soldier))
        return false;
    const int level = soldier.GetLevel();
    if (level < 0 || level > 5)
        return true;
    const CharacterProperties* properties = soldier.GetProperties();
    return properties != nullptr && properties->GetStaminaDecrease(level) == 0.0f;
}

// The building a point lies in, or null on the street.
Building* BuildingAt(const VX::Vec2f& point)
{
    const MapElement* element = gMap != nullptr ? gMap->GetElement(point) : nullptr;
    return element != nullptr ? element->mBuilding : nullptr;
}

// The building of the store manager's business when the family owns it.
Building* OwnBusinessOf(Character* character, const Family* family)
{
    if (character == nullptr || family == nullptr || character->GetType() != NPCSTOREMANAGER ||
        character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return nullptr;
    Business* business = static_cast<Mafioso*>(character)->GetWorkPlaceBusiness();
    Building* building = business != nullptr ? business->GetBuilding() : nullptr;
    return building != nullptr && building->GetOwner() == family ? building : nullptr;
}

// Only a business that hires somebody has recruits to gather.
bool HasRecruits(const Building* building)
{
    const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    if (business == nullptr)
        return false;
    std::vector<ECharacterType> types;
    business->GetRecruitmentTypes(types);
    return !types.empty();
}

bool IsWalkable(const VX::Vec2f& point)
{
    return gPathGrid.IsCellWalkable(WorldToPathCell(point));
}

// The nearest walkable point round a man, in the building he stands in (or
// on the street with him): where a soldier can stand to talk to him.
bool ApproachPoint(const Character& man, VX::Vec2f* out)
{
    const VX::Vec2f at = man.GetPos();
    const Building* room = BuildingAt(at);
    for (float r = 0.8f; r <= 4.0f; r += 0.4f)
    {
        for (int k = 0; k < 16; ++k)
        {
            const float a = 2.0f * kPi * static_cast<float>(k) / 16.0f;
            const VX::Vec2f p(at.x + r * VX::Cos(a), at.y + r * VX::Sin(a));
            if (IsWalkable(p) && BuildingAt(p) == room)
            {
                *out = p;
                return true;
            }
        }
    }
    return false;
}

const TilePickResult* Pick()
{
    return gTilePicker != nullptr ? &gTilePicker->GetResult() : nullptr;
}

// The ground point (x, z) under the mouse.
VX::Vec2f GroundPoint()
{
    const TilePickResult* pick = Pick();
    if (pick == nullptr)
        return VX::Vec2f(0.0f, 0.0f);
    return VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z);
}
} // namespace

LocalPlayer::LocalPlayer()
    : mPendingContract(false), mFamily(nullptr), mFamilyIndex(kUnbound), mCharacterSender(nullptr),
      mFamilySender(nullptr), mBuildingSender(nullptr), mVehicleSender(nullptr), mInterfaceVisible(true),
      mRallyMarker(nullptr), mLastGroupKey(0), mLastGroupKeyTime(-1000.0)
{
}

LocalPlayer::~LocalPlayer()
{
    for (ControlGroup& group : mGroups)
        group.mIds.clear();
}

void LocalPlayer::SetFamily(int familyIndex)
{
    // The world's set-up unbinds with -1; no family record lies outside 0 to 7.
    if (familyIndex < 0 || familyIndex >= Family::kNumFamilies)
    {
        mFamilyIndex = kUnbound;
        mFamily = nullptr;
        mCharacterSender = nullptr;
        mFamilySender = nullptr;
        mBuildingSender = nullptr;
        mVehicleSender = nullptr;
        return;
    }
    mFamilyIndex = familyIndex;
    mFamily = &gFamilies[familyIndex];
    Player* player = g_pWorld != nullptr ? g_pWorld->GetPlayer(familyIndex) : nullptr;
    mCharacterSender = player != nullptr ? &player->GetCharacterSender() : nullptr;
    mFamilySender = player != nullptr ? &player->GetFamilySender() : nullptr;
    mBuildingSender = player != nullptr ? &player->GetBuildingSender() : nullptr;
    mVehicleSender = player != nullptr ? &player->GetVehicleSender() : nullptr;
}

bool LocalPlayer::ServePendingContract(const TilePickResult* pick)
{
    if (!mPendingContract)
        return false;
    mPendingContract = false;
    Character* target = pick != nullptr ? pick->mCharacter : nullptr;
    if (target == nullptr || target->GetContractMode() == 1 || target->GetContractMode() == 2)
        return true;
    const Mafioso* mafioso = AsMafioso(target);
    if (mafioso != nullptr && mafioso->GetFamilyIndex() == mFamilyIndex)
        return true;
    if (mFamilySender != nullptr)
        mFamilySender->SendSetContract(target->GetID(), kContractSum, kContractTime, kContractKind);
    return true;
}

void LocalPlayer::OnLeftClick(int, int, bool, long long dragArea)
{
    ClearSelectedVehicle();
    if (ServePendingContract(Pick()))
        return;

    // The bar's next turn shows it again for the new selection.
    HandToInterfaceNow(PlayerInput(StepEvent::FUNCTION_BAR_HIDDEN));

    // A release that ended a rubber band selects nothing more.
    if (dragArea > 10)
    {
        SetSelectedBuilding(nullptr);
        UpdateRallyPointMarker(false);
        return;
    }

    const TilePickResult* pick = Pick();
    Character* clicked = pick != nullptr ? pick->mCharacter : nullptr;
    if (clicked != nullptr && clicked->GetVisual().IsSelectableByLocalPlayer(true))
    {
        // A store manager is never added with Shift: it is selected alone.
        const bool shift = KeyDown(KEY_LSHIFT) && clicked->GetType() != NPCSTOREMANAGER;
        if (!shift)
        {
            DeselectAllCharacters();
            clicked->GetVisual().SetSelected(true);
        }
        else
        {
            if (gSelectedCharacters.size() == 1 && !gSelectedCharacters.front()->IsLocalPlayerSoldier())
                DeselectAllCharacters();
            clicked->GetVisual().SetSelected(!clicked->GetVisual().IsSelected());
        }
        if (!gSelectedCharacters.empty())
        {
            // The store manager of a business of ours stands for it: his
            // business is the selected building, and its rally point shows.
            SetSelectedBuilding(gSelectedCharacters.size() == 1 ? OwnBusinessOf(gSelectedCharacters.front(), mFamily) : nullptr);
            UpdateRallyPointMarker(false);
            return;
        }
    }

    // An empty car answers no orders, so only one with somebody inside is
    // taken into the selection.
    Vehicle* vehicle = pick != nullptr ? pick->mVehicle : nullptr;
    const Family* family = vehicle != nullptr ? vehicle->GetFamily() : nullptr;
    if (family != nullptr && family == mFamily && vehicle->HasPassengers())
        SelectVehicle(vehicle);

    // A click on empty ground clears the selection.
    DeselectAllCharacters();
    SetSelectedBuilding(nullptr);
    UpdateRallyPointMarker(false);
}

void LocalPlayer::OnOrderClick(const TilePickResult* pick, const WorldInputTarget& target, bool doubleClick)
{
    int mode = 0;
    if (doubleClick)
        mode |= 1;
    if (KeyDown(KEY_LCONTROL))
        mode |= 2;
    if (KeyDown(KEY_LSHIFT))
        mode |= 4;
    if (ServePendingContract(pick))
        return;
    const VX::Vec2f ground = pick != nullptr ? VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z)
                                             : VX::Vec2f(0.0f, 0.0f);

    // With a business of ours selected, the click names where its recruits
    // gather; the business shows the marker once the order has run.
    if (gSelectedBuilding != nullptr && gSelectedBuilding->GetOwner() == mFamily && mFamily != nullptr)
    {
        if (mBuildingSender != nullptr && HasRecruits(gSelectedBuilding))
            mBuildingSender->SendRallyPoint(gSelectedBuilding->GetId(), ground.x, ground.y, false);
        return;
    }

    const int count = static_cast<int>(gSelectedCharacters.size());
    const float spread = count > 1 ? kSpreadPerUnit * static_cast<float>(count - 1) : 0.0f;
    // This machine's generator: the point it gives travels inside the order,
    // so every machine moves the soldiers alike.
    const float angle = gRandomLocal.NextFloat() * kPi;

    // A new order drops the talks the last one was walking to.
    mPendingTalks.clear();
    VX::Vec2f walkTarget = ground;
    if (!IsWalkable(walkTarget))
    {
        VX::Vec2f nearest;
        if (gPathGrid.FindNearestWalkablePos(walkTarget.x, walkTarget.y, nearest))
            walkTarget = nearest;
    }
    // A man too far away to talk to: the soldiers walk up to him, on his side
    // of the walls (the ground under the pointer may lie behind a wall of
    // the room he sits in), and talk once they are near enough.
    Character* talkTo = target.mCursorAction == ContextActionTable::OUT_OF_RANGE_TO_TALK
                            ? Character::FromID(target.mHoveredCharacterId)
                            : nullptr;
    if (talkTo != nullptr)
    {
        VX::Vec2f approach;
        if (ApproachPoint(*talkTo, &approach))
            walkTarget = approach;
    }

    // Orders may change the selection through the world only in a later step,
    // but the list is copied so that nothing here depends on it.
    const std::vector<Character*> selected = gSelectedCharacters;
    for (int i = 0; i < count; ++i)
        OrderCharacter(selected[static_cast<size_t>(i)], i, mode, spread, angle, walkTarget.x, walkTarget.y,
                       doubleClick, pick, target);

    if (talkTo != nullptr)
    {
        for (Character* c : selected)
        {
            if (AsSoldier(c) != nullptr && c != talkTo)
                mPendingTalks.push_back(PendingTalk{c->GetID(), talkTo->GetID(), mode, kTalkWalkSteps});
        }
    }

    // A click that cannot do what it offered says why, on this machine only.
    const std::string refusal = ContextActionDecision::ClickRefusal(selected, target.mCursorAction);
    if (!refusal.empty())
        HandMessageToInterfaceNow(LocaleTable::Get().GetText(refusal, kMessageTexts));
}

void LocalPlayer::OrderCharacter(Character* character, int index, int mode, float spread, float angle,
                                 float targetX, float targetZ, bool doubleClick, const TilePickResult* pick,
                                 const WorldInputTarget& target)
{
    Mafioso* soldier = AsSoldier(character);
    if (soldier == nullptr || mCharacterSender == nullptr)
        return;
    int m = mode;
    if (AlwaysRuns(*soldier))
        m |= 1;
    const int id = soldier->GetID();
    const VX::Vec2f ground = pick != nullptr ? VX::Vec2f(pick->mSurfacePoint.x, pick->mSurfacePoint.z)
                                             : VX::Vec2f(0.0f, 0.0f);
    const ContextActionDecision::Order order =
        ContextActionDecision::OrderFor(*soldier, target, pick, ground, KeyDown(KEY_LCONTROL));
    switch (order.mKind)
    {
    case ContextActionDecision::Order::TARGET:
        mCharacterSender->SendOrder(id, order.mOpcode, order.mTargetId, m);
        return;
    case ContextActionDecision::Order::ENTRANCE:
        mCharacterSender->SendOrderEx(id, order.mOpcode, order.mTargetId, m, 0);
        return;
    case ContextActionDecision::Order::GROUND:
        mCharacterSender->SendMoveTo(id, ground, m);
        return;
    case ContextActionDecision::Order::WALK:
        MoveCharacter(character, index, m, spread, angle, targetX, targetZ, doubleClick);
        return;
    case ContextActionDecision::Order::NONE:
        return;
    }
}

void LocalPlayer::MoveCharacter(Character* character, int index, int mode, float spread, float angle,
                                float targetX, float targetZ, bool doubleClick)
{
    const VX::Vec2f target(targetX, targetZ);
    // The group stays on the side of the wall the point lies on.
    const Building* targetBuilding = BuildingAt(target);
    VX::Vec2f point = target;
    bool accepted = false;
    for (int attempt = 0; attempt < kScatterAttempts && !accepted; ++attempt)
    {
        const float u1 = gRandomLocal.NextFloat();
        const float u2 = gRandomLocal.NextFloat();
        VX::Vec2f candidate;
        if (index == 0)
            candidate = VX::Vec2f(target.x + spread * VX::Cos(angle), target.y + spread * VX::Sin(angle));
        else if (index == 1)
            candidate =
                VX::Vec2f(target.x + spread * VX::Cos(angle + kPi), target.y + spread * VX::Sin(angle + kPi));
        else
            candidate = VX::Vec2f(target.x + (u2 - 0.5f) * spread, target.y + (u1 - 0.5f) * spread);
        if (IsWalkable(candidate) && BuildingAt(candidate) == targetBuilding)
        {
            point = candidate;
            accepted = true;
        }
    }
    if (!doubleClick && g_pWorld != nullptr)
        g_pWorld->AddVisualDynamic(new MoveToMarker(point, false));
    mCharacterSender->SendMoveTo(character->GetID(), point, mode);
}

// The table's lookup for a key pressed now asks this machine's player what it
// commands, so it is defined beside the player.
int KeyBindingTable::FindAction(int key)
{
    const bool vehicle = gHumanPlayer != nullptr && gHumanPlayer->IsControllingVehicle();
    const bool selection = gHumanPlayer != nullptr && gHumanPlayer->HasSelection();
    return FindAction(key, vehicle, selection);
}

void LocalPlayer::OnHotKey(int key)
{
    const int action = gKeyBindingTable.FindAction(key);
    if (action == -1)
    {
        const bool functionKey = (key >= KEY_F1 && key <= KEY_F10) || key == KEY_F11 || key == KEY_F12;
        if (functionKey)
            HandToInterfaceNow(PlayerInput(StepEvent::FUNCTION_KEY, key));
        return;
    }
    if (gSelectedVehicle != nullptr && action == KeyBindingTable::VEHICLE_TOGGLE_FREE)
    {
        gVehicleCameraFreeRotation = !gVehicleCameraFreeRotation;
        return;
    }
    switch (action)
    {
    case KeyBindingTable::GENERAL_ROTATE_CLOCKWISE:
        if (gRtsCamera != nullptr)
            gRtsCamera->SetYawTarget(VX::Floor(gRtsCamera->mYaw / kQuarterTurn - 0.01f) * kQuarterTurn);
        break;
    case KeyBindingTable::GENERAL_ROTATE_COUNTER_CLOCKWISE:
        if (gRtsCamera != nullptr)
            gRtsCamera->SetYawTarget(VX::Ceil(gRtsCamera->mYaw / kQuarterTurn + 0.01f) * kQuarterTurn);
        break;
    case KeyBindingTable::GENERAL_VOLUME_UP:
    case KeyBindingTable::GENERAL_VOLUME_DOWN:
    {
        const int step = action == KeyBindingTable::GENERAL_VOLUME_UP ? kVolumeStep : -kVolumeStep;
        int volume = Sound::GetMasterVolume() + step;
        volume = volume < 0 ? 0 : (volume > 255 ? 255 : volume);
        Sound::SetMasterVolume(volume);
        VX::System::CPrint("System volume: %d", volume);
        break;
    }
    case KeyBindingTable::GENERAL_TELEPHONE:
        HandToInterfaceNow(PlayerInput(StepEvent::TELEPHONE_KEY));
        break;
    case KeyBindingTable::GENERAL_PELNO_DETAIL_VIEW:
        if (gBossDetailViewId >= 0)
            gBossDetailViewId = -1;
        else if (mFamily != nullptr && mFamily->GetCapo() != nullptr)
            gBossDetailViewId = mFamily->GetCapo()->GetID();
        break;
    case KeyBindingTable::GENERAL_BULLET_TYPE:
        NextAmmoPool();
        break;
    case KeyBindingTable::GENERAL_PAUSE:
        // A pause would hold every other player's game too: the player is
        // told why the key does nothing.
        if (VX::gNetwork != nullptr && VX::gNetwork->GetNumPlayers() > 1)
        {
            HandMessageToInterfaceNow(LocaleTable::Get().GetText(kPauseRefusedText, kTextCategoryIngameUI));
        }
        else if (VX::gNetwork != nullptr && VX::gNetwork->GetNumPlayers() == 1 && g_pWorld != nullptr &&
                 g_pWorld->IsRunning())
            g_pWorld->SetPaused(!g_pWorld->IsPaused());
        break;
    case KeyBindingTable::GENERAL_MOVE_TO_LAST_ACTION:
    {
        const VX::Vec2f last = mLastMarkerPosition;
        if (last.x >= 0.0f && gRtsCamera != nullptr)
            gRtsCamera->LookAt(VX::Vec3f(last.x, 1.0f, last.y));
        break;
    }
    case KeyBindingTable::GENERAL_MOVE_TO_MAIN_SAFEHOUSE:
        if (mFamily != nullptr && gRtsCamera != nullptr)
        {
            const VX::Vec2f home = mFamily->GetHomePosition();
            if (home.x >= 0.0f)
                gRtsCamera->LookAt(VX::Vec3f(home.x, 1.0f, home.y));
        }
        break;
    case KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT:
    case KeyBindingTable::CHARACTER_SET_DIRECTION_RIGHT:
    case KeyBindingTable::CHARACTER_SET_DIRECTION_UP:
    case KeyBindingTable::CHARACTER_SET_DIRECTION_DOWN:
        TurnSelected(action - KeyBindingTable::CHARACTER_SET_DIRECTION_LEFT);
        break;
    case KeyBindingTable::CHARACTER_MEDKIT:
        HandToInterfaceNow(PlayerInput(StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_MEDKIT));
        break;
    case KeyBindingTable::CHARACTER_RELOAD:
        HandToInterfaceNow(PlayerInput(StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_RELOAD));
        break;
    case KeyBindingTable::CHARACTER_SIT_STAND:
        HandToInterfaceNow(PlayerInput(StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_SIT_STAND));
        break;
    case KeyBindingTable::CHARACTER_TOGGLE_SECONDARY_ATTACK:
        HandToInterfaceNow(PlayerInput(StepEvent::FUNCTION_COMMAND, StepEvent::FUNCTION_SECONDARY_ATTACK));
        break;
    default:
        if (action >= KeyBindingTable::GENERAL_TEAM0 && action <= KeyBindingTable::GENERAL_TEAM9)
            OnGroupKey(action - KeyBindingTable::GENERAL_TEAM0);
        break;
    }
}

void LocalPlayer::NextAmmoPool()
{
    if (mFamily == nullptr || mFamilySender == nullptr)
        return;
    const int current = mFamily->GetCurrentAmmoPool();
    int pool = (current + 1) % kAmmoGrades;
    // Empty grades are passed over, at most twice.
    if (mFamily->mAmmoPools.Get(pool) == 0)
        pool = (pool + 1) % kAmmoGrades;
    if (mFamily->mAmmoPools.Get(pool) == 0)
        pool = (pool + 1) % kAmmoGrades;
    if (pool != current)
        mFamilySender->SendSetAmmoPool(pool);
}

void LocalPlayer::TurnSelected(int direction)
{
    static const float kAngles[4] = {kPi, 0.0f, 3.0f * kPi / 2.0f, kPi / 2.0f};
    if (mFamily == nullptr || mCharacterSender == nullptr || direction < 0 || direction > 3)
        return;
    const float angle = kAngles[direction] - (gRtsCamera != nullptr ? gRtsCamera->mYaw : 0.0f);
    int mode = 0;
    if (KeyDown(KEY_LCONTROL))
        mode |= 2;
    if (KeyDown(KEY_LSHIFT))
        mode |= 4;
    if (KeyDown(KEY_RSHIFT))
        mode |= 8;
    mFamily->BeginCharacterIteration();
    while (Character* character = mFamily->NextCharacter())
    {
        if (character->GetVisual().IsSelected() && character->IsLocalPlayerSoldier())
            mCharacterSender->SendFloatOrder14(character->GetID(), angle, mode);
    }
}

double LocalPlayer::Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

void LocalPlayer::OnGroupKey(int g)
{
    if (g < 0 || g >= kGroupCount)
        return;
    ControlGroup& group = mGroups[g];
    if (KeyDown(KEY_LCONTROL) || KeyDown(KEY_RCONTROL))
    {
        // Defining leaves the double-tap data alone.
        group.mIds.clear();
        group.mKind = ControlGroup::CHARACTERS;
        if (gSelectedVehicle != nullptr)
        {
            group.mKind = ControlGroup::VEHICLE;
            group.mIds.insert(gSelectedVehicle->GetID());
            return;
        }
        if (gSelectedCharacters.size() == 1 && !gSelectedCharacters.front()->IsLocalPlayerSoldier())
            return;
        for (Character* character : gSelectedCharacters)
            group.mIds.insert(character->GetID());
        return;
    }

    const double now = Now();
    if (g == mLastGroupKey && now < mLastGroupKeyTime + kDoubleTapSeconds)
    {
        if (group.mKind == ControlGroup::CHARACTERS)
            CentreOnGroup(group);
    }
    else
        SelectGroup(group);
    mLastGroupKey = g;
    mLastGroupKeyTime = now;
}

void LocalPlayer::CentreOnGroup(const ControlGroup& group)
{
    float sumX = 0.0f, sumZ = 0.0f;
    int count = 0;
    for (int id : group.mIds)
    {
        Character* member = AsSoldier(Character::FromID(id));
        if (member == nullptr || !member->GetVisual().IsSelected())
            continue;
        sumX += member->GetPos().x;
        sumZ += member->GetPos().y;
        ++count;
    }
    if (count == 0 || gRtsCamera == nullptr || gMap == nullptr)
        return;
    const float x = sumX / float(count), z = sumZ / float(count);
    if (x >= 0.0f && x <= float(gMap->GetWidth()) * 5.0f && z >= 0.0f && z <= float(gMap->GetHeight()) * 5.0f)
        gRtsCamera->LookAt(VX::Vec3f(x, 1.0f, z));
}

void LocalPlayer::SelectGroup(const ControlGroup& group)
{
    SetSelectedBuilding(nullptr);
    DeselectAllCharacters();
    if (group.mKind == ControlGroup::VEHICLE)
    {
        if (group.mIds.empty())
            return;
        const int id = *group.mIds.begin();
        if (id < 0 || id >= static_cast<int>(gVehicles.size()))
            return;
        Vehicle* vehicle = gVehicles[static_cast<size_t>(id)];
        if (vehicle != nullptr && dynamic_cast<DrivableVehicle*>(vehicle) != nullptr && vehicle->HasPassengers())
            SelectVehicle(vehicle);
        return;
    }
    // The ids are kept in ascending order.
    for (int id : group.mIds)
    {
        if (gSelectedVehicle != nullptr)
            ClearSelectedVehicle();
        Mafioso* soldier = AsSoldier(Character::FromID(id));
        if (soldier == nullptr)
            continue;
        const Mafioso* controller = soldier->GetControllingCharacter();
        const bool ours = soldier->GetFamilyIndex() == mFamilyIndex ||
                          (controller != nullptr && controller->GetFamilyIndex() == mFamilyIndex);
        if (!ours)
            continue;
        // An infiltrator in disguise is played through the body he wears.
        if (soldier->GetType() == INFILTRATOR)
        {
            const Soldier* infiltrator = dynamic_cast<const Soldier*>(soldier);
            const int disguise = infiltrator != nullptr ? infiltrator->GetDisguiseID() : -1;
            if (disguise >= 0)
            {
                Mafioso* body = AsSoldier(Character::FromID(disguise));
                if (body == nullptr)
                    continue;
                body->GetVisual().SetSelected(true);
                if (IsDrivingSoldier(body))
                    body->GetVisual().SetSelected(false);
                continue;
            }
        }
        // A family member courting stays with the one courted.
        const FamilySoldier* member = dynamic_cast<const FamilySoldier*>(soldier);
        if (member != nullptr && member->GetMateState() >= 0)
            continue;
        soldier->GetVisual().SetSelected(true);
        if (IsDrivingSoldier(soldier))
            soldier->GetVisual().SetSelected(false);
    }
}

void LocalPlayer::UpdateRallyPointMarker(bool second)
{
    if (mRallyMarker != nullptr)
    {
        // Without its loop the marker plays out and the world deletes it.
        mRallyMarker->mLoop = false;
        mRallyMarker = nullptr;
    }
    Building* building = gSelectedBuilding;
    if (building == nullptr || mFamily == nullptr || building->GetOwner() != mFamily || g_pWorld == nullptr)
        return;
    if (!HasRecruits(building))
        return;
    VX::Vec2f point;
    building->GetBusiness()->GetRallyPoint(point, second);
    mRallyMarker = new MoveToMarker(point, true);
    g_pWorld->AddVisualDynamic(mRallyMarker);
}

bool LocalPlayer::IsControllingVehicle() const
{
    return gSelectedVehicle != nullptr;
}

void LocalPlayer::ServePendingTalks()
{
    if (mPendingTalks.empty())
        return;
    std::vector<PendingTalk> waiting;
    for (PendingTalk& talk : mPendingTalks)
    {
        Mafioso* soldier = AsSoldier(Character::FromID(talk.mSoldierId));
        Character* man = Character::FromID(talk.mTargetId);
        if (soldier == nullptr || man == nullptr || soldier->GetHitPoints() <= 0 || man->GetHitPoints() <= 0 ||
            mCharacterSender == nullptr)
            continue;
        int command = -1;
        if (soldier->QueryCharacterCommand(man, ContextActionDecision::OPCODE_CHARACTER, &command) &&
            command == ContextActionTable::TALK)
        {
            mCharacterSender->SendOrder(talk.mSoldierId, ContextActionDecision::OPCODE_CHARACTER, talk.mTargetId,
                                        talk.mMode);
            continue;
        }
        // A walker who stands too long gives up; one who walks on, or only
        // waits a while on the way (at a door, behind another man), still
        // talks when he gets there.
        if (!soldier->IsMoving() && --talk.mStepsLeft <= 0)
            continue;
        waiting.push_back(talk);
    }
    mPendingTalks.swap(waiting);
}

bool LocalPlayer::HasSelection() const
{
    return !gSelectedCharacters.empty();
}

void LocalPlayer::UpdateDirectControl()
{
    Vehicle* vehicle = gSelectedVehicle;
    if (vehicle == nullptr || mVehicleSender == nullptr)
        return;
    static const int kSteering[4] = {KeyBindingTable::VEHICLE_LEFT, KeyBindingTable::VEHICLE_RIGHT,
                                     KeyBindingTable::VEHICLE_UP, KeyBindingTable::VEHICLE_DOWN};
    for (int k = 0; k < 4; ++k)
    {
        const int key = gKeyBindingTable.GetCurrentKey(kSteering[k]);
        if (key >= 0 && KeyDown(key))
            mVehicleSender->SendDriveKey(vehicle->GetID(), static_cast<uint8_t>(k));
    }
    // Held, it fires again every step.
    const bool rightHeld = gInput != nullptr && (gInput->mMouseButtons & (1 << 1)) != 0;
    if (!rightHeld)
        return;
    // Only where a manned gun bears: an order no gun can follow is not sent.
    const VX::Vec2f point = GroundPoint();
    const DrivableVehicle* drivable =
        vehicle->GetKind() == Vehicle::KIND_DRIVABLE ? static_cast<const DrivableVehicle*>(vehicle) : nullptr;
    if (drivable != nullptr && drivable->CanFireAt(point))
        mVehicleSender->SendFireAt(vehicle->GetID(), point);
}

void LocalPlayer::ToggleInterface()
{
    mInterfaceVisible = !mInterfaceVisible;
    // Which panels go and come back is the interface's to remember.
    HandToInterfaceNow(PlayerInput(StepEvent::INTERFACE_TOGGLED, mInterfaceVisible ? 1 : 0));
}
