// The telephone contracts: the definition list and its nodes, the schedule
// of calls on a fixed generator, who may get an offer, the dialog stage and
// the timeouts, the family's answers, and the information calls. The world is
// the plain map's with Anna (slot 0, this machine) and Bert; time is set
// through the step clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sim/Command.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/missions/CoreScriptLibrary.h"
#include "game/missions/ICMDefinition.h"
#include "game/missions/ICMInstance.h"
#include "game/missions/IcmScriptLibrary.h"
#include "game/core/GameStatistics.h"
#include "game/sim/TypeNames.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/core/UnitNotices.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/missions/ScriptTestSupport.h"
#include "tests/game/units/RecordingTelephone.h"

namespace
{
// One value per key: assigning to a key replaces the sound value and erase drops the key, so a
// test states only what differs from SoundNode.
typedef std::map<std::string, std::string> Keys;

// A node's keys as a sound node has them; a test overrides or drops some.
Keys SoundNode()
{
    // The four script paths are the ones SetUp writes, so a sound node can run from guard to main
    // script. DialogText is looked up in the language table rather than shown as it stands, and
    // NEWSPAPERBOY turns up as caller 51 in the recorded calls.
    return {{"GuardScript", "data/lua/icmtest/guard.lua"},
            {"MaxInstances", "1"},
            {"InstanceScript", "data/lua/icmtest/instance.lua"},
            {"DeclineScript", "data/lua/icmtest/decline.lua"},
            {"DialogText", "Will you do it?"},
            {"DialogSample", "none.wav"},
            {"Source", "NEWSPAPERBOY"},
            {"MainScript", "data/lua/icmtest/main.lua"},
            {"ExtraArguments", "x"},
            {"Frequency", "100"},
            {"Category", "ALWAYS"}};
}

void WriteNode(const std::string& path, const Keys& keys)
{
    // A node file has the single section [Data]. The list file is separate: its sections name the
    // kinds and point here by their Definition key.
    std::string text = "[Data]\n";
    for (const auto& key : keys)
        text += key.first + "=" + key.second + "\n";
    TestSupport::WriteFile(path, text);
}

// How far the general generator moved: the draws since the copy.
int DrawsSince(DeterministicRandom before)
{
    // Steps the copy, which was passed by value, until both state words match the live generator;
    // after two draws the match comes at draws == 2. At most 63 draws can be told apart. Beyond
    // that the result is -1, which equals no expected count, so the test fails instead of looping
    // on.
    for (int draws = 0; draws < 64; ++draws)
    {
        if (before.mWord0 == gRandomGeneral.mWord0 && before.mWord1 == gRandomGeneral.mWord1)
            return draws;
        before.NextInt();
    }
    return -1;
}

// Builds the order a family would receive: the opcode, then two values, which for a telephone
// answer are the answer and the offer's key. The caller owns the command and deletes it after
// ExecuteOrder.
Command* Order(int opcode, int a, int b)
{
    Command* command = new Command();
    command->mPayload.WriteInt(opcode);
    command->mPayload.WriteInt(a);
    command->mPayload.WriteInt(b);
    // Puts the read position on the opcode, so that the three numbers are read back in the order
    // they were written.
    command->mPayload.SetReadPos(0);
    return command;
}

// The small Lua scripts of these tests leave a tag when they run, mostly with the offer's key in
// it. Finding the tag shows which script ran and for which offer.
bool HasTag(const std::string& tag)
{
    return std::find(gWorldScriptTags.begin(), gWorldScriptTags.end(), tag) != gWorldScriptTags.end();
}
} // namespace

// Adds a language, four scripts and a map to the script world. A test calls Start once the base is
// set up, then moves time with Step or At. Draws are checked by copying the general generator
// before a step and replaying the copy, so expected values follow from the sequence and not from
// fixed numbers.
class InternationalConnectionsTest : public ScriptTest::ScriptWorldFixture
{
protected:
    void SetUp() override
    {
        ScriptWorldFixture::SetUp();
        // The language table is one object shared by the whole test program. Its language is kept
        // here and put back in TearDown, or later tests would look up their texts under icmtest.
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("icmtest");
        // This pairs SoundNode's DialogText with the text a call has to show, so a test can tell a
        // translated text from the bare key.
        LocaleTable::Get().AddText("Will you do it?", "Deliver the crates, and the money is yours.", 2);
        // Lets every offer pass its guard unless a test writes this file anew.
        TestSupport::WriteFile("data/lua/icmtest/guard.lua", "return 'true'\n");
        // arg[3] is the offer's key as text, so the offer with key 0 leaves the tag "instance 0".
        // The decline and main scripts mark themselves in the same way.
        TestSupport::WriteFile("data/lua/icmtest/instance.lua", "rk.definewstag('instance ' .. arg[3])\n");
        TestSupport::WriteFile("data/lua/icmtest/decline.lua", "rk.definewstag('declined ' .. arg[3])\n");
        // This main script ends its own offer, so an accepted sound offer disappears within a few
        // steps. Tests that need it to be running have to look before that.
        TestSupport::WriteFile("data/lua/icmtest/main.lua",
                               "rk.definewstag('main ' .. arg[3])\nicm.endmission(arg[3])\n");
        mMap.reset(new PopulationTestSupport::ScopedMap(12, 4));
    }

    void TearDown() override
    {
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        ScriptWorldFixture::TearDown();
        // The map is freed after the base's TearDown, although SetUp made it after the base's
        // SetUp. What the base takes down therefore still has its map.
        mMap.reset();
    }

    // Anna and Bert with a safehouse each, in boss mode 0; the offer list
    // holds the nodes named, each a sound node with the given changes.
    void Start(const std::vector<Keys>& nodes, bool bertIsComputer = false, const std::string& global = "")
    {
        StartGame(bertIsComputer);
        for (int family = 0; family < 2; ++family)
        {
            // The safehouses stand at x 0 and x 4. A family without one gets no offers, so both
            // need theirs before the first draw.
            Building* safehouse = PopulationTestSupport::AddBusinessBuilding(EBusinessKind::SAFEHOUSE,
                                                                             VX::Vec2i(4 * family, 0));
            safehouse->SetOwner(&gFamilies[family]);
            gFamilies[family].mBossMode = 0;
        }
        // The [Global] text, if any, goes before the node sections. Sections are named Node0,
        // Node1 and so on, and those names become the names of the kinds.
        std::string list = global;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const std::string path = "data/text/icmtest/node" + std::to_string(i) + ".ini";
            WriteNode(path, nodes[i]);
            list += "[Node" + std::to_string(i) + "]\nDefinition=" + path + "\n";
        }
        TestSupport::WriteFile("data/maps/icmtest/icm_list.ini", list);
        // The manager belongs to the world and is only borrowed here. It is fetched again in each
        // Start because some tests clear the world between their cases.
        mIcm = mWorld->GetContractManager();
        ASSERT_NE(mIcm, nullptr);
        mIcm->Parse("data/maps/icmtest/icm_list.ini");
        // At and T count on steps of 100 ms, ten to the second: 31 s is step 310. Another length
        // here would shift every time in these tests.
        gGameTime.SetStepLength(100);
        // Seeded after the list is parsed, so each test begins at the same point of the sequence
        // whatever the set-up did. The tags go too, so that HasTag cannot find one left by an
        // earlier case.
        gRandomGeneral.Seed(99);
        gWorldScriptTags.clear();
    }

    // The added half rounds to the nearest step: 29.9 * 10 may come out just under 299, and a
    // plain cast would then give step 298.
    static void At(float seconds) { gGameTime.SetStep(static_cast<int>(seconds * 10.0f + 0.5f)); }
    // The game time of that moment in seconds, as the offers reckon it.
    static float T(float seconds) { return static_cast<float>(static_cast<int>(seconds * 10.0f + 0.5f) * 100) * 0.001f; }

    // One world step of the offers and the scripts they start.
    void Step(float seconds)
    {
        // Offers are updated before the scripts. A script started by the update can run in the
        // same step, but what it does to its offer is acted on only in the next one: a call
        // declined at 33.1 s is gone at 33.2 s.
        At(seconds);
        mIcm->Update();
        gScriptManager.Update();
    }

    // The first kind's wait for every family is over and no call was made
    // lately, so the next draw that picks it calls.
    void MakeDue(ICMDefinition* definition)
    {
        // With a frequency of 100 the wait ended at -900 s, before any time a test uses. A
        // frequency of 1000 or more would not be due at 0 s by this.
        for (int family = 0; family < 8; ++family)
            definition->SetLastCall(family, -1000.0f);
    }

    // Seeds the schedule at 0 s, then makes every kind due.
    void SeedAndMakeDue()
    {
        // The first update fills in random last-call times for each kind, so it has to come before
        // MakeDue; the other way round the seeding would overwrite the -1000. It also sets the
        // last call to 0 s, from which the gap between calls is counted.
        Step(0.0f);
        for (ICMDefinition* definition : mIcm->GetDefinitions())
            MakeDue(definition);
    }

    std::unique_ptr<PopulationTestSupport::ScopedMap> mMap;
    // Borrowed from the world and valid until the world is cleared; Start sets it.
    InternationalConnectionsManager* mIcm = nullptr;
    // Stands in for the interface's telephone and keeps each call's request, caller and ring. It
    // lives through all cases of a test, so a loop calls Forget before it counts.
    TestSupport::RecordingTelephone mTelephone;
    std::string mSavedLanguage;
};

TEST_F(InternationalConnectionsTest, ListAndNodesLoadAsFarAsTheyAreSound)
{
    // Each case writes its own list and nodes and has them parsed by a fresh manager. An unsound
    // node is left out while the others still load, but a section without Definition costs the
    // whole list.
    struct Case
    {
        const char* what;
        std::string global;
        std::vector<Keys> nodes;
        bool listWithoutDefinition;
        std::vector<std::string> loaded;
        float multiplier;
        float gap;
    };
    // Both helpers work on a new copy of the sound node, so a case never inherits a change from
    // the one before.
    auto without = [](const char* key) {
        Keys keys = SoundNode();
        keys.erase(key);
        return keys;
    };
    auto with = [](const char* key, const char* value) {
        Keys keys = SoundNode();
        keys[key] = value;
        return keys;
    };
    // Numbers are read from the front of the text: " 2.5x" gives 2.5 and "7s" gives 7. Text that
    // does not start with a number leaves the defaults in [Global], a multiplier of 1 and a gap of
    // 10 s, but makes a node unsound when it stands in MaxInstances or Frequency.
    std::vector<Case> cases = {
        {"two sound nodes", "", {SoundNode(), SoundNode()}, false, {"Node0", "Node1"}, 1.0f, 10.0f},
        {"a node section without Definition empties the list", "", {SoundNode()}, true, {}, 1.0f, 10.0f},
        {"Global values", "[Global]\nFrequencyMultiplier=0.5\nMinTimeBetweenCalls=4\n", {SoundNode()}, false,
         {"Node0"}, 0.5f, 4.0f},
        {"Global values that are no number", "[Global]\nFrequencyMultiplier=abc\nMinTimeBetweenCalls=x1\n",
         {SoundNode()}, false, {"Node0"}, 1.0f, 10.0f},
        {"Global values read as a stream reads them", "[Global]\nFrequencyMultiplier= 2.5x\nMinTimeBetweenCalls=7s\n",
         {SoundNode()}, false, {"Node0"}, 2.5f, 7.0f},
        {"MaxInstances must be a number", "", {with("MaxInstances", "many"), SoundNode()}, false, {"Node1"}, 1.0f,
         10.0f},
        {"Frequency must be a number", "", {with("Frequency", "often"), SoundNode()}, false, {"Node1"}, 1.0f, 10.0f},
        {"the category words are exact", "", {with("Category", "produce"), with("Category", "LOAN")}, false,
         {"Node1"}, 1.0f, 10.0f},
        {"the optional keys may be missing", "", {[&] {
              // All three optional keys are dropped at once; the node has to load without any of
              // them.
              Keys keys = without("DeclineScript");
              keys.erase("DialogText");
              keys.erase("ExtraArguments");
              return keys;
          }()},
         false, {"Node0"}, 1.0f, 10.0f},
        {"a node file that is not there", "", {}, false, {}, 1.0f, 10.0f},
    };
    // One case for each required key. Node0 lacks the key and is skipped, and Node1 has to load
    // under its own name, which shows that a bad node neither stops the list nor shifts the names.
    for (const char* key : {"GuardScript", "MaxInstances", "InstanceScript", "DialogSample", "Source", "MainScript",
                            "Frequency", "Category"})
        cases.push_back({key, "", {without(key), SoundNode()}, false, {"Node1"}, 1.0f, 10.0f});

    StartGame(false);
    mIcm = mWorld->GetContractManager();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string list = c.global;
        for (size_t i = 0; i < c.nodes.size(); ++i)
        {
            const std::string path = "data/text/icmtest/parse" + std::to_string(i) + ".ini";
            WriteNode(path, c.nodes[i]);
            list += "[Node" + std::to_string(i) + "]\nDefinition=" + path + "\n";
        }
        // The misspelt key makes a section without Definition. The file it names exists and is
        // sound, and Node0 before it is sound as well, so only the missing key can empty the list.
        if (c.listWithoutDefinition)
            list += "[Broken]\nDefinitoin=data/text/icmtest/parse0.ini\n";
        if (c.nodes.empty())
            list += "[Node0]\nDefinition=data/text/icmtest/nothere.ini\n";
        TestSupport::WriteFile("data/maps/icmtest/parse.ini", list);
        // A new manager for each case, so that a multiplier, gap or kind from the last case cannot
        // pass for this one's.
        InternationalConnectionsManager manager;
        // Parse reports whether at least one kind was loaded, not whether every node was sound.
        EXPECT_EQ(manager.Parse("data/maps/icmtest/parse.ini"), !c.loaded.empty());
        EXPECT_EQ(manager.IsLoaded(), !c.loaded.empty());
        std::vector<std::string> names;
        for (const ICMDefinition* definition : manager.GetDefinitions())
            names.push_back(definition->mName);
        EXPECT_EQ(names, c.loaded);
        EXPECT_EQ(manager.GetFrequencyMultiplier(), c.multiplier);
        EXPECT_EQ(manager.GetCallGap(), c.gap);
    }

    // A list file that is not there loads nothing.
    InternationalConnectionsManager none;
    // The file's name is kept even though loading failed.
    EXPECT_FALSE(none.Parse("data/maps/icmtest/none.ini"));
    EXPECT_EQ(none.GetDefinitionFile(), "data/maps/icmtest/none.ini");
}

TEST_F(InternationalConnectionsTest, NodeFieldsComeFromTheFileAndTheLanguage)
{
    Keys node = SoundNode();
    node["Frequency"] = "100";
    // MaxInstances is read like the global numbers, so "3 crates" counts as 3, while the "many" of
    // the test above makes the node unsound.
    node["MaxInstances"] = "3 crates";
    node["Category"] = "PRODUCE";
    // A caller nobody knows does not make the node unsound; the kind loads with source -1.
    node["Source"] = "NOSUCHTYPE";
    Start({node}, false, "[Global]\nFrequencyMultiplier=0.5\n");
    ASSERT_EQ(mIcm->GetDefinitions().size(), 1u);
    const ICMDefinition& definition = *mIcm->GetDefinitions()[0];
    EXPECT_EQ(definition.mFrequency, 50.0f) << "frequency 100 x 0.5";
    EXPECT_EQ(definition.mInstanceLimit, 3);
    EXPECT_EQ(definition.mCategory, ICM_PRODUCE);
    EXPECT_EQ(definition.mSource, -1) << "an unknown caller";
    EXPECT_EQ(definition.mDialogText, "Deliver the crates, and the money is yours.") << "internationaldialog";
    EXPECT_EQ(definition.mExtraArguments, "x");
    EXPECT_FALSE(definition.mDynamic);
    EXPECT_EQ(definition.mFamily, -1);
    // No update has run, so nothing is seeded and families 0 to 7 still have 0. The loop goes one
    // past each end because -1 and 8 must be answered with 0 as well.
    for (int family = -1; family <= 8; ++family)
        EXPECT_EQ(definition.GetLastCall(family), 0.0f);
}

// The schedule, step by step from one seed: what each step draws, in what
// order, and what comes of it.
TEST_F(InternationalConnectionsTest, ScheduleDrawsInItsOrderAndCallsWhenDue)
{
    Start({SoundNode(), SoundNode()});
    std::vector<ICMDefinition*> kinds = mIcm->GetDefinitions();

    // The first step seeds: one draw a kind and family, families 0 to 7.
    DeterministicRandom before = gRandomGeneral;
    At(0.0f);
    // Update is called alone, without the script manager, so the count holds the draws of the
    // offers only.
    mIcm->Update();
    // Two kinds times eight families. All eight slots are seeded, though just two families play.
    EXPECT_EQ(DrawsSince(before), 16);
    DeterministicRandom replay = before;
    for (ICMDefinition* kind : kinds)
    {
        // Each seeded time is a draw times 75, three quarters of the frequency of 100. A draw of
        // 0.4 gives 30 s, so that kind could call that family only after 130 s. The exact
        // comparison also fixes the order: all families of one kind before the next kind.
        for (int family = 0; family < 8; ++family)
            EXPECT_EQ(kind->GetLastCall(family), replay.NextFloat() * (0.75f * 100.0f)) << family;
    }
    // The seeding counts as a call at 0 s, though no telephone rang.
    EXPECT_EQ(mIcm->GetLastCallTime(), 0.0f);

    // Nothing is drawn before 30 s.
    before = gRandomGeneral;
    Step(29.9f);
    EXPECT_EQ(DrawsSince(before), 0);

    // At 30 s: an index draw and a family draw; the seeded kind is not due.
    before = gRandomGeneral;
    Step(30.0f);
    // The draws are spent before it is known whether the kind is due, so a step that makes no call
    // moves the generator as well.
    EXPECT_EQ(DrawsSince(before), 2);
    EXPECT_TRUE(mIcm->GetInstances().empty()) << "not before its seeded time plus its frequency";

    // Due now, and 31 s is past the 10 s gap after the seeding: the drawn
    // kind calls the drawn family.
    for (ICMDefinition* kind : kinds)
        MakeDue(kind);
    // Replays the coming step on a copy: the first draw modulo the number of kinds picks the kind,
    // the second modulo the two families that may get an offer picks the family. Swapping the two
    // lines would predict the wrong call.
    replay = gRandomGeneral;
    const ICMDefinition* drawn = kinds[replay.NextInt() % 2];
    const int family = static_cast<int>(replay.NextInt() % 2);
    before = gRandomGeneral;
    Step(31.0f);
    EXPECT_EQ(DrawsSince(before), 2);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    const ICMInstance& offer = *mIcm->GetInstances()[0];
    EXPECT_EQ(offer.GetDefinition(), drawn);
    EXPECT_EQ(offer.GetFamily(), family);
    // Keys are handed out from 0, and the offer's scripts get this key as their fourth argument.
    EXPECT_EQ(offer.GetKey(), 0);
    EXPECT_EQ(drawn->GetLastCall(family), T(31.0f));
    EXPECT_TRUE(HasTag("instance 0")) << "the instance script ran";
}

// A kind drawn while the gap is still open makes no offer, yet its wait for the drawn family
// starts anew as if it had called. The other family's wait is untouched.
TEST_F(InternationalConnectionsTest, ACallInsideTheGapRestartsTheKindsWait)
{
    Start({SoundNode()}, false, "[Global]\nMinTimeBetweenCalls=40\n");
    SeedAndMakeDue();
    DeterministicRandom replay = gRandomGeneral;
    // With one kind the index draw can only pick that kind, but it still has to be taken off the
    // copy, or the family would be read from the wrong draw.
    replay.NextInt();
    const int family = static_cast<int>(replay.NextInt() % 2);
    Step(35.0f);
    EXPECT_TRUE(mIcm->GetInstances().empty()) << "35 s is within 40 s of the seeding";
    EXPECT_EQ(mIcm->GetDefinitions()[0]->GetLastCall(family), T(35.0f));
    EXPECT_EQ(mIcm->GetDefinitions()[0]->GetLastCall(1 - family), -1000.0f);
    // Past the gap, the restarted wait (100 s) keeps the family from the kind.
    for (float t = 41.0f; t < 60.0f; t += 1.0f)
        Step(t);
    for (const ICMInstance* offer : mIcm->GetInstances())
        EXPECT_NE(offer->GetFamily(), family);
}

TEST_F(InternationalConnectionsTest, MoreThanTwentyRunningOffersStopTheDrawsButNotAPendingDynamicOne)
{
    Keys node = SoundNode();
    // Frequency 0 and a gap of 0 take away the waits, so that offers pile up in a few steps.
    node["Frequency"] = "0";
    node["MaxInstances"] = "1";
    Start({node}, false, "[Global]\nMinTimeBetweenCalls=0\n");
    SeedAndMakeDue();
    float t = 30.0f;
    // Frequency 0 needs a moment to pass since the last call of the family.
    while (mIcm->GetInstances().size() < 21 && t < 60.0f)
    {
        t += 0.1f;
        Step(t);
    }
    ASSERT_EQ(mIcm->GetInstances().size(), 21u);
    DeterministicRandom before = gRandomGeneral;
    Step(t + 0.1f);
    EXPECT_EQ(DrawsSince(before), 0) << "21 running offers: nothing is drawn";
    EXPECT_EQ(mIcm->GetInstances().size(), 21u);

    WriteNode("data/text/icmtest/dynamic.ini", SoundNode());
    mIcm->AddDynamicMission("", "data/text/icmtest/dynamic.ini", 0);
    before = gRandomGeneral;
    Step(t + 0.2f);
    // A dynamic kind is already chosen, so no index is drawn. The family draw is made even when
    // there is only one family to choose from.
    EXPECT_EQ(DrawsSince(before), 1) << "the family draw only, among one candidate";
    ASSERT_EQ(mIcm->GetInstances().size(), 22u);
    EXPECT_TRUE(mIcm->GetInstances().back()->GetDefinition()->mDynamic);
}

TEST_F(InternationalConnectionsTest, DynamicOffersComeAtOnceAndOneForAComputerFamilyBlocksTheRest)
{
    Keys rare = SoundNode();
    // So high a frequency keeps the file's kind from calling during the first two minutes; the
    // offers and draws counted there come from the dynamic kind.
    rare["Frequency"] = "100000";
    Start({rare}, true);
    Keys dynamic = SoundNode();
    // Without a dialog text the offer never reaches the telephone, so its answer time never
    // starts.
    dynamic.erase("DialogText");
    WriteNode("data/text/icmtest/dynamic.ini", dynamic);
    // Gets the seeding draws out of the way, so that they do not mix with the counts below.
    Step(0.0f);

    // Taken at once, before 30 s, for the one human family: one draw.
    DeterministicRandom before = gRandomGeneral;
    // Family -1 leaves the choice among the human families open. The text "cargo" takes the place
    // of the file's ExtraArguments.
    mIcm->AddDynamicMission("cargo", "data/text/icmtest/dynamic.ini", -1);
    EXPECT_EQ(DrawsSince(before), 12) << "the name's characters";
    const std::string name = mIcm->GetDefinitions().back()->mName;
    // The eight characters of "dynamic_" and the twelve drawn ones make 20.
    EXPECT_EQ(name.size(), 20u);
    EXPECT_EQ(name.compare(0, 8, "dynamic_"), 0);
    before = gRandomGeneral;
    Step(5.0f);
    EXPECT_EQ(DrawsSince(before), 1);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    const ICMInstance& offer = *mIcm->GetInstances()[0];
    EXPECT_EQ(offer.GetFamily(), 0);
    EXPECT_EQ(offer.GetTimeout(), -1.0f) << "a dynamic offer does not time out";
    EXPECT_EQ(offer.GetDefinition()->mExtraArguments, "cargo");
    EXPECT_TRUE(offer.GetDefinition()->mUsed);
    for (float t = 6.0f; t < 120.0f; t += 10.0f)
        Step(t);
    EXPECT_EQ(mIcm->GetInstances().size(), 1u) << "no dialog text: never shown, never timed out";

    // Ended, the offer goes and its kind with it.
    mIcm->EndMission(offer.GetKey());
    // This step destroys the offer, so the reference to it must not be used afterwards. A dynamic
    // kind serves one offer, which leaves only the file's kind in the list.
    Step(121.0f);
    EXPECT_TRUE(mIcm->GetInstances().empty());
    EXPECT_EQ(mIcm->GetDefinitions().size(), 1u);

    // One for the computer's family finds nobody, stays, and blocks the rest.
    MakeDue(mIcm->GetDefinitions()[0]);
    mIcm->AddDynamicMission("", "data/text/icmtest/dynamic.ini", 1);
    // All these steps lie past 30 s, when the schedule would normally draw. Zero draws show that
    // the waiting dynamic kind holds up the index draw too, not just the calls.
    for (float t = 130.0f; t < 200.0f; t += 10.0f)
    {
        before = gRandomGeneral;
        Step(t);
        EXPECT_EQ(DrawsSince(before), 0);
    }
    EXPECT_TRUE(mIcm->GetInstances().empty());
    EXPECT_FALSE(mIcm->GetDefinitions().back()->mUsed);
}

TEST_F(InternationalConnectionsTest, IndexDrawsSkipDynamicKindsUpToSixTimes)
{
    Start({SoundNode()});
    WriteNode("data/text/icmtest/dynamic.ini", SoundNode());
    Step(0.0f);
    // Three running dynamic kinds beside the one from the file.
    for (int i = 0; i < 3; ++i)
    {
        // Each dynamic kind is taken up by the step that follows it. Their offers stay open, so
        // the list holds four kinds, with the file's at index 0.
        mIcm->AddDynamicMission("", "data/text/icmtest/dynamic.ini", 0);
        Step(1.0f + i);
    }
    ASSERT_EQ(mIcm->GetInstances().size(), 3u);
    // Each later step draws until the file's kind comes up, six at most,
    // and the family only when it did.
    for (float t = 30.0f; t < 40.0f; t += 1.0f)
    {
        DeterministicRandom replay = gRandomGeneral;
        int draws = 0;
        bool file = false;
        // Works out the expected count: indices 3, 1, 0 cost three draws and then one for the
        // family, four in all. Six misses in a row cost six draws, and no family is drawn.
        while (!file && draws < 6)
        {
            file = replay.NextInt() % 4 == 0;
            ++draws;
        }
        DeterministicRandom before = gRandomGeneral;
        At(t);
        // Without the script manager no decline script can end. Offers past their answer time
        // therefore stay in the list with their kinds, and the draw remains one among four.
        mIcm->Update();
        EXPECT_EQ(DrawsSince(before), draws + (file ? 1 : 0)) << t;
    }
}

TEST_F(InternationalConnectionsTest, WhoMayGetAnOffer)
{
    Start({});
    struct Case
    {
        const char* what;
        int family;
        int bossMode;
        bool safehouse;
        std::vector<int> taken;
        int category;
        bool expected;
    };
    // TARGET and LOAN together shut out PRODUCE and ANY, while ALWAYS neither fills that room nor
    // is kept out by it. The odd numbers test the borders: categories run from 1 to 5 and families
    // from 0 to 7, so 0, 6, -1 and 8 lie just outside.
    const Case cases[] = {
        {"boss mode 0", 0, 0, true, {}, ICM_PRODUCE, true},
        {"boss mode 3", 0, 3, true, {}, ICM_PRODUCE, true},
        {"boss mode 1", 0, 1, true, {}, ICM_ALWAYS, false},
        {"boss mode 2", 0, 2, true, {}, ICM_ALWAYS, false},
        {"no safehouse", 0, 0, false, {}, ICM_ALWAYS, false},
        {"family -1", -1, 0, true, {}, ICM_ALWAYS, false},
        {"family 8", 8, 0, true, {}, ICM_ALWAYS, false},
        {"category 0", 0, 0, true, {}, 0, false},
        {"category 6", 0, 0, true, {}, 6, false},
        {"TARGET and LOAN run: no PRODUCE", 0, 0, true, {ICM_TARGET, ICM_LOAN}, ICM_PRODUCE, false},
        {"TARGET and LOAN run: no ANY", 0, 0, true, {ICM_TARGET, ICM_LOAN}, ICM_ANY, false},
        {"TARGET and LOAN run: ALWAYS still", 0, 0, true, {ICM_TARGET, ICM_LOAN}, ICM_ALWAYS, true},
        {"a LOAN runs: no second LOAN", 0, 0, true, {ICM_LOAN}, ICM_LOAN, false},
        {"a LOAN runs: a TARGET may come", 0, 0, true, {ICM_LOAN}, ICM_TARGET, true},
        {"ALWAYS runs: a LOAN may come", 0, 0, true, {ICM_ALWAYS, ICM_ALWAYS}, ICM_LOAN, true},
        {"the other family's offers do not count", 1, 0, true, {}, ICM_LOAN, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts in a new world, so offers accepted in the last one do not take up
        // categories here.
        mWorld->Clear();
        Start({});
        Step(0.0f);
        // The running offers, accepted, each of its own dynamic kind for family 0.
        const char* words[] = {"", "TARGET", "PRODUCE", "ANY", "LOAN", "ALWAYS"};
        for (size_t i = 0; i < c.taken.size(); ++i)
        {
            Keys node = SoundNode();
            // The category's number is the index into words, so the array has to follow the order
            // of the constants; the empty text at 0 stands for no category.
            node["Category"] = words[c.taken[i]];
            const std::string path = "data/text/icmtest/taken" + std::to_string(i) + ".ini";
            WriteNode(path, node);
            mIcm->AddDynamicMission("", path, 0);
            Step(1.0f + i);
            ASSERT_EQ(mIcm->GetInstances().size(), i + 1);
            // Only an accepted offer takes up its category; one that merely runs does not.
            mIcm->AcceptOffer(mIcm->GetInstances().back()->GetKey(), 0);
        }
        if (c.family >= 0 && c.family < 8)
        {
            // Changed only after the offers above were made, because either change would keep
            // family 0 from getting them.
            gFamilies[c.family].mBossMode = c.bossMode;
            if (!c.safehouse)
                gFamilies[c.family].GetSafehouse()->ClearOwner(false);
        }
        // Asked right after the last accept, with no step between, since the main scripts end
        // their offers soon and would free the categories again.
        EXPECT_EQ(mIcm->CanHandleMoreOffers(c.family, c.category), c.expected);
    }
}

TEST_F(InternationalConnectionsTest, AFreedCategoryTakesOffersAgain)
{
    Keys loan = SoundNode();
    loan["Category"] = "LOAN";
    Start({});
    WriteNode("data/text/icmtest/loan.ini", loan);
    Step(0.0f);
    mIcm->AddDynamicMission("", "data/text/icmtest/loan.ini", 0);
    Step(1.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    // The key is copied because the offer itself is gone by the end of the test.
    const int key = mIcm->GetInstances()[0]->GetKey();
    mIcm->AcceptOffer(key, 0);
    // The category is taken as soon as the offer is accepted, before its main script has run.
    EXPECT_FALSE(mIcm->CanHandleMoreOffers(0, ICM_LOAN));
    // The main script ends the offer; it goes in the update after.
    Step(2.0f);
    Step(3.0f);
    EXPECT_TRUE(HasTag("main " + std::to_string(key)));
    Step(4.0f);
    EXPECT_TRUE(mIcm->GetInstances().empty());
    EXPECT_TRUE(mIcm->CanHandleMoreOffers(0, ICM_LOAN));
}

// The dialog stage calls this machine's family (whether its telephone is free
// is the interface's to see); on every machine the offer's answer time
// starts, and a call not picked up is declined 22 s later.
TEST_F(InternationalConnectionsTest, DialogStageAndTimeouts)
{
    struct Case
    {
        const char* what;
        bool pickedUp;
    };
    const Case cases[] = {
        {"not picked up: declined at its time", false},
        {"picked up: no timeout", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld->Clear();
        Start({});
        // The recorder still holds the last case's call, which would spoil the count of one
        // request.
        mTelephone.Forget();
        Step(0.0f);
        WriteNode("data/text/icmtest/call.ini", SoundNode());
        // A dynamic offer with a dialog text, for this machine's family.
        mIcm->AddDynamicMission("", "data/text/icmtest/call.ini", 0);
        Step(10.0f);
        ASSERT_EQ(mIcm->GetInstances().size(), 1u);
        ICMInstance& offer = *mIcm->GetInstances()[0];
        // The offer is made at 10 s but presented by the next update at 11 s. Until then it has no
        // answer time.
        EXPECT_EQ(offer.GetTimeout(), -1.0f);
        Step(11.0f);
        EXPECT_TRUE(offer.IsShown());
        // The offer's own text is empty once it has been presented; the request below carries the
        // text the family sees.
        EXPECT_EQ(offer.GetDialogText(), "");
        EXPECT_EQ(offer.GetTimeout(), T(11.0f) + 22.0f) << "on every machine";
        EXPECT_EQ(mIcm->GetLastCallTime(), T(11.0f));
        ASSERT_EQ(mTelephone.Requests().size(), 1u);
        const InformationDialogRequest request = mTelephone.Requests()[0];
        EXPECT_EQ(request.mAnswerCommand, 41);
        EXPECT_EQ(request.mAnswerValue, offer.GetKey());
        EXPECT_EQ(request.mMainText, "Deliver the crates, and the money is yours.");
        // The buttons' order gives the answer's number: Accept is 0 and Decline is 1.
        EXPECT_EQ(request.mButtons, (std::vector<std::string>{"Accept", "Decline"}));
        EXPECT_EQ(mTelephone.Sources(), std::vector<int>{51});
        EXPECT_EQ(mTelephone.Rings(), std::vector<int>{offer.GetKey()});
        const int key = offer.GetKey();
        if (c.pickedUp)
            mIcm->EvaluatingOffer(key, 0);
        // The limit is 11 + 22 = 33 s and has to be passed, not just reached: nothing happens at
        // 33.0 s, the decline script runs at 33.1 s and the offer is removed at 33.2 s. After that
        // the reference is no longer valid, hence the copied key.
        Step(33.0f);
        EXPECT_EQ(mIcm->GetInstances().size(), 1u) << "not yet past its time";
        EXPECT_FALSE(HasTag("declined " + std::to_string(key)));
        Step(33.1f);
        EXPECT_EQ(HasTag("declined " + std::to_string(key)), !c.pickedUp);
        Step(33.2f);
        EXPECT_EQ(mIcm->GetInstances().empty(), !c.pickedUp) << "removed once its decline script ended";
        if (c.pickedUp)
        {
            // Far beyond the 33 s: picking up lifts the limit for good instead of extending it.
            Step(500.0f);
            EXPECT_EQ(mIcm->GetInstances().size(), 1u) << "waits for the answer";
        }
    }
}

TEST_F(InternationalConnectionsTest, DecliningRestartsTheWaitATimeoutDoesNot)
{
    Start({SoundNode()});
    SeedAndMakeDue();
    ICMDefinition* kind = mIcm->GetDefinitions()[0];
    Step(30.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    const int family = mIcm->GetInstances()[0]->GetFamily();
    EXPECT_EQ(kind->GetLastCall(family), T(30.0f));
    // A timeout: 22 s after the dialog stage at 30.1 s; the wait still
    // counts from the call.
    for (float t = 30.1f; t < 53.0f; t += 1.0f)
        Step(t);
    // Presented at 30.1 s, the offer may wait until 52.1 s. The step at 53.0 s is past that and
    // declines it, and the one at 53.1 s removes it.
    Step(53.0f);
    Step(53.1f);
    EXPECT_TRUE(mIcm->GetInstances().empty());
    EXPECT_EQ(kind->GetLastCall(family), T(30.0f));

    // Declined at 200 s: the wait starts from the decline.
    MakeDue(kind);
    // The draw may need several steps before a call is made. The bound at 210 s keeps the loop
    // finite, and the assert reports a call that never came.
    for (float t = 200.0f; mIcm->GetInstances().empty() && t < 210.0f; t += 0.5f)
        Step(t);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    ICMInstance& offer = *mIcm->GetInstances()[0];
    // Only the clock is moved; no update runs. The time stored must come from the moment of the
    // decline and not from the last step.
    At(205.5f);
    mIcm->DeclineOffer(offer.GetKey(), offer.GetFamily());
    EXPECT_EQ(kind->GetLastCall(offer.GetFamily()), T(205.5f));
    // Declining only marks the offer. A later update removes it, so the reference can still be
    // read here.
    EXPECT_TRUE(offer.IsRemovable());
}

// Order 41 names only a key; a family answers only its own offers.
TEST_F(InternationalConnectionsTest, AFamilyAnswersOnlyItsOwnOffers)
{
    Start({});
    WriteNode("data/text/icmtest/call.ini", SoundNode());
    Step(0.0f);
    mIcm->AddDynamicMission("", "data/text/icmtest/call.ini", 0);
    Step(1.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    ICMInstance& offer = *mIcm->GetInstances()[0];
    const int key = offer.GetKey();
    struct Answer
    {
        int answer;
        const char* what;
    };
    for (const Answer& a : {Answer{FamilyOrders::kTelephonePickedUp, "picked up"}, Answer{0, "accepted"},
                            Answer{1, "declined"}})
    {
        SCOPED_TRACE(a.what);
        // Bert answers with the key of Anna's offer in all three ways. The key exists, so only the
        // check of the family can stop him.
        Command* forged = Order(FamilyOrders::TELEPHONE_ANSWER, a.answer, key);
        // The order counts as carried out although it changes nothing.
        EXPECT_TRUE(gFamilies[1].ExecuteOrder(*forged));
        delete forged;
        EXPECT_FALSE(offer.IsEvaluating());
        EXPECT_FALSE(offer.IsAccepted());
        EXPECT_FALSE(offer.IsRemovable());
    }
    // Neither may his "accepted" book the category for his own family.
    EXPECT_FALSE(mIcm->IsCategoryTaken(1, ICM_ALWAYS));
    // The family's own answers.
    Command* pickUp = Order(FamilyOrders::TELEPHONE_ANSWER, FamilyOrders::kTelephonePickedUp, key);
    gFamilies[0].ExecuteOrder(*pickUp);
    delete pickUp;
    // Picking up only stops the clock on the answer. The category is taken by the accept that
    // follows.
    EXPECT_TRUE(offer.IsEvaluating());
    Command* accept = Order(FamilyOrders::TELEPHONE_ANSWER, 0, key);
    gFamilies[0].ExecuteOrder(*accept);
    delete accept;
    EXPECT_TRUE(offer.IsAccepted());
    EXPECT_TRUE(mIcm->IsCategoryTaken(0, ICM_ALWAYS));
}

// AddInfoLine rings only if the family is this machine's, slot 0. Such a call has no offer behind
// it, so it takes no key and waits for no answer.
TEST_F(InternationalConnectionsTest, InformationCallsGoOnlyToTheLocalFamily)
{
    Start({});
    struct Case
    {
        const char* what;
        int family;
        std::string source;
        std::vector<int> sources;
    };
    const Case cases[] = {
        {"the default caller", 0, InternationalConnectionsManager::kDefaultSourceName, {51}},
        {"a named caller", 0, "PRIEST", {GetCharacterType("PRIEST")}},
        {"an unknown caller", 0, "nobody", {-1}},
        {"another family", 1, "Rat", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mTelephone.Forget();
        mIcm->AddInfoLine(c.family, "The docks are watched.", "docks", c.source);
        EXPECT_EQ(mTelephone.Sources(), c.sources);
        // For another family nothing at all may reach the telephone, so there is no request whose
        // fields could be checked.
        if (c.sources.empty())
        {
            EXPECT_TRUE(mTelephone.Requests().empty());
            continue;
        }
        ASSERT_EQ(mTelephone.Requests().size(), 1u);
        const InformationDialogRequest request = mTelephone.Requests()[0];
        // Order 42 instead of 41, with -1 where an offer's key would be, tells the closing of an
        // information call from the answer to an offer.
        EXPECT_EQ(request.mAnswerCommand, 42);
        EXPECT_EQ(request.mAnswerValue, -1);
        EXPECT_EQ(request.mMainText, "The docks are watched.");
        EXPECT_EQ(request.mButtons, (std::vector<std::string>{"Close", ""}));
        EXPECT_EQ(request.mHeadline, "Rat");
        EXPECT_EQ(request.mSecondHeadline, "Information");
        EXPECT_EQ(mTelephone.Rings(), std::vector<int>{0});
    }
    EXPECT_TRUE(mIcm->GetInstances().empty()) << "an information call makes no offer";
    EXPECT_EQ(gNextOfferKey, 0);

    // Closing calls keeps their texts, newest first, for this machine only:
    // the text its telephone's dialog held, as the interface wrote it down.
    for (const char* text : {"one", "two", "three", "four"})
    {
        // The order carries no text, so the text has to be set before it is executed; the family
        // takes it from here.
        UnitNotices::SetTelephoneDialogText(text);
        Command* closed = Order(FamilyOrders::INFO_CALL_CLOSED, 0, 0);
        gFamilies[0].ExecuteOrder(*closed);
        delete closed;
    }
    // Neither of the next two orders may add to the history: the first comes from the other
    // machine's family, the second reports a call picked up and not closed.
    UnitNotices::SetTelephoneDialogText("other");
    Command* other = Order(FamilyOrders::INFO_CALL_CLOSED, 0, 0);
    gFamilies[1].ExecuteOrder(*other);
    delete other;
    Command* pickedUp = Order(FamilyOrders::INFO_CALL_CLOSED, FamilyOrders::kTelephonePickedUp, 0);
    gFamilies[0].ExecuteOrder(*pickedUp);
    delete pickedUp;
    const std::string* history = mIcm->GetInfoHistory();
    // Three texts are kept. After four calls "one" has dropped out and "four" stands first.
    EXPECT_EQ((std::vector<std::string>{history[0], history[1], history[2]}),
              (std::vector<std::string>{"four", "three", "two"}));
}

TEST_F(InternationalConnectionsTest, TaskLinesListTheFamilysAcceptedOffers)
{
    Start({});
    WriteNode("data/text/icmtest/task.ini", SoundNode());
    Step(0.0f);
    for (int i = 0; i < 5; ++i)
    {
        // The second offer, key 1, is Bert's; keys 0, 2, 3 and 4 are Anna's.
        mIcm->AddDynamicMission("", "data/text/icmtest/task.ini", i == 1 ? 1 : 0);
        Step(1.0f + i);
    }
    ASSERT_EQ(mIcm->GetInstances().size(), 5u);
    for (ICMInstance* offer : mIcm->GetInstances())
    {
        offer->SetShortDescription("task " + std::to_string(offer->GetKey()));
        // Key 2 stays unaccepted, so that an open offer with a description is seen to be left out:
        // Anna's lines are 0, 3 and 4.
        if (offer->GetKey() != 2)
            mIcm->AcceptOffer(offer->GetKey(), offer->GetFamily());
    }
    const std::string* lines = mIcm->UpdateTaskLines(0).GetTaskLines();
    EXPECT_EQ((std::vector<std::string>{lines[0], lines[1], lines[2]}),
              (std::vector<std::string>{"task 0", "task 3", "task 4"}));
    // Lines without a task have to be blank and must not keep Anna's texts from the call before.
    lines = mIcm->UpdateTaskLines(1).GetTaskLines();
    EXPECT_EQ((std::vector<std::string>{lines[0], lines[1], lines[2]}), (std::vector<std::string>{"task 1", "", ""}));
}

TEST_F(InternationalConnectionsTest, ExclusionsKeepOnePairEach)
{
    Start({});
    // The same pair given twice is kept once, so a single removal clears it. Unit 17 under the
    // first number 3 is a pair of its own and stays.
    mIcm->ExcludeUnitFromSave(2, 17);
    mIcm->ExcludeUnitFromSave(2, 17);
    mIcm->ExcludeUnitFromSave(3, 17);
    mIcm->RemoveExcludedUnit(2, 17);
    EXPECT_EQ(mIcm->GetExcludedUnits(), (InternationalConnectionsManager::ExclusionList{{3, 17}}));
    // The second 5000 is the same pair and does not count, so the sum is 5000 + 250 = 5250.
    // Removing 1, which was never entered, changes nothing; removing 5000 leaves 250.
    mIcm->ExcludeAmountFromSave(0, 5000);
    mIcm->ExcludeAmountFromSave(0, 5000);
    mIcm->ExcludeAmountFromSave(0, 250);
    mIcm->RemoveExcludedAmount(0, 1);
    EXPECT_EQ(mIcm->GetExcludedAmount(0), 5250);
    mIcm->RemoveExcludedAmount(0, 5000);
    EXPECT_EQ(mIcm->GetExcludedAmount(0), 250);
}

// The scripts of an offer for family 0 with key 5: the texts they get.
TEST_F(InternationalConnectionsTest, OfferScriptsGetFamilyExtraEmptyKeyAndMainArguments)
{
    Start({});
    // The instance script gets no fifth argument. It passes arg[4] through tostring because
    // joining nil to a text would raise an error. It then sets "route 9", which the main script
    // receives as its arg[4].
    TestSupport::WriteFile("data/lua/icmtest/instance.lua",
                           "rk.definewstag('instance ' .. arg[0] .. '|' .. arg[1] .. '|' .. arg[2] .. '|' .. arg[3] "
                           ".. '|' .. tostring(arg[4]))\nicm.setinstanceinfo('', 'route 9', arg[3])\n");
    TestSupport::WriteFile("data/lua/icmtest/main.lua",
                           "rk.definewstag('main ' .. arg[0] .. '|' .. arg[1] .. '|' .. arg[2] .. '|' .. arg[3] .. "
                           "'|' .. arg[4])\n");
    Keys node = SoundNode();
    node.erase("DialogText");
    WriteNode("data/text/icmtest/args.ini", node);
    Step(0.0f);
    // With key 5 the key's place among the arguments cannot be mistaken for an empty or zero
    // value.
    gNextOfferKey = 5;
    mIcm->AddDynamicMission("", "data/text/icmtest/args.ini", 0);
    Step(1.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    // 536870912 is family 0 written as text; family 1 is 536870913, as the library test below
    // shows.
    EXPECT_TRUE(HasTag("instance 536870912|x||5|nil")) << "four arguments";
    EXPECT_EQ(mIcm->GetInstances()[0]->GetDialogText(), "") << "an empty dialog text changes nothing";
    mIcm->AcceptOffer(5, 0);
    Step(2.0f);
    Step(3.0f);
    EXPECT_TRUE(HasTag("main 536870912|x||5|route 9"));
}

TEST_F(InternationalConnectionsTest, GuardScriptsAnswerWithTheTextTrue)
{
    struct Case
    {
        const char* source;
        bool playable;
    };
    // The text 'true' and the boolean both pass, but capitals matter. A script that returns
    // nothing or raises an error counts as a refusal, and a first result of 'x' does not hinder a
    // 'true' after it.
    const Case cases[] = {
        {"return 'true'\n", true},
        {"return true\n", true},
        {"return 'True'\n", false},
        {"local x = 1\n", false},
        {"return 'x', 'true'\n", true},
        {"error('no')\n", false},
    };
    Start({});
    Keys node = SoundNode();
    WriteNode("data/text/icmtest/guarded.ini", node);
    // The key is present but empty, which is enough for the node to load. The refusal comes only
    // when the guard is asked.
    node["GuardScript"] = "";
    WriteNode("data/text/icmtest/unguarded.ini", node);
    ASSERT_TRUE(mIcm->ParseNode("Unguarded", "data/text/icmtest/unguarded.ini", false, "", -1));
    // The offer is built directly from the kind, outside the manager, so no schedule or draw takes
    // part.
    ICMInstance unguarded(mIcm->GetDefinitions().back(), 0, 0);
    EXPECT_FALSE(unguarded.CanBePlayed()) << "an empty guard";
    ASSERT_TRUE(mIcm->ParseNode("Guarded", "data/text/icmtest/guarded.ini", false, "", -1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // The kind was parsed once, before this loop. Each new offer has to see the guard as the
        // file now stands.
        TestSupport::WriteFile("data/lua/icmtest/guard.lua", c.source);
        ICMInstance offer(mIcm->GetDefinitions().back(), 0, 0);
        EXPECT_EQ(offer.CanBePlayed(), c.playable);
    }
}

// The library as scripts call it: its checks and their texts, and what each
// function does to the offers.
TEST_F(InternationalConnectionsTest, IcmLibraryChecksItsArgumentsAndReachesTheOffers)
{
    Start({});
    WriteNode("data/text/icmtest/lib.ini", SoundNode());
    Step(0.0f);
    // Key 12 lets the texts '12', ' 12' and '12abc' below all be tried on the same offer.
    gNextOfferKey = 12;
    mIcm->AddDynamicMission("", "data/text/icmtest/lib.ini", 0);
    Step(1.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    ICMInstance& offer = *mIcm->GetInstances()[0];
    const std::string family = "local f = rk.stringtouserdata('536870912')\n";

    struct Case
    {
        const char* statements;
        const char* error;
    };
    // The texts have to match the library's to the letter, its spelling included. "Too few
    // parameters" comes only below the least number a function asks for; setinstanceinfo with two
    // of its three gets past that and fails on the missing id. The last case is a number too large
    // for a key: it raises nothing and reaches no offer.
    const Case cases[] = {
        {"icm.updateshortdescription('a')", "Too few parameters"},
        {"icm.updateshortdescription(1 == 1, '12')", "Parameter must be a string (description)."},
        {"icm.updateshortdescription('a', {})", "Parameter must be a string (unique id)."},
        {"icm.updateshortdescription('a', 'abc')", "Error. Parameter format is invallid (unique id)."},
        {"icm.setinstanceinfo('a')", "Too few parameters"},
        {"icm.setinstanceinfo({}, 'b', '12')", "Parameter must be a string (dialog text)."},
        {"icm.setinstanceinfo('a', {}, '12')", "Parameter must be a string (main arguments)."},
        {"icm.setinstanceinfo('a', 'b')", "Parameter must be a string (unique id)."},
        {"icm.endmission()", "Too few parameters"},
        {"icm.endmission('abc')", "Error. Parameter format is invallid (unique id)."},
        {"icm.endmission('  ')", "Error. Parameter format is invallid (unique id)."},
        {"icm.addinfoline(f)", "Too few parameters"},
        {"icm.addinfoline(nil, {})", "Parameter must be a string (info)."},
        {"icm.addinfoline(f, 'i', {})", "Parameter must be a string (short info)."},
        {"icm.addinfoline(f, 'i', 's', {})", "Parameter must be a string (source)."},
        {"icm.addmission('a')", "Too few parameters"},
        {"icm.addmission({}, 'b')", "Parameter must be a string (ini-file)."},
        {"icm.addmission('a', {})", "(extra-parameters, leave as blank if not needed)."},
        {"icm.setsource()", "Too few parameters"},
        {"icm.setsource({}, '12')", "Parameter must be a string (source)."},
        {"icm.setsource('PRIEST')", "Parameter must be a string (unique id)."},
        {"icm.completed()", "Too few parameters"},
        {"icm.excludeunitfromsave(f)", "Too few parameters"},
        {"icm.excludeamountfromsave(f, 'lots')", "Parameter must be a number (amount)"},
        {"icm.removeexcludedamount(f)", "Too few parameters"},
        {"icm.removeexcludedamount(f, {})", "Parameter must be a number (amount)"},
        {"icm.removeexcludedunit(f)", "Too few parameters"},
        {"icm.endmission('99999999999')", "no error"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statements);
        const std::string raised = Raised(family + c.statements, RegisterIcmScriptLibrary);
        // Raised gives "no error" for a script that ran through, so calls that succeed are checked
        // with the same comparison.
        EXPECT_NE(raised.find(c.error), std::string::npos) << raised;
    }
    EXPECT_FALSE(offer.IsRemovable()) << "no failed call touched the offer";
    EXPECT_EQ(offer.GetShortDescription(), "");

    // What the calls do.
    EXPECT_EQ(Raised(family + "icm.updateshortdescription('Bring the liquor', 12)", RegisterIcmScriptLibrary),
                     "no error");
    EXPECT_EQ(offer.GetShortDescription(), "Bring the liquor") << "a number is its text";
    EXPECT_EQ(Raised(family + "icm.setsource('nobody', '12')", RegisterIcmScriptLibrary), "no error");
    EXPECT_EQ(offer.GetSource(), -1) << "unknown: the kind's caller";
    EXPECT_EQ(Raised(family + "icm.setsource('PRIEST', ' 12')", RegisterIcmScriptLibrary), "no error");
    EXPECT_EQ(offer.GetSource(), GetCharacterType("PRIEST"));
    // Amounts lose their fraction: 99.9 is entered as 99. The removal below passes 99.5, which
    // also becomes 99 and so finds the entry.
    EXPECT_EQ(Raised(family + "icm.excludeamountfromsave(f, 99.9)", RegisterIcmScriptLibrary), "no error");
    EXPECT_EQ(mIcm->GetExcludedAmounts(), (InternationalConnectionsManager::ExclusionList{{0, 99}}));
    EXPECT_EQ(Raised(family + "icm.removeexcludedamount(f, -0.5 + 100)", RegisterIcmScriptLibrary), "no error");
    EXPECT_TRUE(mIcm->GetExcludedAmounts().empty());
    Step(2.0f);
    ASSERT_TRUE(offer.IsShown());
    ASSERT_EQ(mTelephone.Rings().size(), 1u);
    // The offer has already been presented, so the new text is stored but the telephone does not
    // ring again at 3 s.
    EXPECT_EQ(Raised(family + "icm.setinstanceinfo('Later text', 'args', '12')", RegisterIcmScriptLibrary),
              "no error");
    EXPECT_EQ(offer.GetScriptArgumentsText(), "args");
    EXPECT_EQ(offer.GetDialogText(), "Later text") << "set, though the offer was presented";
    Step(3.0f);
    EXPECT_EQ(offer.GetDialogText(), "Later text") << "not presented again";
    EXPECT_EQ(mTelephone.Rings().size(), 1u);
    // The id is read from the front like the other numbers, so the letters after 12 are ignored,
    // while a text without leading digits was refused above.
    EXPECT_EQ(Raised(family + "icm.endmission('12abc')", RegisterIcmScriptLibrary), "no error");
    EXPECT_TRUE(offer.IsRemovable()) << "12abc addresses offer 12";

    // A dynamic offer from a script: any human family with two arguments,
    // only the named one with three.
    EXPECT_EQ(Raised("icm.addmission('data/text/icmtest/lib.ini', 'extra', rk.stringtouserdata('536870913'))",
                     RegisterIcmScriptLibrary),
              "no error");
    // No update runs between these calls, so the new kind is still waiting at the end of the list
    // and can be looked at there.
    EXPECT_EQ(mIcm->GetDefinitions().back()->mFamily, 1);
    EXPECT_EQ(mIcm->GetDefinitions().back()->mExtraArguments, "extra");
    EXPECT_EQ(Raised("icm.addmission('data/text/icmtest/lib.ini', '')", RegisterIcmScriptLibrary), "no error");
    EXPECT_EQ(mIcm->GetDefinitions().back()->mFamily, -1);
    EXPECT_EQ(mIcm->GetDefinitions().back()->mExtraArguments, "x") << "the file's, for empty arguments";

    // Completed offers count in the family's statistics.
    const int before = gGameStatistics.GetStat(0, 27);
    EXPECT_EQ(Raised(family + "icm.completed(f)", RegisterIcmScriptLibrary), "no error");
    EXPECT_EQ(gGameStatistics.GetStat(0, 27), before + 1);
}

// The sample city's loan and tip as shipped: the loan pays $5000, keeps it
// out of saves and takes it back five minutes later; the tip, once heard,
// comes as an information call.
TEST_F(InternationalConnectionsTest, TheShippedLoanAndTipPlayAsWritten)
{
    // Copies the files from the source tree to where the game reads them, so the test follows the
    // city's own scripts and fails when an edit changes what they do.
    for (const char* file : {"data/text/icm/harbourloan.ini", "data/text/icm/docktip.ini",
                             "data/lua/icm/safehouseguard.lua", "data/lua/icm/harbourloan.lua",
                             "data/lua/icm/harbourloan_instance.lua", "data/lua/icm/docktip.lua",
                             "data/lua/icm/docktip_instance.lua", "data/lua/icm/contractterms.lua"})
        TestSupport::WriteFile(file, TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/" + file));
    Start({});
    Step(0.0f);
    // Amounts are compared with the money before the loan, so the test does not depend on what a
    // family starts with.
    const int money = gFamilies[0].GetMoney();

    mIcm->AddDynamicMission("", "data/text/icm/harbourloan.ini", 0);
    Step(1.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u) << "the guard found the family's safehouse";
    const int loan = mIcm->GetInstances()[0]->GetKey();
    mIcm->AcceptOffer(loan, 0);
    Step(2.0f);
    EXPECT_EQ(gFamilies[0].GetMoney(), money + 5000);
    EXPECT_EQ(mIcm->GetExcludedAmount(0), 5000);
    EXPECT_EQ(mIcm->UpdateTaskLines(0).GetTaskLines()[0], "Repay the harbour master $5000");
    // The main script paid at 2 s, so the five minutes end at 302 s. At 301 s the loan still runs,
    // and at 302.1 s it is repaid.
    Step(301.0f);
    EXPECT_NE(mIcm->FindOffer(loan), nullptr) << "five minutes have not passed";
    EXPECT_EQ(gFamilies[0].GetMoney(), money + 5000);
    Step(302.1f);
    EXPECT_EQ(gFamilies[0].GetMoney(), money) << "repaid";
    EXPECT_EQ(mIcm->GetExcludedAmount(0), 0);
    // The script ended the offer in the step before; this update removes it.
    Step(302.2f);
    EXPECT_EQ(mIcm->FindOffer(loan), nullptr);

    // Drops the calls recorded so far, so that the counts below belong to the tip alone.
    mTelephone.Forget();
    mIcm->AddDynamicMission("", "data/text/icm/docktip.ini", 0);
    Step(303.0f);
    ASSERT_EQ(mIcm->GetInstances().size(), 1u);
    const int tip = mIcm->GetInstances()[0]->GetKey();
    Step(304.0f);
    ASSERT_EQ(mTelephone.Requests().size(), 1u) << "the offer's call";
    mIcm->AcceptOffer(tip, 0);
    // The accept starts the main script, and that script makes the second call. The first was the
    // offer itself, presented at 304 s.
    Step(305.0f);
    ASSERT_EQ(mTelephone.Requests().size(), 2u) << "and then the tip";
    EXPECT_EQ(mTelephone.Requests()[1].mAnswerCommand, 42);
    EXPECT_EQ(mTelephone.Requests()[1].mMainText,
              "The police watch the docks tonight. Keep the trucks away from the harbour.");
    EXPECT_EQ(mTelephone.Sources().back(), 51);
    Step(306.0f);
    EXPECT_TRUE(mIcm->GetInstances().empty());
}
