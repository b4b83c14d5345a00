#include "game/characters/Character.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/VXMath.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterFunction.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterSpeech.h"
#include "game/characters/LocomotionController.h"
#include "game/core/LocalSeat.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/BuildingsHeldInSight.h"

std::vector<Character*> gVisibleCharacters;

namespace
{
const float kPi = 3.14159265358979f;
const int kNoWeapon = 0;
const char* const kPlaceholderName = "Vito Marenzi";
const ECharacterType kNoType = static_cast<ECharacterType>(-1);
// A standing figure: 0.8 wide and deep, 1.8 tall, the sphere around its middle.
const VX::Vec3f kBoxMin(-0.4f, 0.0f, -0.4f);
const VX::Vec3f kBoxMax(0.4f, 1.8f, 0.4f);
const VX::Vec3f kSphereCentre(0.0f, 0.9f, 0.0f);
const float kSphereRadius = 1.0f;

// The record for a type without one (-1 before InitType, or a value from a
// damaged source): the defaults of an empty record.
const CharacterProperties kNoProperties;

// The map cells a visibility query yields from a tile; tiles off the map have none.
template <typename Visit>
void ForEachCellInSight(int x, int y, int sector, int range, bool altList, Visit visit)
{
    gVisibilityMap->BeginQuery(x, y, sector, range, false, altList);
    while (gVisibilityMap->HasNext())
    {
        MapElement* element = gMap->GetElementTilePos(gVisibilityMap->Next());
        if (element != nullptr)
            visit(*element);
    }
}

void RemoveAll(std::list<int>& ids, int id)
{
    ids.remove(id);
}

// The usual search of a move order: pavement and road.
const int kSearchPavementAndRoad = 3;
const float kUsualArrivalRadius = 1.0f;

bool IsChildType(ECharacterType type)
{
    return type == BOYLAWYER || type == GIRLSEDUCTRESS || type == BOYENFORCER;
}

} // namespace

Character::Character()
    : Type(kNoType), VisualType(kNoType), mDamage(0), mStamina(1.0f), mID(-1), State(ECharacterState::IDLING),
      mOrderFamily(-1), mCurrentWeaponIndex(0), mStatus(kStatusIdling), mAngle(kPi / 2.0f), mPos(0.0f, 0.0f),
      mSpeech(nullptr), mCharacterActionID(-1), mActionFamilyID(-1), mVehicleActionID(-1),
      mActionPosition(0.0f, 0.0f, 0.0f), mLocomotion(this, nullptr), mLevel(0), mWalkSpeed(0), mWalkDeterioratedSpeed(0),
      mRunSpeed(0), mWalkingDeteriorated(false), miCombatXP(0.0f), miAttackerID(0), mCurrentElement(nullptr),
      mbActive(false), mVariantID(0), NextState(this, ECharacterState::NONE), miDeathTime(2000000000), mArmorModifier(1.0f),
      mAmmoModifier(1.0f), mArmorModificationEndTime(-2000000000), mHasSack(false), mIsDeployed(false),
      mContractMode(0), ContractFamily(nullptr), mContractCost(0), miLastDamageTime(-1), mForceMoveTo(false),
      miParalyzeUntilTime(-1), miParalyzeStateTime(-100), miPoisonUntilTime(0), mPoisonDamage(0.0f), miPoisonerID(-1),
      mSpeed(0.0f, 0.0f), mActionKind(ACTION_NONE), miLastAttackNum(0), miStateStartTime(0), mNumBullets(1),
      mRemainingBullets(0), StateBeforeReload(ECharacterState::IDLING), mFortified(false), miStateChangeTime(-1),
      mSitting(false), mSpeaking(false), mRunOrdered(false), mSightX(-1), mSightY(-1), mSightSector(12),
      mSightAltList(false), mDeteriorated(false), mHumanFamily(false), mLastDrawnStep(gGameTime.GetStep()),
      mAnimState(0), mAnimStateRecord(nullptr)
{
    mVisual.SetOwner(this);
    mLocomotion = new LocomotionController(this);
    mVisual.SetVisible(false);
}

Character::Character(ECharacterType type) : Character()
{
    Type = type;
}

Character::~Character()
{
    // An order held back dies with the character, and the others are
    // settled before its id can be handed out again.
    mPlannedMoves.clear();
    if (mPlannedListed)
        SettleAllPlannedMoves();
    ForgetStepping(this);
    mbActive = false;
    // A pick result or the drawn list holding the character would point at
    // freed memory until the next frame.
    TilePicker::ForgetCharacter(this);
    // A control group must not name a character that is gone.
    LocalSeat::RemoveFromControlGroups(mID, ControlGroup::CHARACTERS);
    gVisibleCharacters.erase(std::remove(gVisibleCharacters.begin(), gVisibleCharacters.end(), this),
                             gVisibleCharacters.end());
    // Out of its cell: the cell's list must never hold a deleted character.
    SetPos(-10.0f, -10.0f);
    for (CharacterFunction* function : mFunctions)
        delete function;
    mFunctions.clear();
    if (mID >= 0)
    {
        // Every entry goes, so that a damaged list cannot hand the id out twice;
        // an id that was in play is free again, first in line.
        const bool wasActive = std::find(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end(), mID) !=
                               gActiveCharacterIDs.end();
        while (gActiveCharacterWalk != nullptr && *gActiveCharacterWalk != gActiveCharacterIDs.end() &&
               **gActiveCharacterWalk == mID)
            ++*gActiveCharacterWalk;
        RemoveAll(gActiveCharacterIDs, mID);
        RemoveAll(gFreeCharacterIDs, mID);
        if (wasActive)
            gFreeCharacterIDs.push_front(mID);
    }
    delete mLocomotion.Unsettled();
    mLocomotion.Unsettled() = nullptr;
    delete mSpeech;
    mSpeech = nullptr;
    // The visual leaves the selected characters when it is destroyed.
    mVisual.SetVisible(false);
}

void Character::AttachFunction(CharacterFunction* function)
{
    if (function != nullptr)
        mFunctions.push_back(function);
}

bool Character::DispatchCommand(Command& command)
{
    for (CharacterFunction* function : mFunctions)
        function->CancelAction();
    for (CharacterFunction* function : mFunctions)
    {
        if (function->HandleCommand(command))
            return true;
        // The next reader starts at the opcode again, and a refusal that read
        // past the end must not fail the next reader's reads.
        command.mPayload.Rewind();
    }
    return HandleCommand(command);
}

bool Character::HandleCommand(Command& command)
{
    DataPacker& payload = command.mPayload;
    const int opcode = payload.ReadInt();
    const int mode = payload.ReadInt();
    // Every read that ran past the end of a short order gave a 0: such an
    // order is refused alike on every machine, never carried out with zeros.
    if (payload.HasFailed())
        return false;
    switch (opcode)
    {
    case ORDER_MOVE:
    {
        const float x = payload.ReadFloat();
        const float y = payload.ReadFloat();
        if (payload.HasFailed() || !Character::IsOrderFloat(x) || !Character::IsOrderFloat(y))
            return false;
        ResetStateChangeTime();
        if (!MoveTo(x, y, (mode & 1) != 0, false, kSearchPavementAndRoad, kUsualArrivalRadius, false))
            return false;
        mStatus = kStatusMoving;
        PlaySpeech(kMoveSpeechEvent, -1);
        return true;
    }
    case ORDER_FACE_180:
        return Face(kPi);
    case ORDER_FACE_0:
        return Face(0.0f);
    case ORDER_FACE_270:
        return Face(3.0f * kPi / 2.0f);
    case ORDER_FACE_90:
        return Face(kPi / 2.0f);
    case ORDER_FACE_ANGLE:
    {
        const float angle = payload.ReadFloat();
        if (payload.HasFailed() || !Character::IsOrderFloat(angle))
            return false;
        return Face(angle);
    }
    case ORDER_STOP:
        MoveTo(mPos.x, mPos.y, false, false, kSearchPavementAndRoad, kUsualArrivalRadius, false);
        mStatus = kStatusMoving;
        return true;
    case ORDER_TALK:
    {
        const int argument = payload.ReadInt();
        if (payload.HasFailed())
            return false;
        PlaySpeech(mode, argument);
        return true;
    }
    default:
        return false;
    }
}

bool Character::Face(float angle)
{
    if (State == ECharacterState::INOFFICE)
        return false;
    TurnTo(angle, false);
    UpdateAnimState(true);
    return true;
}

bool Character::QueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command)
{
    for (CharacterFunction* function : mFunctions)
    {
        if (function->QueryBusinessCommand(kind, business, defaultCommand, command))
            return true;
    }
    return ClassQueryBusinessCommand(kind, business, defaultCommand, command);
}

bool Character::QueryVehicleCommand(Vehicle* vehicle, int defaultCommand, int* command)
{
    return ClassQueryVehicleCommand(vehicle, defaultCommand, command);
}

bool Character::QueryCharacterCommand(Character* target, int defaultCommand, int* command)
{
    for (CharacterFunction* function : mFunctions)
    {
        if (function->QueryCharacterCommand(target, defaultCommand, command))
            return true;
    }
    return ClassQueryCharacterCommand(target, defaultCommand, command);
}

bool Character::QueryItemCommand(Item* item, int defaultCommand, int* command)
{
    for (CharacterFunction* function : mFunctions)
    {
        if (function->QueryItemCommand(item, defaultCommand, command))
            return true;
    }
    return ClassQueryItemCommand(item, defaultCommand, command);
}

bool Character::CanTargetVehicle(Vehicle* vehicle, int command, bool forced)
{
    return ClassCanTargetVehicle(vehicle, command, forced);
}

bool Character::CanTargetCharacter(Character* target, int command, bool forced)
{
    if (target != nullptr && IsChildType(target->GetType()))
        return false;
    for (CharacterFunction* function : mFunctions)
    {
        if (function->CanTargetCharacter(target, command, forced))
            return true;
    }
    return ClassCanTargetCharacter(target, command, forced);
}

bool Character::ClassQueryBusinessCommand(int, Business*, int, int*)
{
    return false;
}

bool Character::ClassQueryVehicleCommand(Vehicle*, int, int*)
{
    return false;
}

bool Character::ClassQueryCharacterCommand(Character*, int, int*)
{
    return false;
}

bool Character::ClassQueryItemCommand(Item*, int, int*)
{
    return false;
}

bool Character::ClassCanTargetVehicle(Vehicle*, int, bool)
{
    return false;
}

bool Character::ClassCanTargetCharacter(Character*, int, bool)
{
    return false;
}


void Character::GetTopPos(VX::Vec3f& top) const
{
    top = GetTopPos();
}

void Character::HearNoise(int, float, float, int)
{
}

bool Character::TryConvert(int, int)
{
    return false;
}

int Character::GetCurrentWeapon(Character*)
{
    const std::vector<int>& weapons = GetProperties()->mAvailableWeapons;
    // The index arrives from orders, savegames and scripts: one outside the
    // list holds no weapon rather than reading past it.
    if (mCurrentWeaponIndex < 0 || static_cast<size_t>(mCurrentWeaponIndex) >= weapons.size())
        return kNoWeapon;
    return weapons[static_cast<size_t>(mCurrentWeaponIndex)];
}

Building* Character::GetFortifiedBuilding(Character*)
{
    return nullptr;
}

int Character::SumFunctionValues()
{
    int sum = 0;
    for (CharacterFunction* function : mFunctions)
        sum += function->GetLoot();
    return sum;
}

const char* Character::GetDefaultName()
{
    return kPlaceholderName;
}

int Character::GetLevelUpXP(int level)
{
    switch (level)
    {
    case 0:
        return 1500;
    case 1:
        return 6000;
    case 2:
        return 10000;
    default:
        return 0;
    }
}

void Character::AddCombatXP(float amount)
{
    miCombatXP += amount;
}





void Character::AttachSpeech(CharacterSpeech* speech)
{
    if (speech == mSpeech)
        return;
    delete mSpeech;
    mSpeech = speech;
    mSpeechDigest = 0;
    if (mSpeech != nullptr)
        mSpeech->MirrorStateDigest(&mSpeechDigest);
}

void Character::InitType()
{
    // Without looks of its own the character takes its type's.
    if (VisualType == kNoType)
        VisualType = Type;
    if (mName.empty())
        mName = GetDefaultName();
    CopySpeeds();
    mLocomotion->SetTargetAngle(mAngle, false);
    // The set is loaded when the first character of the type comes into
    // play, alike on every machine, never by a later frame.
    CharacterAnim::GetCharacterAnim(VisualType);
    SetCurrentWeapon(mCurrentWeaponIndex);
    UpdateAnimState(true);
}

void Character::SetName(const std::string& name)
{
    if (&name != &mName)
        mName = name;
}

void Character::SetVisualType(ECharacterType type)
{
    VisualType = type != kNoType ? type : Type;
    CopySpeeds();
}

float Character::MatchStride(float factor, int baseWalkSpeed, int baseRunSpeed)
{
    if (State == ECharacterState::WALKING || State == ECharacterState::RUNNING)
    {
        const float rate = mVisual.mAnimSpeed;
        if (rate != factor)
        {
            // The stride goes on where it was at the old rate.
            const int now = gGameTime.GetTime();
            miStateStartTime = now - static_cast<int>(static_cast<float>(now - miStateStartTime) * rate / factor);
            mVisual.mAnimSpeed = factor;
        }
    }
    else
    {
        mVisual.mAnimSpeed = 1.0f;
        factor = 1.0f;
    }
    mWalkSpeed = static_cast<int>(static_cast<float>(baseWalkSpeed) * factor);
    mRunSpeed = static_cast<int>(static_cast<float>(baseRunSpeed) * factor);
    return factor;
}

void Character::CopySpeeds()
{
    const CharacterProperties* properties = GetProperties();
    mWalkSpeed = properties->mWalkSpeed;
    mRunSpeed = properties->mRunSpeed;
    mWalkDeterioratedSpeed = properties->mWalkDeterioratedSpeed;
}

int Character::GetMaxHitPoints() const
{
    return GetProperties()->mHitPoints;
}

const CharacterProperties* Character::GetProperties() const
{
    const CharacterProperties* properties = GetCharacterProperties(VisualType != kNoType ? VisualType : Type);
    return properties != nullptr ? properties : &kNoProperties;
}

void Character::SetPos(float x, float y)
{
    const VX::Vec2f point(x, y);
    const float stepLength = static_cast<float>(gGameTime.GetStepLength());
    if (mPos.Dist(point) < kInterpolationLimit && stepLength > 0.0f)
    {
        mVisual.mStepPos = mPos;
        mVisual.mStepVel = VX::Vec2f((point.x - mPos.x) / stepLength, (point.y - mPos.y) / stepLength);
    }
    else
    {
        mVisual.mStepPos = point;
        mVisual.mStepVel = VX::Vec2f(0.0f, 0.0f);
    }
    mPos = point;

    // Without a map the cells are gone with it.
    if (gMap == nullptr)
    {
        mCurrentElement = nullptr;
        return;
    }
    MapElement* element = gMap->GetElement(mPos);
    if (element == mCurrentElement)
        return;
    if (mCurrentElement != nullptr && element != nullptr)
    {
        mCurrentElement->MoveCharacter(this, *element);
        mCurrentElement = element;
        return;
    }
    if (mCurrentElement != nullptr)
        mCurrentElement->RemoveCharacter(this);
    mCurrentElement = element;
    if (mCurrentElement != nullptr)
        mCurrentElement->AddCharacter(this);
}

bool Character::IsMoving() const
{
    return State == ECharacterState::WALKING || State == ECharacterState::RUNNING ||
           State == ECharacterState::CARRYING || State == ECharacterState::SNEAKING ||
           State == ECharacterState::CARRYING_MONEY;
}

VX::Vec2f Character::GetDirection() const
{
    return VX::Vec2f(VX::Cos(mAngle), VX::Sin(mAngle));
}

int Character::GetDirectionIndex() const
{
    // A smooth turn can leave the angle negative or past a full turn: the
    // sector wraps either way.
    const int sector = static_cast<int>(VX::Floor(mAngle * 8.0f / kPi + 0.5f));
    return ((sector % 16) + 16) % 16;
}

void Character::TurnTo(float angle, bool smooth)
{
    mLocomotion->SetTargetAngle(angle, smooth);
}

void Character::SetDirectionIndex(int index, bool smooth)
{
    TurnTo(static_cast<float>(index) * kPi / 8.0f, smooth);
}

void Character::FaceTowards(float dx, float dy, bool smooth)
{
    float angle = VX::ATan2(dy, dx);
    if (angle < 0.0f)
        angle += 2.0f * kPi;
    TurnTo(angle, smooth);
}

void Character::ResetStateChangeTime()
{
    const uint32_t delay = gRandomCharacters.NextInt() & 255u;
    miStateChangeTime = gGameTime.GetTime() + static_cast<int>(delay);
}

void Character::Render(bool force)
{
    if (!force)
    {
        mLastDrawnStep = gGameTime.GetStep();
        gVisibleCharacters.push_back(this);
    }
    // The body first, then the spoken line above it.
    mVisual.Render(force);
    if (mSpeech != nullptr)
        mSpeech->ShowLine();
}

void Character::GetBounds(VX::Vec3f& boxMin, VX::Vec3f& boxMax, VX::Vec3f& sphereCentre, float& radius) const
{
    boxMin = kBoxMin;
    boxMax = kBoxMax;
    sphereCentre = kSphereCentre;
    radius = kSphereRadius;
}

int Character::GetVisualRange() const
{
    return GetProperties()->mVisualRange;
}

void Character::PlaySpeech(int event, int argument)
{
    if (mSpeech != nullptr)
        mSpeech->PlayEvent(event, argument);
}


bool Character::IsOrderFloat(float value)
{
    // NaN or infinity would reach the position or the facing and every
    // conversion of them to a cell or a direction sector, and so would a
    // finite value past any map.
    return std::isfinite(value) && value >= -kOrderCoordinateLimit && value <= kOrderCoordinateLimit;
}

Character* Character::FromID(int id)
{
    // The compared row lies as its words say: the digest walk reads it as
    // memory.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(sizeof(ECharacterType) == 4 && sizeof(ECharacterState) == 4 && sizeof(VX::Vec2f) == 8,
                  "the compared fields are words");
    static_assert(offsetof(Character, mPushStartTime) - offsetof(Character, mPushVelocity) == 4 * WORD_PUSH_START &&
                      offsetof(Character, Type) - offsetof(Character, mPushVelocity) == 4 * WORD_TYPE &&
                      offsetof(Character, VisualType) - offsetof(Character, mPushVelocity) == 4 * WORD_VISUAL_TYPE &&
                      offsetof(Character, mDamage) - offsetof(Character, mPushVelocity) == 4 * WORD_DAMAGE &&
                      offsetof(Character, mStamina) - offsetof(Character, mPushVelocity) == 4 * WORD_STAMINA &&
                      offsetof(Character, mID) - offsetof(Character, mPushVelocity) == 4 * WORD_ID &&
                      offsetof(Character, State) - offsetof(Character, mPushVelocity) == 4 * WORD_STATE &&
                      offsetof(Character, mOrderFamily) - offsetof(Character, mPushVelocity) == 4 * WORD_ORDER_FAMILY &&
                      offsetof(Character, mCurrentWeaponIndex) - offsetof(Character, mPushVelocity) == 4 * WORD_WEAPON &&
                      offsetof(Character, mStatus) - offsetof(Character, mPushVelocity) == 4 * WORD_STATUS &&
                      offsetof(Character, mAngle) - offsetof(Character, mPushVelocity) == 4 * WORD_ANGLE &&
                      offsetof(Character, mPos) - offsetof(Character, mPushVelocity) == 4 * WORD_X &&
                      offsetof(Character, mSpeechDigest) - offsetof(Character, mPushVelocity) == 4 * WORD_SPEECH_DIGEST &&
                      4 * kComparedWords == 64 && offsetof(Character, mPushVelocity) % 64 == 0 && alignof(Character) >= 64,
                  "the compared fields lie in one line, in the order of their words");
#pragma GCC diagnostic pop
    if (id < 0 || static_cast<size_t>(id) >= gCharacterTable.size())
        return nullptr;
    return gCharacterTable[static_cast<size_t>(id)];
}

void Character::UpdateVisibleArea(int tileX, int tileY, int sector, bool force, int slot, bool altList)
{
    if (gMap == nullptr || gVisibilityMap == nullptr)
        return;
    // The same area again marks nothing, unless forced.
    if (!force && tileX == mSightX && tileY == mSightY && sector == mSightSector && altList == mSightAltList)
        return;
    const int range = GetProperties()->mVisualRange / 5;
    // The area marked last loses this slot's viewer first; the slot must be
    // the one the area was marked with.
    if (mSightX != -1 || mSightY != -1)
        ForEachCellInSight(mSightX, mSightY, mSightSector, range, mSightAltList,
                           [slot](MapElement& element) { element.RemoveViewer(slot); });
    ForEachCellInSight(tileX, tileY, sector, range, altList, [slot](MapElement& element) { element.AddViewer(slot); });
    mSightX = tileX;
    mSightY = tileY;
    mSightSector = sector;
    mSightAltList = altList;
}

namespace
{
// The buildings in which a living unit of the family stands, for the tops
// the tile engine takes off.
std::set<const Building*> BuildingsHeldBy(int slot)
{
    std::set<const Building*> held;
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        if (character == nullptr || character->GetHitPoints() <= 0 ||
            character->GetCharacterClass() != Character::CLASS_MAFIOSO || character->GetFamilyIndex() != slot)
            continue;
        const MapElement* element = character->GetCurrentElement();
        if (element != nullptr && element->mBuilding != nullptr)
            held.insert(element->mBuilding);
    }
    return held;
}

// Installed as the program starts, before any character exists.
const bool kBuildingsHeldInSightInstalled = (BuildingsHeldInSight::Install(&BuildingsHeldBy), true);
} // namespace
