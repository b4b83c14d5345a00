/*
 * Answers the game statistics' questions from the game's global state: characters, families, the
 * world's player set-ups, the server, the clock, the text table and the host's ranking. Characters
 * and families are named by id and slot and looked up afresh on each call, so nothing is kept here
 * between calls. A lookup that finds nothing yields a neutral answer such as -1, false or an empty
 * string. FamilySlotOf decides family membership for both the character facts and the ally test.
 * Posting a message and playing speech are the two calls that act on the game instead of reading
 * it.
 */
#include "game/core/GameStatisticsWorld.h"

#include "engine/core/System.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/StepEvents.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/family/Spouse.h"

namespace
{
// Gives -1 for a null character, a non-member or an index out of range, so a result of 0 or more
// can index gFamilies without another check.
int FamilySlotOf(const Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return -1;
    const Mafioso* mafioso = dynamic_cast<const Mafioso*>(character);
    if (mafioso == nullptr)
        return -1;
    const int slot = mafioso->GetFamilyIndex();
    return slot >= 0 && slot < Family::kNumFamilies ? slot : -1;
}
}

bool GameStatisticsWorld::FindCharacter(int id, Facts& facts)
{
    Character* character = Character::FromID(id);
    if (character == nullptr)
        return false;
    // The reset gives fields that the branches below skip their defaults, not values from an
    // earlier character. An unknown id returns before this and leaves the caller's facts
    // untouched.
    facts = Facts();
    facts.mID = id;
    facts.mClass = character->GetCharacterClass();
    facts.mType = static_cast<int>(character->GetType());
    facts.mHitPoints = character->GetHitPoints();
    facts.mName = character->GetName();
    facts.mFamilySlot = FamilySlotOf(character);
    // This goes by the object's C++ type, while the family slot also asks for the class value, so
    // member facts can be filled while mFamilySlot is -1.
    if (const Mafioso* mafioso = dynamic_cast<const Mafioso*>(character))
    {
        facts.mMemberState = mafioso->GetMemberKind();
        facts.mIsSoldier = mafioso->IsFamilySoldier();
        facts.mRank = mafioso->GetRank();
        facts.mNpcBossControlled = mafioso->IsNPCBossControlled();
        const Mafioso* controller = mafioso->GetControllingCharacter();
        facts.mControllingID = controller != nullptr ? controller->GetID() : -1;
        if (const Spouse* spouse = dynamic_cast<const Spouse*>(mafioso))
            facts.mMarried = spouse->IsMarried();
    }
    else if (const Civilian* civilian = dynamic_cast<const Civilian*>(character))
    {
        // A family's informer is bound to it; any other passer-by to nobody.
        const Family* bribed = civilian->GetBribeFamily();
        // The index is shifted by one so that 0 can mean nobody: family 0 gives 1, family 3 gives
        // 4.
        facts.mFamilyBond = bribed != nullptr ? bribed->mIndex + 1 : 0;
    }
    return true;
}

bool GameStatisticsWorld::IsAlly(int killerID, int victimID)
{
    const int killer = FamilySlotOf(Character::FromID(killerID));
    const int victim = FamilySlotOf(Character::FromID(victimID));
    // Must come before the comparison: two characters without a family both have -1 and would
    // otherwise count as allies.
    if (killer < 0 || victim < 0)
        return false;
    // Members of one family count as allies; between two families only the killer's family is
    // asked.
    return killer == victim || gFamilies[killer].IsAllied(victim);
}

int GameStatisticsWorld::GetCapoID(int slot)
{
    if (slot < 0 || slot >= Family::kNumFamilies || gFamilies[slot].GetCapo() == nullptr)
        return -1;
    return gFamilies[slot].GetCapo()->GetID();
}

std::string GameStatisticsWorld::GetPlayerName(int slot)
{
    if (g_pWorld == nullptr || slot < 0 || slot >= static_cast<int>(g_pWorld->GetPlayerSetups().size()))
        return std::string();
    return g_pWorld->GetPlayerSetups()[static_cast<size_t>(slot)].mName;
}

int GameStatisticsWorld::GetLocalSlot()
{
    return g_pWorld != nullptr ? g_pWorld->GetLocalPlayerNumber() : -1;
}

bool GameStatisticsWorld::IsSinglePlayerGame()
{
    return gServer != nullptr && gServer->IsSinglePlayerGame();
}

int GameStatisticsWorld::GetTime()
{
    return gGameTime.GetTime();
}

std::string GameStatisticsWorld::GetText(const std::string& key, int category)
{
    return LocaleTable::Get().GetText(key, category);
}

std::string GameStatisticsWorld::GetTypeDisplayName(int type)
{
    if (type < 0 || type >= CHARACTER_TYPE_COUNT)
        return std::string();
    // The text key is the type's interface name, or its plain type name when that is empty.
    std::string name = gCharacterProperties[type].mUIName;
    if (name.empty())
        name = GetCharacterTypeName(static_cast<ECharacterType>(type));
    return LocaleTable::Get().GetText(name, 5);
}

void GameStatisticsWorld::PostMessage(const std::string& text)
{
    HandMessageToInterfaceNow(text);
}

void GameStatisticsWorld::PlaySpeech(int characterID, int event, int argument)
{
    Character* character = Character::FromID(characterID);
    if (character != nullptr)
        character->PlaySpeech(event, argument);
}

std::vector<GameStatisticsWorld::RankingTop> GameStatisticsWorld::GetRankingTops()
{
    // The ranking every machine decoded from the same bytes of the host's
    // lobby data: never a local file, which differs between machines.
    std::vector<RankingTop> tops;
    if (gGame == nullptr)
        return tops;
    for (const HallOfFameCategory& category : gGame->mHallOfFameResults)
    {
        RankingTop top;
        top.mCategory = category.category;
        // Tells a category without rows from one whose top value really is 0, since mValue is 0 in
        // both cases.
        top.mEmpty = category.rows.empty();
        // The first row is taken as the best, so this relies on the rows arriving in ranked order.
        top.mValue = top.mEmpty ? 0 : category.rows.front().value;
        tops.push_back(top);
    }
    return tops;
}
