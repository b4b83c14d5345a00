#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterFunction.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/Serializable.h"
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
        if (gCharacterTable.size() <= static_cast<size_t>(id))
            gCharacterTable.resize(static_cast<size_t>(id) + 1, nullptr);
        Character* character = new Character(GUNMAN);
        character->InitType();
        character->SetID(id);
        gCharacterTable[static_cast<size_t>(id)] = character;
        return character;
    }

    static std::vector<uint8_t> Saved(CharacterFunction& function)
    {
        Archive out;
        function.Serialize(out);
        return out.GetStoredBytes();
    }
};
} // namespace

TEST_F(CharacterFunctionTest, IsRegisteredUnderItsNameWithSchemaOneAndSerializableAsBase)
{
    const RuntimeClass& record = CharacterFunction::classCharacterFunction;
    EXPECT_STREQ(record.mClassName, "CharacterFunction");
    EXPECT_EQ(record.mSchema, 1u);
    EXPECT_EQ(record.mBaseClass, &Serializable::classSerializable);
    ASSERT_NE(record.mCreateObject, nullptr);
    Serializable* made = record.mCreateObject();
    CharacterFunction* bare = dynamic_cast<CharacterFunction*>(made);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetOwner(), nullptr);
    EXPECT_EQ(bare->GetRuntimeClass(), &record);
    delete made;
}

TEST_F(CharacterFunctionTest, TheBaseAnswersAsIfTheAbilityWereNotThere)
{
    Character* owner = Place(0);
    CharacterFunction function(owner);
    Command command;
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

TEST_F(CharacterFunctionTest, TheOwnersIdIsSavedFirstAndALoadedAbilityBelongsToTheCharacterOfThatId)
{
    Place(0);
    Character* owner = Place(5);
    CharacterFunction function(owner);
    const std::vector<uint8_t> bytes = Saved(function);
    ASSERT_EQ(bytes.size(), 4u);
    int32_t id = 0;
    std::memcpy(&id, bytes.data(), 4);
    EXPECT_EQ(id, 5);

    Archive in(bytes.data(), static_cast<int>(bytes.size()));
    CharacterFunction loaded;
    loaded.DeSerialize(in);
    EXPECT_EQ(loaded.GetOwner(), owner);
}

TEST_F(CharacterFunctionTest, AnOwnerIdOutsideTheTableOrOfAFreeIdFailsTheRead)
{
    Place(0);
    gCharacterTable.resize(4, nullptr);
    for (int32_t id : {-1, 3, 4, 1000000, static_cast<int32_t>(0x80000000u)})
    {
        SCOPED_TRACE(id);
        uint8_t bytes[4];
        std::memcpy(bytes, &id, 4);
        Archive in(bytes, 4);
        CharacterFunction loaded;
        EXPECT_THROW(loaded.DeSerialize(in), Archive::Error);
        EXPECT_EQ(loaded.GetOwner(), nullptr);
    }
}
