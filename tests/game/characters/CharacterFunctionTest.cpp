/*
 * Checks what a bare CharacterFunction answers when no derived ability overrides it: it reports
 * itself available, yet handles no command, offers no target and yields no loot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterFunction.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/World.h"
#include "tests/game/characters/CharacterTableSupport.h"

namespace
{
// Characters in the table under the ids the test gives them.
class CharacterFunctionTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        CharacterTableSupport::DeleteCharacters();
    }

    Character* Place(int id)
    {
        // The id is the table index, so id 0 in an empty table grows it to one slot. The id must
        // not be negative, as the cast would make it huge.
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        Character* character = new Character(GUNMAN);
        character->InitType();
        character->SetID(id);
        gCharacterTable[static_cast<size_t>(id)] = character;
        return character;
    }
};
} // namespace

TEST_F(CharacterFunctionTest, TheBaseAnswersAsIfTheAbilityWereNotThere)
{
    Character* owner = Place(0);
    CharacterFunction function(owner);
    Command command;
    // A marker no query should overwrite: a refused query must leave the caller's value alone,
    // which the last check confirms.
    int value = 77;
    EXPECT_FALSE(function.HandleCommand(command));
    EXPECT_TRUE(function.IsAvailable());
    EXPECT_FALSE(function.QueryBusinessCommand(1, nullptr, 7, &value));
    EXPECT_FALSE(function.QueryCharacterCommand(owner, 1, &value));
    EXPECT_FALSE(function.QueryItemCommand(nullptr, 4, &value));
    EXPECT_FALSE(function.CanTargetCharacter(owner, 1, true));
    EXPECT_FALSE(function.PostUpdate());
    EXPECT_EQ(function.GetLoot(), 0);
    EXPECT_EQ(value, 77);
}

