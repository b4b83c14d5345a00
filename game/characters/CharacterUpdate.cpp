// The per-step update of a character, its states and the animations they play.

#include <map>
#include <vector>

#include "engine/core/VXMath.h"
#include "game/characters/AnimationStates.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnim.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterFunction.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "game/characters/CharacterSpeech.h"
#include "game/characters/LocomotionController.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/objects/Vehicle.h"

// Empty until InitCharacterStatusNames has run; keyed by the same status numbers that mStatus
// holds.
std::map<int, std::string> CharacterStatusNames;

namespace
{
const int kStatusAttacking = 2;
const int kStatusDead = 4;
const int kSpeechDeath = 7;
const int kSpeechOutOfBreath = 95;
const double kTwoPi = 6.283185307179586;
// A body lies this long, then fades for a second and is gone.
const int kBodyLyingTime = 10000;
// Tied to the 0.001 per millisecond in UpdateDead: opacity reaches 0 after exactly 1000, so a
// change here needs a change there.
const int kBodyFadeTime = 1000;
// A tired character with a run order runs again only above this. The gap between 0 and 0.3 keeps
// him from switching gait at each step.
const float kRunStamina = 0.3f;
// Turns step length times a type's rate into a share of the 0 to 1 stamina: a step of 50 at a rate
// of 20 costs 50 * 20 * 0.00001 = 0.01.
const float kStaminaScale = 0.00001f;

// The character stepping now, forgotten when it is deleted: a character that
// leaves play during its own step must touch nothing afterwards.
Character* sStepping = nullptr;
// The characters whose step a nested one interrupted (a character brought
// into play steps at once, maybe inside another's think), innermost last; a
// null entry is one that left play meanwhile.
std::vector<Character*> sInterruptedSteppers;

// The character stepping for the length of its Update; the interrupted one
// steps on afterwards, unless it left play.
struct SteppingScope
{
    explicit SteppingScope(Character* self)
    {
        // The interrupted character goes on the list and not into a local of the scope, so that
        // ForgetStepping can still reach it and null it.
        sInterruptedSteppers.push_back(sStepping);
        sStepping = self;
    }
    ~SteppingScope()
    {
        // Yields null if the interrupted character left play meanwhile; its own Update then finds
        // sStepping != this and returns.
        sStepping = sInterruptedSteppers.back();
        sInterruptedSteppers.pop_back();
    }
    // A copy would pop the list a second time and restore the wrong character.
    SteppingScope(const SteppingScope&) = delete;
    SteppingScope& operator=(const SteppingScope&) = delete;
};

// One row of a replacement table: the animation asked for and the one shown instead.
struct AnimPair
{
    int mFrom;
    int mTo;
};

const AnimPair kReloadAnims[] = {
    {ANIM_ATTACK, ANIM_ATTACK_RELOAD},
    {ANIM_SHOOTHANDGUN, ANIM_SHOOTHANDGUN_RELOAD},
    {ANIM_SHOOTMACHINEGUN, ANIM_SHOOTMACHINEGUN_RELOAD},
    {ANIM_SHOOT2MACHINEGUN, ANIM_SHOOT2MACHINEGUN_RELOAD},
    {ANIM_SHOOT2HANDGUN, ANIM_SHOOT2HANDGUN_RELOAD},
    {ANIM_SHOOTSHOTGUN, ANIM_SHOOTSHOTGUN_RELOAD},
    {ANIM_ACIDSPRAY, ANIM_ACIDSPRAY_RELOAD},
    {ANIM_SHOOTSNIPERRIFLE, ANIM_SHOOTSNIPERRIFLE_RELOAD},
    {ANIM_THROW, ANIM_THROW_RELOAD},
};

// Several animations share one wounded pose: running becomes the wounded walk, and a gun in each
// hand becomes the wounded pose for one gun.
const AnimPair kWoundedAnims[] = {
    {ANIM_IDLE, ANIM_IDLE_DETERIORATED},
    {ANIM_IDLE2, ANIM_IDLE_DETERIORATED},
    {ANIM_WALK, ANIM_WALK_DETERIORATED},
    {ANIM_WALK2, ANIM_WALK_DETERIORATED},
    {ANIM_RUN, ANIM_WALK_DETERIORATED},
    {ANIM_RUN2, ANIM_WALK_DETERIORATED},
    {ANIM_ATTACK, ANIM_ATTACK_DETERIORATED},
    {ANIM_ATTACK_RELOAD, ANIM_ATTACK_RELOAD_DETERIORATED},
    {ANIM_SHOOTHANDGUN, ANIM_SHOOTHANDGUN_DETERIORATED},
    {ANIM_SHOOT2HANDGUN, ANIM_SHOOTHANDGUN_DETERIORATED},
    {ANIM_SHOOTHANDGUN_RELOAD, ANIM_SHOOTHANDGUN_RELOAD_DETERIORATED},
    {ANIM_SHOOT2HANDGUN_RELOAD, ANIM_SHOOTHANDGUN_RELOAD_DETERIORATED},
    {ANIM_SHOOTMACHINEGUN, ANIM_SHOOTMACHINEGUN_DETERIORATED},
    {ANIM_SHOOT2MACHINEGUN, ANIM_SHOOTMACHINEGUN_DETERIORATED},
    {ANIM_SHOOTMACHINEGUN_RELOAD, ANIM_SHOOTMACHINEGUN_RELOAD_DETERIORATED},
    {ANIM_SHOOT2MACHINEGUN_RELOAD, ANIM_SHOOTMACHINEGUN_RELOAD_DETERIORATED},
};

// An animation that stays as it is while sitting maps to itself.
const AnimPair kSittingAnims[] = {
    {ANIM_IDLE, ANIM_IDLE_SITTING},
    {ANIM_IDLE2, ANIM_IDLE2_SITTING},
    {ANIM_DIE, ANIM_DIE_SITTING},
    {ANIM_ATTACK, ANIM_ATTACK_SITTING},
    {ANIM_ATTACK_RELOAD, ANIM_ATTACK_RELOAD_SITTING},
    {ANIM_SHOOTHANDGUN, ANIM_SHOOTHANDGUN_SITTING},
    {ANIM_SHOOTHANDGUN_RELOAD, ANIM_SHOOTHANDGUN_RELOAD_SITTING},
    {ANIM_SHOOTMACHINEGUN, ANIM_SHOOTMACHINEGUN_SITTING},
    {ANIM_SHOOTMACHINEGUN_RELOAD, ANIM_SHOOTMACHINEGUN_RELOAD_SITTING},
    {ANIM_SHOOT2MACHINEGUN, ANIM_SHOOT2MACHINEGUN_SITTING},
    {ANIM_SHOOT2MACHINEGUN_RELOAD, ANIM_SHOOT2MACHINEGUN_RELOAD_SITTING},
    {ANIM_SHOOT2HANDGUN, ANIM_SHOOT2HANDGUN_SITTING},
    {ANIM_SHOOT2HANDGUN_RELOAD, ANIM_SHOOT2HANDGUN_RELOAD_SITTING},
    {ANIM_SHOOTSNIPERRIFLE, ANIM_SHOOTSNIPERRIFLE},
    {ANIM_SHOOTSNIPERRIFLE_RELOAD, ANIM_SHOOTSNIPERRIFLE_RELOAD},
    {ANIM_THROW, ANIM_THROW_SITTING},
    {ANIM_THROW_RELOAD, ANIM_THROW_RELOAD_SITTING},
    {ANIM_IDLE_DETERIORATED, ANIM_IDLE_SITTING_DETERIORATED},
    {ANIM_ATTACK_DETERIORATED, ANIM_ATTACK_SITTING_DETERIORATED},
    {ANIM_ATTACK_RELOAD_DETERIORATED, ANIM_ATTACK_RELOAD_SITTING_DETERIORATED},
    {ANIM_SHOOTHANDGUN_DETERIORATED, ANIM_SHOOTHANDGUN_SITTING_DETERIORATED},
    {ANIM_SHOOTHANDGUN_RELOAD_DETERIORATED, ANIM_SHOOTHANDGUN_RELOAD_SITTING_DETERIORATED},
    {ANIM_SHOOTMACHINEGUN_DETERIORATED, ANIM_SHOOTMACHINEGUN_SITTING_DETERIORATED},
    {ANIM_SHOOTMACHINEGUN_RELOAD_DETERIORATED, ANIM_SHOOTMACHINEGUN_RELOAD_SITTING_DETERIORATED},
    {ANIM_HEAL, ANIM_HEAL_SITTING},
};

// The first row that matches wins, and -1 means the table has no replacement. The size comes from
// the array itself, so rows can be added freely.
template <size_t N>
int Lookup(const AnimPair (&table)[N], int anim)
{
    for (const AnimPair& pair : table)
    {
        if (pair.mFrom == anim)
            return pair.mTo;
    }
    return -1;
}

bool SetHas(const CharacterAnim* set, int anim)
{
    return set != nullptr && set->HasState(anim);
}

const struct
{
    int mId;
    const char* mText;
} kStatusNames[] = {
    {0, "Moving"},   {1, "Working"},          {2, "Attacking"},     {3, "Idling"},          {4, "Dead"},
    {5, "Patroling"}, {6, "Following"},       {7, "Talking"},       {8, "Fortifying"},      {9, "Driving"},
    {10, "Skimming"}, {11, "Healing"},        {12, "Cursing"},      {13, "Blessing"},       {14, "Carrying body"},
    {15, "Picking pockets"}, {16, "Robbing"}, {17, "Deployed"},     {18, "Bodyguarding"},
};
} // namespace

void InitCharacterStatusNames()
{
    // Cleared first, so that a repeated call leaves exactly the names of the table.
    CharacterStatusNames.clear();
    for (const auto& status : kStatusNames)
        CharacterStatusNames[status.mId] = status.mText;
}

CharacterAnim* Character::GetAnimSet() const
{
    // VisualType goes before Type when it is set (0 or more). If that set is not loaded the GUNMAN
    // set stands in, and since that can be missing too, callers must expect null.
    const int type = VisualType >= 0 ? VisualType : Type;
    CharacterAnim* set = CharacterAnim::GetLoaded(type);
    return set != nullptr ? set : CharacterAnim::GetLoaded(GUNMAN);
}

bool Character::IsDeteriorated() const
{
    const int hitPoints = GetMaxHitPoints();
    // A type file without hit points has no wounds to show.
    if (hitPoints <= 0)
        return false;
    // Whole percent, rounded down, and strictly above the limit. With 150 hit points and a limit
    // of 50, damage 76 gives 7600 / 150 = 50 and is not yet wounded; damage 77 gives 51 and is.
    return mDamage * 100 / hitPoints > GetProperties()->mDeterioationLimit;
}

int Character::GetAttackAnimState()
{
    // The target is passed on because the weapon is asked for with it; without a character as
    // target the question is put with null.
    Character* target = mActionKind == ACTION_CHARACTER ? FromID(mCharacterActionID) : nullptr;
    const WeaponProperties* weapon = GetWeaponProperties(target);
    if (weapon != nullptr && SetHas(GetAnimSet(), weapon->mAttackState))
        return weapon->mAttackState;
    // A figure drawn without a pose for a gun in each hand fires a pair as
    // it fires one: without it he would stand in his attack and never shoot.
    if (weapon != nullptr)
    {
        const int single = weapon->mAttackState == ANIM_SHOOT2HANDGUN      ? ANIM_SHOOTHANDGUN
                           : weapon->mAttackState == ANIM_SHOOT2MACHINEGUN ? ANIM_SHOOTMACHINEGUN
                                                                           : -1;
        if (single >= 0 && SetHas(GetAnimSet(), single))
            return single;
    }
    return ANIM_ATTACK;
}

// Gives the pose for a state from the weapon and the sack alone. Wounds and sitting are laid over
// it afterwards by ApplyWoundedAndSitting, so callers that want the pose really shown go through
// QueryAnimState or ChooseAnimState.
int Character::GetAnimState(ECharacterState state)
{
    switch (state)
    {
    case ECharacterState::WALKING:
    case ECharacterState::RUNNING:
    case ECharacterState::IDLING:
    {
        // The sack comes before the weapon: an idle carrier shows it even with a gun in each hand.
        if (state == ECharacterState::IDLING && mHasSack)
            return ANIM_IDLE_SACK;
        const int plain = state == ECharacterState::WALKING ? ANIM_WALK
                          : state == ECharacterState::RUNNING ? ANIM_RUN
                                                              : ANIM_IDLE;
        Character* target = mActionKind == ACTION_CHARACTER ? FromID(mCharacterActionID) : nullptr;
        const WeaponProperties* weapon = GetWeaponProperties(target);
        if (weapon != nullptr &&
            (weapon->mAttackState == ANIM_SHOOT2MACHINEGUN || weapon->mAttackState == ANIM_SHOOT2HANDGUN))
        {
            // Used only if the figure's set has the pose; otherwise the plain gait below is kept.
            const int both = plain == ANIM_WALK ? ANIM_WALK2 : plain == ANIM_RUN ? ANIM_RUN2 : ANIM_IDLE2;
            if (SetHas(GetAnimSet(), both))
                return both;
        }
        return plain;
    }
    case ECharacterState::CARRYING:
        return ANIM_CARRY;
    case ECharacterState::DYING:
        return ANIM_DIE;
    case ECharacterState::DANCING:
        return ANIM_DANCE;
    case ECharacterState::DISSOLVING:
        return ANIM_DISSOLVE;
    case ECharacterState::ATTACKING:
        return GetAttackAnimState();
    case ECharacterState::RELOADING:
    {
        // The reload follows the attack pose chosen for this figure: if he fires a pair as a
        // single handgun, he also reloads as with a single handgun. A pose without a row gets the
        // general reload.
        const int reload = Lookup(kReloadAnims, GetAttackAnimState());
        return reload >= 0 ? reload : ANIM_ATTACK_RELOAD;
    }
    case ECharacterState::WORKING:
        return ANIM_WORK;
    case ECharacterState::INOFFICE:
        return ANIM_IN_OFFICE;
    case ECharacterState::TALKING:
        return ANIM_TALK;
    case ECharacterState::SITTING_DOWN:
        return ANIM_SIT_DOWN;
    case ECharacterState::STANDING_UP:
        return ANIM_STAND_UP;
    case ECharacterState::PLACING_BOMB:
        return ANIM_PLACE_BOMB;
    case ECharacterState::STEALING:
        return ANIM_STEAL;
    case ECharacterState::SEDUCING:
        return ANIM_SEDUCE;
    case ECharacterState::TAKING_IDENTITY:
        return ANIM_TAKE_IDENTITY;
    case ECharacterState::CARRYING_MONEY:
        return ANIM_CARRY_MONEY;
    case ECharacterState::HEALING:
        return ANIM_HEAL;
    case ECharacterState::BLESSING:
        return ANIM_BLESS;
    case ECharacterState::CURSING:
        return ANIM_CURSE;
    case ECharacterState::PICKING_LOCK:
        return ANIM_PICK_LOCK;
    default:
        return ANIM_IDLE;
    }
}

// Wounds must be applied before sitting, because the sitting table has rows for wounded poses but
// the wounded table has none for seated ones. ANIM_ATTACK becomes ANIM_ATTACK_DETERIORATED and
// then ANIM_ATTACK_SITTING_DETERIORATED. A replacement the set lacks is skipped. Results beyond
// the pose go out through the two pointers, which may be null.
int Character::ApplyWoundedAndSitting(int anim, bool query, bool* walkingDeteriorated, bool* standsUp)
{
    const CharacterAnim* set = GetAnimSet();
    if (IsDeteriorated())
    {
        int wounded = Lookup(kWoundedAnims, anim);
        if (query && anim == ANIM_SHOOTSHOTGUN)
            wounded = ANIM_SHOOTSHOTGUN_DETERIORATED;
        if (wounded >= 0 && SetHas(set, wounded))
        {
            // A wounded runner ends here too, since the table gives running the wounded walk.
            if (wounded == ANIM_WALK_DETERIORATED && walkingDeteriorated != nullptr)
                *walkingDeteriorated = true;
            anim = wounded;
        }
    }
    if (mSitting)
    {
        int sitting = Lookup(kSittingAnims, anim);
        // The shotgun has no row in the table, so outside a query it finds no seated pose and the
        // character is told to stand up.
        if (query && anim == ANIM_SHOOTSHOTGUN)
            sitting = ANIM_SHOOTSHOTGUN_SITTING;
        // No seated form, as for walking, means the pose can only be shown standing. The caller
        // learns this through standsUp; nothing is changed here.
        if (sitting >= 0 && SetHas(set, sitting))
            anim = sitting;
        else if (standsUp != nullptr)
            *standsUp = true;
    }
    return anim;
}

// Null pointers drop the side results, so asking leaves mSitting and mWalkingDeteriorated as they
// were.
int Character::QueryAnimState(ECharacterState state)
{
    return ApplyWoundedAndSitting(GetAnimState(state), true, nullptr, nullptr);
}

// The choosing counterpart of QueryAnimState: it records whether the wounded walk is shown and
// ends the sitting when the pose has no seated form.
int Character::ChooseAnimState(ECharacterState state)
{
    mWalkingDeteriorated = false;
    bool walkingDeteriorated = false;
    bool standsUp = false;
    const int anim = ApplyWoundedAndSitting(GetAnimState(state), false, &walkingDeteriorated, &standsUp);
    mWalkingDeteriorated = walkingDeteriorated;
    if (standsUp)
        mSitting = false;
    return anim;
}

// Has to run again whenever something the pose depends on changes, such as the state or the
// wounds, because mAnimStateRecord and the visual keep pointing at the record found here. The
// record is null when no set is loaded.
ECharacterState Character::UpdateAnimState(bool turn)
{
    mAnimState = ChooseAnimState(State);
    const CharacterAnim* set = GetAnimSet();
    mAnimStateRecord = set != nullptr ? set->GetState(mAnimState) : nullptr;
    mVisual.mAnimState = mAnimStateRecord;
    if (turn)
        mLocomotion->SetTargetAngle(mAngle, false);
    return State;
}

// Tries both values of mSitting and puts the real one back. It must use QueryAnimState, since
// ChooseAnimState could clear mSitting by itself.
bool Character::SittingChangesAttackAnim()
{
    const bool sitting = mSitting;
    mSitting = false;
    const int standing = QueryAnimState(ECharacterState::ATTACKING);
    mSitting = true;
    const int seated = QueryAnimState(ECharacterState::ATTACKING);
    mSitting = sitting;
    return standing != seated;
}

// Returns true only when a new state was really entered. The request passes the time lock, then
// the conditions for reloading or attacking, then the choice of gait, and may come out as another
// state than the one asked for. A refusal can still have effects: NextState is used up and an
// invalid action is dropped.
bool Character::SetState(ECharacterState newState)
{
    const int now = gGameTime.GetTime();
    // Reloading and dying break the time lock. With a lock until 5000, a request to walk at 4000
    // is refused, but death at 4000 goes through.
    if (newState == ECharacterState::RELOADING || newState == ECharacterState::DYING)
        miStateChangeTime = -1;
    if (miStateChangeTime > now)
        return false;
    miStateChangeTime = -1;
    NextState = ECharacterState::NONE;

    if (newState == ECharacterState::RELOADING)
    {
        const WeaponProperties* weapon = GetWeaponProperties(FromID(mCharacterActionID));
        // Only a family member who is not under an NPC boss, with a weapon that uses ammunition,
        // needs the family's stock to reload. The others reload without it.
        if (weapon != nullptr && GetMafiosoFamily() != nullptr && !IsUnderNPCBoss() && weapon->mAmmoUsage > 0 &&
            !FamilyHasAmmo(*weapon, weapon->mAmmoPool))
            return false;
        const bool keepsIdle = State == ECharacterState::RELOADING || State == ECharacterState::HEALING ||
                               State == ECharacterState::INOFFICE;
        // Update returns to StateBeforeReload when the reload is over. States that should not be
        // resumed become idling, and so does reloading itself, which would otherwise follow itself
        // without end.
        StateBeforeReload = keepsIdle ? ECharacterState::IDLING : State;
    }
    else
    {
        StateBeforeReload = ECharacterState::IDLING;
        if (newState == ECharacterState::ATTACKING)
        {
            // An attack needs a living target or an existing vehicle within fire, and a weapon for
            // it; a position is accepted as it is. If the check fails the target and the action
            // are both dropped, so the same dead order is not tried again.
            bool valid = false;
            if (mActionKind == ACTION_CHARACTER)
            {
                Character* target = FromID(mCharacterActionID);
                valid = target != nullptr && target->GetHitPoints() > 0 && GetWeaponProperties(target) != nullptr &&
                        CanFireAt(target->GetTopPos(), target);
                if (!valid)
                    mCharacterActionID = -1;
            }
            else if (mActionKind == ACTION_VEHICLE)
            {
                // The id is an index into gVehicles, and an entry there may be null, so both the
                // range and the pointer are checked.
                const Vehicle* vehicle = mVehicleActionID >= 0 && mVehicleActionID < static_cast<int>(gVehicles.size())
                                             ? gVehicles[static_cast<size_t>(mVehicleActionID)]
                                             : nullptr;
                valid = vehicle != nullptr && GetWeaponProperties(nullptr) != nullptr &&
                        CanFireAt(vehicle->GetAimPoint(GetFirePos()), nullptr);
                if (!valid)
                    mVehicleActionID = -1;
            }
            else if (mActionKind == ACTION_POSITION)
            {
                valid = true;
            }
            if (!valid)
            {
                mActionKind = ACTION_NONE;
                return false;
            }
            // With no bullets left the attack starts as a reload, and StateBeforeReload leads back
            // to the attack afterwards.
            if (mRemainingBullets <= 0)
            {
                newState = ECharacterState::RELOADING;
                StateBeforeReload = ECharacterState::ATTACKING;
            }
        }
    }
    if (newState == State)
        return false;

    const CharacterAnim* set = GetAnimSet();
    if (newState == ECharacterState::IDLING && (mStatus == kStatusMoving || mStatus == kStatusAttacking))
        mStatus = kStatusIdling;
    // A type without one of the gaits takes the other: what it can show is
    // how fast it goes.
    if (set != nullptr && newState == ECharacterState::WALKING && !set->HasState(ANIM_WALK))
        newState = ECharacterState::RUNNING;
    else if (set != nullptr && newState == ECharacterState::RUNNING && !set->HasState(ANIM_RUN))
        newState = ECharacterState::WALKING;
    // Checked again because the gait may have been swapped: a walking character without a run,
    // asked to run, is already doing what he can, and his animation must not restart.
    if (newState == State)
        return false;

    // Changing between attacking and reloading keeps the action; leaving the fight for another
    // state cancels it. This has to be tested while State still holds the old state.
    const bool fighting = State == ECharacterState::ATTACKING || State == ECharacterState::RELOADING;
    const bool staysFighting = newState == ECharacterState::ATTACKING || newState == ECharacterState::RELOADING;
    if (fighting && !staysFighting && mActionKind != ACTION_NONE)
        CancelOrders(false);

    State = newState;
    const bool moves = State == ECharacterState::WALKING || State == ECharacterState::RUNNING ||
                       State == ECharacterState::CARRYING || State == ECharacterState::SNEAKING ||
                       State == ECharacterState::CARRYING_MONEY;
    if (!moves)
        mLocomotion->Stop();
    // Attack count, animation and state clock start over together, so that the new state is timed
    // from its own beginning.
    miLastAttackNum = 0;
    mVisual.ResetAnimation();
    miStateStartTime = now;
    // Must come after State is assigned, since the pose is chosen from it.
    UpdateAnimState(true);
    return true;
}

// Runs at each step of a living character who is not held, so he keeps turning with a moving
// target. A target that is gone leaves the angle alone.
void Character::FaceActionTarget()
{
    switch (mActionKind)
    {
    case ACTION_CHARACTER:
    {
        const Character* target = FromID(mCharacterActionID);
        if (target != nullptr)
            FaceTowards(target->mPos.x - mPos.x, target->mPos.y - mPos.y, true);
        break;
    }
    case ACTION_VEHICLE:
    {
        const Vehicle* vehicle = mVehicleActionID >= 0 && mVehicleActionID < static_cast<int>(gVehicles.size())
                                     ? gVehicles[static_cast<size_t>(mVehicleActionID)]
                                     : nullptr;
        if (vehicle != nullptr)
            FaceTowards(vehicle->GetPosition().x - mPos.x, vehicle->GetPosition().y - mPos.y, true);
        break;
    }
    case ACTION_POSITION:
        // The action position is a world vector, so its z is compared with the map's y.
        FaceTowards(mActionPosition.x - mPos.x, mActionPosition.z - mPos.y, true);
        break;
    default:
        break;
    }
}

// Keeps stamina between 0 and 1 and asks for a change of gait through NextState, which Update
// applies right afterwards. Without properties for the type both rates are 0 and stamina stays as
// it is.
void Character::UpdateStamina()
{
    const float stepLength = static_cast<float>(gGameTime.GetStepLength());
    const CharacterProperties* own = GetCharacterProperties(Type);
    const float decrease = own != nullptr ? own->GetStaminaDecrease(mLevel) : 0.0f;
    const float increase = own != nullptr ? own->GetStaminaIncrease(mLevel) : 0.0f;
    if (State == ECharacterState::RUNNING)
    {
        if (mStamina > 0.0f)
            mStamina -= stepLength * decrease * kStaminaScale;
        if (mStamina <= 0.0f)
        {
            mStamina = 0.0f;
            // A request already waiting is not overwritten. The words come only together with the
            // change to walking.
            if (NextState == ECharacterState::NONE)
            {
                NextState = ECharacterState::WALKING;
                PlaySpeech(kSpeechOutOfBreath, -1);
            }
        }
        return;
    }
    if (mStamina < 1.0f)
    {
        float gain = stepLength * increase * kStaminaScale;
        // Walking recovers at half the rate of the other states that are not running.
        if (State == ECharacterState::WALKING)
            gain *= 0.5f;
        mStamina += gain;
        if (mStamina > 1.0f)
            mStamina = 1.0f;
    }
    if (State == ECharacterState::WALKING && mRunOrdered && NextState == ECharacterState::NONE && mStamina > kRunStamina)
        NextState = ECharacterState::RUNNING;
}

// A function that returns true ends the round, and the character's own PostUpdate is then skipped.
// The test of sStepping comes before the next use of mFunctions, because a function may have taken
// the character out of play; sStepping is static and can be read even then.
void Character::RunPostUpdates()
{
    for (CharacterFunction* function : mFunctions)
    {
        if (function->PostUpdate())
            return;
        if (sStepping != this)
            return;
    }
    PostUpdate();
}

// Returns true when Update must stop at once because the character has left play, false when the
// body goes on with the rest of the step.
bool Character::UpdateDead()
{
    const int now = gGameTime.GetTime();
    mVisual.SetVisible(false);
    NextState = ECharacterState::NONE;
    // Succeeds only in the first step after death. Later the state is already DYING, SetState
    // returns false and the code below handles the body.
    if (SetState(ECharacterState::DYING))
    {
        const uint32_t draw = gRandomCharacters.NextInt();
        // Turns the body to a random angle within one full turn: from angle 0 a draw of 70 gives
        // 7.0 - 6.283 = 0.717. Computed in double, because large draws would lose their fraction
        // in float.
        TurnTo(static_cast<float>(VX::Fmod(static_cast<double>(mAngle) + 0.1 * static_cast<double>(draw), kTwoPi)),
               false);
        PlaySpeech(kSpeechDeath, -1);
        OnDeath();
        // OnDeath may have taken the character out of play, and then no member may be written any
        // more.
        if (sStepping != this)
            return true;
        mStatus = kStatusDead;
        gDeadCharacterIDs.push_back(mID);
        miDeathTime = miStateStartTime;
        return false;
    }
    // A family soldier's body stays for its family to carry off; an NPC
    // boss's goes the way of everyone else's.
    if (VisualType != NPCBOSS && IsFamilySoldierUnit())
        return false;
    if (mCurrentElement == nullptr)
        return false;
    // Counts from the end of the lying time. For a death at 5000, t is 0 at 15000, the body is
    // half faded at 15500, and it is removed at the first step after 16000.
    const int t = now - miDeathTime - kBodyLyingTime;
    if (t > 0)
    {
        mVisual.mOpacity = 1.0f - static_cast<float>(t) * 0.001f;
    }
    if (t > kBodyFadeTime)
    {
        if (g_pWorld != nullptr)
            g_pWorld->DeActivateCharacter(mID, true);
        return true;
    }
    return false;
}

// Runs one step in a fixed order: what has run out ends, the functions and Think decide, the state
// changes, the attack is carried out, and steering follows the result. After calls that may take
// the character out of play, sStepping is compared with this before a member is touched.
void Character::Update()
{
    // Must stand before anything that can delete the character or make another one step; its
    // destructor restores the interrupted one on each return below.
    SteppingScope stepping(this);
    const int now = gGameTime.GetTime();
    // Lines and cooldowns end first, so that what the step raises can be said.
    if (mSpeech != nullptr)
        mSpeech->Update();
    UpdatePoison();

    if (miParalyzeUntilTime > now)
    {
        if (GetHitPoints() > 0)
        {
            // Held: nothing moves and the state's clock stands still.
            mSpeed = VX::Vec2f(0.0f, 0.0f);
            mVisual.mStepVel = VX::Vec2f(0.0f, 0.0f);
            mVisual.mTurnRate = 0.0f;
            // Moves the start along with the time, so the time spent in the state stays at
            // miParalyzeStateTime: at 9000 with 400 stored, the start becomes 8600.
            miStateStartTime = now - miParalyzeStateTime;
            return;
        }
        // A character killed while held is released at once, so that his death can run in this
        // same step.
        miParalyzeUntilTime = -1;
    }
    if (mArmorModificationEndTime < now)
        mArmorModifier = 1.0f;

    for (CharacterFunction* function : mFunctions)
    {
        function->Update();
        if (sStepping != this)
            return;
    }
    Think();
    if (sStepping != this)
        return;

    if (GetHitPoints() > 0)
    {
        const bool wounded = IsDeteriorated();
        // The pose is chosen anew only when the wounded limit is crossed, in either direction.
        if (wounded != mDeteriorated)
        {
            mDeteriorated = wounded;
            UpdateAnimState(true);
        }
        mLocomotion->AdvanceWaypoint();
        if (State == ECharacterState::RELOADING)
        {
            // Without an animation record the cycle is 1, so a reload that cannot be shown still
            // ends.
            const int cycle = mAnimStateRecord != nullptr ? mAnimStateRecord->GetCycleTime() : 1;
            if (now - miStateStartTime > cycle)
            {
                // The start moves on by one cycle in case the next state is refused and the reload
                // runs again. An attack refused for want of a valid target has already set
                // StateBeforeReload to IDLING, so the second cycle ends in idling.
                miStateStartTime += cycle;
                mRemainingBullets = mNumBullets;
                NextState = StateBeforeReload == ECharacterState::RELOADING ? ECharacterState::IDLING
                                                                            : StateBeforeReload;
            }
        }
        FaceActionTarget();
        UpdateStamina();
        // Comes after the reload and the stamina, so that what they asked for takes effect in this
        // step.
        if (NextState != ECharacterState::NONE)
            SetState(NextState);
    }
    else if (UpdateDead())
    {
        return;
    }

    // Tested after the changes above, so an attack entered in this step is also carried out in it.
    if (State == ECharacterState::ATTACKING)
    {
        UpdateAttack();
        if (sStepping != this)
            return;
        // A state requested during the attack is entered at once, before the steering.
        if (NextState != ECharacterState::NONE)
            SetState(NextState);
    }
    mLocomotion->Steer();
    RunPostUpdates();
}

void Character::ForgetStepping(const Character* character)
{
    if (sStepping == character)
        sStepping = nullptr;
    // Entries are set to null and not erased, because each open SteppingScope removes exactly one
    // entry when it ends. The whole list is searched, since a character can be further out than
    // the innermost.
    for (Character*& interrupted : sInterruptedSteppers)
        if (interrupted == character)
            interrupted = nullptr;
}
