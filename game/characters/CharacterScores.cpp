// The statistics' questions about one character: his score and whether he
// holds his kind's record. A unit's save record asks them, so they are defined
// with the characters they read.

#include "game/characters/Character.h"
#include "game/core/GameStatistics.h"

std::pair<int, int> GameStatistics::GetCharacterScore(Character* character)
{
    if (character == nullptr || character->GetHitPoints() < 1)
        return {-1, -1};
    const int category = GetCategoryOfType(static_cast<int>(character->GetType()));
    if (category < 0)
        return {-1, -1};
    const CharacterRecord& record = Record(character->GetID());
    if (GetCategoryKind(category) == KIND_SKILL)
        return {KIND_SKILL, record.mSkillCount};
    return {KIND_KILLS, record.mKills};
}

int GameStatistics::SetHighscoreHolder(Character* character, int characterType)
{
    const int category = GetCategoryOfType(characterType);
    if (character != nullptr && category >= 0)
        mRecordHolder[category] = character->GetID();
    return character != nullptr ? category : -1;
}
