/*
 * Keeps the score of a game: counters per player slot and category, and a tally per character.
 * ReportKill and AddSkillCount look characters up through mWorld, raise the tally, test it for a
 * highscore and then lift the slot's cell to it; the smaller Add methods go straight to
 * AddToCounter. A category's kind decides whether its number lives in mSkill or mKills. Reset
 * empties the tables, StartGame brings in the all-time bests, and Serialize and Deserialize carry
 * the cells, death times and record players.
 */
#include "game/core/GameStatistics.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/System.h"
#include "game/sim/Archive.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/core/LocaleTable.h"

namespace
{
// Defined ahead of the statistics, which point at it from their construction.
GameStatisticsWorld gRunningGame;

const int kClassCivilian = 0;
const int kClassPoliceman = 1;
const int kClassMafioso = 2;
const int kMemberStateMember = 1;
const int kRankBoss = 2;
const int kTypeSpouse = 52;
const int kTextCategoryMessages = 3;

// Character type -> category; -1 for a type without one.
const int kCategoryOfType[] = {
    19, 18, 20, 17, -1, 10, 10, 10, 13, 11, 12, 14, 15, 16, -1, -1, -1, -1, //  0..17
    -1, -1, -1, -1, 37, 43, 48, 49, 45, 39, 40, 42, 41, 38, 46, 47, 44, 50, // 18..35
};
// Taken from the table itself, so the bound follows when types are added. It now has 36 entries; a
// type beyond them, such as kTypeSpouse at 52, has no category.
const int kTypesWithCategory = static_cast<int>(sizeof(kCategoryOfType) / sizeof(kCategoryOfType[0]));

// Category -> the character type the hall of fame shows for it.
const int kTypeOfCategory[GameStatistics::kNumCategories] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 5,  9,  10, 8,  11, 12, 13, //  0..16
    3,  1,  0,  2,  43, 43, 43, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 17..33
    -1, -1, -1, 22, 31, 27, 28, 30, 29, 23, 34, 26, 32, 33, 24, 25, 35, // 34..50
};

// The int count of one stored table: per category the two record players,
// then per slot the death time and per category two values.
const int kStoredInts =
    GameStatistics::kNumCategories * 2 + GameStatistics::kNumSlots * (1 + GameStatistics::kNumCategories * 2);

// Checks only that the slot is not negative; code that indexes a table with it still needs IsSlot.
bool IsFamilyUnit(const GameStatisticsWorld::Facts& facts)
{
    return facts.mClass == kClassMafioso && facts.mFamilySlot >= 0;
}

bool IsFamilySoldier(const GameStatisticsWorld::Facts& facts)
{
    return IsFamilyUnit(facts) && facts.mMemberState == kMemberStateMember && facts.mIsSoldier;
}

// A record player read from a file: a slot or -1.
int StoredPlayer(int value)
{
    // BeatsRecord uses this number as an index into mCells, so a value out of range becomes -1,
    // which means no record.
    return value >= 0 && value < GameStatistics::kNumSlots ? value : -1;
}
}

GameStatistics gGameStatistics;

GameStatistics::GameStatistics() : mWorld(&gRunningGame)
{
    Reset();
}

void GameStatistics::SetWorld(GameStatisticsWorld* world)
{
    // Null puts the running game back, so later lookups still have a world to ask.
    mWorld = world != nullptr ? world : &gRunningGame;
}

// Returns -1 for a bad slot or category, which a caller can tell from a count of 0.
int GameStatistics::GetStat(int slot, int category) const
{
    if (!IsSlot(slot))
        return -1;
    switch (GetCategoryKind(category))
    {
    case KIND_SKILL:
        return mCells[slot][category].mSkill;
    case KIND_KILLS:
        return mCells[slot][category].mKills;
    default:
        return -1;
    }
}

// 0 stands both for a boss that has not died and for a slot out of range.
int GameStatistics::GetBossDeathTime(int slot) const
{
    return IsSlot(slot) ? mBossDeathTime[slot] : 0;
}

bool GameStatistics::IsHighscoreHolder(int characterId, int characterType) const
{
    const int category = GetCategoryOfType(characterType);
    // The category is tested first because -1 must not reach the array.
    return category >= 0 && mRecordHolder[category] == characterId;
}

// Appends pairs of type and score without clearing the list. A holder that can no longer be found,
// or now belongs to another slot, is left out.
void GameStatistics::GetHighscoreHolders(int slot, std::vector<std::pair<int, int>>& holders)
{
    if (!IsSlot(slot))
        return;
    for (int category = 0; category < kNumCategories; ++category)
    {
        GameStatisticsWorld::Facts holder;
        if (mRecordHolder[category] < 0 || !mWorld->FindCharacter(mRecordHolder[category], holder))
            continue;
        if (!IsFamilyUnit(holder) || holder.mFamilySlot != slot)
            continue;
        // The score is the slot's best in the category, not the holder's own tally.
        holders.emplace_back(holder.mType, GetStat(slot, category));
    }
}

int GameStatistics::GetCategoryOfType(int characterType)
{
    if (characterType < 0 || characterType >= kTypesWithCategory)
        return -1;
    return kCategoryOfType[characterType];
}

int GameStatistics::GetTypeOfCategory(int category)
{
    return IsCategory(category) ? kTypeOfCategory[category] : -1;
}

int GameStatistics::GetCategoryKind(int category)
{
    // The seductress category is the one scored by skill; the other valid ones are read from
    // mKills, even where they count money or businesses.
    if (category == CAT_SEDUCTRESS)
        return KIND_SKILL;
    return IsCategory(category) ? KIND_KILLS : KIND_NONE;
}

// Either id may be negative or unknown, and the parts that need that character are then skipped.
// The steps build on each other: settle who the killer is, credit the tally, test for a highscore,
// then update the slot counters and a boss's death.
void GameStatistics::ReportKill(int victimId, int killerId)
{
    GameStatisticsWorld::Facts victim;
    GameStatisticsWorld::Facts killer;
    const bool hasVictim = victimId >= 0 && mWorld->FindCharacter(victimId, victim);
    bool hasKiller = killerId >= 0 && mWorld->FindCharacter(killerId, killer);

    // A unit under another's control kills for its controller.
    if (hasKiller && killer.mClass == kClassMafioso && killer.mControllingID >= 0)
    {
        GameStatisticsWorld::Facts controller;
        // Only one step of control is followed. If the controller cannot be found, the unit itself
        // remains the killer.
        if (mWorld->FindCharacter(killer.mControllingID, controller))
        {
            killer = controller;
            // The id has to change with the facts, or the tally and the record would go to the
            // controlled unit.
            killerId = controller.mID;
        }
    }

    // Kill credit: never for an ally, a civilian outside every family, or a
    // killer that the computer's boss steers.
    const bool allied = hasKiller && hasVictim && killer.mClass == kClassMafioso && victim.mClass == kClassMafioso &&
                        mWorld->IsAlly(killerId, victimId);
    const bool unboundCivilian = hasVictim && victim.mClass == kClassCivilian && victim.mFamilyBond == 0;
    const bool steered = killer.mClass == kClassMafioso && killer.mNpcBossControlled;
    if (hasKiller && !steered && hasVictim && !unboundCivilian && !allied)
        ++Record(killerId).mKills;
    // Read after the credit, so it includes this kill. A kill without credit leaves the tally as
    // it was but still goes through the counters below.
    const int kills = hasKiller ? Record(killerId).mKills : 0;

    // Counts a lost member whoever killed it, and also when there is no killer.
    if (hasVictim && IsFamilyUnit(victim) && victim.mMemberState == kMemberStateMember)
        AddToCounter(victim.mFamilySlot, CAT_MAFIOSI_LOST, 1);

    if (hasKiller && IsFamilyUnit(killer) && IsSlot(killer.mFamilySlot))
    {
        const int slot = killer.mFamilySlot;
        const int category = GetCategoryOfType(killer.mType);
        if (category >= 0)
        {
            // The test comes before the cell is raised. BeatsRecord compares with the record
            // player's cell, so if that player's cell already held the new value, the tie would
            // fail.
            if (BeatsRecord(category, KIND_KILLS, kills, mKillRecordPlayer, killerId))
            {
                mRecordHolder[category] = killerId;
                mKillRecordPlayer[category] = slot;
                AnnounceHighscore(killerId, killer.mType, slot);
            }
            mCells[slot][category].mKills = std::max(mCells[slot][category].mKills, kills);
        }

        if (hasVictim)
        {
            // Counters are kept for every slot, but these two kinds of message appear only when
            // the killer belongs to the local player.
            const int localSlot = mWorld->GetLocalSlot();
            // Only soldiers of another slot count, and one that is not a boss goes to the
            // underboss counter.
            if (IsFamilySoldier(victim) && victim.mFamilySlot != slot)
                AddToCounter(slot, victim.mRank == kRankBoss ? CAT_BOSSES_KILLED : CAT_UNDERBOSSES_KILLED, 1);
            if (victim.mClass == kClassPoliceman)
                AddToCounter(slot, CAT_POLICE_KILLS, 1);
            if (unboundCivilian)
            {
                AddToCounter(slot, CAT_CIVILIANS_KILLED, 1);
                if (slot == localSlot)
                    Post("Civilian killed!");
            }
            if (IsFamilyUnit(victim) && victim.mFamilySlot != localSlot && slot == localSlot &&
                victim.mType == kTypeSpouse)
                Post(victim.mMarried ? "Enemy wife killed!" : "Enemy girlfriend killed!");
        }
    }

    // Runs without a killer too, so a boss that simply dies still gets a death time.
    if (hasVictim && IsFamilySoldier(victim) && victim.mRank == kRankBoss && IsSlot(victim.mFamilySlot))
    {
        const int slot = victim.mFamilySlot;
        mBossDeathTime[slot] = mWorld->GetTime();
        if (!mWorld->IsSinglePlayerGame())
            AnnounceBossDeath(victim, hasKiller, killer);
        if (hasKiller)
        {
            if (killer.mClass == kClassPoliceman)
                AddToCounter(slot, CAT_KILLED_BY_POLICE, 1);
            else if (IsFamilyUnit(killer) && killer.mFamilySlot == slot && killer.mNpcBossControlled)
                AddToCounter(slot, CAT_KILLED_BY_OWN_FAMILY, 1);
        }
    }
}

// The tally rises even when the character cannot be found; the record and the cell need its type
// and slot, so they are then left alone.
void GameStatistics::AddSkillCount(int characterId)
{
    if (characterId < 0)
        return;
    const int count = ++Record(characterId).mSkillCount;

    GameStatisticsWorld::Facts character;
    if (!mWorld->FindCharacter(characterId, character))
        return;
    const int category = GetCategoryOfType(character.mType);
    const int slot = IsFamilyUnit(character) ? character.mFamilySlot : -1;
    if (category < 0 || !IsSlot(slot))
        return;
    if (BeatsRecord(category, KIND_SKILL, count, mSkillRecordPlayer, characterId))
    {
        mRecordHolder[category] = characterId;
        mSkillRecordPlayer[category] = slot;
        AnnounceHighscore(characterId, character.mType, slot);
    }
    // The cell keeps the best single character, not a sum: two characters with 3 and 5 leave 5.
    mCells[slot][category].mSkill = std::max(mCells[slot][category].mSkill, count);
}

// The value must exceed 1, the all-time best and the record player's cell, and a tie loses. With a
// best of 3 and a record cell of 5, a 5 fails and a 6 passes. The caller passes the array of
// record players that belongs to the kind.
bool GameStatistics::BeatsRecord(int category, int kind, int value, const int recordPlayer[], int characterId) const
{
    // A single kill or seduction is never a highscore.
    if (value <= 1 || value <= mAllTimeBest[category] || GetCategoryKind(category) != kind)
        return false;
    // A holder that improves its own score sets no new record, so it is not announced again with
    // each kill.
    if (mRecordHolder[category] == characterId)
        return false;
    const int player = recordPlayer[category];
    // No player has a record yet, and -1 must not be used as an index below.
    if (player < 0)
        return true;
    const Cell& cell = mCells[player][category];
    return value > (kind == KIND_SKILL ? cell.mSkill : cell.mKills);
}

void GameStatistics::AnnounceHighscore(int characterId, int characterType, int slot)
{
    // The player's name is the fallback; the capo's name replaces it when the capo can be found.
    std::string owner = mWorld->GetPlayerName(slot);
    GameStatisticsWorld::Facts capo;
    const int capoId = mWorld->GetCapoID(slot);
    if (capoId >= 0 && mWorld->FindCharacter(capoId, capo))
        owner = capo.mName;
    Post("%s gets new %s highscore!", owner, mWorld->GetTypeDisplayName(characterType));
    mWorld->PlaySpeech(characterId, kHighscoreSpeech, -1);
}

void GameStatistics::AnnounceBossDeath(const GameStatisticsWorld::Facts& victim, bool hasKiller,
                                       const GameStatisticsWorld::Facts& killer)
{
    const int victimId = victim.mID;
    const int slot = victim.mFamilySlot;
    GameStatisticsWorld::Facts capo;
    // A killer outside the families yields -1, which leads to the police text or the plain one, as
    // does a capo that cannot be found.
    const int capoId = hasKiller && IsFamilyUnit(killer) ? mWorld->GetCapoID(killer.mFamilySlot) : -1;
    if (capoId >= 0 && mWorld->FindCharacter(capoId, capo))
    {
        if (capoId == victimId)
            Post("%s just killed himself!", victim.mName);
        else if (killer.mFamilySlot == slot)
            Post("%s was killed by his own family!", victim.mName);
        else
            Post("%s was killed by %s!", victim.mName, capo.mName);
    }
    else if (hasKiller && killer.mClass == kClassPoliceman)
        Post("%s was killed by the police!", victim.mName);
    else
        Post("%s just died!", victim.mName);
}

void GameStatistics::Post(const std::string& key)
{
    mWorld->PostMessage(mWorld->GetText(key, kTextCategoryMessages));
}

void GameStatistics::Post(const std::string& key, const std::string& first)
{
    // The key is looked up before the name goes in, since the text table knows only the form with
    // the placeholder.
    mWorld->PostMessage(LocaleTable::Format(mWorld->GetText(key, kTextCategoryMessages), first));
}

void GameStatistics::Post(const std::string& key, const std::string& first, const std::string& second)
{
    mWorld->PostMessage(LocaleTable::Format(mWorld->GetText(key, kTextCategoryMessages), first, second));
}

// A slot out of range or a category without a kind changes nothing, so callers need not check
// either.
void GameStatistics::AddToCounter(int slot, int category, int amount)
{
    if (!IsSlot(slot))
        return;
    // A script's money can reach the int's ends; a counter stops there.
    const auto add = [amount](int& counter) {
        // The sum is made in 64 bits, so it cannot overflow before the clamp: 2147483600 plus 100
        // stops at 2147483647.
        counter = static_cast<int>(
            std::clamp<int64_t>(static_cast<int64_t>(counter) + amount, INT32_MIN, INT32_MAX));
    };
    const int kind = GetCategoryKind(category);
    if (kind == KIND_SKILL)
        add(mCells[slot][category].mSkill);
    else if (kind == KIND_KILLS)
        add(mCells[slot][category].mKills);
}

void GameStatistics::AddMoneyEarned(int slot, int amount)
{
    AddToCounter(slot, CAT_MONEY_EARNED, amount);
}

void GameStatistics::SetBusinessesOwned(int slot, int count)
{
    if (!IsSlot(slot))
        return;
    // Holds the highest count reported, not the current one: reports of 3, 5 and 2 leave 5.
    int& peak = mCells[slot][CAT_BUSINESSES_OWNED_PEAK].mKills;
    peak = std::max(peak, count);
}

void GameStatistics::AddContractCompleted(int slot)
{
    AddToCounter(slot, CAT_CONTRACTS_COMPLETED, 1);
}

void GameStatistics::AddConnectionCompleted(int slot)
{
    AddToCounter(slot, CAT_CONNECTIONS_COMPLETED, 1);
}

void GameStatistics::AddBusinessLost(int slot)
{
    AddToCounter(slot, CAT_BUSINESSES_LOST, 1);
}

void GameStatistics::AddRecruit(int slot)
{
    AddToCounter(slot, CAT_RECRUITED, 1);
}

void GameStatistics::AddResignedGame(int slot)
{
    AddToCounter(slot, CAT_RESIGNED_GAMES, 1);
}

// Clears the holder and the tally, but the record player and its cell stay, so the score still has
// to be beaten.
void GameStatistics::RemoveCharacter(int characterId)
{
    for (int& holder : mRecordHolder)
    {
        if (holder == characterId)
            holder = -1;
    }
    mCharacters.erase(characterId);
}

// Overwrites the tally without testing for a highscore or touching the cells. Any kind other than
// KIND_KILLS sets the skill count.
void GameStatistics::SetCharacterScore(int characterId, int kind, int value)
{
    CharacterRecord& record = Record(characterId);
    if (kind == KIND_KILLS)
        record.mKills = value;
    else
        record.mSkillCount = value;
}

void GameStatistics::SetRecordHolder(int characterId, int characterType)
{
    const int category = GetCategoryOfType(characterType);
    // Sets the holder alone; the record players and cells keep their values.
    if (category >= 0)
        mRecordHolder[category] = characterId;
}

// Players, holders and bests start at -1 because 0 is a valid slot; counts and times start at 0.
// The world set by SetWorld is kept.
void GameStatistics::Reset()
{
    mGameSection.clear();
    mCharacters.clear();
    std::fill(std::begin(mAllTimeBest), std::end(mAllTimeBest), -1);
    std::fill(std::begin(mSkillRecordPlayer), std::end(mSkillRecordPlayer), -1);
    std::fill(std::begin(mKillRecordPlayer), std::end(mKillRecordPlayer), -1);
    std::fill(std::begin(mRecordHolder), std::end(mRecordHolder), -1);
    for (auto& slot : mCells)
        std::fill(std::begin(slot), std::end(slot), Cell());
    std::fill(std::begin(mBossDeathTime), std::end(mBossDeathTime), 0);
}

// Replaces only the section name and the bests the ranking supplies. Counters and the other bests
// keep their values, so a fresh game needs Reset first.
void GameStatistics::StartGame(const std::string& gameSection)
{
    mGameSection = gameSection;
    // The bests come from the ranking the host sent with its lobby data, the
    // same on every machine: a new record plays a speech that draws from a
    // synchronised generator.
    for (const GameStatisticsWorld::RankingTop& top : mWorld->GetRankingTops())
    {
        // The category comes from outside and is used as an index, so an unknown one is skipped.
        if (!IsCategory(top.mCategory))
            continue;
        if (top.mEmpty)
            VX::System::CPrint("empty: unused highscore: %d", top.mCategory);
        else
            mAllTimeBest[top.mCategory] = top.mValue;
    }
}

// The order of the writes is the format Deserialize reads. Record holders, character tallies and
// all-time bests are not part of it.
void GameStatistics::Serialize(Archive& archive) const
{
    for (int category = 0; category < kNumCategories; ++category)
        archive << mSkillRecordPlayer[category] << mKillRecordPlayer[category];
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        archive << mBossDeathTime[slot];
        for (int category = 0; category < kNumCategories; ++category)
            archive << mCells[slot][category].mSkill << mCells[slot][category].mKills;
    }
}

bool GameStatistics::Deserialize(Archive& archive)
{
    // The size is checked before the first read, so an archive that is too short leaves the
    // present statistics untouched instead of half replaced.
    if (archive.GetBytesLeft() < kStoredInts * 4)
    {
        VX::System::CPrint("GameStatistics::Deserialize(): %d bytes left, the statistics need %d",
                           archive.GetBytesLeft(), kStoredInts * 4);
        return false;
    }
    for (int category = 0; category < kNumCategories; ++category)
    {
        // Skill comes before kills, as it was written, and both pass through StoredPlayer because
        // they serve as indices later.
        mSkillRecordPlayer[category] = StoredPlayer(archive.ReadInt());
        mKillRecordPlayer[category] = StoredPlayer(archive.ReadInt());
    }
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        mBossDeathTime[slot] = archive.ReadInt();
        for (int category = 0; category < kNumCategories; ++category)
        {
            mCells[slot][category].mSkill = archive.ReadInt();
            mCells[slot][category].mKills = archive.ReadInt();
        }
    }
    return true;
}
