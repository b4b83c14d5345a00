// The character factory: which class, type and looks each type value gives,
// the variant id readable at once, and how many lockstep draws one creation
// takes from which generator.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <typeinfo>

#include "game/characters/Character.h"
#include "game/characters/CharacterFactory.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/civilians/CivilianBeauty.h"
#include "game/units/civilians/ConstructionWorker.h"
#include "game/units/civilians/NewspaperBoy.h"
#include "game/units/civilians/Priest.h"
#include "game/units/civilians/Prospect.h"
#include "game/units/family/Dorsio.h"
#include "game/units/family/EnforcerChild.h"
#include "game/units/family/FamilyHenchman.h"
#include "game/units/family/Lawyer.h"
#include "game/units/family/LawyerChild.h"
#include "game/units/family/NpcBoss.h"
#include "game/units/family/Pelno.h"
#include "game/units/family/Seductress.h"
#include "game/units/family/SeductressChild.h"
#include "game/units/family/Spouse.h"
#include "game/units/family/Tevaro.h"
#include "game/units/family/Tusky.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/FbiAgent.h"
#include "game/units/police/StreetCop.h"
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
#include "game/units/soldiers/Hoodlum.h"
#include "game/units/soldiers/HoodlumLeader.h"
#include "game/units/soldiers/Infiltrator.h"
#include "game/units/soldiers/Ninja.h"
#include "game/units/soldiers/Sniper.h"
#include "game/units/soldiers/StoreManager.h"
#include "game/units/soldiers/Streetgirl.h"
#include "game/units/soldiers/SuperBouncer.h"
#include "game/units/soldiers/SuperNinja.h"
#include "game/units/soldiers/Thief.h"
#include "game/units/workers/Collecter.h"
#include "game/units/workers/Croupier.h"
#include "game/units/workers/Dancer.h"
#include "game/units/workers/Distiller.h"
#include "game/units/workers/LoanShark.h"
#include "game/units/workers/NPCStoreManager.h"
#include "game/units/workers/Prostitute.h"
#include "tests/game/characters/FactoryAllocationSupport.h"
#include "tests/game/core/PopulationTestSupport.h"

namespace
{
const ECharacterType kNoLooks = static_cast<ECharacterType>(-1);
// Looks no class chooses by itself, so that a row that passes them on shows.
const ECharacterType kCallerLooks = SPOUSESPORTY;

// The generators whose draws one creation may take, by their lockstep number.
struct Draws
{
    int general = 0;    // [1]
    int characters = 0; // [4]
    int civilians = 0;  // [5]
    int weapons = 0;    // [2]
    int script = 0;     // [0]
    bool operator==(const Draws& o) const
    {
        return general == o.general && characters == o.characters && civilians == o.civilians &&
               weapons == o.weapons && script == o.script;
    }
};

std::ostream& operator<<(std::ostream& out, const Draws& d)
{
    return out << "[1]=" << d.general << " [4]=" << d.characters << " [5]=" << d.civilians << " [2]=" << d.weapons
               << " [0]=" << d.script;
}

struct Generators
{
    DeterministicRandom general = gRandomGeneral;
    DeterministicRandom characters = gRandomCharacters;
    DeterministicRandom civilians = gRandomCivilians;
    DeterministicRandom weapons = gRandomWeapons;
    DeterministicRandom script = gRandomScript;

    Draws Since() const
    {
        Draws d;
        d.general = PopulationTestSupport::DrawsSince(general, gRandomGeneral);
        d.characters = PopulationTestSupport::DrawsSince(characters, gRandomCharacters);
        d.civilians = PopulationTestSupport::DrawsSince(civilians, gRandomCivilians);
        d.weapons = PopulationTestSupport::DrawsSince(weapons, gRandomWeapons);
        d.script = PopulationTestSupport::DrawsSince(script, gRandomScript);
        return d;
    }
};

// What a class row is: the exact class and whether it keeps the caller's looks.
using ClassCheck = bool (*)(const Character&);
template <class T> bool Is(const Character& c)
{
    return typeid(c) == typeid(T);
}

class CharacterFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSavedStepLength = gGameTime.GetStepLength();
        gGameTime.SetStepLength(64);
        for (int i = 0; i < Family::kNumFamilies; ++i)
        {
            gFamilies[i].mIndex = i;
            gFamilies[i].Init();
        }
        gRandomGeneral.Seed(11);
        gRandomCharacters.Seed(12);
        gRandomCivilians.Seed(13);
    }
    void TearDown() override { gGameTime.SetStepLength(mSavedStepLength); }

    int mSavedStepLength = 0;
};

struct Row
{
    int value;
    ClassCheck isClass;
    const char* className;
    int characterClass;
    // The type and looks that come out when the caller asks for kCallerLooks.
    int type;
    int looks;
    Draws draws;
};

const Draws kName{0, 1, 0, 0, 0};
const Draws kNone{0, 0, 0, 0, 0};
const Draws kCivilianDraws{0, 0, 0, 0, 0};

const int kMafia = Character::CLASS_MAFIOSO;
const int kCivilian = Character::CLASS_CIVILIAN;
const int kPolice = Character::CLASS_POLICEMAN;
const int kOther = Character::CLASS_OTHER;

#define CLASS(T) &Is<T>, #T

// A gunman row: a GUNMAN whatever type and looks were asked for.
#define GUNMAN_ROW(v) {v, CLASS(Gunman), kMafia, GUNMAN, GUNMAN, kName}

const Row kRows[] = {
    GUNMAN_ROW(0),
    {1, CLASS(Henchman), kMafia, HENCHMAN, HENCHMAN, kName},
    {2, CLASS(Bouncer), kMafia, BOUNCER, BOUNCER, kName},
    {3, CLASS(Streetgirl), kMafia, STREETGIRL, STREETGIRL, kName},
    {4, CLASS(NPCStoreManager), kMafia, NPCSTOREMANAGER, kCallerLooks, kName},
    {5, CLASS(Pelno), kMafia, PELNO, PELNO_2, kName},
    GUNMAN_ROW(6),
    GUNMAN_ROW(7),
    {8, CLASS(Tevaro), kMafia, TEVARO, TEVARO, kName},
    {9, CLASS(Tusky), kMafia, TUSKY, TUSKY, kName},
    {10, CLASS(Dorsio), kMafia, DORSIO, DORSIO, kName},
    {11, CLASS(FamilyHenchman), kMafia, FAMILYHENCHMAN, FAMILYHENCHMAN, kName},
    {12, CLASS(Lawyer), kMafia, LAWYER, LAWYER, kName},
    {13, CLASS(Seductress), kMafia, SEDUCTRESS, SEDUCTRESS, kName},
    {14, CLASS(NpcBoss), kMafia, NPCBOSS, kCallerLooks, kName},
    GUNMAN_ROW(15),
    GUNMAN_ROW(16),
    GUNMAN_ROW(17),
    GUNMAN_ROW(18),
    GUNMAN_ROW(19),
    GUNMAN_ROW(20),
    GUNMAN_ROW(21),
    {22, CLASS(Assassin), kMafia, ASSASSIN, ASSASSIN, kName},
    {23, CLASS(Bomber), kMafia, BOMBER, BOMBER, kName},
    {24, CLASS(Sniper), kMafia, SNIPER, SNIPER, kName},
    {25, CLASS(Thief), kMafia, THIEF, THIEF, kName},
    {26, CLASS(Infiltrator), kMafia, INFILTRATOR, INFILTRATOR, kName},
    {27, CLASS(StoreManager), kMafia, STOREMANAGER, STOREMANAGER, kName},
    {28, CLASS(SuperBouncer), kMafia, SUPERBOUNCER, SUPERBOUNCER, kName},
    {29, CLASS(Bodyguard), kMafia, BODYGUARD, BODYGUARD, kName},
    {30, CLASS(BlackWidow), kMafia, BLACKWIDOW, BLACKWIDOW, kName},
    {31, CLASS(BazookaUnit), kMafia, BAZOOKAUNIT, BAZOOKAUNIT, kName},
    {32, CLASS(Ninja), kMafia, NINJA, NINJA, kName},
    {33, CLASS(SuperNinja), kMafia, SUPERNINJA, SUPERNINJA, kName},
    {34, CLASS(Businessman), kMafia, BUSINESSMAN, BUSINESSMAN, kName},
    {35, CLASS(FakeCop), kMafia, FAKECOP, FAKECOP, kName},
    {36, CLASS(ChiefOfPolice), kOther, CHIEFOFPOLICE, CHIEFOFPOLICE, kNone},
    {37, CLASS(ConstructionWorker), kCivilian, CONSTRUCTIONWORKER, CONSTRUCTIONWORKER, kCivilianDraws},
    // Looks of the caller's other than the guard's take no draw of the hoodlum's.
    {38, CLASS(Hoodlum), kMafia, HOODLUM, kCallerLooks, kName},
    // The leader is first a hoodlum of looks drawn, then his own.
    {39, CLASS(HoodlumLeader), kMafia, HOODLUMLEADER, HOODLUMLEADER, {1, 1, 0, 0, 0}},
    GUNMAN_ROW(40),
    {41, CLASS(StreetCop), kPolice, STREETCOP, STREETCOP, kNone},
    {42, CLASS(FbiAgent), kPolice, FBIAGENT, FBIAGENT, kNone},
    {43, CLASS(Priest), kMafia, PRIEST, kCallerLooks, kName},
    GUNMAN_ROW(44),
    GUNMAN_ROW(45),
    GUNMAN_ROW(46),
    {47, CLASS(Civilian), kCivilian, CIVILIAN_FEMALE, CIVILIAN_FEMALE, kCivilianDraws},
    {48, CLASS(Civilian), kCivilian, CIVILIAN_MALE, CIVILIAN_MALE, kCivilianDraws},
    // The beauty of the sporty look draws her price.
    {49, CLASS(CivilianBeauty), kCivilian, 49, kCallerLooks, {0, 0, 1, 0, 0}},
    {50, CLASS(Prospect), kCivilian, PROSPECT, kCallerLooks, kCivilianDraws},
    {51, CLASS(NewspaperBoy), kCivilian, NEWSPAPERBOY, NEWSPAPERBOY, kCivilianDraws},
    {52, CLASS(Spouse), kMafia, SPOUSE, kCallerLooks, kName},
    GUNMAN_ROW(53),
    GUNMAN_ROW(54),
    GUNMAN_ROW(55),
    {56, CLASS(LawyerChild), kMafia, BOYLAWYER, BOYLAWYER, kName},
    {57, CLASS(SeductressChild), kMafia, GIRLSEDUCTRESS, GIRLSEDUCTRESS, kName},
    {58, CLASS(EnforcerChild), kMafia, BOYENFORCER, BOYENFORCER, kName},
    {59, CLASS(Distiller), kMafia, DISTILLER, DISTILLER, kName},
    {60, CLASS(Croupier), kMafia, CROUPIER, CROUPIER, kName},
    {61, CLASS(Dancer), kMafia, DANCER, DANCER, kName},
    {62, CLASS(LoanShark), kMafia, LOANSHARK, LOANSHARK, kName},
    {63, CLASS(Collecter), kMafia, COLLECTER, COLLECTER, kName},
    {64, CLASS(Prostitute), kMafia, PROSTITUTE, PROSTITUTE, kName},
    // Outside the table, the int extremes included: gunmen.
    GUNMAN_ROW(-1),
    GUNMAN_ROW(65),
    GUNMAN_ROW(INT_MIN),
    GUNMAN_ROW(INT_MAX),
};

TEST_F(CharacterFactoryTest, EveryTypeValueGivesItsClassTypeLooksVariantAndDraws)
{
    int values = 0;
    for (const Row& row : kRows)
    {
        SCOPED_TRACE(testing::Message() << "type value " << row.value << " (" << row.className << ")");
        const Generators before;
        std::unique_ptr<Character> made(CreateCharacter(static_cast<ECharacterType>(row.value), 4711, kCallerLooks));
        const Draws draws = before.Since();
        ASSERT_NE(made, nullptr);
        // Before anything else is done to it, as the world reads it next.
        EXPECT_EQ(made->GetVariantID(), 4711);
        EXPECT_TRUE(row.isClass(*made)) << "made a " << typeid(*made).name();
        EXPECT_EQ(made->GetCharacterClass(), row.characterClass);
        EXPECT_EQ(static_cast<int>(made->GetType()), row.type);
        EXPECT_EQ(static_cast<int>(made->GetVisualType()), row.looks);
        EXPECT_EQ(draws, row.draws);
        if (row.value >= 0 && row.value < CHARACTER_TYPE_COUNT)
            ++values;
    }
    EXPECT_EQ(values, CHARACTER_TYPE_COUNT) << "a row for every type value";
}

// The classes that may choose their own looks do so when the caller gives
// none, and the hoodlum's guard looks choose his weapon; the others take
// their type's.
TEST_F(CharacterFactoryTest, WithoutLooksOfTheCallersTheClassChoosesThem)
{
    // Looks the class draws: neither -1 nor the type's own.
    const int kDrawn = -2;
    const struct
    {
        int value;
        int given;
        int looks;
        Draws draws;
    } cases[] = {
        {PRIEST, -1, PRIEST, kName},
        {NPCBOSS, -1, NPCBOSS, kName},
        {NPCSTOREMANAGER, -1, NPCSTOREMANAGER, kName},
        // The wife without the caller's looks draws one of the three.
        {SPOUSE, -1, kDrawn, {0, 1, 1, 0, 0}},
        {GUNMAN, -1, GUNMAN, kName},
        // The hoodlum draws one of four looks, or with the guard's his weapon.
        {HOODLUM, -1, kDrawn, {1, 1, 0, 0, 0}},
        {HOODLUM, SECURITYGUARD, SECURITYGUARD, {1, 1, 0, 0, 0}},
        // The prospect draws one of his nine looks.
        {PROSPECT, -1, kDrawn, {0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " with looks " << c.given);
        const Generators before;
        std::unique_ptr<Character> made(
            CreateCharacter(static_cast<ECharacterType>(c.value), -1, static_cast<ECharacterType>(c.given)));
        EXPECT_EQ(before.Since(), c.draws);
        if (c.looks == kDrawn)
        {
            EXPECT_NE(made->GetVisualType(), static_cast<ECharacterType>(c.value));
            EXPECT_NE(made->GetVisualType(), kNoLooks);
        }
        else
        {
            EXPECT_EQ(static_cast<int>(made->GetVisualType()), c.looks);
        }
    }
}

// A type's default name is drawn once per creation even where the type's
// set-up runs twice; the draw is what keeps the machines' names alike.
TEST_F(CharacterFactoryTest, TwoMachinesMakingTheSameTypesGiveTheSameNames)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    for (std::vector<std::string>* names : {&first, &second})
    {
        gRandomCharacters.Seed(99);
        gRandomCivilians.Seed(98);
        gRandomGeneral.Seed(97);
        for (int value = 0; value < CHARACTER_TYPE_COUNT; ++value)
        {
            std::unique_ptr<Character> made(CreateCharacter(static_cast<ECharacterType>(value), 0, kNoLooks));
            names->push_back(made->GetName());
        }
    }
    EXPECT_EQ(first, second);
}

// Out of memory the factory answers null instead of throwing, and the world
// gives the id back: the next activation takes the same one.
TEST_F(CharacterFactoryTest, AnAllocationThatFailsGivesNullAndTheWorldKeepsTheId)
{
    {
        FactoryAllocationSupport::FailingAllocations failing;
        EXPECT_EQ(CreateCharacter(BOMBER, 1, kNoLooks), nullptr);
        EXPECT_EQ(CreateCharacter(CIVILIAN_MALE, 1, kNoLooks), nullptr);
        EXPECT_EQ(CreateCharacter(PRIEST, 1, kNoLooks), nullptr);
    }

    World world;
    g_pWorld = &world;
    world.Init(true, true);
    const size_t freeIds = gFreeCharacterIDs.size();
    const size_t activeIds = gActiveCharacterIDs.size();
    ASSERT_GT(freeIds, 0u);
    const int nextId = gFreeCharacterIDs.back();
    Character* refused = nullptr;
    {
        FactoryAllocationSupport::FailingAllocations failing;
        testing::internal::CaptureStdout();
        refused = world.ActivateCharacter(BOMBER, nullptr, false, kNoLooks, -1);
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find("World::ActivateCharacter(): no character of type 23"), std::string::npos) << lines;
    }
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(gFreeCharacterIDs.size(), freeIds);
    EXPECT_EQ(gActiveCharacterIDs.size(), activeIds);
    Character* made = world.ActivateCharacter(BOMBER, nullptr, false, kNoLooks, -1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetID(), nextId);
    world.Clear();
    g_pWorld = nullptr;
}
} // namespace
