/*
 * Boils the state of the running game down to one 32-bit number, so machines that step the same
 * game can tell whether they still agree. World::GetDigest walks the state in a fixed order, and
 * the helpers above it break families, character lists and speech into words for a single Digest
 * passed by reference. Each word changes the running value that the next one is mixed into, so
 * adding, dropping or reordering a field changes the result for the same state. Different digests
 * mean that some word differed; equal ones make a match very likely but do not prove it.
 */
#include <cstring>
#include <list>

#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/objects/Ballistic.h"
#include "game/objects/Vehicle.h"

namespace
{
// FNV-1a over 32-bit words: cheap, and the same on every machine because
// every word is fed in a fixed order.
class Digest
{
public:
    void Add(uint32_t word)
    {
        // Shifting takes the low byte first whatever the machine's own byte order: 0x01020304 goes
        // in as 04, 03, 02, 01. Copying the word's memory instead would tie the result to the
        // processor.
        for (int i = 0; i < 4; ++i)
        {
            // The xor comes before the multiplication, which is what makes this FNV-1a rather than
            // FNV-1. The unsigned product wraps modulo 2^32, which is well defined.
            mValue ^= (word >> (8 * i)) & 0xFFu;
            mValue *= 16777619u;
        }
    }
    void Add(int32_t word) { Add(static_cast<uint32_t>(word)); }
    // A flag takes a full word like everything else, so true goes in as the bytes 1, 0, 0, 0.
    void Add(bool flag) { Add(static_cast<uint32_t>(flag ? 1 : 0)); }
    // The bits, not the value: what the lockstep keeps equal is the bits.
    void Add(float value)
    {
        uint32_t bits = 0;
        // memcpy reads the bits without breaking the aliasing rules, as a pointer cast would.
        // Values that compare equal can still differ here: 0.0f gives 0x00000000 and -0.0f gives
        // 0x80000000.
        std::memcpy(&bits, &value, sizeof bits);
        Add(bits);
    }
    uint32_t Value() const { return mValue; }

private:
    // The FNV starting value must not be zero: from zero, leading zero bytes would leave the value
    // at zero, and their number would be lost.
    uint32_t mValue = 2166136261u;
};

void AddCharacters(Digest& digest, const std::list<Character*>& characters)
{
    // The length goes first so that neighbouring lists cannot run together. Without it {1},{2,3}
    // and {1,2},{3} would both feed 1, 2, 3; with it they feed 1,1,2,2,3 and 2,1,2,1,3.
    digest.Add(static_cast<int32_t>(characters.size()));
    // A null entry goes in as -1 instead of being skipped, so it still holds its place. IDs stand
    // in for the pointers because addresses differ from one process to the next.
    for (const Character* character : characters)
        digest.Add(static_cast<int32_t>(character != nullptr ? character->GetID() : -1));
}

void AddIds(Digest& digest, const std::list<int>& ids)
{
    digest.Add(static_cast<int32_t>(ids.size()));
    for (int id : ids)
        digest.Add(static_cast<int32_t>(id));
}

// Gives a single seat the same -1 for empty that AddCharacters uses inside a list.
int32_t IdOf(const Character* character)
{
    return character != nullptr ? character->GetID() : -1;
}

void AddFamily(Digest& digest, const Family& family)
{
    // Add takes only uint32_t, int32_t, bool or float, so the casts pick an overload for types
    // such as size_t or scoped enums that would not choose one themselves. A wider integer keeps
    // only its low 32 bits.
    digest.Add(static_cast<int32_t>(family.mIndex));
    digest.Add(static_cast<int32_t>(family.mStartPosition));
    digest.Add(static_cast<int32_t>(family.mColorIndex));
    digest.Add(static_cast<int32_t>(family.mColor));
    for (bool allied : family.mAllied)
        digest.Add(allied);
    digest.Add(static_cast<int32_t>(family.mResult));
    digest.Add(static_cast<int32_t>(family.mResultTime));
    digest.Add(static_cast<int32_t>(family.mBossMode));
    digest.Add(static_cast<int32_t>(family.mCurrentAmmoPool));
    digest.Add(family.mAutoAttack);
    for (int i = 0; i < AmmoPools::kPoolCount; ++i)
        digest.Add(static_cast<int32_t>(family.mAmmoPools.Get(i)));
    for (int type = 0; type < ResourceManager::kCountEntries; ++type)
        digest.Add(static_cast<int32_t>(family.mResources.Get(type)));
    digest.Add(static_cast<int32_t>(family.mSavings));
    digest.Add(static_cast<int32_t>(family.mCash));
    digest.Add(static_cast<int32_t>(family.mWantedLevel));
    digest.Add(family.mWantedDamped);
    digest.Add(static_cast<int32_t>(family.mRespect));
    digest.Add(static_cast<int32_t>(family.mKillCount));
    digest.Add(family.mInvincible);
    digest.Add(family.mArmorFactor);
    digest.Add(family.mCapoXPLimit);
    digest.Add(family.mAbilityActive);
    digest.Add(family.mAbilityFactor);
    digest.Add(static_cast<int32_t>(family.mSafehouseLostTime));
    digest.Add(static_cast<int32_t>(family.mLastAttackTime));
    digest.Add(static_cast<int32_t>(family.mVisibilityMode));
    digest.Add(static_cast<int32_t>(family.mFavorProspectId));
    digest.Add(static_cast<int32_t>(family.mOwnedBuildings.size()));
    for (const Building* building : family.mOwnedBuildings)
        digest.Add(static_cast<int32_t>(building != nullptr ? building->GetId() : -1));
    digest.Add(static_cast<int32_t>(family.mExtortedBuildings.size()));
    for (const Building* building : family.mExtortedBuildings)
        digest.Add(static_cast<int32_t>(building != nullptr ? building->GetId() : -1));
    // Key and value go in together, in the order the container yields them. The same pairs met in
    // another order give another digest, so that order has to match between machines too.
    for (const auto& type : family.mBusinessTypes)
    {
        digest.Add(static_cast<int32_t>(type.first));
        digest.Add(static_cast<int32_t>(type.second));
    }
    digest.Add(IdOf(family.GetCapo()));
    digest.Add(IdOf(family.GetConsigliere()));
    // Empty slots count as well: a character with ID 7 in the first slot feeds 7, -1, and in the
    // second -1, 7.
    for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
        digest.Add(IdOf(family.GetCapoSotto(slot)));
    digest.Add(IdOf(family.GetSpouse()));
    digest.Add(static_cast<int32_t>(family.mRosterCount));
    for (const Character* entry : family.mRoster)
        digest.Add(IdOf(entry));
    AddCharacters(digest, family.GetSoldiers());
    AddCharacters(digest, family.GetWorkers());
    AddCharacters(digest, family.GetAssociates());
    AddCharacters(digest, family.mChildren);
    AddIds(digest, family.mMemberIds);
    AddIds(digest, family.mSuperUnitIds);
    AddIds(digest, family.mLeavingIds);
    for (const auto& seen : family.mVisibleCharacterIds)
    {
        digest.Add(static_cast<int32_t>(seen.first));
        digest.Add(static_cast<int32_t>(seen.second));
    }
    for (int vehicle : family.mKnownVehicleIds)
        digest.Add(static_cast<int32_t>(vehicle));
    for (int id : family.mControlledCharacterIds)
        digest.Add(static_cast<int32_t>(id));
}
// The line a character speaks and its cooldowns: what it may say next
// depends on them. The sound and the words on screen are this machine's own.
void AddSpeech(Digest& digest, const CharacterSpeech* speech)
{
    // The flags keep the empty cases apart: no speech object feeds 0, while one without a current
    // line feeds 1, 0 and then its recent events.
    digest.Add(speech != nullptr);
    if (speech == nullptr)
        return;
    const SpeechLine* line = speech->GetLine();
    digest.Add(line != nullptr);
    if (line != nullptr)
    {
        digest.Add(static_cast<int32_t>(line->mEventID));
        digest.Add(static_cast<int32_t>(line->mArgument));
        digest.Add(static_cast<int32_t>(line->mStartTime));
        digest.Add(static_cast<int32_t>(line->mDuration));
        digest.Add(line->mFinished);
    }
    for (const RecentSpeechEvent& recent : speech->GetRecentEvents())
    {
        digest.Add(static_cast<int32_t>(recent.mEventID));
        digest.Add(static_cast<int32_t>(recent.mTime));
    }
}
} // namespace

uint32_t World::GetDigest() const
{
    Digest digest;
    // The step is part of the digest, so only digests taken at the same step can be compared.
    digest.Add(static_cast<int32_t>(gGameTime.GetStep()));
    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
    {
        // The generator's two state words are read directly rather than by drawing a number, which
        // would advance the sequence and make taking a digest alter the game.
        const DeterministicRandom& generator = DeterministicRandom::GetSyncGenerator(i);
        digest.Add(generator.mWord0);
        digest.Add(generator.mWord1);
    }
    for (const Family& family : gFamilies)
        AddFamily(digest, family);
    digest.Add(static_cast<int32_t>(gFamilyLastSecond));
    digest.Add(gFamilyFirstUpdateDone);
    digest.Add(static_cast<int32_t>(gContractStartTime));
    digest.Add(static_cast<int32_t>(Family::GetKillLeader()));

    // Characters in activation order, the order every machine steps them in.
    digest.Add(mActivationCounter);
    for (int id : gActiveCharacterIDs)
    {
        // The ID is added before the lookup, so an active ID with no character behind it still
        // leaves its mark.
        digest.Add(static_cast<int32_t>(id));
        // Both bounds are tested before indexing, because a negative ID cast to size_t would
        // become a huge index.
        const Character* character =
            id >= 0 && id < static_cast<int>(gCharacterTable.size()) ? gCharacterTable[static_cast<size_t>(id)] : nullptr;
        if (character == nullptr)
            continue;
        digest.Add(static_cast<int32_t>(character->GetType()));
        digest.Add(static_cast<int32_t>(character->GetHitPoints()));
        // Positions go in unrounded, so a difference in the last bit is enough to change the
        // digest.
        digest.Add(character->GetPos().x);
        digest.Add(character->GetPos().y);
        digest.Add(static_cast<int32_t>(character->GetOrderFamily()));
        digest.Add(character->GetAngle());
        digest.Add(static_cast<int32_t>(character->GetVisualType()));
        digest.Add(static_cast<int32_t>(character->GetCurrentWeaponIndex()));
        digest.Add(static_cast<int32_t>(character->GetStatus()));
        digest.Add(static_cast<int32_t>(character->GetState()));
        digest.Add(static_cast<int32_t>(character->GetDamage()));
        digest.Add(character->GetStamina());
        digest.Add(character->mPushVelocity.x);
        digest.Add(character->mPushVelocity.y);
        digest.Add(static_cast<int32_t>(character->mPushStartTime));
        AddSpeech(digest, character->GetSpeech());
    }
    // The speech pools are shared by every speaker and decide who may speak next.
    for (int pool = 0; pool < SpeechEventManager::kPoolCount; ++pool)
        digest.Add(static_cast<int32_t>(gSpeechEventManager.GetPoolCount(pool)));
    for (const VX::Vec2f& position : mCivilianSpawnQueue)
    {
        digest.Add(position.x);
        digest.Add(position.y);
    }

    for (const Vehicle* vehicle : gVehicles)
    {
        // The flag marks empty slots, so {null, vehicle} starts with 0 and {vehicle, null} starts
        // with 1.
        digest.Add(vehicle != nullptr);
        if (vehicle == nullptr)
            continue;
        digest.Add(static_cast<int32_t>(vehicle->GetID()));
        digest.Add(vehicle->IsRemoved());
        digest.Add(vehicle->GetHeading());
        digest.Add(vehicle->GetPosition().x);
        digest.Add(vehicle->GetPosition().y);
        digest.Add(static_cast<int32_t>(vehicle->GetDamage()));
        const VehiclePhysics& physics = vehicle->GetPhysics();
        digest.Add(physics.mEngineSpeed);
        digest.Add(physics.mSteerAngle);
        digest.Add(physics.mVelocity.x);
        digest.Add(physics.mVelocity.y);
        digest.Add(physics.mAngularVelocity);
        digest.Add(physics.mHeight);
        digest.Add(static_cast<int32_t>(physics.mFlightState));
        digest.Add(static_cast<int32_t>(vehicle->GetDestructionState()));
        digest.Add(static_cast<int32_t>(vehicle->GetNumPassengers()));
        const TrafficRoute& route = vehicle->GetRoute();
        digest.Add(static_cast<int32_t>(route.mState));
        digest.Add(static_cast<int32_t>(route.mDir));
        digest.Add(static_cast<int32_t>(route.mNextDir));
        digest.Add(static_cast<int32_t>(route.mNextTile.x));
        digest.Add(static_cast<int32_t>(route.mNextTile.y));
        digest.Add(static_cast<int32_t>(route.mBlockedMs));
        digest.Add(static_cast<int32_t>(route.mDamageSeen));
    }
    digest.Add(mMaxTraffic);
    digest.Add(mCurrentTraffic);
    digest.Add(mLastTrafficSpawnTime);
    for (int32_t time : mSpotTimes)
        digest.Add(time);

    for (const Building* building : gBuildings)
    {
        digest.Add(building != nullptr);
        if (building == nullptr)
            continue;
        const Family* owner = building->GetOwner();
        // The owner goes in as a family index, or -1 for none; the family's own fields were
        // already added by AddFamily.
        digest.Add(static_cast<int32_t>(owner != nullptr ? owner->mIndex : -1));
        const Business* business = building->GetBusiness();
        digest.Add(business != nullptr);
        if (business != nullptr)
        {
            digest.Add(static_cast<int32_t>(business->GetGangSize()));
            digest.Add(static_cast<int32_t>(business->GetHoodlumTimer()));
            digest.Add(static_cast<int32_t>(business->GetRevenue()));
            digest.Add(static_cast<int32_t>(business->GetDoorState()));
            digest.Add(static_cast<int32_t>(business->GetNumWorkers()));
            // Only the lengths of these two lists are added, not their entries.
            digest.Add(static_cast<int32_t>(business->GetArrivingWorkers().size()));
            digest.Add(static_cast<int32_t>(business->GetWorkerRequests().size()));
            digest.Add(static_cast<int32_t>(business->GetHoodlumId()));
        }
        const Family* extortioner = building->GetExtortioner();
        digest.Add(static_cast<int32_t>(extortioner != nullptr ? extortioner->mIndex : -1));
        digest.Add(static_cast<int32_t>(building->GetBuildingType()));
        digest.Add(building->IsBackBuilt());
        digest.Add(building->IsRebuildPending());
    }

    // The objects that step in lockstep, by the slots they hold.
    for (const Dynamic* dynamic : mDeterministicDynamics)
    {
        digest.Add(dynamic != nullptr);
        // Where each flying thing is decides whom it hits.
        const Ballistic* flying = dynamic_cast<const Ballistic*>(dynamic);
        if (flying == nullptr)
            continue;
        digest.Add(flying->mPosition.x);
        digest.Add(flying->mPosition.y);
        digest.Add(flying->mPosition.z);
        digest.Add(flying->mDetonated);
    }
    // An item contributes only whether its slot is filled, so {item, null, item} feeds 1, 0, 1.
    for (const Item* item : mItems)
        digest.Add(item != nullptr);
    return digest.Value();
}
