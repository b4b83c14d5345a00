#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "game/characters/CharacterVisual.h"
#include "game/characters/Commandable.h"
#include "game/sim/TypeNames.h"
#include "game/map/logic/PathFinderUser.h"

class Archive;
class Building;
class Business;
class CharacterAnim;
class CharacterAnimState;
class CharacterFunction;
class CharacterSpeech;
class Command;
class Family;
class Item;
class LocomotionController;
class MapElement;
class PathFollower;
struct WeaponProperties;
class Vehicle;
struct CharacterProperties;

// What a character attacks.
enum EActionKind : int
{
    ACTION_NONE = 0,
    ACTION_CHARACTER = 1,
    ACTION_VEHICLE = 2,
    ACTION_POSITION = 3,
};

// The (key, value) lines the debug inspector shows.
typedef std::vector<std::pair<std::string, std::string>> DebugPropertyList;

// The root of every unit in the city. Everything here is lockstep state except
// the visual and the speech: every machine must hold the same record after
// every step.
class Character : public Commandable
{
public:
    // What GetCharacterClass answers; code throughout the game tells a family
    // unit from it.
    enum ECharacterClass
    {
        CLASS_CIVILIAN = 0,
        CLASS_POLICEMAN = 1,
        CLASS_MAFIOSO = 2,
        CLASS_OTHER = 3,
    };
    // The status shown to the player while idle.
    static constexpr int kStatusIdling = 3;
    // Moves shorter than this are drawn as motion, longer ones as a jump.
    static constexpr float kInterpolationLimit = 10.0f;

    // The unit class stores Type (and VisualType where it takes one) and then
    // calls InitType: a virtual call from here would reach this class only.
    Character();
    // A plain character of a type without a unit class of its own: stores the
    // type only; the factory completes it with InitType.
    explicit Character(ECharacterType type);
    ~Character() override;
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // The base class's own orders (the opcodes every class shares).
    enum EBaseOrder
    {
        ORDER_MOVE = 0,
        // Facing orders by the angle they turn to, in degrees.
        ORDER_FACE_180 = 10,
        ORDER_FACE_0 = 11,
        ORDER_FACE_270 = 12,
        ORDER_FACE_90 = 13,
        ORDER_FACE_ANGLE = 14,
        ORDER_STOP = 17,
        ORDER_TALK = 54,
    };
    // The status shown while a move order is carried out.
    static constexpr int kStatusMoving = 0;
    // The speech event of an accepted move order.
    static constexpr int kMoveSpeechEvent = 32;
    // The farthest point a move order may name, in world units on either axis.
    static constexpr float kOrderCoordinateLimit = 1.0e6f;

    // The virtual operations in their fixed order.
    // A new order cancels what every ability is doing; then the abilities, in
    // the order they were attached, may take it, and the class's own
    // HandleCommand has it last.
    bool DispatchCommand(Command& command) override;
    // Reads the opcode and the mode word, then acts by opcode; false leaves
    // the order to nobody.
    virtual bool HandleCommand(Command& command);

    // The right-click queries: which order a click would give. The abilities
    // answer first (the first true wins), then the class through its virtual
    // answer below; vehicles are asked of the class only. They run on this
    // machine alone and change nothing.
    bool QueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command);
    bool QueryVehicleCommand(Vehicle* vehicle, int defaultCommand, int* command);
    bool QueryCharacterCommand(Character* target, int defaultCommand, int* command);
    bool QueryItemCommand(Item* item, int defaultCommand, int* command);
    bool CanTargetVehicle(Vehicle* vehicle, int command, bool forced);
    // A child is never a target, whatever the abilities say.
    bool CanTargetCharacter(Character* target, int command, bool forced);

protected:
    // The class's answers to the right-click queries.
    virtual bool ClassQueryBusinessCommand(int kind, Business* business, int defaultCommand, int* command);
    virtual bool ClassQueryVehicleCommand(Vehicle* vehicle, int defaultCommand, int* command);
    virtual bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command);
    virtual bool ClassQueryItemCommand(Item* item, int defaultCommand, int* command);
    virtual bool ClassCanTargetVehicle(Vehicle* vehicle, int command, bool forced);
    virtual bool ClassCanTargetCharacter(Character* target, int command, bool forced);

public:
    virtual int GetCharacterClass() const { return CLASS_OTHER; }
    virtual bool TakeHit(int damage, int attacker);
    // A shot was fired nearby (kind), from the point, by the shooter (-1 for
    // none); a character that takes no notice does nothing.
    virtual void NoticeShot(int kind, const VX::Vec2f& position, int shooterId);
    virtual void HearNoise(int kind, float x, float y, int source);
    virtual bool TryConvert(int strength, int converter);
    virtual void Think() {}
    virtual void PostUpdate() {}
    virtual int GetCurrentWeapon(Character* target);
    virtual Building* GetFortifiedBuilding(Character* target);
    virtual int SumFunctionValues();
    virtual const char* GetDefaultName();
    virtual int GetLevelUpXP(int level);
    virtual void AddCombatXP(float amount);
    virtual float GetEvasionFactor() { return 1.0f; }
    virtual void SetSpeaking(bool speaking) { mSpeaking = speaking; }
    virtual int GetAnimState(ECharacterState state);
    virtual void OnSelected() {}
    virtual void GetDebugProperties(DebugPropertyList& list);
    virtual void OnDeath() {}

    // The per-step turn; a character may leave play during it.
    virtual void Update();

    // Sends the character to a point: true when it has a route there (or is
    // there already), false when it found none and stays as it was.
    bool MoveTo(float x, float y, bool run, bool snapInside, int searchMode, float arrivalRadius, bool ignoreAccess);
    // The same order for one who will most likely be sent again before anyone
    // looks (a civilian fleeing every shot it hears): the target is chosen now,
    // the route searched only when the character's path, locomotion or next
    // state is next read or changed, and then only for the last order a route
    // was found for, which is the plan MoveTo after MoveTo would leave.
    void PlanMoveTo(float x, float y, bool run, bool snapInside, int searchMode, float arrivalRadius,
                    bool ignoreAccess);
    // Searches the routes of every order PlanMoveTo holds back, in the order
    // the characters were first sent; before anything the searches read
    // changes (the path grid, a door) and at the end of each step.
    static void SettleAllPlannedMoves();
    bool HasPlannedMoves() const { return !mPlannedMoves.empty(); }
    // Shows the animation of the current state; with turn the character faces
    // its angle at once. Returns the state.
    ECharacterState UpdateAnimState(bool turn);

    // The only way a state changes; false leaves State as it was.
    bool SetState(ECharacterState newState);
    ECharacterState GetNextState() const { return NextState.Get(); }
    void SetNextState(ECharacterState state) { NextState = state; }
    // The animation a state plays, refined as the fire position reads it
    // (no side effects) or as it is played (may stand the character up).
    int QueryAnimState(ECharacterState state);
    int ChooseAnimState(ECharacterState state);
    bool IsDeteriorated() const;
    // The animation set of the visual type; null while none is loaded.
    CharacterAnim* GetAnimSet() const;
    int GetCurrentAnimState() const { return mAnimState; }
    const CharacterAnimState* GetCurrentAnimStateRecord() const { return mAnimStateRecord; }
    LocomotionController* GetLocomotion() const { return mLocomotion; }
    const std::vector<VX::Vec2f>& GetPath() const
    {
        SettlePlannedMoves();
        return mPlannedPath;
    }
    const VX::Vec2f& GetSpeed() const { return mSpeed; }
    float GetStamina() const { return mStamina; }
    void SetStamina(float stamina) { mStamina = stamina; }
    void SetLevel(int level) { mLevel = level; }
    bool IsForceMoveTo() const { return mForceMoveTo; }
    void SetForceMoveTo(bool force) { mForceMoveTo = force; }
    bool IsSitting() const { return mSitting; }
    void SetSitting(bool sitting) { mSitting = sitting; }
    bool IsFortified() const { return mFortified; }
    void SetFortified(bool fortified) { mFortified = fortified; }
    void SetHasSack(bool sack) { mHasSack = sack; }
    bool IsWalkingDeteriorated() const { return mWalkingDeteriorated; }
    int GetStateStartTime() const { return miStateStartTime; }
    int GetDeathTime() const { return miDeathTime; }
    // What the drawing shows of the last turn and the fade of a body; never
    // read by the simulation.
    float GetDrawnTurnRate() const { return mVisual.mTurnRate; }
    float GetDrawnOpacity() const { return mVisual.mOpacity; }

    // Fighting: targets, weapons, the attack step, damage and its credit.
    // Damage without an attacker, softened by the armour; true when it killed.
    bool AddDamage(int amount);
    void AttackCharacter(int index);
    void AttackVehicle(int index);
    void SetAttackTarget(const VX::Vec3f& point);
    void CancelOrders(bool clearPlannedAttack);
    EActionKind GetActionKind() const { return mActionKind; }
    int GetCharacterActionID() const { return mCharacterActionID; }
    int GetVehicleActionID() const { return mVehicleActionID; }
    const VX::Vec3f& GetActionPosition() const { return mActionPosition; }
    int GetActionFamilyID() const { return mActionFamilyID; }
    int GetAttackerID() const { return miAttackerID; }
    int GetTypeWeapon() const;
    void SetCurrentWeapon(int index);
    float GetWeaponRange();
    bool HasRangedWeapon();
    bool HasExplosiveWeapon();
    void GetMagazine(int* size, int* left, int* spare) const;
    VX::Vec3f GetFirePos();
    // The top of the figure, 0.3 below the crown of its current pose.
    VX::Vec3f GetTopPos() const;
    bool CanFireAt(const VX::Vec3f& point, Character* target);
    bool CanShootAtPos(const VX::Vec3f& point);
    bool CanShootAt(Character* target);
    void UpdateAttack();
    void Shoot(int weapon, float damage, float inaccuracy);
    void MakeNoise(int kind, int radius);
    void Paralyze(int duration);
    bool IsParalyzed() const;
    float GetCombatXP() const { return miCombatXP; }
    // A unit that joins at a level starts with that level's experience.
    void SetCombatXP(float xp) { miCombatXP = xp; }
    bool IsPoisoned() const;
    float GetArmorModifier() const { return mArmorModifier; }
    void SetArmorModifier(float modifier, int endTime)
    {
        mArmorModifier = modifier;
        mArmorModificationEndTime = endTime;
    }
    void SetAmmoModifier(float modifier) { mAmmoModifier = modifier; }
    int GetStatus() const { return mStatus; }
    bool IsRunOrdered() const { return mRunOrdered; }

    // The speech component, which the World attaches when the character comes
    // into play; owned.
    void AttachSpeech(CharacterSpeech* speech);
    CharacterSpeech* GetSpeech() const { return mSpeech; }
    // The speech's digest of its state, kept here as it changes (0 without
    // speech).
    uint32_t GetSpeechDigest() const { return mSpeechDigest; }
    // The abilities in the order they were attached; owned.
    const std::vector<CharacterFunction*>& GetFunctions() const { return mFunctions; }
    // A unit class's constructor attaches its abilities in the order they are
    // consulted; the character owns them from then on.
    void AttachFunction(CharacterFunction* function);

    // What the abilities change of the character beyond the orders.
    void SetStatus(int status) { mStatus = status; }
    int GetArmorModificationEndTime() const { return mArmorModificationEndTime; }
    float GetAmmoModifier() const { return mAmmoModifier; }
    bool IsDeployed() const { return mIsDeployed; }
    void SetDeployed(bool deployed) { mIsDeployed = deployed; }
    bool HasSack() const { return mHasSack; }
    void SetDeathTime(int time) { miDeathTime = time; }

    // The common tail of every unit class constructor.
    void InitType();

    const char* GetName() const { return mName.c_str(); }
    void SetName(const std::string& name);
    void SetName(const char* name) { SetName(std::string(name != nullptr ? name : "")); }
    int GetID() const { return mID; }
    // Where the id is kept: a walk over many characters asks memory for it
    // a few characters ahead.
    const int* GetIDAddress() const { return &mID; }
    void SetID(int id) { mID = id; }
    ECharacterType GetType() const { return Type; }
    ECharacterType GetVisualType() const { return VisualType; }
    // Takes another type's looks (-1: its own) and with them that type's speeds.
    void SetVisualType(ECharacterType type);
    // Set for the units of a human player's family.
    bool IsHumanFamily() const { return mHumanFamily; }
    void SetHumanFamily(bool human) { mHumanFamily = human; }
    void SetVariantID(int variant) { mVariantID = variant; }
    int GetVariantID() const { return mVariantID; }

    int GetDamage() const { return mDamage; }
    // The game time of the last blow that hurt it, -1 for none.
    int GetLastDamageTime() const { return miLastDamageTime; }
    void SetDamage(int damage) { mDamage = damage; }
    // Where shots at the character aim: GetTopPos into a point.
    void GetTopPos(VX::Vec3f& top) const;
    int GetMaxHitPoints() const;
    // 0 or less is dead.
    int GetHitPoints() const { return GetMaxHitPoints() - mDamage; }
    int GetLevel() const { return mLevel; }
    // The bounty on the character: 0 none, 1 open to any killer, 2 only for the
    // family that placed it, 3 paid or closed; the placing family and the sum.
    int GetContractMode() const { return mContractMode; }
    void SetContractMode(int mode) { mContractMode = mode; }
    Family* GetContractFamily() const { return ContractFamily; }
    void SetContractFamily(Family* family) { ContractFamily = family; }
    int GetContractCost() const { return mContractCost; }
    void SetContractCost(int cost) { mContractCost = cost; }

    float GetPosX() const { return mPos.x; }
    float GetPosY() const { return mPos.y; }
    const VX::Vec2f& GetPos() const { return mPos; }
    void SetPos(float x, float y);
    MapElement* GetCurrentElement() const { return mCurrentElement; }
    bool IsMoving() const;

    float GetAngle() const { return mAngle; }
    // Only the locomotion sets the facing; the visual draws the turn over the step.
    void SetAngle(float angle)
    {
        mVisual.SetStepAngle(mAngle, angle);
        mAngle = angle;
    }
    VX::Vec2f GetDirection() const;
    int GetDirectionIndex() const;
    void TurnTo(float angle, bool smooth);
    void SetDirectionIndex(int index, bool smooth);
    void FaceTowards(float dx, float dy, bool smooth);

    ECharacterState GetState() const { return State; }
    void ResetStateChangeTime();
    int GetStateChangeTime() const { return miStateChangeTime; }
    int GetOrderFamily() const { return mOrderFamily; }
    void SetOrderFamily(int family) { mOrderFamily = family; }
    int GetNumBullets() const { return mNumBullets; }
    int GetRemainingBullets() const { return mRemainingBullets; }
    int GetCurrentWeaponIndex() const { return mCurrentWeaponIndex; }
    void SetCurrentWeaponIndex(int index) { mCurrentWeaponIndex = index; }
    int GetWalkSpeed() const { return mWalkSpeed; }
    int GetRunSpeed() const { return mRunSpeed; }
    int GetWalkDeterioratedSpeed() const { return mWalkDeterioratedSpeed; }
    bool IsActive() const { return mbActive; }

    CharacterVisual& GetVisual() { return mVisual; }
    const CharacterVisual& GetVisual() const { return mVisual; }

    // Drawing and speech are local to this machine. Draws the character for
    // this frame: as one the local family sees (false), which records the step
    // and puts it on the list of drawn characters, or as one it only remembers
    // (true); the visual queues the body.
    void Render(bool force);
    // What the drawing shows of the character: the visual's smoothed position
    // on the ground and its facing between two steps.
    virtual VX::Vec3f GetRenderPos() const { return mVisual.GetRenderPos(); }
    virtual float GetRenderAngle() const { return mVisual.GetRenderAngle(); }
    // The bounds of the character's body in its own frame (box, then sphere);
    // until animation sets are loaded, every character is a standing figure.
    virtual void GetBounds(VX::Vec3f& boxMin, VX::Vec3f& boxMax, VX::Vec3f& sphereCentre, float& radius) const;
    // How far the character sees, in world units: its visual type's sight.
    virtual int GetVisualRange() const;
    // The step at which the character was last drawn as a seen one.
    int GetLastDrawnStep() const { return mLastDrawnStep; }
    void SetLastDrawnStep(int step) { mLastDrawnStep = step; }
    void PlaySpeech(int event, int argument);
    // No contract on the character any more: none open, no family, no price.
    void ClearContract()
    {
        mContractMode = 0;
        ContractFamily = nullptr;
        mContractCost = 0;
    }
    // One of the local player's soldiers; only a family's unit can be one.
    virtual bool IsLocalPlayerSoldier() const { return false; }
    // A mafioso of the soldier kind (not a boss or a worker), and one of those
    // that is a family's soldier; the units, which know the kinds, answer.
    virtual bool IsSoldierKindUnit() const { return false; }
    virtual bool IsFamilySoldierUnit() const { return false; }
    // What a family's unit answers; any other character belongs to no family,
    // is no rival boss's man and holds no rank.
    virtual Family* GetFamily() const { return nullptr; }
    virtual int GetFamilyIndex() const { return -1; }
    virtual bool IsNPCBossControlled() const { return false; }
    virtual int GetRank() const { return 0; }
    // A family's unit answers who controls it and where it works; a soldier
    // gives up its pursuits, says whether it is free for an order and whether
    // its family still holds what it throws. Any other character has no
    // controller and no work place, pursues nothing, is free and lacks nothing.
    virtual Character* GetControllingCharacter() const { return nullptr; }
    virtual Business* GetWorkPlaceBusiness() const { return nullptr; }
    virtual void ForgetAttackTargets() {}
    virtual bool IsAvailable() const { return true; }
    virtual bool HasAmmo() const { return true; }
    // What the marks over a character ask of its kind: a family's worker, a
    // mafioso's task force, the family that bribed a civilian, the building a
    // prospect is recruited in and whether he asks a favour. Any other
    // character is no worker, in no task force, bribed by no one, recruited
    // nowhere and asks nothing.
    virtual bool IsWorkerUnit() const { return false; }
    virtual int GetTaskForceIndex() const { return -1; }
    virtual Family* GetBribeFamily() const { return nullptr; }
    virtual int GetRecruitBuildingID() const { return -1; }
    virtual bool IsAskingForFavour() const { return false; }
    // Stands at the point on leaving a vehicle; a soldier gets out his own way.
    virtual void LeaveVehicle(const VX::Vec2f& position) { SetPos(position.x, position.y); }
    bool SittingChangesAttackAnim();

    // Marks the cells the character sees for a family slot and takes its sight
    // off the cells it saw before.
    void UpdateVisibleArea(int tileX, int tileY, int sector, bool force, int slot, bool altList);
    int GetSightX() const { return mSightX; }
    int GetSightY() const { return mSightY; }

    // The record of the visual type (of the own type before InitType); never null.
    const CharacterProperties* GetProperties() const;

    // The character of an id from an order, a file or a script: null outside
    // the table and for a free id.
    static Character* FromID(int id);
    // A coordinate or an angle from a peer, a script or unit code that a
    // position or a facing may take.
    static bool IsOrderFloat(float value);

    // The knock-back of the last blast that left it standing: units a second
    // on the ground plane away from the blast, and when it came (game ms; -1
    // never).
    // The fields every machine compares at each step lie in one row of
    // words that fills one line of memory, from the knock-back to the
    // position and the speech's digest; the digest walk reads them all at
    // once. Their places in the row:
    enum ComparedWord
    {
        WORD_PUSH_X,
        WORD_PUSH_Y,
        WORD_PUSH_START,
        WORD_TYPE,
        WORD_VISUAL_TYPE,
        WORD_DAMAGE,
        WORD_STAMINA,
        WORD_ID,
        WORD_STATE,
        WORD_ORDER_FAMILY,
        WORD_WEAPON,
        WORD_STATUS,
        WORD_ANGLE,
        WORD_X,
        WORD_Y,
        WORD_SPEECH_DIGEST,
        kComparedWords
    };
    // The row's first byte; kComparedWords words of four bytes follow.
    const void* GetComparedRow() const { return &mPushVelocity; }
    alignas(64) VX::Vec2f mPushVelocity = VX::Vec2f(0.0f, 0.0f);
    int mPushStartTime = -1;
    // Throws a living character away from a blast at (x, z) on the ground,
    // 3 units a second, from now; one standing right at it has no way to be
    // thrown and stays.
    void KnockBack(float x, float z);

protected:
    // A member that the plan of a held-back order writes: every read and
    // every write first settles the plan, so nobody sees the character
    // between two of its orders.
    template <typename T> class Planned
    {
    public:
        Planned(const Character* owner, T value) : mOwner(owner), mValue(value) {}
        Planned(const Planned&) = delete;
        Planned& operator=(const Planned& other) { return *this = other.Get(); }
        Planned& operator=(T value)
        {
            mOwner->SettlePlannedMoves();
            mValue = value;
            return *this;
        }
        T Get() const
        {
            mOwner->SettlePlannedMoves();
            return mValue;
        }
        operator T() const { return Get(); }
        T operator->() const { return Get(); }
        // Only the plan itself and what it leaves alone touch the value unsettled.
        T& Unsettled() { return mValue; }

    private:
        const Character* mOwner;
        T mValue;
    };
    struct PlannedMove
    {
        VX::Vec2f mFrom;
        VX::Vec2f mTarget;
        bool mUniform;
        ECharacterState mNext;
        int mTime;
    };
    void SettlePlannedMoves() const
    {
        if (!mPlannedMoves.empty())
            const_cast<Character*>(this)->SearchPlannedMoves();
    }
    void SearchPlannedMoves();
    bool SendTo(float x, float y, bool run, bool snapInside, int searchMode, float arrivalRadius, bool ignoreAccess,
                bool plan);
    std::vector<VX::Vec2f>& Path()
    {
        SettlePlannedMoves();
        return mPlannedPath;
    }

    friend class PathFollower;
    // The visual reads the state clock, the paralysis and the target it draws.
    friend class CharacterVisual;
    // The markers and the health bars read the modifiers, signs and stamina.
    friend class CharacterMarkers;
    friend class LevelUpStar;
    void CopySpeeds();
    // A follower matching its leader: walks and runs at its own speeds times
    // the factor, its stride drawn at that rate and kept in phase when the
    // rate changes. Outside walking and running it goes at its own pace;
    // returns the factor it took.
    float MatchStride(float factor, int baseWalkSpeed, int baseRunSpeed);
    // The weapon record of GetCurrentWeapon (target); null without one.
    const WeaponProperties* GetWeaponProperties(Character* target);
    int GetAttackAnimState();
    int ApplyWoundedAndSitting(int anim, bool query, bool* walkingDeteriorated, bool* standsUp);
    bool FamilyHasAmmo(const WeaponProperties& weapon, int pool) const;
    Family* GetMafiosoFamily() const;
    bool IsUnderNPCBoss() const;
    void UpdatePoison();
    void UpdateStamina();
    void FaceActionTarget();
    bool UpdateDead();
    void RunPostUpdates();
    float GroundHeight() const;
    // The character stepping now is deleted: its step must stop.
    static void ForgetStepping(const Character* character);
    // A facing order: at once, unless the character sits in its office.
    bool Face(float angle);

    // What every machine compares at each step, together, after the
    // knock-back: a walk over all characters reads one line of each.
    ECharacterType Type;
    ECharacterType VisualType;
    int mDamage;
    float mStamina;
    int mID;
    ECharacterState State;
    int mOrderFamily;
    int mCurrentWeaponIndex;
    int mStatus;
    float mAngle;
    VX::Vec2f mPos;
    uint32_t mSpeechDigest = 0;
    CharacterSpeech* mSpeech;

    int mCharacterActionID;
    int mActionFamilyID;
    int mVehicleActionID;
    VX::Vec3f mActionPosition;
    CharacterVisual mVisual;
    Planned<LocomotionController*> mLocomotion;
    std::string mName;
    int mLevel;
    int mWalkSpeed;
    int mWalkDeterioratedSpeed;
    int mRunSpeed;
    bool mWalkingDeteriorated;
    float miCombatXP;
    int miAttackerID;
    MapElement* mCurrentElement;
    bool mbActive;
    int mVariantID;
    Planned<ECharacterState> NextState;
    // Read through Path() and GetPath(), which settle a held-back order first.
    std::vector<VX::Vec2f> mPlannedPath;
    std::vector<PlannedMove> mPlannedMoves;
    bool mPlannedListed = false;
    int miDeathTime;
    float mArmorModifier;
    float mAmmoModifier;
    int mArmorModificationEndTime;
    bool mHasSack;
    bool mIsDeployed;
    int mContractMode;
    Family* ContractFamily;
    int mContractCost;
    int miLastDamageTime;
    std::vector<CharacterFunction*> mFunctions;
    bool mForceMoveTo;
    int miParalyzeUntilTime;
    int miParalyzeStateTime;
    int miPoisonUntilTime;
    float mPoisonDamage;
    int miPoisonerID;
    PathFinderUser mPathFinderUser;
    VX::Vec2f mSpeed;
    EActionKind mActionKind;
    int miLastAttackNum;
    int miStateStartTime;
    int mNumBullets;
    int mRemainingBullets;
    ECharacterState StateBeforeReload;
    bool mFortified;
    int miStateChangeTime;
    bool mSitting;
    bool mSpeaking;
    bool mRunOrdered;
    int mSightX;
    int mSightY;
    int mSightSector;
    bool mSightAltList;
    bool mDeteriorated;
    bool mHumanFamily;
    int mLastDrawnStep;
    int mAnimState;
    const CharacterAnimState* mAnimStateRecord;
};

// The status texts the interface shows, by status id; filled at start-up.
extern std::map<int, std::string> CharacterStatusNames;
void InitCharacterStatusNames();
// The ids of the characters that died, in the order they died.
extern std::vector<int>& gDeadCharacterIDs;

// The characters drawn as seen ones in the last frame, in drawing order; the
// follow camera and the eye view take the first. Only the drawing writes and
// reads it.
extern std::vector<Character*> gVisibleCharacters;
