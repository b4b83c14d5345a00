/*
 * Takes one object of each listed kind through a write to one archive and a read from a second,
 * then compares runtime class and index on the far side.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/sim/Archive.h"
#include "game/objects/Ballistic.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/Dynamite.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/Grenade.h"
#include "game/objects/TimeBomb.h"
#include "game/objects/Dynamic.h"

// Archives carry the class names; each kind comes back as itself, with the
// recorded base every dynamic class has.
TEST(DynamicTest, EveryKindTravelsThroughTheObjectStreamUnderItsOwnName)
{
    struct Case
    {
        Dynamic* object;
        const char* name;
    };
    const Case cases[] = {
        {new Dynamic(), "Dynamic"},
        {new Ballistic(), "Ballistic"},
        {new DoorBomb(), "DoorBomb"},
        {new Dynamite(), "Dynamite"},
        {new Grenade(), "Grenade"},
        {new GasGrenade(), "GasGrenade"},
        {new TimeBomb(), "TimeBomb"},
    };
    for (const Case& c : cases)
    {
        // Takes ownership of the table's raw pointer, so each entry can be used for one pass only.
        std::unique_ptr<Dynamic> original(c.object);
        // A marker value: finding 6 again after loading shows that member data travels, not just
        // the class name.
        original->mIndex = 6;
        const RuntimeClass* record = original->GetRuntimeClass();
        EXPECT_STREQ(record->mClassName, c.name);
        EXPECT_EQ(record->mSchema, 1u) << c.name;
        EXPECT_EQ(record->mBaseClass, &Serializable::classSerializable) << c.name;

        Archive out;
        out.WriteObject(original.get());
        // The reader gets nothing but the written bytes.
        Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
        std::unique_ptr<Dynamic> loaded(in.ReadObjectAs<Dynamic>(nullptr));
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_STREQ(loaded->GetRuntimeClass()->mClassName, c.name);
        EXPECT_EQ(loaded->mIndex, 6) << c.name;
        // Bytes left over would mean reading consumed less than writing produced.
        EXPECT_TRUE(in.IsAtEnd()) << c.name;
    }
}
