/*
 * Checks the common character code with GoogleTest: set-up from a type and a look, weapons,
 * movement over map cells, facing, random delays, removal from the global lists, the debug listing
 * and the local-soldier rule. Most tests build units on the stack, change global state such as the
 * property table, the map or the families, and read the result back through the character or the
 * globals. The fixture puts back the globals it saved once a test's locals are gone. Whatever it
 * does not save, such as the local player or the clock's step, the test itself must restore before
 * it ends.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterFactory.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/support/CharacterTableReset.h"

namespace
{
const float kPi = 3.14159265358979f;
// Stands for no look given: the unit then takes its own type as its visual type.
const ECharacterType kNoType = static_cast<ECharacterType>(-1);

// A unit class as the unit types write them: it stores its types, then runs
// the common tail, so that its own default name is the one given.
class Unit : public Character
{
public:
    // InitType has to run here and not in Character's constructor. While a base constructor runs,
    // virtual calls do not reach the derived class, so the name would not come from the override
    // below. A class derived from Unit still gets this name, as its own part does not exist yet at
    // this point.
    explicit Unit(ECharacterType type, ECharacterType visualType = kNoType)
    {
        Type = type;
        VisualType = visualType;
        InitType();
    }
    const char* GetDefaultName() override { return "Rocco"; }
};

// Each test starts with an empty map-less world and the table of a program
// that never loaded its property files; what a test changes is put back.
class CharacterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whole entries are copied, so the weapon list comes back along with the numbers. Only
        // these two types are saved: a test that changes the properties of another type must
        // restore them itself.
        mSavedGunman = gCharacterProperties[GUNMAN];
        mSavedBouncer = gCharacterProperties[BOUNCER];
        mSavedStepLength = gGameTime.GetStepLength();
        // A fixed step length makes the speeds in the movement test computable, as a move's
        // distance divided by 64.
        gGameTime.SetStepLength(64);
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            // The index is set before Init, so Init already runs on a family that knows its slot.
            gFamilies[i].mIndex = i;
            gFamilies[i].Init();
        }
    }

    void TearDown() override
    {
        // By now a test's local map is destroyed, and this drops the pointer left to it.
        gMap = nullptr;
        gCharacterProperties[GUNMAN] = mSavedGunman;
        gCharacterProperties[BOUNCER] = mSavedBouncer;
        gGameTime.SetStepLength(mSavedStepLength);
        // The units were stack objects or were deleted by their test, so the table has to be reset
        // without deleting anything it might still name.
        TestSupport::ResetCharacterTable();
        gSelectedCharacters.clear();
        for (Family& family : gFamilies)
            family.Init();
    }

    CharacterProperties mSavedGunman;
    CharacterProperties mSavedBouncer;
    int mSavedStepLength = 64;
};
} // namespace

TEST_F(CharacterTest, InitTypeCompletesTheUnitFromItsVisualType)
{
    // The values differ from one another, so a getter that read the wrong field would show. They
    // are set before the units are built, because the constructor already runs InitType.
    gCharacterProperties[BOUNCER].mWalkSpeed = 120;
    gCharacterProperties[BOUNCER].mRunSpeed = 350;
    gCharacterProperties[BOUNCER].mWalkDeterioratedSpeed = 80;
    gCharacterProperties[BOUNCER].mHitPoints = 180;
    gCharacterProperties[GUNMAN].mAvailableWeapons.clear();

    Unit own(GUNMAN);
    EXPECT_EQ(own.GetVisualType(), GUNMAN) << "no look of its own: its type's";
    EXPECT_STREQ(own.GetName(), "Rocco") << "the class's own default name";
    EXPECT_EQ(own.GetCurrentWeapon(nullptr), 0) << "an empty weapon list holds no weapon";
    EXPECT_EQ(own.GetNumBullets(), 10000);
    EXPECT_EQ(own.GetRemainingBullets(), 10000);

    // The type is GUNMAN but the look is BOUNCER, and speeds and hit points follow the look.
    Unit disguised(GUNMAN, BOUNCER);
    EXPECT_EQ(disguised.GetWalkSpeed(), 120);
    EXPECT_EQ(disguised.GetRunSpeed(), 350);
    EXPECT_EQ(disguised.GetWalkDeterioratedSpeed(), 80);
    EXPECT_EQ(disguised.GetHitPoints(), 180);
    disguised.SetDamage(30);
    // Damage is kept apart from the maximum and subtracted on reading: 180 - 30 = 150.
    EXPECT_EQ(disguised.GetHitPoints(), 150);

    // Every type has a class of its own now; a made one keeps its variant and,
    // given no look, wears its type's.
    Character* made = CreateCharacter(NEWSPAPERBOY, 7, kNoType);
    EXPECT_EQ(made->GetVariantID(), 7);
    EXPECT_EQ(made->GetVisualType(), NEWSPAPERBOY);
    // The factory's character is on the heap and belongs to the caller.
    delete made;
}

TEST_F(CharacterTest, AWeaponIndexOutsideTheListHoldsNoWeapon)
{
    gCharacterProperties[GUNMAN].mAvailableWeapons = {3, 7};
    Unit unit(GUNMAN);
    // The list has two entries, so 2 is the first index past its end. Such an index may be set
    // without harm; reading the weapon then gives 0, which means none.
    const struct
    {
        int index;
        int weapon;
    } cases[] = {{0, 3}, {1, 7}, {2, 0}, {-1, 0}, {1000000, 0}};
    for (const auto& c : cases)
    {
        unit.SetCurrentWeaponIndex(c.index);
        EXPECT_EQ(unit.GetCurrentWeapon(nullptr), c.weapon) << c.index;
    }
}

TEST_F(CharacterTest, SetPosInterpolatesShortMovesAndKeepsTheCellsLists)
{
    // The map is declared before the units, so it is destroyed after them. A dying unit takes
    // itself out of its cell, which must still exist then.
    Map map(10, 10);
    gMap = &map;
    Unit a(GUNMAN), b(GUNMAN);
    a.SetPos(2.0f, 2.0f);
    b.SetPos(3.0f, 3.0f);
    // Both (2, 2) and (3, 3) lie in cell (0, 0), so the two units share one list.
    MapElement* first = map.GetElementTilePos(VX::Vec2i(0, 0));
    EXPECT_EQ(a.GetCurrentElement(), first);
    EXPECT_EQ(first->mCharacters, (std::vector<Character*>{&a, &b})) << "in the order they came";

    // 9.99 away: drawn as motion over one step.
    a.SetPos(11.99f, 2.0f);
    // A short move starts drawing from the old position, x = 2, and covers the 9.99 at about 0.156
    // per unit of time. The unit's cell changes at once, without waiting for the drawn motion.
    EXPECT_FLOAT_EQ(a.GetVisual().mStepPos.x, 2.0f);
    EXPECT_FLOAT_EQ(a.GetVisual().mStepVel.x, 9.99f / 64.0f);
    EXPECT_FLOAT_EQ(a.GetVisual().mStepVel.y, 0.0f);
    MapElement* second = map.GetElementTilePos(VX::Vec2i(2, 0));
    EXPECT_EQ(first->mCharacters, (std::vector<Character*>{&b}));
    EXPECT_EQ(second->mCharacters, (std::vector<Character*>{&a}));

    // 10.0 away: a jump.
    a.SetPos(11.99f, 12.0f);
    // The move from y = 2 to y = 12 is exactly at the limit, which already counts as a jump:
    // drawing starts at the target with no speed.
    EXPECT_FLOAT_EQ(a.GetVisual().mStepPos.y, 12.0f);
    EXPECT_FLOAT_EQ(a.GetVisual().mStepVel.x, 0.0f);
    EXPECT_FLOAT_EQ(a.GetVisual().mStepVel.y, 0.0f);
    EXPECT_TRUE(second->mCharacters.empty());
    EXPECT_EQ(map.GetElementTilePos(VX::Vec2i(2, 2))->mCharacters, (std::vector<Character*>{&a}));

    // Off the map: in no cell.
    a.SetPos(-30.0f, 12.0f);
    EXPECT_EQ(a.GetCurrentElement(), nullptr);
    EXPECT_TRUE(map.GetElementTilePos(VX::Vec2i(2, 2))->mCharacters.empty());

    // A character that goes leaves its cell.
    {
        Unit c(GUNMAN);
        c.SetPos(3.0f, 3.0f);
        // The two are b and c, since a left this cell earlier.
        EXPECT_EQ(first->mCharacters.size(), 2u);
    }
    EXPECT_EQ(first->mCharacters, (std::vector<Character*>{&b}));

    // One who leaves from among others: those who stay keep the order they came in.
    Unit d(GUNMAN), e(GUNMAN), f(GUNMAN);
    d.SetPos(3.0f, 3.0f);
    e.SetPos(3.0f, 3.0f);
    f.SetPos(3.0f, 3.0f);
    // The cell held b, d, e, f. Filling d's gap with the last entry would give b, f, e, so this
    // catches a removal that does not shift the rest down.
    d.SetPos(11.99f, 2.0f);
    EXPECT_EQ(first->mCharacters, (std::vector<Character*>{&b, &e, &f}));
}

TEST_F(CharacterTest, DirectionIndexWrapsIntoSixteenSectors)
{
    Unit unit(GUNMAN);
    // A sector is pi / 8 wide, about 0.393, and centred on its direction, so the angle is rounded
    // to the nearest one. For -0.28 that is -0.71 sectors, rounded to -1 and wrapped to 15. Just
    // under a full turn rounds up to 16 and wraps to 0, and whole turns drop out: 4 pi + pi / 4
    // gives 2.
    const struct
    {
        float angle;
        int index;
    } cases[] = {{0.0f, 0}, {kPi / 2.0f, 4}, {kPi, 8}, {2.0f * kPi - 0.001f, 0}, {-0.28f, 15}, {-kPi / 2.0f, 12},
                 {4.0f * kPi + kPi / 4.0f, 2}};
    for (const auto& c : cases)
    {
        unit.TurnTo(c.angle, false);
        EXPECT_EQ(unit.GetDirectionIndex(), c.index) << c.angle;
    }
    unit.SetDirectionIndex(6, false);
    EXPECT_FLOAT_EQ(unit.GetAngle(), 6.0f * kPi / 8.0f);
    // Angle 0 points along +x and pi / 2 along +y, so straight down is -pi / 2, stored as 1.5 pi.
    unit.FaceTowards(0.0f, -1.0f, false);
    EXPECT_FLOAT_EQ(unit.GetAngle(), 1.5f * kPi) << "brought into [0, 2 pi)";
    EXPECT_EQ(unit.GetDirectionIndex(), 12);
    unit.FaceTowards(-1.0f, 1.0f, false);
    EXPECT_EQ(unit.GetDirectionIndex(), 6);
}

TEST_F(CharacterTest, StateChangeDelayDrawsFromTheCharacterGenerator)
{
    Unit unit(GUNMAN);
    gGameTime.SetStep(10);
    const DeterministicRandom general = gRandomGeneral;
    // A copy taken before the call, which replays the draw the unit is about to make.
    DeterministicRandom expected = gRandomCharacters;
    unit.ResetStateChangeTime();
    // The low eight bits of the draw give a delay from 0 to 255, counted from the current time.
    const int delay = static_cast<int>(expected.NextInt() & 255u);
    EXPECT_EQ(unit.GetStateChangeTime(), gGameTime.GetTime() + delay);
    // Equal state after one draw on each side shows that no extra number was taken. An additional
    // draw would shift every later result of this generator.
    EXPECT_EQ(gRandomCharacters.mWord0, expected.mWord0) << "one draw";
    EXPECT_EQ(gRandomGeneral.mWord0, general.mWord0) << "no other generator";
    // The fixture restores only the step length, so the step is put back here.
    gGameTime.SetStep(0);
}

TEST_F(CharacterTest, ADeletedCharacterLeavesTheIdListsAndTheSelection)
{
    // Ten slots make 0 to 9 the valid ids, with 10 the first one outside.
    gCharacterTable.assign(10, nullptr);
    gActiveCharacterIDs = {4, 7, 9};
    gFreeCharacterIDs = {1, 2};
    Unit* unit = new Unit(GUNMAN);
    unit->SetID(7);
    gCharacterTable[7] = unit;
    Unit other(GUNMAN);
    unit->GetVisual().SetVisible(true);
    other.GetVisual().SetVisible(true);
    // Showing a unit that is already selected must not add a second entry, or one would be left
    // behind after the delete.
    unit->GetVisual().SetVisible(true);
    EXPECT_EQ(gSelectedCharacters, (std::vector<Character*>{unit, &other})) << "selected once";

    EXPECT_EQ(Character::FromID(7), unit);
    delete unit;
    // The destructor takes care of the id lists and the selection, while the table slot is cleared
    // by hand here. The lookup of 7 below then meets an empty slot, and the other ids fall outside
    // the table.
    gCharacterTable[7] = nullptr;
    EXPECT_EQ(gActiveCharacterIDs, (std::list<int>{4, 9}));
    EXPECT_EQ(gFreeCharacterIDs, (std::list<int>{7, 1, 2})) << "first in line again";
    EXPECT_EQ(gSelectedCharacters, (std::vector<Character*>{&other}));
    for (int id : {7, -1, 10, 1 << 30})
        EXPECT_EQ(Character::FromID(id), nullptr) << id;
}

TEST_F(CharacterTest, ANewCharacterListsItsMembers)
{
    Unit unit(GUNMAN);
    unit.SetID(12);
    unit.SetPos(1.5f, 2.25f);
    DebugPropertyList list;
    unit.GetDebugProperties(list);
    // The comparison is exact in order, names and number format, so a member added, moved or
    // renamed in the listing must be changed here too. Braces open and close a named section.
    // Speeds are those of the property table as it stands without loaded files, and the angle
    // 1.5708 is pi / 2.
    const DebugPropertyList golden = {
        {"{", "Character"},
        {"{", "Character/Static"},
        {"Type", "GUNMAN"},
        {"VisualType", "GUNMAN"},
        {"Name", "Rocco"},
        {"WalkSpeed", "150"},
        {"WalkDeterioratedSpeed", "100"},
        {"RunSpeed", "400"},
        {"WalkingDeteriorated", "no"},
        {"}", "Character/Static"},
        {"{", "Character/General"},
        {"Damage", "0"},
        {"Level", "0"},
        {"iCombatXP", "0"},
        {"iAttackerID", "0"},
        {"ID", "12"},
        {"bActive", "no"},
        {"Pos", "< 1.5, 2.25 >"},
        {"Speed", "< 0, 0 >"},
        {"Angle", "1.5708"},
        {"State", "IDLING"},
        {"NextState", "NONE"},
        {"ArmorModifier", "1"},
        {"AmmoModifier", "1"},
        {"ArmorModificationEndTime", "-2000000000"},
        {"CharacterActionID", "-1"},
        {"VehicleActionID", "-1"},
        {"ActionFamilyID", "-1"},
        {"HasSack", "no"},
        {"IsDeployed", "no"},
        {"CurrentWeaponIndex", "0"},
        {"}", "Character/General"},
        {"{", "Character/Misc"},
        {"ContractMode", "0"},
        {"ContractFamily", "None"},
        {"ContractCost", "0"},
        {"ForceMoveTo", "no"},
        {"iParalyzeUntilTime", "-1"},
        {"iParalyzeStateTime", "-100"},
        {"iLastAttackNum", "0"},
        {"iStateStartTime", "0"},
        {"NumBullets", "10000"},
        {"RemainingBullets", "10000"},
        {"StateBeforeReload", "IDLING"},
        {"Fortified", "no"},
        {"iStateChangeTime", "-1"},
        {"Sitting", "no"},
        {"Speaking", "no"},
        {"}", "Character/Misc"},
        {"}", "Character"},
    };
    EXPECT_EQ(list, golden);
}

TEST_F(CharacterTest, DebugListShowsTheContractFamilysCapo)
{
    // Reached through a unit class of the test: the contract comes with the
    // family rules.
    struct Target : Unit
    {
        Target() : Unit(GUNMAN) {}
        void SetContract(Family* family) { ContractFamily = family; }
    };
    Target target;
    Unit capo(PELNO);
    capo.SetName("Don Ugo");
    DebugPropertyList list;
    auto contract = [&] {
        // Emptied first, so that no entry from an earlier call can answer for this one.
        list.clear();
        target.GetDebugProperties(list);
        for (const auto& entry : list)
            if (entry.first == "ContractFamily")
                return entry.second;
        // Differs from "None", so a listing without the entry cannot pass for a family without a
        // capo.
        return std::string("missing");
    };
    target.SetContract(&gFamilies[1]);
    EXPECT_EQ(contract(), "None") << "a family without a capo";
    gFamilies[1].SetCapo(&capo);
    EXPECT_EQ(contract(), "Don Ugo");
    // The capo is a local, so the family must let go of it before it is destroyed; the fixture
    // resets the families only afterwards.
    gFamilies[1].SetCapo(nullptr);
}

TEST_F(CharacterTest, ALocalSoldierIsASoldierOfTheLocalFamilyOrOfItsController)
{
    // Family 2 plays on this machine.
    LocalPlayer local;
    local.SetFamily(2);
    // The fixture does not save this pointer. The checks below are EXPECTs, which carry on after a
    // failure, so the line that restores it is still reached.
    LocalPlayer* saved = gHumanPlayer;
    gHumanPlayer = &local;
    Mafioso soldier(GUNMAN, Mafioso::kSoldier);
    Mafioso worker(BOUNCER, Mafioso::kWorker);
    Mafioso rival(GUNMAN, Mafioso::kSoldier);
    Mafioso impersonator(GUNMAN, Mafioso::kSoldier);
    Mafioso free(GUNMAN, Mafioso::kSoldier);
    Unit plain(GUNMAN);
    soldier.SetFamily(&gFamilies[2]);
    worker.SetFamily(&gFamilies[2]);
    rival.SetFamily(&gFamilies[5]);
    impersonator.SetFamily(&gFamilies[2]);
    // A rival body under the control of one of ours answers to us.
    Mafioso taken(GUNMAN, Mafioso::kSoldier);
    taken.SetFamily(&gFamilies[5]);
    taken.SetControllingCharacter(&impersonator);
    // Each row but the first varies one condition: the role, the family, the controller, having no
    // family at all, or not being a Mafioso. The controlled body belongs to family 5 and still
    // counts, because its controller is of family 2.
    const struct
    {
        const char* name;
        const Character* character;
        bool local;
    } cases[] = {
        {"our soldier", &soldier, true},
        {"our worker", &worker, false},
        {"a rival's soldier", &rival, false},
        {"a rival body we control", &taken, true},
        {"a soldier of no family", &free, false},
        {"a plain character", &plain, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.character->IsLocalPlayerSoldier(), c.local) << c.name;
    // Without a player on this machine nobody is.
    gHumanPlayer = nullptr;
    EXPECT_FALSE(soldier.IsLocalPlayerSoldier());
    gHumanPlayer = saved;
    // Ends the control while both characters still exist.
    taken.SetControllingCharacter(nullptr);
}
