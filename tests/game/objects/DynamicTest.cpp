#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/sim/Archive.h"
#include "game/objects/Ballistic.h"
#include "game/objects/BuildingExplosion.h"
#include "game/objects/Debris.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/DoorExplosion.h"
#include "game/objects/Dynamite.h"
#include "game/objects/Explosion.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/GasGrenadeExplosion.h"
#include "game/objects/Grenade.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/Soot.h"
#include "game/objects/TimeBomb.h"
#include "game/objects/Dynamic.h"
#include "game/objects/VisualEffect.h"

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
        {new VisualEffect(), "VisualEffect"},
        {new DoorExplosion(), "DoorExplosion"},
        {new Ballistic(), "Ballistic"},
        {new Debris(), "Debris"},
        {new DoorBomb(), "DoorBomb"},
        {new Dynamite(), "Dynamite"},
        {new Grenade(), "Grenade"},
        {new GasGrenade(), "GasGrenade"},
        {new TimeBomb(), "TimeBomb"},
        {new BuildingExplosion(), "BuildingExplosion"},
        {new Explosion(), "Explosion"},
        {new GrenadeExplosion(), "GrenadeExplosion"},
        {new Soot(), "Soot"},
        {new GasGrenadeExplosion(), "GasGrenadeExplosion"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<Dynamic> original(c.object);
        original->mIndex = 6;
        const RuntimeClass* record = original->GetRuntimeClass();
        EXPECT_STREQ(record->mClassName, c.name);
        EXPECT_EQ(record->mSchema, 1u) << c.name;
        EXPECT_EQ(record->mBaseClass, &Serializable::classSerializable) << c.name;

        Archive out;
        out.WriteObject(original.get());
        Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
        std::unique_ptr<Dynamic> loaded(in.ReadObjectAs<Dynamic>(nullptr));
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_STREQ(loaded->GetRuntimeClass()->mClassName, c.name);
        EXPECT_EQ(loaded->mIndex, 6) << c.name;
        EXPECT_TRUE(in.IsAtEnd()) << c.name;
    }
}
