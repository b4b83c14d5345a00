/*
 * Reads hand-written little-endian byte records into abilities made by their class factories,
 * checks the decoded fields and writes them out again to compare the bytes. Forms() pairs one
 * valid record per ability class with a check of its fields, and the second test changes ids and
 * counts in such records and expects either Archive::Error or a quiet read. Both rely on the
 * fixture's character table, because every record opens with owner id 3 and holds other ids that
 * must fall within the table's ten entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/abilities/Blesser.h"
#include "game/characters/abilities/BodyCarrier.h"
#include "game/characters/abilities/Burglar.h"
#include "game/characters/abilities/Curser.h"
#include "game/characters/abilities/Deployer.h"
#include "game/characters/abilities/Healer.h"
#include "game/characters/abilities/Impersonate.h"
#include "game/characters/abilities/Rager.h"
#include "game/characters/abilities/Skimmer.h"
#include "game/sim/Archive.h"
#include "game/sim/World.h"
#include "tests/game/characters/CharacterTableSupport.h"

namespace
{
class AbilityRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ids 0 to 9; the owner is 3.
        for (int id = 0; id < 10; ++id)
        {
            Character* character = new Character(GUNMAN);
            character->InitType();
            character->SetID(id);
            // Pushed in id order so that index and id agree, which the comparison of the owner
            // with gCharacterTable[3] needs. This holds only if the table is empty when SetUp
            // starts.
            gCharacterTable.push_back(character);
        }
    }
    void TearDown() override { CharacterTableSupport::DeleteCharacters(); }
};

// The walk-and-act record: owner 3, target 5, step 2, start 1000, place
// (1.5, 2.5), running, last search at 77.
const std::vector<uint8_t> kWalkRecord = {
    3, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 0xe8, 3, 0, 0, 0, 0, 0xc0, 0x3f, 0, 0, 0x20, 0x40, 1, 77, 0, 0, 0,
};

// The first argument is taken by value, so appending to it leaves the shared kWalkRecord
// unchanged.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One ability's row in the round-trip test: its class record, its saved bytes and the check run on
// the object read from them.
struct Form
{
    const RuntimeClass* record;
    std::vector<uint8_t> bytes;
    // Runs after DeSerialize and before Serialize, on the same object.
    std::function<void(CharacterFunction&)> check;
    // Serves as the trace label and also as the expected mClassName, so it must match the
    // registered class name exactly.
    const char* what;
};

// Expects the values of kWalkRecord. 0xe8, 3 is 3 x 256 + 232 = 1000, and 0, 0, 0xc0, 0x3f is the
// float 0x3fc00000, 1.5. The running flag takes one byte, so the search time starts at offset 25.
// The cast is to a reference and throws std::bad_cast if the ability is no TargetedAbility.
void CheckWalk(CharacterFunction& function)
{
    TargetedAbility& walk = dynamic_cast<TargetedAbility&>(function);
    EXPECT_EQ(walk.GetTargetID(), 5);
    EXPECT_EQ(walk.GetStep(), 2);
    EXPECT_EQ(walk.GetStartTime(), 1000);
    EXPECT_FLOAT_EQ(walk.GetTargetPos().x, 1.5f);
    EXPECT_FLOAT_EQ(walk.GetTargetPos().y, 2.5f);
    EXPECT_TRUE(walk.IsRunning());
    EXPECT_EQ(walk.GetSearchTime(), 77);
}

std::vector<Form> Forms()
{
    // Four bytes of 0xff are the int -1, used for no character, building or item. The bytes must
    // follow the order in which each class stores its fields, so a change to a stored layout needs
    // its row changed too.
    return {
        {&Blesser::classBlesser, kWalkRecord, CheckWalk, "Blesser"},
        {&Curser::classCurser, kWalkRecord, CheckWalk, "Curser"},
        {&Healer::classHealer, Join(kWalkRecord, {4, 0, 0, 0}),
         [](CharacterFunction& f) {
             CheckWalk(f);
             EXPECT_EQ(dynamic_cast<Healer&>(f).GetPatientMinHitPoints(), 4);
         },
         "Healer"},
        {&BodyCarrier::classBodyCarrier, {3, 0, 0, 0, 7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff},
         [](CharacterFunction& f) {
             EXPECT_EQ(dynamic_cast<BodyCarrier&>(f).GetBodyID(), 7);
             EXPECT_EQ(dynamic_cast<BodyCarrier&>(f).GetCarriedBodyID(), -1);
         },
         "BodyCarrier"},
        {&Burglar::classBurglar,
         {3, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 50, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,
          0, 0, 0, 0},
         [](CharacterFunction& f) {
             // The record is seven ints: owner 3, state 2, two of -1, money 50, bag -1 and a last
             // 0. The building's -1 comes back as a null pointer.
             Burglar& burglar = dynamic_cast<Burglar&>(f);
             EXPECT_EQ(burglar.GetState(), 2);
             EXPECT_EQ(burglar.GetBuilding(), nullptr);
             EXPECT_EQ(burglar.GetCarriedMoney(), 50);
             EXPECT_EQ(burglar.GetDroppedBagID(), -1);
         },
         "Burglar"},
        {&Deployer::classDeployer, {3, 0, 0, 0}, [](CharacterFunction&) {}, "Deployer"},
        {&Impersonate::classImpersonate,
         {3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](CharacterFunction& f) {
             // The 2 after the owner is the length of the list of types, so 0 and 1 are its
             // entries, and the step 1 and the target 5 follow it.
             Impersonate& impersonate = dynamic_cast<Impersonate&>(f);
             EXPECT_EQ(impersonate.GetAllowedTypes(), (std::vector<int>{0, 1}));
             EXPECT_EQ(impersonate.GetStep(), 1);
             EXPECT_EQ(impersonate.GetTargetID(), 5);
         },
         "Impersonate"},
        {&Skimmer::classSkimmer,
         Join(Join({3, 0, 0, 0, 1, 2, 0, 0, 0}, std::vector<uint8_t>(20, 0xff)),
              {100, 0, 0, 0, 50, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0}),
         [](CharacterFunction& f) {
             // The active flag is a single byte, so the step 2 starts at offset 5. The joined
             // block of twenty 0xff bytes reads as five ints of -1.
             Skimmer& skimmer = dynamic_cast<Skimmer&>(f);
             EXPECT_TRUE(skimmer.IsActive());
             EXPECT_EQ(skimmer.GetStep(), 2);
             EXPECT_EQ(skimmer.GetSafehouseID(), -1);
             EXPECT_EQ(skimmer.GetCollectedRevenue(), 100);
             EXPECT_EQ(skimmer.GetCollectedSecondRevenue(), 50);
         },
         "Skimmer"},
        {&Rager::classRager, {3, 0, 0, 0, 0x10, 0x27, 0, 0, 1},
         [](CharacterFunction& f) {
             // 0x10, 0x27 is 0x2710, which is 10000. The last byte is the raging flag.
             EXPECT_EQ(dynamic_cast<Rager&>(f).GetRageStartTime(), 10000);
             EXPECT_TRUE(dynamic_cast<Rager&>(f).IsRaging());
         },
         "Rager"},
    };
}
} // namespace

TEST_F(AbilityRecordTest, EachAbilityIsRegisteredAndItsSavedFormReadsBackToTheSameBytes)
{
    for (const Form& form : Forms())
    {
        SCOPED_TRACE(form.what);
        EXPECT_STREQ(form.record->mClassName, form.what);
        EXPECT_EQ(form.record->mSchema, 1u);
        EXPECT_EQ(form.record->mBaseClass, &Serializable::classSerializable);
        std::unique_ptr<Serializable> made(form.record->mCreateObject());
        CharacterFunction* function = dynamic_cast<CharacterFunction*>(made.get());
        // An ASSERT, because the pointer is used right below; a failure here ends the whole test
        // and leaves the later forms unread.
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->GetOwner(), nullptr) << "the factory makes an ownerless ability";
        EXPECT_EQ(function->GetRuntimeClass(), form.record);

        // An Archive built over bytes is read from, while the default-constructed one further down
        // collects what is stored.
        Archive in(form.bytes.data(), static_cast<int>(form.bytes.size()));
        function->DeSerialize(in);
        EXPECT_EQ(function->GetOwner(), gCharacterTable[3]);
        form.check(*function);
        Archive out;
        function->Serialize(out);
        // Comparing the whole record also covers fields that the check leaves out, such as the
        // Burglar's last int. For the Deployer, whose check is empty, this and the owner are all
        // that is verified.
        EXPECT_EQ(out.GetStoredBytes(), form.bytes);
    }
}

TEST_F(AbilityRecordTest, ACharacterIdOutsideTheTableFailsTheReadAndMinusOneStaysNone)
{
    struct Case
    {
        const RuntimeClass* record;
        std::vector<uint8_t> bytes;
        bool fails;
        const char* what;
    };
    // The target id fills offsets 4 to 7. The table holds ids 0 to 9, so 10 is the first one past
    // it.
    std::vector<uint8_t> farTarget = kWalkRecord;
    farTarget[4] = 10;
    std::vector<uint8_t> negativeTarget = kWalkRecord;
    // 0xfe, 0xff, 0xff, 0xff is -2: negative, yet not the -1 that stands for none, so it has to
    // fail.
    negativeTarget[4] = 0xfe;
    negativeTarget[5] = negativeTarget[6] = negativeTarget[7] = 0xff;
    std::vector<uint8_t> noTarget = kWalkRecord;
    noTarget[4] = noTarget[5] = noTarget[6] = noTarget[7] = 0xff;
    // The Impersonate row announces 0x7fffffff types with no bytes behind the count. The Burglar
    // rows name building 5 and item slot 2, though the fixture creates neither buildings nor
    // items.
    const Case cases[] = {
        {&Curser::classCurser, farTarget, true, "a target past the table"},
        {&Healer::classHealer, Join(negativeTarget, {1, 0, 0, 0}), true, "a target of -2"},
        {&Blesser::classBlesser, noTarget, false, "no target"},
        {&BodyCarrier::classBodyCarrier, {3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 10, 0, 0, 0}, true,
         "a carried body past the table"},
        {&BodyCarrier::classBodyCarrier, {3, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, false,
         "no bodies"},
        {&Impersonate::classImpersonate, {3, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}, true, "a count past the record"},
        {&Burglar::classBurglar, {3, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff,
                                  0xff, 0xff, 0, 0, 0, 0},
         true, "a building outside the list"},
        {&Burglar::classBurglar, {3, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff,
                                  0xff, 0xff, 0, 0, 0, 0},
         true, "an item slot outside the world's"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Serializable> made(c.record->mCreateObject());
        CharacterFunction* function = dynamic_cast<CharacterFunction*>(made.get());
        Archive in(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // Keeps whatever the read prints out of the test log. gtest allows one stdout capture at a
        // time, so each pass must reach GetCapturedStdout below; the checks between are EXPECTs,
        // which don't leave the loop early.
        testing::internal::CaptureStdout();
        if (c.fails)
        {
            EXPECT_THROW(function->DeSerialize(in), Archive::Error);
        }
        else
        {
            EXPECT_NO_THROW(function->DeSerialize(in));
        }
        testing::internal::GetCapturedStdout();
    }
}
