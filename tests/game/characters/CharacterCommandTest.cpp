/*
 * Checks how a character takes orders and answers questions: DispatchCommand offers an order to
 * the attached abilities and then to the class, and a character query takes the same path. The
 * test abilities and the test unit write their calls into the shared gLog, so a test compares the
 * whole exchange as a list of strings and sees both the order and what was left out. The units
 * stand in the global character table and use global generators and a global clock, which the
 * fixture saves before a test and puts back after it. gLog is cleared just before the calls whose
 * trace is compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/characters/CharacterFunction.h"
#include "game/characters/CharacterSpeech.h"
#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/SpeechEventManager.h"
#include "game/sim/World.h"
#include "tests/game/characters/CharacterTableSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const float kPi = 3.14159265358979f;

// Puts all the ints in front of all the floats, so a run order to (10, 20) is the ints 0 and 1
// followed by the floats 10 and 20. Nothing checks the number of values, which lets the refusal
// cases build orders that are too short. The caller owns the result; Dispatch deletes it.
Command* MakeCommand(const std::vector<int32_t>& ints, const std::vector<float>& floats = {})
{
    Command* command = new Command();
    for (int32_t value : ints)
        command->mPayload.WriteInt(value);
    for (float value : floats)
        command->mPayload.WriteFloat(value);
    return command;
}

// What the abilities and the class saw, in order.
std::vector<std::string> gLog;

// An ability that reads a given number of ints of every order, notes what it
// read and whether every read worked, and takes the orders of one opcode.
class ReadingFunction : public CharacterFunction
{
public:
    ReadingFunction(Character* owner, const std::string& name, int takes, int reads)
        : CharacterFunction(owner), mName(name), mTakes(takes), mReads(reads)
    {
    }
    void CancelAction() override { gLog.push_back(mName + " cancel"); }
    bool HandleCommand(Command& command) override
    {
        // The number of reads is fixed by the test and does not depend on the opcode, so an
        // ability can be made to read beyond the end of an order and leave the payload used up for
        // whoever comes next.
        std::string seen = mName + " read";
        int opcode = 0;
        for (int i = 0; i < mReads; ++i)
        {
            const int value = command.mPayload.ReadInt();
            if (i == 0)
                opcode = value;
            seen += " " + std::to_string(value);
        }
        if (command.mPayload.HasFailed())
            seen += " failed";
        gLog.push_back(seen);
        // A matching opcode is not enough: an order that was read short is refused as well and
        // goes on to the next reader.
        return opcode == mTakes && !command.mPayload.HasFailed();
    }
    bool QueryCharacterCommand(Character*, int, int* command) override { return Answer(command); }
    bool QueryBusinessCommand(int, Business*, int, int* command) override { return Answer(command); }
    bool QueryItemCommand(Item*, int, int* command) override { return Answer(command); }
    bool CanTargetCharacter(Character*, int, bool) override
    {
        gLog.push_back(mName + " target");
        return mAnswer >= 0;
    }
    int GetLoot() override { return mLoot; }

    // Shared by the three queries. A negative mAnswer is a refusal and leaves *command as it was;
    // any other value, 0 included, is written out and counts as a yes. The log entry comes first
    // so that refusals show up too.
    bool Answer(int* command)
    {
        gLog.push_back(mName + " query");
        if (mAnswer < 0)
            return false;
        *command = mAnswer;
        return true;
    }

    std::string mName;
    int mTakes;
    int mReads;
    int mAnswer = -1;
    int mLoot = 0;
};

// A unit class as the unit types write them, with abilities attached by the
// test and its own answers noted in the log.
class Unit : public Character
{
public:
    explicit Unit(ECharacterType type = GUNMAN)
    {
        // InitType is given no argument, so Type has to be in place before it runs.
        Type = type;
        InitType();
    }
    // Each ability is added at the back, so the order of the Attach calls is the order in which
    // the abilities are asked. The returned pointer lets a test change mAnswer or mLoot
    // afterwards.
    ReadingFunction* Attach(const std::string& name, int takes, int reads)
    {
        ReadingFunction* function = new ReadingFunction(this, name, takes, reads);
        mFunctions.push_back(function);
        return function;
    }
    bool HandleCommand(Command& command) override
    {
        const int opcode = command.mPayload.ReadInt();
        gLog.push_back("class " + std::to_string(opcode) + (command.mPayload.HasFailed() ? " failed" : ""));
        // The opcode was read only for the log. Without going back to the start,
        // Character::HandleCommand would take the next word for the opcode.
        command.mPayload.Rewind();
        return Character::HandleCommand(command);
    }
    void SetState(ECharacterState state) { State = state; }

    int mClassAnswer = -1;

protected:
    // Character and vehicle queries and the character target check get an answer of this class.
    // Business and item queries and vehicle targets are left to the base class, which the query
    // test relies on.
    bool ClassQueryCharacterCommand(Character*, int, int* command) override { return ClassAnswer(command); }
    bool ClassQueryVehicleCommand(Vehicle*, int, int* command) override { return ClassAnswer(command); }
    bool ClassCanTargetCharacter(Character*, int, bool) override
    {
        gLog.push_back("class target");
        return mClassAnswer >= 0;
    }

private:
    bool ClassAnswer(int* command)
    {
        gLog.push_back("class query");
        if (mClassAnswer < 0)
            return false;
        *command = mClassAnswer;
        return true;
    }
};

struct Generators
{
    // Copies the state of every sync generator at the moment of construction. One object made
    // before some calls and another made after them therefore differ if a call drew a number.
    Generators()
    {
        for (int i = 0; i < DeterministicRandom::kSyncCount; ++i)
            mStates.push_back(DeterministicRandom::GetSyncGenerator(i));
    }
    bool operator==(const Generators& other) const
    {
        for (size_t i = 0; i < mStates.size(); ++i)
        {
            if (mStates[i].mWord0 != other.mStates[i].mWord0 || mStates[i].mWord1 != other.mStates[i].mWord1)
                return false;
        }
        return true;
    }
    std::vector<DeterministicRandom> mStates;
};

// The characters stand in the table (the speech finds its speaker there) of a
// world past its quiet start, with one speech event: 32, the move order's,
// which a gunman always says.
class CharacterCommandTest : public ::testing::Test
{
protected:
    CharacterCommandTest() : mFolder("character_command_test") {}

    void SetUp() override
    {
        gLog.clear();
        mSavedStep = gGameTime.GetStep();
        mSavedStepLength = gGameTime.GetStepLength();
        gGameTime.SetStepLength(64);
        gGameTime.SetStep(100);
        // The event's file has to exist before Init runs on the next statement, or event 32 would
        // not be known to the manager.
        TestSupport::WriteFile("data/text/speech/32.ini",
                               "[General]\nPriority=8\nPool=0\nMinInterval=0\n"
                               "[GUNMAN]\nSample1=gunman_walk1\nSample1Length=600\nText1=On my way.\n");
        gSpeechEventManager.Init();
        mSavedCharacters = gRandomCharacters;
        mSavedGeneral = gRandomGeneral;
    }

    void TearDown() override
    {
        // Deletes the units that Place put into the table, so the tests themselves never delete
        // one.
        CharacterTableSupport::DeleteCharacters();
        gSpeechEventManager.Clear();
        gRandomCharacters = mSavedCharacters;
        gRandomGeneral = mSavedGeneral;
        gGameTime.SetStep(mSavedStep);
        gGameTime.SetStepLength(mSavedStepLength);
    }

    // A unit in the table under the next id, at (10, 20), with its speech.
    Unit* Place(ECharacterType type = GUNMAN)
    {
        Unit* unit = new Unit(type);
        // Taken before the push, the size is the index the unit is about to get: 0 for the first
        // unit, 1 for the second. The speech receives only this number, so id and table position
        // must agree.
        const int id = static_cast<int>(gCharacterTable.size());
        gCharacterTable.push_back(unit);
        unit->SetID(id);
        unit->AttachSpeech(new CharacterSpeech(id));
        unit->SetPos(10.0f, 20.0f);
        return unit;
    }

    // Takes over the command and deletes it once the answer is known, so a command can be
    // dispatched only once.
    bool Dispatch(Character& character, Command* command)
    {
        const bool taken = character.DispatchCommand(*command);
        delete command;
        return taken;
    }

    TestSupport::TempFolder mFolder;
    DeterministicRandom mSavedCharacters;
    DeterministicRandom mSavedGeneral;
    int mSavedStep = 0;
    int mSavedStepLength = 64;
};
} // namespace

TEST_F(CharacterCommandTest, AbilitiesAreCancelledThenOfferedTheOrderInAttachmentOrderBeforeTheClass)
{
    struct Case
    {
        const char* name;
        int opcode;
        bool taken;
        std::vector<std::string> log;
    };
    // Both abilities are cancelled before either sees the order, even the one that will take it.
    // With 300 the first reads 300 and 0 and refuses, then the second reads the same two values,
    // so the payload is rewound between readers. With 200 the trace ends at the first: neither the
    // second ability nor the class reads anything.
    const std::vector<Case> cases = {
        {"the first takes it", 200, true, {"first cancel", "second cancel", "first read 200 0"}},
        {"the second takes it",
         300,
         true,
         {"first cancel", "second cancel", "first read 300 0", "second read 300 0"}},
        {"none takes it",
         99,
         false,
         {"first cancel", "second cancel", "first read 99 0", "second read 99 0", "class 99"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Unit* unit = Place();
        unit->Attach("first", 200, 2);
        unit->Attach("second", 300, 2);
        gLog.clear();
        EXPECT_EQ(Dispatch(*unit, MakeCommand({c.opcode, 0})), c.taken);
        EXPECT_EQ(gLog, c.log);
    }
}

TEST_F(CharacterCommandTest, AnAbilityThatReadsPastTheEndAndRefusesLeavesTheOrderWholeForTheNextReader)
{
    Unit* unit = Place();
    // Reads three ints of a two-int order: the third fails.
    unit->Attach("greedy", 54, 3);
    unit->Attach("plain", 300, 2);
    gLog.clear();
    EXPECT_TRUE(Dispatch(*unit, MakeCommand({ Character::ORDER_FACE_0, 0 })));
    // The failed third read gives 0 and a refusal. The next ability then reads 11 and 0 without a
    // failure, so the failure mark is reset along with the reading position. A unit starts at an
    // angle of pi/2, so the 0 checked below shows that the class carried the order out.
    const std::vector<std::string> expected = {"greedy cancel", "plain cancel", "greedy read 11 0 0 failed",
                                               "plain read 11 0", "class 11"};
    EXPECT_EQ(gLog, expected);
    EXPECT_FLOAT_EQ(unit->GetAngle(), 0.0f) << "the class read the facing order whole";
}

TEST_F(CharacterCommandTest, TheBaseOrdersActByOpcodeAndRefuseShortOrBrokenOnes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        std::vector<int32_t> ints;
        std::vector<float> floats;
        bool inOffice;
        bool taken;
        float angle;    // after the order
        int status;     // after the order
        int draws;      // of the characters' generator
        int line;       // the speech event spoken, -1 none
        bool runOrdered;
    };
    // The heading of a new unit; its status is 3. Rows that repeat these values say that the order
    // left them alone. "Face 90" ends at the same angle, so only its taken flag tells it from a
    // refusal.
    const float start = kPi / 2.0f;
    // The ints are the opcode, a second word and, for talk, an argument; a move or a free angle
    // adds floats. A move without a route is refused but leaves traces: one number is drawn and
    // the run flag is set, though no line is spoken. Moves with a missing, non-finite or too large
    // coordinate are turned down earlier, with no draw and no flag.
    const std::vector<Case> cases = {
        {"move to where it stands, running", {0, 1}, {10.0f, 20.0f}, false, true, start, 0, 1, 32, true},
        {"move elsewhere finds no route", {0, 1}, {30.0f, 20.0f}, false, false, start, 3, 1, -1, true},
        {"face 180", {10, 0}, {}, false, true, kPi, 3, 0, -1, false},
        {"face 0", {11, 0}, {}, false, true, 0.0f, 3, 0, -1, false},
        {"face 270", {12, 0}, {}, false, true, 3.0f * kPi / 2.0f, 3, 0, -1, false},
        {"face 90", {13, 0}, {}, false, true, kPi / 2.0f, 3, 0, -1, false},
        {"face the angle", {14, 0}, {1.25f}, false, true, 1.25f, 3, 0, -1, false},
        {"face while in the office", {10, 0}, {}, true, false, start, 3, 0, -1, false},
        {"face the angle while in the office", {14, 0}, {1.25f}, true, false, start, 3, 0, -1, false},
        {"stop", {17, 0}, {}, false, true, start, 0, 0, -1, false},
        {"talk", {54, 32, 0}, {}, false, true, start, 3, 0, 32, false},
        {"unknown", {99, 0}, {}, false, false, start, 3, 0, -1, false},
        {"no mode word", {10}, {}, false, false, start, 3, 0, -1, false},
        {"move without y", {0, 0}, {10.0f}, false, false, start, 3, 0, -1, false},
        {"move without a point", {0, 0}, {}, false, false, start, 3, 0, -1, false},
        {"talk without argument", {54, 32}, {}, false, false, start, 3, 0, -1, false},
        {"angle missing", {14, 0}, {}, false, false, start, 3, 0, -1, false},
        {"move to NaN", {0, 0}, {nan, 20.0f}, false, false, start, 3, 0, -1, false},
        {"move to infinity", {0, 0}, {10.0f, -inf}, false, false, start, 3, 0, -1, false},
        {"move past the limit", {0, 0}, {2.0e6f, 20.0f}, false, false, start, 3, 0, -1, false},
        {"face NaN", {14, 0}, {nan}, false, false, start, 3, 0, -1, false},
        {"face infinity", {14, 0}, {inf}, false, false, start, 3, 0, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every row gets its own unit, so no heading, status or spoken line carries over from the
        // row before.
        Unit* unit = Place();
        if (c.inOffice)
            unit->SetState(ECharacterState::INOFFICE);
        const DeterministicRandom before = gRandomCharacters;
        EXPECT_EQ(Dispatch(*unit, MakeCommand(c.ints, c.floats)), c.taken);
        EXPECT_FLOAT_EQ(unit->GetAngle(), c.angle);
        EXPECT_EQ(unit->GetStatus(), c.status);
        EXPECT_EQ(unit->IsRunOrdered(), c.runOrdered);
        EXPECT_FLOAT_EQ(unit->GetPosX(), 10.0f);
        EXPECT_FLOAT_EQ(unit->GetPosY(), 20.0f);
        // A copy of the earlier state is advanced by the expected number of draws and compared
        // word by word. A draw too many or too few is caught even if the unit itself looks right.
        DeterministicRandom expected = before;
        for (int i = 0; i < c.draws; ++i)
            expected.NextInt();
        EXPECT_EQ(gRandomCharacters.mWord0, expected.mWord0);
        EXPECT_EQ(gRandomCharacters.mWord1, expected.mWord1);
        EXPECT_EQ(unit->GetSpeech()->GetCurrentLine(), c.line);
        if (c.draws == 1)
        {
            // The drawn value is not predicted, only its range: the next state change lies 0 to
            // 255 after the current time.
            const int delay = unit->GetStateChangeTime() - gGameTime.GetTime();
            EXPECT_GE(delay, 0);
            EXPECT_LE(delay, 255);
        }
    }
}

TEST_F(CharacterCommandTest, ATalkOrderSpeaksTheEventOfItsModeWordAboutItsArgument)
{
    Unit* unit = Place();
    // This unit gets id 1, the number the order below passes as its argument.
    Place();
    EXPECT_TRUE(Dispatch(*unit, MakeCommand({Character::ORDER_TALK, 32, 1})));
    ASSERT_NE(unit->GetSpeech()->GetLine(), nullptr);
    EXPECT_EQ(unit->GetSpeech()->GetLine()->mEventID, 32);
    EXPECT_EQ(unit->GetSpeech()->GetLine()->mArgument, 1);
}

TEST_F(CharacterCommandTest, QueriesAskTheAbilitiesInOrderThenTheClassAndChangeNothing)
{
    Unit* unit = Place();
    Unit* target = Place(HENCHMAN);
    ReadingFunction* first = unit->Attach("first", -1, 0);
    ReadingFunction* second = unit->Attach("second", -1, 0);
    unit->mClassAnswer = 9;
    // Taken after the units are placed, so that draws made while creating them do not count.
    const Generators before;

    struct Case
    {
        const char* name;
        int firstAnswer;
        int secondAnswer;
        int command;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"the first answers", 5, 6, 5, {"first query"}},
        {"the second answers", -1, 6, 6, {"first query", "second query"}},
        {"the class answers", -1, -1, 9, {"first query", "second query", "class query"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        first->mAnswer = c.firstAnswer;
        second->mAnswer = c.secondAnswer;
        gLog.clear();
        int command = -1;
        EXPECT_TRUE(unit->QueryCharacterCommand(target, 1, &command));
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(gLog, c.log);
    }

    // A vehicle is the class's question alone.
    first->mAnswer = 5;
    gLog.clear();
    int command = -1;
    // The first ability would answer 5 now, so the 9 shows that it was passed over.
    EXPECT_TRUE(unit->QueryVehicleCommand(nullptr, 3, &command));
    EXPECT_EQ(command, 9);
    EXPECT_EQ(gLog, std::vector<std::string>{"class query"});
    gLog.clear();
    // The answer is no even though mClassAnswer is still 9, and the empty log shows that no
    // ability was asked.
    EXPECT_FALSE(unit->CanTargetVehicle(nullptr, 3, false));
    EXPECT_TRUE(gLog.empty());

    // Without a class answer of its own the base class answers no.
    first->mAnswer = -1;
    second->mAnswer = -1;
    EXPECT_FALSE(unit->QueryBusinessCommand(1, nullptr, 7, &command));
    EXPECT_FALSE(unit->QueryItemCommand(nullptr, 4, &command));

    // The temporary takes its copy here, after all the queries have run.
    EXPECT_TRUE(before == Generators()) << "a query drew from a lockstep generator";
    EXPECT_FLOAT_EQ(unit->GetPosX(), 10.0f);
    EXPECT_EQ(unit->GetStatus(), Character::kStatusIdling);
    EXPECT_EQ(unit->GetSpeech()->GetLine(), nullptr);
}

TEST_F(CharacterCommandTest, AChildIsNeverATargetWhateverTheAbilitiesSay)
{
    Unit* unit = Place();
    ReadingFunction* ability = unit->Attach("ability", -1, 0);
    ability->mAnswer = 1;
    struct Case
    {
        ECharacterType type;
        bool target;
    };
    // The ability would accept every one of these. For the three children the log must stay empty,
    // so the refusal comes before any ability is asked; for the other two the ability's yes
    // settles it and the class is not reached.
    const Case cases[] = {{BOYLAWYER, false}, {GIRLSEDUCTRESS, false}, {BOYENFORCER, false}, {SPOUSE, true},
                          {DISTILLER, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(GetCharacterTypeName(c.type));
        Unit* target = Place(c.type);
        gLog.clear();
        EXPECT_EQ(unit->CanTargetCharacter(target, 1, true), c.target);
        EXPECT_EQ(gLog, c.target ? std::vector<std::string>{"ability target"} : std::vector<std::string>{});
    }
    // Nobody says yes: the class is asked last.
    ability->mAnswer = -1;
    gLog.clear();
    EXPECT_FALSE(unit->CanTargetCharacter(Place(SPOUSE), 1, false));
    const std::vector<std::string> expected = {"ability target", "class target"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(CharacterCommandTest, TheLootOfEveryAbilityIsAddedUp)
{
    Unit* unit = Place();
    // No abilities give 0, not an error; the two attached below give 250 + 40 = 290.
    EXPECT_EQ(unit->SumFunctionValues(), 0);
    unit->Attach("first", -1, 0)->mLoot = 250;
    unit->Attach("second", -1, 0)->mLoot = 40;
    EXPECT_EQ(unit->SumFunctionValues(), 290);
}
