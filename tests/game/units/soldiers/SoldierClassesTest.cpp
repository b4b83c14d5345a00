/*
 * Checks each soldier class both as the character factory hands it out and, in places, as its own
 * constructor builds it. The fixture gives every type record its own walk and run speeds, so a
 * speed read back from a unit names the record it was set up from. The table test compares each
 * factory unit with a plain soldier of the same type, which supplies the expected number of random
 * draws and the default weapon. The later tests send orders through DispatchCommand and step the
 * clock to see how weapon, stealth, movement and fortifying change. Units from Made belong to the
 * fixture, while those built directly are owned by the test itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "game/characters/CharacterFunction.h"
#include "game/characters/abilities/Burglar.h"
#include "game/characters/abilities/Healer.h"
#include "game/characters/abilities/Impersonate.h"
#include "game/characters/abilities/PickPocketer.h"
#include "game/sim/DeterministicRandom.h"
#include "game/families/Building.h"
#include "game/map/logic/MapElement.h"
#include "game/units/soldiers/Assassin.h"
#include "game/units/soldiers/BazookaUnit.h"
#include "game/units/soldiers/BlackWidow.h"
#include "game/units/soldiers/Bodyguard.h"
#include "game/units/soldiers/Bomber.h"
#include "game/units/soldiers/Bouncer.h"
#include "game/units/soldiers/Businessman.h"
#include "game/units/soldiers/FakeCop.h"
#include "game/units/soldiers/Gunman.h"
#include "game/units/soldiers/Henchman.h"
#include "game/units/soldiers/Infiltrator.h"
#include "game/units/soldiers/Ninja.h"
#include "game/units/soldiers/Sniper.h"
#include "game/units/soldiers/StoreManager.h"
#include "game/units/soldiers/Streetgirl.h"
#include "game/units/soldiers/SuperBouncer.h"
#include "game/units/soldiers/SuperNinja.h"
#include "game/units/soldiers/Thief.h"
#include "tests/game/units/soldiers/SoldierClassSupport.h"

using UnitGridSupport::Order;

namespace
{
class SoldierClassesTest : public SoldierClassSupport::SoldierClassTest
{
};

// How many draws of the characters' generator a call makes.
template <typename F> int DrawsOf(F make)
{
    // The generator keeps no count, so the call runs on the real one and a copy of its earlier
    // state is then advanced until both state words agree. A call that draws nothing matches at
    // once and gives 0.
    const DeterministicRandom before = gRandomCharacters;
    make();
    DeterministicRandom probe = before;
    for (int n = 0; n < 100; ++n)
    {
        // The comparison comes before the draw, so n is the number of draws replayed so far. One
        // draw in the call fails at n = 0, advances the probe once and matches at n = 1.
        if (probe.mWord0 == gRandomCharacters.mWord0 && probe.mWord1 == gRandomCharacters.mWord1)
            return n;
        probe.NextInt();
    }
    // Reached when 99 replayed draws have not met the generator's state, as after a very long run
    // of draws or a reseed inside the call. No real count is negative, so it fails a comparison
    // with an expected number.
    return -1;
}

std::vector<std::string> AbilityNames(const Character& unit)
{
    // The names follow the order of the unit's own list, so comparing the vectors checks the order
    // of the abilities as well as which ones are there. An ability of another kind becomes "?" and
    // still counts, so an unexpected extra one makes the comparison fail.
    std::vector<std::string> names;
    for (CharacterFunction* function : unit.GetFunctions())
    {
        if (dynamic_cast<Burglar*>(function) != nullptr)
            names.push_back("Burglar");
        else if (dynamic_cast<PickPocketer*>(function) != nullptr)
            names.push_back("PickPocketer");
        else if (dynamic_cast<Healer*>(function) != nullptr)
            names.push_back("Healer");
        else if (dynamic_cast<Impersonate*>(function) != nullptr)
            names.push_back("Impersonate");
        else
            names.push_back("?");
    }
    return names;
}
} // namespace

// Every soldier class from the factory: its class, type and looks, the speeds
// of the looks' record, its abilities in order, its weapons in both attack
// modes, and the one name draw a unit makes however often it is set up.
TEST_F(SoldierClassesTest, ConstructorTableOfTheEighteenClasses)
{
    // Both markers are negative so that they cannot be mistaken for a weapon in the table. Weapon
    // 0 is a real answer there, the thief's primary one, so 0 could not stand for "none".
    const int kOwnAnswer = -2;  // the plain character's weapon
    const int kNone = -3;       // no secondary attack
    struct Case
    {
        ECharacterType type;
        // A type_info cannot be copied, so the row holds a reference. The object behind a typeid
        // expression lives until the program ends, which keeps the reference valid.
        const std::type_info& cls;
        std::vector<std::string> abilities;
        int primary;
        int secondary;
    };
    // A new soldier class needs a row here. For the thief the row reads: two abilities with the
    // burglar first, weapon 0 normally and weapon 42 in the secondary attack. The gunman's row
    // asks for no abilities, the plain soldier's weapon and a refused secondary order.
    const Case cases[] = {
        {GUNMAN, typeid(Gunman), {}, kOwnAnswer, kNone},
        {HENCHMAN, typeid(Henchman), {}, kOwnAnswer, kNone},
        {BOUNCER, typeid(Bouncer), {}, kOwnAnswer, kNone},
        {STREETGIRL, typeid(Streetgirl), {}, kOwnAnswer, kNone},
        {ASSASSIN, typeid(Assassin), {}, kOwnAnswer, kNone},
        {BOMBER, typeid(Bomber), {}, kOwnAnswer, 1},
        {SNIPER, typeid(Sniper), {}, kOwnAnswer, kNone},
        {THIEF, typeid(Thief), {"Burglar", "PickPocketer"}, 0, 42},
        {INFILTRATOR, typeid(Infiltrator), {"Impersonate"}, kOwnAnswer, kNone},
        {STOREMANAGER, typeid(StoreManager), {"Healer"}, kOwnAnswer, kNone},
        {SUPERBOUNCER, typeid(SuperBouncer), {}, kOwnAnswer, kNone},
        {BODYGUARD, typeid(Bodyguard), {}, kOwnAnswer, kNone},
        {BLACKWIDOW, typeid(BlackWidow), {}, kOwnAnswer, kNone},
        {BAZOOKAUNIT, typeid(BazookaUnit), {}, 33, 36},
        {NINJA, typeid(Ninja), {}, kOwnAnswer, 39},
        {SUPERNINJA, typeid(SuperNinja), {}, kOwnAnswer, 39},
        {BUSINESSMAN, typeid(Businessman), {}, kOwnAnswer, kNone},
        {FAKECOP, typeid(FakeCop), {}, kOwnAnswer, kNone},
    };
    // A soldier of the type, through the plain soldier class: the draws and
    // the weapon a class without an answer of its own must match.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        Soldier* plain = nullptr;
        const int plainDraws = DrawsOf([&] { plain = new Soldier(c.type); });
        // The plain soldier never goes through Made, so the fixture does not own it and this
        // pointer must free it at the end of each round. The unit from Made is kept in the
        // fixture's list and must not be deleted here.
        std::unique_ptr<Soldier> plainOwner(plain);
        Soldier* unit = nullptr;
        // The count covers all that Made does, including the registration in the grid and joining
        // family 0, so a draw added to any of these steps would show up here too.
        const int draws = DrawsOf([&] { unit = Made(c.type, 2.0f, 2.0f, 0); });
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(draws, plainDraws) << "the name is drawn once";
        // Matching the plain soldier alone would still pass if both drew twice, so the number
        // itself is fixed as well. An extra draw would shift every later result of the shared
        // generator.
        EXPECT_EQ(draws, 1);
        EXPECT_TRUE(typeid(*unit) == c.cls);
        EXPECT_EQ(unit->GetType(), c.type);
        EXPECT_EQ(unit->GetVisualType(), c.type);
        EXPECT_EQ(unit->GetWalkSpeed(), 100 + static_cast<int>(c.type)) << "the speeds of its own record";
        EXPECT_EQ(unit->GetRunSpeed(), 300 + static_cast<int>(c.type));
        EXPECT_STRNE(unit->GetName(), "");
        // 7 is the variant that Made passes to the factory for each unit.
        EXPECT_EQ(unit->GetVariantID(), 7);
        EXPECT_EQ(AbilityNames(*unit), c.abilities);
        // An ability acts for its owner, so each one must point back at this very unit.
        for (CharacterFunction* function : unit->GetFunctions())
            EXPECT_EQ(function->GetOwner(), unit);
        // The plain soldier is never given the secondary order, so this is its answer in the
        // normal attack mode. It is asked with a null target, as the unit is on the next line, to
        // keep the two comparable.
        const int own = plain->GetCurrentWeapon(nullptr);
        EXPECT_EQ(unit->GetCurrentWeapon(nullptr), c.primary == kOwnAnswer ? own : c.primary);
        EXPECT_EQ(unit->HasSecondaryAttack(), c.secondary != kNone);
        Command secondary = Order({Soldier::ORDER_SECONDARY_ATTACK, 0});
        // The order's result has to agree with HasSecondaryAttack. Where it is accepted it also
        // switches the unit's mode, so the weapon check below must come after it.
        EXPECT_EQ(unit->DispatchCommand(secondary), c.secondary != kNone);
        if (c.secondary != kNone)
        {
            // The plain soldier serves only as a target that is not null.
            EXPECT_EQ(unit->GetCurrentWeapon(plain), c.secondary);
        }
    }
}

// The types the gunman plays come out as gunmen: neither the type asked for
// nor the looks given stay.
TEST_F(SoldierClassesTest, TypesWithoutAClassBecomeGunmen)
{
    for (int type : {6, 7, 15, 18, 21, 40, 44, 45, 46, 53, 54, 55, -1, 65, 1000})
    {
        SCOPED_TRACE(type);
        // The bomber's looks are passed on purpose: were they kept, the visual type below would be
        // BOMBER. The unit is not registered with the fixture, so the unique_ptr owns it.
        std::unique_ptr<Character> unit(CreateCharacter(static_cast<ECharacterType>(type), 3, BOMBER));
        ASSERT_NE(dynamic_cast<Gunman*>(unit.get()), nullptr);
        EXPECT_EQ(unit->GetType(), GUNMAN);
        EXPECT_EQ(unit->GetVisualType(), GUNMAN);
        // The variant is the one argument that survives the change of type.
        EXPECT_EQ(unit->GetVariantID(), 3);
        // SetUp gives each type a walk speed of 100 plus its number, so exactly 100 means the
        // record of type 0 was read, whatever number was asked for.
        EXPECT_EQ(unit->GetWalkSpeed(), 100);
    }
    // A class with its own looks keeps them whatever it is given.
    std::unique_ptr<Character> assassin(CreateCharacter(ASSASSIN, 3, BOMBER));
    EXPECT_EQ(assassin->GetVisualType(), ASSASSIN);
}

// The gunman and the super bouncer are set up twice; the second set-up wins.
TEST_F(SoldierClassesTest, SecondSetUpGivesTheFinalTypeSpeedsAndAnimation)
{
    // Both units are built by their own constructors without the factory, so nothing outside the
    // class could have corrected the type or the speeds afterwards.
    Bodyguard guard;
    EXPECT_EQ(guard.GetType(), BODYGUARD);
    EXPECT_EQ(guard.GetVisualType(), BODYGUARD);
    // A walk speed of plain 100 here would mean that the record of type 0 from the first set-up
    // was still in force.
    EXPECT_EQ(guard.GetWalkSpeed(), 100 + BODYGUARD);
    SuperBouncer bouncer;
    EXPECT_EQ(bouncer.GetType(), SUPERBOUNCER);
    EXPECT_EQ(bouncer.GetRunSpeed(), 300 + SUPERBOUNCER);
    EXPECT_TRUE(guard.CanFortify()) << "a gunman may fortify";
}

TEST_F(SoldierClassesTest, BazookaFiresItsTwoWeaponsWhateverTheTarget)
{
    BazookaUnit* unit = Made<BazookaUnit>(BAZOOKAUNIT, 2.0f, 2.0f, 0);
    Soldier* enemy = Made(GUNMAN, 6.0f, 2.0f, 1);
    EXPECT_EQ(unit->GetCurrentWeapon(nullptr), 33);
    EXPECT_EQ(unit->GetCurrentWeapon(enemy), 33);
    // The order changes the attack mode and names no target. The same enemy that got weapon 33
    // before it must therefore get 36 after it.
    Command secondary = Order({Soldier::ORDER_SECONDARY_ATTACK, 0});
    ASSERT_TRUE(unit->DispatchCommand(secondary));
    EXPECT_EQ(unit->GetCurrentWeapon(enemy), 36);
    // Even the unit itself as target does not change the answer.
    EXPECT_EQ(unit->GetCurrentWeapon(unit), 36);
}

// In the secondary attack a ninja hides and never runs; outside it he
// cannot hide.
TEST_F(SoldierClassesTest, NinjaWalksAndHidesOnlyInHisSecondaryAttack)
{
    for (ECharacterType type : {NINJA, SUPERNINJA})
    {
        SCOPED_TRACE(static_cast<int>(type));
        // The record gets a stealth value above zero before the unit is made, so the 0 expected
        // next can come only from the attack mode and not from an empty record. TearDown puts the
        // whole record back.
        gCharacterProperties[type].mStealth[0] = 4;
        Ninja* ninja = Made<Ninja>(type, 2.0f, 2.0f, 0);
        EXPECT_EQ(ninja->GetStealth(), 0) << "no stealth outside the secondary attack";
        // The flag is forced on from outside. The unit's own update has to drop it again, because
        // no secondary attack is under way.
        ninja->SetInStealthMode(true);
        Step(ninja);
        EXPECT_FALSE(ninja->IsInStealthMode()) << "and he leaves it";

        Command secondary = Order({Soldier::ORDER_SECONDARY_ATTACK, 0});
        ASSERT_TRUE(ninja->DispatchCommand(secondary));
        EXPECT_GT(ninja->GetStealth(), 0);
        Command move = Order({Character::ORDER_MOVE, 1});
        move.mPayload.WriteFloat(40.0f);
        move.mPayload.WriteFloat(12.0f);
        // The read position goes back to the start, so that dispatching reads the order from its
        // first value instead of from the end of what was just written.
        move.mPayload.SetReadPos(0);
        ASSERT_TRUE(ninja->DispatchCommand(move));
        for (int i = 0; i < 10; ++i)
        {
            Step(ninja);
            // A change of state can be waiting in the next state before it becomes the current
            // one, so both are checked at every step.
            EXPECT_NE(ninja->GetState(), ECharacterState::RUNNING) << "step " << i;
            EXPECT_NE(ninja->GetNextState(), ECharacterState::RUNNING);
        }
        // A ninja who stood still would also never run, so he must have left his starting x of
        // 2.0.
        EXPECT_GT(ninja->GetPosX(), 2.0f) << "he walked";
    }
}

TEST_F(SoldierClassesTest, FortifiedSniperSitsAndShootsIntoAFortifiedTargetsBuilding)
{
    Sniper* sniper = Made<Sniper>(SNIPER, 12.5f, 12.5f, 0);
    sniper->SetFortified(true);
    Step(sniper);
    EXPECT_TRUE(sniper->IsSitting()) << "sits down at his next step";
    // Further steps show that sitting lasts and is not switched on and off by each update.
    Step(sniper, 3);
    EXPECT_TRUE(sniper->IsSitting()) << "and stays seated";

    // The target shoots out of its building at the sniper in the open: the
    // sniper aims into that building.
    Building* building = new Building(EBuildingType(0), VX::Vec2i(0, 0));
    mMap->GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = building;
    Soldier* target = Made(GUNMAN, 7.5f, 7.5f, 1);
    target->SetFortifyDir(0);
    target->SetFortified(true);
    // The sniper gives up his own fortification, so the building he gets below can come only from
    // the target's.
    sniper->SetFortified(false);
    sniper->SetPos(17.5f, 7.5f);
    // The target's own answer is checked first. It shows that the building is found from the
    // target's place and direction, and so gives the sniper's answer something to be measured
    // against.
    EXPECT_EQ(target->GetFortifiedBuilding(sniper), building);
    EXPECT_EQ(sniper->GetFortifiedBuilding(target), building);
    target->SetFortified(false);
    EXPECT_EQ(sniper->GetFortifiedBuilding(target), nullptr) << "an unfortified target: the soldier's answer";
    // The tile lets go of the building before the buildings are deleted, so the map is not left
    // with a pointer to freed memory.
    mMap->GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = nullptr;
    Building::DeleteAll();
}

TEST_F(SoldierClassesTest, AMadeHenchmanHasNoFlagAndMayFortify)
{
    Henchman* henchman = Made<Henchman>(HENCHMAN, 2.0f, 2.0f, 0);
    // The flag is read after Made has put him into family 0, so joining a family does not set it
    // either.
    EXPECT_FALSE(henchman->GetHenchmanFlag());
    EXPECT_TRUE(henchman->CanFortify());
}

TEST_F(SoldierClassesTest, InfiltratorMayTakeGunmenThenHenchmen)
{
    Infiltrator* infiltrator = Made<Infiltrator>(INFILTRATOR, 2.0f, 2.0f, 0);
    // The pointer is used on the lines below, so the test stops here if it is null.
    ASSERT_NE(infiltrator->GetImpersonate(), nullptr);
    EXPECT_EQ(infiltrator->GetFunctions().front(), infiltrator->GetImpersonate());
    // Vectors compare element by element, so the gunman has to come before the henchman.
    EXPECT_EQ(infiltrator->GetImpersonate()->GetAllowedTypes(), (std::vector<int>{GUNMAN, HENCHMAN}));
    EXPECT_EQ(Infiltrator::kCommandBase, 2300);
}
