/*
 * Walks the game world at one lockstep step, folds its fields into one digest per section, and can
 * keep the same fields by name for a text dump. TakeWorld is the single walk behind two uses: Take
 * runs it with a Recorder that fills an entry in a ring of steps, Note runs it with a Hasher that
 * only sums, and both must reach equal digests for the same world. Keep files digests by step and
 * GetNoted reads them back. Requested dumps start from Take once the step's fields are complete,
 * and WriteDump then sorts and prints the entry by section and object.
 */
#include "game/play/WorldRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/LuaEngine.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterSpeech.h"
#include "game/core/SpeechEventManager.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/missions/EventEngine.h"
#include "game/missions/MissionManager.h"
#include "game/missions/ScriptManager.h"
#include "game/objects/Ballistic.h"
#include "game/objects/Vehicle.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"

// TakeWorld opens section FIRST_GENERATOR + i for generator i, so the generators' sections must
// exactly fill the range up to SCRIPTS. One generator too many would fold into the scripts'
// section.
static_assert(WorldSections::SCRIPTS - WorldSections::FIRST_GENERATOR == DeterministicRandom::kSyncCount,
              "a section for each synchronised generator");

namespace
{
using Name = WorldRecord::FieldName;

// The registry of field names, filled by the FieldName constructor and indexed by the mName of a
// recorded field. It holds plain pointers, so a FieldName must stay at its address for as long as
// dumps are written.
std::vector<const Name*>& Names()
{
    // A local static, so the list exists before the first FieldName constructor that runs during
    // static initialisation needs it.
    static std::vector<const Name*> names;
    return names;
}

// The declaration order below matters: each name's index and multiplier come from how many names
// were constructed before it. Inserting or moving a name changes the multipliers of the names
// after it, so digests compare only between programs with the same list. The kind decides how a
// dump prints the value and never enters the digest.
const Name kSection("section", WorldRecord::KIND_SECTION);
const Name kObject("object", WorldRecord::KIND_OBJECT);
// Shared by many lists. Reuse within an object is harmless to the sums, because the place in the
// object is part of each multiplier too.
const Name kCount("count", WorldRecord::KIND_INT);
const Name kPresent("present", WorldRecord::KIND_BOOL);
const Name kId("id", WorldRecord::KIND_INT);
// TakeWorld adds a bool under this name, so the integer kind makes a dump show 1 or 0 where the
// flags show true or false.
const Name kItem("item", WorldRecord::KIND_INT);
const Name kType("type", WorldRecord::KIND_INT);
// Characters.
const Name kActivationCounter("activation counter", WorldRecord::KIND_INT);
// Goes in through Show alone, so it appears in dumps and has no part in any digest.
const Name kActivationOrder("activation order", WorldRecord::KIND_INT);
const Name kX("x", WorldRecord::KIND_FLOAT);
const Name kY("y", WorldRecord::KIND_FLOAT);
const Name kZ("z", WorldRecord::KIND_FLOAT);
const Name kOrderFamily("order family", WorldRecord::KIND_INT);
const Name kAngle("angle", WorldRecord::KIND_FLOAT);
const Name kVisualType("visual type", WorldRecord::KIND_INT);
const Name kWeapon("weapon", WorldRecord::KIND_INT);
const Name kStatus("status", WorldRecord::KIND_INT);
const Name kState("state", WorldRecord::KIND_INT);
const Name kDamage("damage", WorldRecord::KIND_INT);
const Name kStamina("stamina", WorldRecord::KIND_FLOAT);
const Name kPushX("push x", WorldRecord::KIND_FLOAT);
const Name kPushY("push y", WorldRecord::KIND_FLOAT);
const Name kPushStart("push start", WorldRecord::KIND_INT);
const Name kSpeaks("speaks", WorldRecord::KIND_BOOL);
const Name kLine("line", WorldRecord::KIND_BOOL);
const Name kLineEvent("line event", WorldRecord::KIND_INT);
const Name kLineArgument("line argument", WorldRecord::KIND_INT);
const Name kLineStart("line start", WorldRecord::KIND_INT);
const Name kLineDuration("line duration", WorldRecord::KIND_INT);
const Name kLineFinished("line finished", WorldRecord::KIND_BOOL);
const Name kRecentEvent("recent event", WorldRecord::KIND_INT);
const Name kRecentTime("recent time", WorldRecord::KIND_INT);
// The last word of the character's compared row, and the only way speech reaches the digests.
const Name kSpeechDigest("speech digest", WorldRecord::KIND_INT);
const Name kSpeechPool("speech pool", WorldRecord::KIND_INT);
const Name kSpawnX("spawn x", WorldRecord::KIND_FLOAT);
const Name kSpawnY("spawn y", WorldRecord::KIND_FLOAT);
// Vehicles.
const Name kRemoved("removed", WorldRecord::KIND_BOOL);
const Name kHeading("heading", WorldRecord::KIND_FLOAT);
const Name kEngineSpeed("engine speed", WorldRecord::KIND_FLOAT);
const Name kSteerAngle("steer angle", WorldRecord::KIND_FLOAT);
const Name kVelocityX("velocity x", WorldRecord::KIND_FLOAT);
const Name kVelocityY("velocity y", WorldRecord::KIND_FLOAT);
const Name kAngularVelocity("angular velocity", WorldRecord::KIND_FLOAT);
const Name kHeight("height", WorldRecord::KIND_FLOAT);
const Name kFlightState("flight state", WorldRecord::KIND_INT);
const Name kDestructionState("destruction state", WorldRecord::KIND_INT);
const Name kPassengers("passengers", WorldRecord::KIND_INT);
const Name kMaxTraffic("max traffic", WorldRecord::KIND_INT);
const Name kCurrentTraffic("current traffic", WorldRecord::KIND_INT);
const Name kLastTrafficSpawn("last traffic spawn", WorldRecord::KIND_INT);
const Name kSpotTime("spot time", WorldRecord::KIND_INT);
// Buildings.
const Name kOwner("owner", WorldRecord::KIND_INT);
const Name kBusiness("business", WorldRecord::KIND_BOOL);
const Name kGangSize("gang size", WorldRecord::KIND_INT);
const Name kHoodlumTimer("hoodlum timer", WorldRecord::KIND_INT);
const Name kRevenue("revenue", WorldRecord::KIND_INT);
const Name kDoorState("door state", WorldRecord::KIND_INT);
const Name kWorkers("workers", WorldRecord::KIND_INT);
const Name kArrivingWorkers("arriving workers", WorldRecord::KIND_INT);
const Name kWorkerRequests("worker requests", WorldRecord::KIND_INT);
const Name kHoodlum("hoodlum", WorldRecord::KIND_INT);
const Name kExtortioner("extortioner", WorldRecord::KIND_INT);
const Name kBackBuilt("back built", WorldRecord::KIND_BOOL);
const Name kRebuildPending("rebuild pending", WorldRecord::KIND_BOOL);
// Families.
const Name kStartPosition("start position", WorldRecord::KIND_INT);
const Name kColorIndex("colour index", WorldRecord::KIND_INT);
const Name kColor("colour", WorldRecord::KIND_INT);
const Name kAllied("allied", WorldRecord::KIND_BOOL);
const Name kResult("result", WorldRecord::KIND_INT);
const Name kResultTime("result time", WorldRecord::KIND_INT);
const Name kBossMode("boss mode", WorldRecord::KIND_INT);
const Name kCurrentAmmoPool("current ammo pool", WorldRecord::KIND_INT);
const Name kAutoAttack("auto attack", WorldRecord::KIND_BOOL);
const Name kAmmoPool("ammo pool", WorldRecord::KIND_INT);
const Name kResource("resource", WorldRecord::KIND_INT);
const Name kSavings("savings", WorldRecord::KIND_INT);
const Name kCash("cash", WorldRecord::KIND_INT);
const Name kWantedLevel("wanted level", WorldRecord::KIND_INT);
const Name kWantedDamped("wanted damped", WorldRecord::KIND_BOOL);
const Name kRespect("respect", WorldRecord::KIND_INT);
const Name kKillCount("kill count", WorldRecord::KIND_INT);
const Name kInvincible("invincible", WorldRecord::KIND_BOOL);
const Name kArmorFactor("armour factor", WorldRecord::KIND_FLOAT);
const Name kCapoXPLimit("capo xp limit", WorldRecord::KIND_FLOAT);
const Name kAbilityActive("ability active", WorldRecord::KIND_BOOL);
const Name kAbilityFactor("ability factor", WorldRecord::KIND_FLOAT);
const Name kSafehouseLost("safehouse lost time", WorldRecord::KIND_INT);
const Name kLastAttack("last attack time", WorldRecord::KIND_INT);
const Name kVisibilityMode("visibility mode", WorldRecord::KIND_INT);
const Name kFavorProspect("favour prospect", WorldRecord::KIND_INT);
const Name kOwnedBuilding("owned building", WorldRecord::KIND_INT);
const Name kExtortedBuilding("extorted building", WorldRecord::KIND_INT);
const Name kBusinessType("business type", WorldRecord::KIND_INT);
const Name kCapo("capo", WorldRecord::KIND_INT);
const Name kConsigliere("consigliere", WorldRecord::KIND_INT);
const Name kCapoSotto("capo sotto", WorldRecord::KIND_INT);
const Name kSpouse("spouse", WorldRecord::KIND_INT);
const Name kRosterCount("roster count", WorldRecord::KIND_INT);
const Name kRoster("roster", WorldRecord::KIND_INT);
const Name kSoldier("soldier", WorldRecord::KIND_INT);
const Name kWorker("worker", WorldRecord::KIND_INT);
const Name kAssociate("associate", WorldRecord::KIND_INT);
const Name kChild("child", WorldRecord::KIND_INT);
const Name kMember("member", WorldRecord::KIND_INT);
const Name kSuperUnit("super unit", WorldRecord::KIND_INT);
const Name kLeaving("leaving", WorldRecord::KIND_INT);
// Carries the size of the family's set of visible characters, not their ids.
const Name kSeen("seen", WorldRecord::KIND_INT);
const Name kKnownVehicle("known vehicle", WorldRecord::KIND_INT);
const Name kControlled("controlled", WorldRecord::KIND_INT);
const Name kLastSecond("last second", WorldRecord::KIND_INT);
const Name kFirstUpdateDone("first update done", WorldRecord::KIND_BOOL);
const Name kContractStart("contract start", WorldRecord::KIND_INT);
const Name kKillLeader("kill leader", WorldRecord::KIND_INT);
// Objects.
const Name kDetonated("detonated", WorldRecord::KIND_BOOL);
// Generators.
const Name kWord0("word 0", WorldRecord::KIND_INT);
const Name kWord1("word 1", WorldRecord::KIND_INT);
// Scripts and missions.
const Name kNextScriptId("next script id", WorldRecord::KIND_INT);
// Text goes in as a 32-bit hash, so a dump shows a signed number here and not the characters.
// Equal numbers on two machines mean equal text, barring a hash collision.
const Name kScriptName("name", WorldRecord::KIND_INT);
const Name kStarted("started", WorldRecord::KIND_BOOL);
const Name kLoaded("loaded", WorldRecord::KIND_BOOL);
const Name kHalted("halted", WorldRecord::KIND_BOOL);
const Name kAdvancePending("advance pending", WorldRecord::KIND_BOOL);
const Name kNode("node", WorldRecord::KIND_INT);
// Carries the length of the mission's history, not its entries.
const Name kHistory("history", WorldRecord::KIND_INT);
const Name kAccepted("accepted", WorldRecord::KIND_BOOL);
// Seats.
const Name kSeatName("name", WorldRecord::KIND_INT);
const Name kBossType("boss type", WorldRecord::KIND_INT);
const Name kComputer("computer", WorldRecord::KIND_BOOL);
const Name kComputerLevel("computer level", WorldRecord::KIND_INT);
const Name kTeam("team", WorldRecord::KIND_INT);

// The multipliers of a row of words read straight from memory, each the one
// its field would get added by itself at its place (none for a word left
// out), from the place the row starts at.
struct RowKeys
{
    // The widest row supported, and the exact row length the four-at-a-time path in AddRow needs.
    // Sixteen words make four loads of four.
    static const int kWords = 16;
    // The start is the place the object has reached when the row begins. A row that directly
    // follows Object starts at 0x9e3779b6, one step on, because the object's id took place 0.
    RowKeys(const Name* const* names, int count, uint32_t start) : mStart(start), mEnd(start), mCount(count)
    {
        for (int i = 0; i < count && i < kWords; ++i)
        {
            mNames[i] = names[i];
            if (names[i] == nullptr)
                continue;
            // The same multiplier Put would form: the name's key plus the current place. A skipped
            // word leaves its multiplier at 0 and does not move the place on, so it adds nothing
            // on any path.
            mKeys[i] = names[i]->mKey + mEnd;
            mEnd += 0x9e3779b6u;
        }
        // The odd words' multipliers where the even words' are, for the
        // multiplies that take every other word.
        for (int i = 0; i + 1 < kWords; i += 2)
            mOddKeys[i] = mKeys[i + 1];
    }
    // Aligned to 16 bytes because AddRow reads both tables with aligned loads.
    alignas(16) uint32_t mKeys[kWords] = {};
    // Filled at even indexes only: entry 0 holds the multiplier of word 1, entry 2 that of word 3,
    // and so on.
    alignas(16) uint32_t mOddKeys[kWords] = {};
    const Name* mNames[kWords] = {};
    uint32_t mStart;
    // The place after the row's last counted word. Fifteen counted words from 0x9e3779b6 end at 16
    // steps, which wraps to 0xe3779b60; AddRow puts this in mPlace so that later fields go on as
    // if each word had been added singly.
    uint32_t mEnd;
    int mCount;
};

// Folds one step's fields, section by section, into the section digests,
// and writes them too when it records. Within an object each field adds its
// value times a multiplier of its own, odd, made of the field's name and its
// place in the object: the products do not wait on one another, and a field
// that differs always changes the object's sum. Each object's sum then goes
// into its section's FNV-1 digest, one multiply an object, so that objects in
// another order or another object's field differ too.
template <bool kRecords>
class Taker
{
public:
    // Lets the walkers leave out dump-only work at compile time. Code under this condition must
    // use Show and not Add, or a recorded step and a noted one would give different digests for
    // the same world.
    static constexpr bool kRecording = kRecords;
    // Without a step the fields are folded into the digests alone.
    Taker(WorldRecord::Step* step, WorldSections& sections) : mStep(step), mSections(sections)
    {
        // A recording taker needs a step, while a Hasher may be given null. The old fields are
        // written over in place, and the entry's room is kept.
        if (kRecords)
        {
            mStep->mUsed = 0;
            mOut = mStep->mFields.data();
            mEnd = mOut + mStep->mFields.size();
        }
        for (uint32_t& digest : mSections.mDigests)
            digest = 2166136261u;
        mDigest = 2166136261u;
    }
    void Section(int section)
    {
        // The open object belongs to the old section, so it is folded and the digest stored before
        // the new section's is loaded. That order also lets a section be opened again and carry on
        // from where it stood.
        EndObject();
        mSections.mDigests[mSection] = mDigest;
        mSection = section;
        mDigest = mSections.mDigests[section];
        // The section's number opens an object of its own. The next Object call closes it, so the
        // marker is folded in ahead of the section's first real object.
        Put(kSection, static_cast<uint32_t>(section));
    }
    void Object(int32_t id)
    {
        // Closing the previous object sets the place back to 0, so the id takes the name's bare
        // key as multiplier and the object's first field starts one step on. Callers need no
        // closing call: the next Object, Section or Finish does it.
        EndObject();
        Put(kObject, static_cast<uint32_t>(id));
    }
    // The section last opened keeps what was folded into it.
    void Finish()
    {
        // Until this runs the step's mUsed is 0, so the entry reads as empty to WriteDump. Take
        // therefore calls Finish before it starts any dump writer.
        if (kRecords)
            mStep->mUsed = static_cast<size_t>(mOut - mStep->mFields.data());
        EndObject();
        mSections.mDigests[mSection] = mDigest;
    }
    // Callers cast sizes and unsigned values to int32_t: with overloads for int, bool and float,
    // such an argument would be ambiguous. Wider values keep their low 32 bits.
    void Add(const Name& name, int32_t value) { Put(name, static_cast<uint32_t>(value)); }
    // A field the dump lists that the digests take through another.
    void Show(const Name& name, int32_t value) { Record(name, static_cast<uint32_t>(value)); }
    // Show moves neither the sum nor the place, so a shown field can stand between added ones
    // without changing their multipliers.
    void Show(const Name& name, bool value) { Record(name, value ? 1u : 0u); }
    void Add(const Name& name, bool value) { Put(name, value ? 1u : 0u); }
    void Add(const Name& name, float value)
    {
        uint32_t bits = 0;
        // The exact bits are compared, not the value, so 0.0 and -0.0 count as different, and so
        // do two results that part only in the last bit.
        std::memcpy(&bits, &value, sizeof bits);
        Put(name, bits);
    }
    // Takes a std::string. A plain char pointer would choose the bool overload, since that
    // conversion ranks ahead of building a string.
    void Add(const Name& name, const std::string& text)
    {
        uint32_t hash = 2166136261u;
        for (char c : text)
            hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
        Put(name, hash);
    }

    // The words of a row in memory, as their fields would go in one by one:
    // the sums are the same whichever way they are made. Noting alone, the
    // multiplies take four words at a time, as the row's line arrives.
    [[gnu::always_inline]] void AddRow(const void* row, const RowKeys& keys)
    {
        // Three ways through, one result: vector multiplies for a full row without recording,
        // ready multipliers when the row starts where the keys expect, and Put word by word from
        // any other place. A change to how Put forms its multiplier must be made in RowKeys as
        // well.
        const char* bytes = static_cast<const char*>(row);
#if defined(__SSE2__)
        // A recorder can't go this way, because it has to store each word as a field. The place
        // must match too, since the ready multipliers hold only for that start.
        if (!kRecords && keys.mCount == RowKeys::kWords && mPlace == keys.mStart)
        {
            __m128i even = _mm_setzero_si128();
            __m128i odd = _mm_setzero_si128();
            for (int i = 0; i < RowKeys::kWords; i += 4)
            {
                // The row is read with an unaligned load, so nothing is asked of its address. All
                // sixteen words are read, including a word left out, whose multiplier of 0 cancels
                // it.
                const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 4 * i));
                // This multiply takes the low half of each 64-bit lane, words 0 and 2 of the four,
                // and gives 64-bit products.
                even = _mm_add_epi64(
                    even, _mm_mul_epu32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(keys.mKeys + i))));
                // Shifting each lane right by 32 bits brings words 1 and 3 into the low halves,
                // where mOddKeys holds their multipliers.
                odd = _mm_add_epi64(odd, _mm_mul_epu32(_mm_srli_epi64(words, 32),
                                                       _mm_load_si128(reinterpret_cast<const __m128i*>(keys.mOddKeys + i))));
            }
            const __m128i both = _mm_add_epi64(even, odd);
            // Adds the upper lane to the lower. Only the low 32 bits are kept, and those equal the
            // 32-bit wrapping sum of the single products, because carries move upward only.
            const __m128i sum = _mm_add_epi64(both, _mm_unpackhi_epi64(both, both));
            mObject += static_cast<uint32_t>(_mm_cvtsi128_si32(sum));
            mPlace = keys.mEnd;
            return;
        }
#endif
        if (mPlace == keys.mStart)
        {
            uint32_t sum = 0;
            for (int i = 0; i < keys.mCount; ++i)
            {
                // A word left out takes no place, just as the constructor of RowKeys counted it.
                if (keys.mNames[i] == nullptr)
                    continue;
                uint32_t word = 0;
                std::memcpy(&word, bytes + 4 * i, sizeof word);
                Record(*keys.mNames[i], word);
                sum += word * keys.mKeys[i];
            }
            mObject += sum;
            mPlace = keys.mEnd;
            return;
        }
        // Reached when other fields were added between the object's start and the row. Slower, but
        // the words then get the multipliers that fit their real places.
        for (int i = 0; i < keys.mCount; ++i)
        {
            if (keys.mNames[i] == nullptr)
                continue;
            uint32_t word = 0;
            std::memcpy(&word, bytes + 4 * i, sizeof word);
            Put(*keys.mNames[i], word);
        }
    }

private:
    [[gnu::always_inline]] void Record(const Name& name, uint32_t value)
    {
        if (kRecords)
        {
            // Both pointers are equal for an entry that never held fields, so the first record
            // also comes through Grow.
            if (mOut == mEnd)
                Grow();
            *mOut++ = WorldRecord::Field{value, name.mIndex};
        }
    }
    [[gnu::always_inline]] void Put(const Name& name, uint32_t value)
    {
        // Recording and summing happen together here, so every field added with Add is also listed
        // in a dump.
        Record(name, value);
        // The place adds an even step, so the multiplier stays odd.
        mObject += value * (name.mKey + mPlace);
        // The step is even and the key odd, so key plus place is odd at each place. An odd
        // multiplier can be undone modulo 2^32: if one value changes by 4, the sum changes by 4
        // times an odd number, which is never 0 in 32 bits.
        mPlace += 0x9e3779b6u;
    }
    // The step's entry keeps its room from one taking to the next; a world
    // that grew gets twice the room.
    [[gnu::noinline, gnu::cold]] void Grow()
    {
        std::vector<WorldRecord::Field>& fields = mStep->mFields;
        // Taken before the resize, which may move the storage and leave mOut pointing into the old
        // block.
        const size_t used = static_cast<size_t>(mOut - fields.data());
        // An empty entry gets 4096 fields, then 8192, then 16384. The vector's size is its room;
        // how much of it is filled is told by mUsed.
        fields.resize(std::max<size_t>(4096, fields.size() * 2));
        mOut = fields.data() + used;
        mEnd = fields.data() + fields.size();
    }
    void EndObject()
    {
        // The multiply after each object makes the digest depend on the objects' order, while the
        // fields within one object are told apart by their multipliers. An object with a sum of 0
        // still changes the digest through the multiply.
        mDigest = (mDigest ^ mObject) * 16777619u;
        mObject = 0;
        mPlace = 0;
    }

    WorldRecord::Step* mStep;
    // The next field to write. It points into the step's vector, as mEnd does, so both must be set
    // again after a resize.
    WorldRecord::Field* mOut = nullptr;
    WorldRecord::Field* mEnd = nullptr;
    WorldSections& mSections;
    // Starts at 0 with the standard starting digest, so the first Section call stores a value for
    // section 0 before it loads its own.
    int mSection = 0;
    uint32_t mDigest = 0;
    uint32_t mObject = 0;
    // Advances by 0x9e3779b6 for each added field and wraps freely: 0, 0x9e3779b6, 0x3c6ef36c and
    // so on.
    uint32_t mPlace = 0;
};
using Recorder = Taker<true>;
using Hasher = Taker<false>;

// A character's compared row, word by word; its id is the object's.
const Name* const kCharacterRow[Character::kComparedWords] = {
    &kPushX, &kPushY,       &kPushStart, &kType,   &kVisualType, &kDamage, &kStamina, nullptr,
    &kState, &kOrderFamily, &kWeapon,    &kStatus, &kAngle,      &kX,      &kY,       &kSpeechDigest};

// How many characters ahead a walk asks memory for the next ones.
const int kCharactersAhead = 8;

// A missing character becomes -1, so an empty slot still takes its place in the sum and can't pass
// for a character with id 0.
int32_t IdOf(const Character* character)
{
    return character != nullptr ? character->GetID() : -1;
}

int32_t IdOf(const Building* building)
{
    return building != nullptr ? building->GetId() : -1;
}

template <class Taker>
void AddCharacters(Taker& taker, const Name& name, const std::list<Character*>& characters)
{
    // The length goes in first, so entries moving from the end of one list to the start of the
    // next still show as a difference.
    taker.Add(kCount, static_cast<int32_t>(characters.size()));
    auto ahead = characters.begin();
    // The second iterator runs sixteen nodes in front, to fetch ids before the loop needs them.
    // With sixteen entries or fewer it is at the end already and nothing is prefetched; the sums
    // are the same either way.
    for (int i = 0; i < 2 * kCharactersAhead && ahead != characters.end(); ++i)
        ++ahead;
    for (const Character* character : characters)
    {
        if (ahead != characters.end())
        {
            if (*ahead != nullptr)
                __builtin_prefetch((*ahead)->GetIDAddress());
            ++ahead;
        }
        taker.Add(name, IdOf(character));
    }
}

template <class Taker>
void AddIds(Taker& taker, const Name& name, const std::list<int>& ids)
{
    taker.Add(kCount, static_cast<int32_t>(ids.size()));
    for (int id : ids)
        taker.Add(name, static_cast<int32_t>(id));
}

template <class Taker>
void AddFamily(Taker& taker, const Family& family)
{
    // The whole family is one object, so a difference in any of these fields shows in the same
    // object sum. The order of the calls is part of the digest through the place, and both
    // machines must run the same sequence.
    taker.Object(family.mIndex);
    taker.Add(kStartPosition, static_cast<int32_t>(family.mStartPosition));
    taker.Add(kColorIndex, static_cast<int32_t>(family.mColorIndex));
    taker.Add(kColor, static_cast<int32_t>(family.mColor));
    for (bool allied : family.mAllied)
        taker.Add(kAllied, allied);
    taker.Add(kResult, static_cast<int32_t>(family.mResult));
    taker.Add(kResultTime, static_cast<int32_t>(family.mResultTime));
    taker.Add(kBossMode, static_cast<int32_t>(family.mBossMode));
    taker.Add(kCurrentAmmoPool, static_cast<int32_t>(family.mCurrentAmmoPool));
    taker.Add(kAutoAttack, family.mAutoAttack);
    for (int i = 0; i < AmmoPools::kPoolCount; ++i)
        taker.Add(kAmmoPool, static_cast<int32_t>(family.mAmmoPools.Get(i)));
    for (int type = 0; type < ResourceManager::kCountEntries; ++type)
        taker.Add(kResource, static_cast<int32_t>(family.mResources.Get(type)));
    taker.Add(kSavings, static_cast<int32_t>(family.mSavings));
    taker.Add(kCash, static_cast<int32_t>(family.mCash));
    taker.Add(kWantedLevel, static_cast<int32_t>(family.mWantedLevel));
    taker.Add(kWantedDamped, family.mWantedDamped);
    taker.Add(kRespect, static_cast<int32_t>(family.mRespect));
    taker.Add(kKillCount, static_cast<int32_t>(family.mKillCount));
    taker.Add(kInvincible, family.mInvincible);
    taker.Add(kArmorFactor, family.mArmorFactor);
    taker.Add(kCapoXPLimit, family.mCapoXPLimit);
    taker.Add(kAbilityActive, family.mAbilityActive);
    taker.Add(kAbilityFactor, family.mAbilityFactor);
    taker.Add(kSafehouseLost, static_cast<int32_t>(family.mSafehouseLostTime));
    taker.Add(kLastAttack, static_cast<int32_t>(family.mLastAttackTime));
    taker.Add(kVisibilityMode, static_cast<int32_t>(family.mVisibilityMode));
    taker.Add(kFavorProspect, static_cast<int32_t>(family.mFavorProspectId));
    taker.Add(kCount, static_cast<int32_t>(family.mOwnedBuildings.size()));
    for (const Building* building : family.mOwnedBuildings)
        taker.Add(kOwnedBuilding, IdOf(building));
    taker.Add(kCount, static_cast<int32_t>(family.mExtortedBuildings.size()));
    for (const Building* building : family.mExtortedBuildings)
        taker.Add(kExtortedBuilding, IdOf(building));
    // The entries go in as pairs in the container's own order, and that order counts, since each
    // pair takes later places than the one before.
    for (const auto& type : family.mBusinessTypes)
    {
        taker.Add(kBusinessType, static_cast<int32_t>(type.first));
        taker.Add(kCount, static_cast<int32_t>(type.second));
    }
    taker.Add(kCapo, IdOf(family.GetCapo()));
    taker.Add(kConsigliere, IdOf(family.GetConsigliere()));
    // Empty slots add -1 each, so the same person in slot 0 or in slot 1 gives different sums.
    for (int slot = 0; slot < Family::kNumCapoSottos; ++slot)
        taker.Add(kCapoSotto, IdOf(family.GetCapoSotto(slot)));
    taker.Add(kSpouse, IdOf(family.GetSpouse()));
    taker.Add(kRosterCount, static_cast<int32_t>(family.mRosterCount));
    for (const Character* entry : family.mRoster)
        taker.Add(kRoster, IdOf(entry));
    AddCharacters(taker, kSoldier, family.GetSoldiers());
    AddCharacters(taker, kWorker, family.GetWorkers());
    AddCharacters(taker, kAssociate, family.GetAssociates());
    AddCharacters(taker, kChild, family.mChildren);
    AddIds(taker, kMember, family.mMemberIds);
    AddIds(taker, kSuperUnit, family.mSuperUnitIds);
    AddIds(taker, kLeaving, family.mLeavingIds);
    // What the family sees follows from where everybody stands, which the
    // characters' own fields hold: walking a map of thousands of entries for
    // each family every step would cost more than the rest together.
    taker.Add(kSeen, static_cast<int32_t>(family.mVisibleCharacterIds.size()));
    for (int vehicle : family.mKnownVehicleIds)
        taker.Add(kKnownVehicle, static_cast<int32_t>(vehicle));
    for (int id : family.mControlledCharacterIds)
        taker.Add(kControlled, static_cast<int32_t>(id));
}

// The speaker's own digest of its line and recent events, which the
// character keeps in its compared row, goes into the digests; a dump lists
// the fields it is made of after it. Every character in play is given its
// speech as it comes into play; one without has the digest 0.
template <class Taker>
void AddSpeech(Taker& taker, const Character& character)
{
    // For a Hasher the body is empty. The digest of the speech has already gone in with the row,
    // so everything here uses Show.
    if constexpr (Taker::kRecording)
    {
        const CharacterSpeech* speech = character.GetSpeech();
        taker.Show(kSpeaks, speech != nullptr);
        // The flag is listed before leaving, so a dump tells a character without speech from one
        // whose speech has no line.
        if (speech == nullptr)
            return;
        const SpeechLine* line = speech->GetLine();
        taker.Show(kLine, line != nullptr);
        if (line != nullptr)
        {
            taker.Show(kLineEvent, line->mEventID);
            taker.Show(kLineArgument, line->mArgument);
            taker.Show(kLineStart, line->mStartTime);
            taker.Show(kLineDuration, line->mDuration);
            taker.Show(kLineFinished, line->mFinished);
        }
        for (const RecentSpeechEvent& recent : speech->GetRecentEvents())
        {
            taker.Show(kRecentEvent, recent.mEventID);
            taker.Show(kRecentTime, recent.mTime);
        }
    }
}

template <class Taker>
void AddScripts(Taker& taker)
{
    taker.Section(WorldSections::SCRIPTS);
    taker.Object(-1);
    const LuaEngine* engine = gScriptManager.GetDeterministicEngine();
    // The flag goes in before the early return, so one machine with an engine and one without get
    // different digests for this section.
    taker.Add(kPresent, engine != nullptr);
    if (engine == nullptr)
        return;
    taker.Add(kNextScriptId, static_cast<int32_t>(engine->GetNextScriptId()));
    for (const LuaEngine::RunningScript& script : engine->GetScripts())
    {
        // Each script is an object under its id. The list's order counts in the digest, though a
        // dump sorts the scripts by id.
        taker.Object(script.mId);
        taker.Add(kScriptName, script.mName);
        taker.Add(kStarted, script.mStarted);
    }
}

// The players' seats as the step reads them: whether a computer plays the
// family and at which level, who sees what a person's family sees, what the
// scripts are told of a player. The lobby's data waits for the game's end,
// but a dropped boss's seat becomes a computer's during play.
template <class Taker>
void AddSeats(Taker& taker, const std::vector<PlayerSetup>& seats)
{
    taker.Section(WorldSections::SEATS);
    taker.Object(-1);
    taker.Add(kCount, static_cast<int32_t>(seats.size()));
    for (size_t slot = 0; slot < seats.size(); ++slot)
    {
        const PlayerSetup& seat = seats[slot];
        // The slot is the object's id, so two players who swap seats give a different digest even
        // if the set of players is the same.
        taker.Object(static_cast<int32_t>(slot));
        taker.Add(kSeatName, seat.mName);
        taker.Add(kBossType, static_cast<int32_t>(seat.mBossType));
        taker.Add(kComputer, seat.mIsComputer);
        taker.Add(kComputerLevel, static_cast<int32_t>(seat.mComputerLevel));
        taker.Add(kStartPosition, static_cast<int32_t>(seat.mStartPosition));
        taker.Add(kTeam, static_cast<int32_t>(seat.mTeam));
    }
}

template <class Taker>
void AddMissions(Taker& taker)
{
    taker.Section(WorldSections::MISSIONS);
    for (int slot = 0; slot < Family::kNumFamilies; ++slot)
    {
        // Opened for every slot, with or without a mission, so a dump has an entry for each family
        // and the slots stay lined up.
        taker.Object(slot);
        const EventEngine* graph = gMissionManager.getMission(slot);
        taker.Add(kPresent, graph != nullptr);
        if (graph == nullptr)
            continue;
        taker.Add(kLoaded, graph->IsLoaded());
        taker.Add(kHalted, graph->IsHalted());
        taker.Add(kAdvancePending, graph->IsAdvancePending());
        taker.Add(kNode, graph->GetCurrentNodeName());
        taker.Add(kHistory, static_cast<int32_t>(graph->GetHistory().size()));
        taker.Add(kAccepted, gMissionManager.AcceptedMission(slot));
    }
}

// The line of the character's compared row.
void Prefetch(const Character* character)
{
    // The table has empty slots, and the row's address is asked of the character itself, so null
    // has to stop here.
    if (character == nullptr)
        return;
    __builtin_prefetch(character->GetComparedRow());
}

std::string ValueText(WorldRecord::FieldKind kind, uint32_t value)
{
    char text[48];
    switch (kind)
    {
    case WorldRecord::KIND_FLOAT:
    {
        float f = 0.0f;
        std::memcpy(&f, &value, sizeof f);
        // Nine significant digits are enough to tell any two floats apart, and the bits follow for
        // values that print alike, such as two NaNs. The float 1 prints as 1 (3f800000).
        std::snprintf(text, sizeof text, "%.9g (%08x)", static_cast<double>(f), value);
        break;
    }
    case WorldRecord::KIND_BOOL:
        std::snprintf(text, sizeof text, "%s", value != 0 ? "true" : "false");
        break;
    default:
        // Values are stored unsigned and shown signed, so 0xffffffff, the mark for a missing id,
        // prints as -1.
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(value));
        break;
    }
    return text;
}
} // namespace

// Index and multiplier both come from the list's size before this name joins it. The first name
// gets 0xc2b2ae35; the second gets 0x489e78a0 with its lowest bit set, 0x489e78a1. Forcing that
// bit keeps each key odd, which the sums rely on.
WorldRecord::FieldName::FieldName(const char* text, FieldKind kind)
    : mText(text), mKind(kind), mIndex(static_cast<uint16_t>(Names().size())),
      mKey((static_cast<uint32_t>(Names().size()) * 0x85ebca6bu + 0xc2b2ae35u) | 1u)
{
    Names().push_back(this);
}

WorldRecord& WorldRecord::Get()
{
    static WorldRecord record;
    return record;
}

void WorldRecord::Clear()
{
    // Emptying an entry means giving it step -1, which no lookup accepts. The field storage stays
    // for the next game.
    for (Step& step : mSteps)
        step.mStep = -1;
    for (Noted& noted : mNoted)
        noted.mStep = -1;
    mLastStep = -1;
    mNext = 0;
    mRequestedDump = -1;
    mDumpWriter = nullptr;
}

void WorldRecord::RequestDump(int step, DumpWriter writer)
{
    // One request is held at a time, and a later call replaces it. It fires when Take runs at that
    // very step, so a step already past is written only if it is taken again.
    mRequestedDump = step;
    mDumpWriter = writer;
}

void WorldRecord::DemandDump(int step, DumpWriter writer)
{
    // Held apart from the request above, so the two can wait for different steps, or both fire on
    // the same one.
    mDemandedDump = step;
    mDemandWriter = writer;
}

const WorldRecord::Step* WorldRecord::Find(int step) const
{
    for (const Step& kept : mSteps)
    {
        // Emptied entries carry -1, so without the test for a negative step a search for -1 would
        // return one of them.
        if (step >= 0 && kept.mStep == step)
            return &kept;
    }
    return nullptr;
}

bool WorldRecord::Holds(int step) const
{
    return Find(step) != nullptr;
}

template <class Taker>
void WorldRecord::TakeWorld(Taker& taker, const World* world)
{
    // The order of sections and fields below defines the digests and the dump. Each walk begins
    // with Section, then Object, then the fields; a field added before the next Object call counts
    // towards the object still open.
    taker.Section(WorldSections::CHARACTERS);
    taker.Object(-1);
    taker.Add(kActivationCounter, static_cast<int32_t>(world->mActivationCounter));
    for (int pool = 0; pool < SpeechEventManager::kPoolCount; ++pool)
        taker.Add(kSpeechPool, static_cast<int32_t>(gSpeechEventManager.GetPoolCount(pool)));
    for (const VX::Vec2f& position : world->mCivilianSpawnQueue)
    {
        taker.Add(kSpawnX, position.x);
        taker.Add(kSpawnY, position.y);
    }
    // The order the characters step in is listed with a dump, not compared:
    // following the list from node to node waits on memory at each, too
    // long for every step, and two machines whose characters step in
    // another order part in what those characters do, which is compared.
    if constexpr (Taker::kRecording)
    {
        uint32_t order = 2166136261u;
        for (int id : gActiveCharacterIDs)
            order = (order ^ static_cast<uint32_t>(id)) * 16777619u;
        // Shown and not added, because a Hasher skips this block and its digests must still match.
        taker.Show(kActivationOrder, static_cast<int32_t>(order));
    }
    taker.Add(kCount, static_cast<int32_t>(gActiveCharacterIDs.size()));
    // The characters by id, as the table holds them: the walk reads the
    // table in order and asks memory for the characters a few places on
    // while these are read, so it waits on memory, not on its sums.
    // The row starts after the object's id.
    static const RowKeys characterRow(kCharacterRow, Character::kComparedWords, 0x9e3779b6u);
    const std::vector<Character*>& table = gCharacterTable;
    const size_t slots = table.size();
    for (size_t id = 0; id < slots; ++id)
    {
        // At id 0 this fetches the row of table slot 8. The bound keeps the last eight rounds from
        // reading past the table.
        if (id + kCharactersAhead < slots)
            Prefetch(table[id + kCharactersAhead]);
        const Character* character = table[id];
        // An empty slot leaves no trace, unlike in the vehicle walk. A character missing on one
        // machine still shows, because the other folds one more object.
        if (character == nullptr)
            continue;
        taker.Object(static_cast<int32_t>(id));
        // Its hit points are its type's less its damage.
        taker.AddRow(character->GetComparedRow(), characterRow);
        AddSpeech(taker, *character);
    }

    taker.Section(WorldSections::VEHICLES);
    taker.Object(-1);
    taker.Add(kMaxTraffic, static_cast<int32_t>(world->mMaxTraffic));
    taker.Add(kCurrentTraffic, static_cast<int32_t>(world->mCurrentTraffic));
    taker.Add(kLastTrafficSpawn, static_cast<int32_t>(world->mLastTrafficSpawnTime));
    for (int32_t time : world->mSpotTimes)
        taker.Add(kSpotTime, time);
    for (size_t slot = 0; slot < gVehicles.size(); ++slot)
    {
        const Vehicle* vehicle = gVehicles[slot];
        // Vehicles go by their own id, in slot order. An empty slot goes in as -1 and is still
        // folded, so the same vehicles in other slots give another digest; a dump lists such slots
        // under the world.
        taker.Object(vehicle != nullptr ? vehicle->GetID() : -1);
        taker.Add(kPresent, vehicle != nullptr);
        if (vehicle == nullptr)
            continue;
        taker.Add(kRemoved, vehicle->IsRemoved());
        taker.Add(kHeading, vehicle->GetHeading());
        taker.Add(kX, vehicle->GetPosition().x);
        taker.Add(kY, vehicle->GetPosition().y);
        taker.Add(kDamage, static_cast<int32_t>(vehicle->GetDamage()));
        const VehiclePhysics& physics = vehicle->GetPhysics();
        taker.Add(kEngineSpeed, physics.mEngineSpeed);
        taker.Add(kSteerAngle, physics.mSteerAngle);
        taker.Add(kVelocityX, physics.mVelocity.x);
        taker.Add(kVelocityY, physics.mVelocity.y);
        taker.Add(kAngularVelocity, physics.mAngularVelocity);
        taker.Add(kHeight, physics.mHeight);
        taker.Add(kFlightState, static_cast<int32_t>(physics.mFlightState));
        taker.Add(kDestructionState, static_cast<int32_t>(vehicle->GetDestructionState()));
        taker.Add(kPassengers, static_cast<int32_t>(vehicle->GetNumPassengers()));
    }

    taker.Section(WorldSections::BUILDINGS);
    for (size_t index = 0; index < gBuildings.size(); ++index)
    {
        const Building* building = gBuildings[index];
        taker.Object(static_cast<int32_t>(index));
        taker.Add(kPresent, building != nullptr);
        if (building == nullptr)
            continue;
        const Family* owner = building->GetOwner();
        taker.Add(kOwner, static_cast<int32_t>(owner != nullptr ? owner->mIndex : -1));
        const Business* business = building->GetBusiness();
        // The flag comes before the fields that exist only for a business, so the two shapes of a
        // building can't be mistaken for each other.
        taker.Add(kBusiness, business != nullptr);
        if (business != nullptr)
        {
            taker.Add(kGangSize, static_cast<int32_t>(business->GetGangSize()));
            taker.Add(kHoodlumTimer, static_cast<int32_t>(business->GetHoodlumTimer()));
            taker.Add(kRevenue, static_cast<int32_t>(business->GetRevenue()));
            taker.Add(kDoorState, static_cast<int32_t>(business->GetDoorState()));
            taker.Add(kWorkers, static_cast<int32_t>(business->GetNumWorkers()));
            // Arriving workers and requests are compared by number alone; which characters they
            // are does not show in this section.
            taker.Add(kArrivingWorkers, static_cast<int32_t>(business->GetArrivingWorkers().size()));
            taker.Add(kWorkerRequests, static_cast<int32_t>(business->GetWorkerRequests().size()));
            taker.Add(kHoodlum, static_cast<int32_t>(business->GetHoodlumId()));
        }
        const Family* extortioner = building->GetExtortioner();
        taker.Add(kExtortioner, static_cast<int32_t>(extortioner != nullptr ? extortioner->mIndex : -1));
        taker.Add(kType, static_cast<int32_t>(building->GetBuildingType()));
        taker.Add(kBackBuilt, building->IsBackBuilt());
        taker.Add(kRebuildPending, building->IsRebuildPending());
    }

    taker.Section(WorldSections::FAMILIES);
    for (const Family& family : gFamilies)
        AddFamily(taker, family);
    // Closes the last family and collects what the families share. It is walked last, but
    // WriteDump sorts it ahead of the families because its id is negative.
    taker.Object(-1);
    taker.Add(kLastSecond, static_cast<int32_t>(gFamilyLastSecond));
    taker.Add(kFirstUpdateDone, gFamilyFirstUpdateDone);
    taker.Add(kContractStart, static_cast<int32_t>(gContractStartTime));
    taker.Add(kKillLeader, static_cast<int32_t>(Family::GetKillLeader()));

    // The objects that step in lockstep, by the slots they hold.
    taker.Section(WorldSections::OBJECTS);
    for (size_t slot = 0; slot < world->mDeterministicDynamics.size(); ++slot)
    {
        const Dynamic* dynamic = world->mDeterministicDynamics[slot];
        taker.Object(static_cast<int32_t>(slot));
        taker.Add(kPresent, dynamic != nullptr);
        // Where each flying thing is decides whom it hits.
        const Ballistic* flying = dynamic_cast<const Ballistic*>(dynamic);
        if (flying == nullptr)
            continue;
        taker.Add(kX, flying->mPosition.x);
        taker.Add(kY, flying->mPosition.y);
        taker.Add(kZ, flying->mPosition.z);
        taker.Add(kDetonated, flying->mDetonated);
    }
    taker.Object(-1);
    // Only whether each place holds an item is compared, place by place.
    for (const Item* item : world->mItems)
        taker.Add(kItem, item != nullptr);

    for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
    {
        // Each generator has a section to itself, so a differing digest names the generator that
        // parted.
        taker.Section(WorldSections::FIRST_GENERATOR + i);
        taker.Object(i);
        const DeterministicRandom& generator = DeterministicRandom::GetSyncGenerator(i);
        taker.Add(kWord0, static_cast<int32_t>(generator.mWord0));
        taker.Add(kWord1, static_cast<int32_t>(generator.mWord1));
    }
    AddScripts(taker);
    AddMissions(taker);
    AddSeats(taker, world->mPlayerSetups);
}

void WorldRecord::Take()
{
    const World* world = g_pWorld;
    if (world == nullptr)
        return;
    // The step number is read once and used for the entry, the last step and the dump checks
    // alike, so they can't disagree.
    const int stepNumber = gGameTime.GetStep();
    // A step taken again (a dump on demand) replaces its own entry.
    Step* again = const_cast<Step*>(Find(stepNumber));
    Step& step = again != nullptr ? *again : mSteps[mNext];
    // The ring moves on only for a new step. When it is full, mNext points at the oldest entry,
    // which is written over next.
    if (again == nullptr)
        mNext = (mNext + 1) % kKeptSteps;
    // The digests go into the member mSections, where NoteTaken picks them up. They stay valid
    // there until the next Take.
    Recorder taker(&step, mSections);
    step.mStep = stepNumber;
    mLastStep = stepNumber;
    TakeWorld(taker, world);
    taker.Finish();

    if (mRequestedDump == stepNumber && mDumpWriter != nullptr)
    {
        // The writer is copied and the request cleared before the call, so it fires once and the
        // writer may file a new request without having it wiped afterwards.
        DumpWriter writer = mDumpWriter;
        mRequestedDump = -1;
        mDumpWriter = nullptr;
        writer(stepNumber);
    }
    if (mDemandedDump == stepNumber && mDemandWriter != nullptr)
    {
        DumpWriter writer = mDemandWriter;
        mDemandedDump = -1;
        mDemandWriter = nullptr;
        writer(stepNumber);
    }
}

void WorldRecord::Note()
{
    const World* world = g_pWorld;
    if (world == nullptr)
        return;
    WorldSections sections;
    // No step is given, so no fields are stored, and the digests go into a local. A note leaves
    // the recorded steps, mLastStep and the digests of the last Take as they were.
    Hasher taker(nullptr, sections);
    TakeWorld(taker, world);
    taker.Finish();
    Keep(gGameTime.GetStep(), sections);
}

void WorldRecord::NoteTaken()
{
    // Files the digests Take has just made, which saves a second walk over the world. Call it
    // after Take for that step. After Clear mLastStep is -1, and Keep ignores it.
    Keep(mLastStep, mSections);
}

void WorldRecord::Keep(int step, const WorldSections& sections)
{
    // A negative step would give a negative remainder and an index in front of the array.
    if (step < 0)
        return;
    // The slot follows from the step, so a step noted again replaces its own digests, and each
    // step pushes out the one kNotedSteps before it.
    Noted& noted = mNoted[step % kNotedSteps];
    noted.mStep = step;
    noted.mSections = sections;
}

bool WorldRecord::GetNoted(int step, WorldSections& sections) const
{
    if (step < 0)
        return false;
    const Noted& noted = mNoted[step % kNotedSteps];
    // The slot may hold an earlier or later step with the same remainder, so the stored number has
    // to match. When it does not, the caller's sections are left unchanged.
    if (noted.mStep != step)
        return false;
    sections = noted.mSections;
    return true;
}


bool WorldRecord::WriteDump(int stepNumber, const std::string& file, const std::string& machine) const
{
    // Only steps still in the ring can be written. Looking before opening means an unknown step
    // leaves no empty file behind and an existing file untouched.
    const Step* kept = Find(stepNumber);
    if (kept == nullptr)
        return false;
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr)
        return false;
    const Step& step = *kept;
    const std::vector<const Name*>& names = Names();
    std::fprintf(out, "# the world of %s at step %d; each line: section, object, field, value, apart by tabs\n", machine.c_str(),
                 stepNumber);
    // Each section's objects by id, what belongs to the section as a whole
    // first: two machines' dumps compare object by object whatever order
    // their walks took.
    struct Block
    {
        int32_t mSection;
        int32_t mId;
        size_t mFirst;
        size_t mEnd;
    };
    std::vector<Block> blocks;
    // The vector's size is its room and may hold old fields past mUsed, which must not be printed.
    const size_t used = std::min(step.mUsed, step.mFields.size());
    int32_t section = -1;
    for (size_t i = 0; i < used; ++i)
    {
        const Field& field = step.mFields[i];
        const Name* name = field.mName < names.size() ? names[field.mName] : nullptr;
        if (name == nullptr)
            continue;
        if (name->mKind == KIND_SECTION || name->mKind == KIND_OBJECT)
        {
            if (name->mKind == KIND_SECTION)
                section = static_cast<int32_t>(field.mValue);
            // A section marker opens a block for the section as a whole, and so does an object
            // with a negative id. With a section at index 0, an object of -1 at 1 and a field at
            // 2, the blocks run from 1 to 1 and from 2 to 3; the empty first one prints nothing.
            const int32_t id = name->mKind == KIND_OBJECT ? static_cast<int32_t>(field.mValue) : -1;
            blocks.push_back(Block{section, id < 0 ? -1 : id, i + 1, i + 1});
            continue;
        }
        // Covers fields that come before any marker. They print under section "?", since the
        // section is still -1.
        if (blocks.empty())
            blocks.push_back(Block{section, -1, i, i});
        blocks.back().mEnd = i + 1;
    }
    // Sections keep their order; within one the objects go by id.
    for (auto first = blocks.begin(); first != blocks.end();)
    {
        auto end = first;
        // Groups neighbouring blocks of one section, so each sort stays within its section.
        while (end != blocks.end() && end->mSection == first->mSection)
            ++end;
        // The sort must be stable: several blocks of a section can share the id -1, and they keep
        // the order of the walk.
        std::stable_sort(first, end, [](const Block& a, const Block& b) { return a.mId < b.mId; });
        first = end;
    }
    for (const Block& block : blocks)
    {
        const char* sectionName = block.mSection >= 0 && block.mSection < WorldSections::kCount
                                      ? WorldSections::Name(static_cast<int>(block.mSection))
                                      : "?";
        const std::string object = block.mId < 0 ? "world" : std::to_string(block.mId);
        for (size_t i = block.mFirst; i < block.mEnd; ++i)
        {
            const Field& field = step.mFields[i];
            const Name* name = field.mName < names.size() ? names[field.mName] : nullptr;
            // Markers became blocks and are not fields to print. An index the list does not know
            // is skipped as well.
            if (name == nullptr || name->mKind == KIND_SECTION || name->mKind == KIND_OBJECT)
                continue;
            std::fprintf(out, "%s\t%s\t%s\t%s\n", sectionName, object.c_str(), name->mText,
                         ValueText(name->mKind, field.mValue).c_str());
        }
    }
    // Read before closing, since the stream can't be asked afterwards.
    const bool written = std::ferror(out) == 0;
    // The close stands first so that it runs even after a failed write. It can fail by itself when
    // the last buffered text does not reach the disk, and that too returns false.
    return std::fclose(out) == 0 && written;
}
