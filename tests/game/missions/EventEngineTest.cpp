#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/Archive.h"
#include "game/core/LocaleTable.h"
#include "tests/game/missions/MissionTestSupport.h"

using MissionTest::GraphFixture;
using ScriptTest::Lines;

namespace
{
class EventEngineTest : public GraphFixture
{
protected:
    std::string Yes() { return Guard("yes", "'true'"); }
    std::string No() { return Guard("no", "'false'"); }

    std::vector<std::string> HistoryText() const
    {
        std::vector<std::string> text;
        for (const auto& entry : mEngine->GetHistory())
            text.push_back(entry.first + (entry.second == 1 ? "+" : "-"));
        return text;
    }
};

// Every fault of a definition leaves the graph unloaded with its one line.
TEST_F(EventEngineTest, EveryDefinitionFaultLeavesTheGraphUnloadedWithItsLine)
{
    const std::string f = "data/graphs/test.ini";
    const std::string node = "Script=s.lua\nGuardScript=g.lua\nDescription=d\n";
    struct Case
    {
        std::string text;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"[Graph]\n[A]\n" + node + "[Graph]\n",
         f + ": Syntax error: Multiple sections with the label 'Graph' has been found."},
        {"[A]\nGuardScript=g.lua\nDescription=d\n",
         f + ": Syntax error: Node declaration of 'A' does not contain a script reference."},
        {"[A]\nScript=s.lua\nDescription=d\n",
         f + ": Syntax error: Node declaration of 'A' does not contain a guard-script reference."},
        {"[A]\nScript=s.lua\nGuardScript=g.lua\n",
         f + ": Syntax error: Node declaration of 'A' does not contain a mission description."},
        {"[A]\n" + node + "E=Target=B, Weight=1, Locked=false\n[B]\n" + node + "E=Target=A, Weight=1, Locked=false\n",
         f + ": Syntax error: Edge 'E': Redefinition in node 'B'."},
        {"[A]\n" + node + "E=Weight=1, Locked=false\n[B]\n" + node,
         f + ": Syntax error: Edge declaration of 'E' does not contain a target."},
        {"[A]\n" + node + "E=Target=B, Locked=false\n[B]\n" + node,
         f + ": Syntax error: Edge declaration of 'E' does not contain a weight."},
        {"[A]\n" + node + "E=Target=B, Weight=1\n[B]\n" + node,
         f + ": Syntax error: Edge declaration of 'E' does not contain a initial lock state."},
        {"[A]\n" + node + "E=Target=A, Weight=1, Locked=false\n",
         f + ": Syntax error: Node 'A' contains self-referencing edge 'E'. Loopbacks are not permitted."},
        {"[A]\n" + node + "E=Target=Nowhere, Weight=1, Locked=false\n",
         f + ": Internal error: Could not find instance of target node 'Nowhere'."},
        {"[A]\n" + node + "E=Target=B, Weight=heavy, Locked=false\n[B]\n" + node,
         f + ": Syntax error: Edge declaration of 'E' contain an invallid weight 'heavy'."},
        {"[A]\n" + node + "E=Target=B, Weight=0x10, Locked=false\n[B]\n" + node,
         f + ": Syntax error: Edge declaration of 'E' contain an invallid weight '0x10'."},
        {"[A]\n" + node + "E=Target=B, Weight=inf, Locked=false\n[B]\n" + node,
         f + ": Syntax error: Edge declaration of 'E' contain an invallid weight 'inf'."},
        {"[A]\n" + node + "[B]\n" + node, f + ": Syntax error: Graph has multiple root nodes ('A', 'B'...)."},
        {"[A]\n" + node + "E=Target=B, Weight=1, Locked=false\n[B]\n" + node + "F=Target=A, Weight=1, Locked=false\n",
         f + ": Syntax error: Graph has no designated root node."},
    };
    for (const Case& c : cases)
    {
        const size_t mark = Mark();
        EventEngine& engine = LoadGraph(c.text);
        EXPECT_FALSE(engine.IsLoaded()) << c.text;
        EXPECT_TRUE(engine.GetNodes().empty() && engine.GetEdges().empty()) << c.text;
        EXPECT_EQ(LinesSince(mark), (Lines{c.line})) << c.text;
        // An unloaded graph never moves.
        engine.advance();
        EXPECT_EQ(engine.GetCurrentNode(), nullptr);
    }

    const size_t mark = Mark();
    mEngine.reset(new EventEngine(&gFamilies[0]));
    mEngine->Load("data/graphs/missing.ini");
    EXPECT_FALSE(mEngine->IsLoaded());
    EXPECT_EQ(LinesSince(mark), (Lines{"EventEngine: Definition [data/graphs/missing.ini]: Error: File not found."}));
}

// Nodes and edges keep file order; sub-keys go without regard to case, only
// "true" locks, a negative weight counts as 0, and the one untargeted node
// is the root.
TEST_F(EventEngineTest, ReadsNodesAndEdgesInFileOrder)
{
    EventEngine& engine = LoadGraph("[Graph]\n[Start]\nScript=a.lua\nGuardScript=g.lua\nDescription=Hello\n"
                                    "ExtraArguments=two words\n"
                                    "Zeta=TARGET=Next weight=0.25 LOCKED=true\n"
                                    "Alpha=(target=Other, Weight=-3, locked=True)\n"
                                    "[Next]\nScript=b.lua\nGuardScript=$7\nDescription=N\n"
                                    "[Other]\nScript=c.lua\nGuardScript=g.lua\nDescription=O\n");
    ASSERT_TRUE(engine.IsLoaded());
    ASSERT_EQ(engine.GetNodes().size(), 3u);
    EXPECT_EQ(engine.GetNodes()[0].first, "Start");
    EXPECT_EQ(engine.GetNodes()[2].first, "Other");
    EXPECT_EQ(engine.GetRootNode(), engine.FindNode("Start"));
    EXPECT_EQ(engine.FindNode("Start")->GetExtraArguments(), "two words");
    EXPECT_EQ(engine.FindNode("Other")->GetExtraArguments(), "");
    const std::vector<EventEdge*>& edges = engine.FindNode("Start")->GetEdges();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0]->GetName(), "Zeta");
    EXPECT_EQ(edges[0]->GetTarget(), engine.FindNode("Next"));
    EXPECT_EQ(edges[0]->GetSource(), engine.FindNode("Start"));
    EXPECT_FLOAT_EQ(edges[0]->GetWeight(), 0.25f);
    EXPECT_TRUE(edges[0]->IsLocked());
    EXPECT_EQ(edges[1]->GetName(), "Alpha");
    EXPECT_EQ(edges[1]->GetWeight(), 0.0f);
    EXPECT_FALSE(edges[1]->IsLocked());
    EXPECT_EQ(engine.GetDescription()[0], LocaleTable::Get().GetText("I need to talk to you.", 13));
    EXPECT_EQ(engine.GetDescription()[1], " ");
}

// The weighted choice: one draw of the general generator per candidate in
// edge order, share = weight / the largest, the strictly highest score wins.
TEST_F(EventEngineTest, TheWeightedChoiceDrawsOncePerCandidateInEdgeOrder)
{
    struct Case
    {
        std::vector<std::string> weights;
        uint32_t seed;
    };
    std::vector<Case> cases;
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        cases.push_back({{"0", "0", "2"}, seed});
        cases.push_back({{"0", "0", "0"}, seed});
        cases.push_back({{"1", "1", "1"}, seed});
        cases.push_back({{"2", "0.5", "1.5", "1"}, seed});
    }
    for (const Case& c : cases)
    {
        std::string edges;
        std::string targets;
        for (size_t i = 0; i < c.weights.size(); ++i)
        {
            const std::string name = "T" + std::to_string(i);
            edges += Edge("E" + std::to_string(i), name, c.weights[i]);
            targets += Node(name, Yes());
        }
        EventEngine& engine = LoadGraph(Node("Root", Yes(), edges) + targets);
        engine.advance();
        ASSERT_EQ(CurrentName(), "Root");
        EXPECT_TRUE(CurrentLuaMission()->IsFirstMission());

        gRandomGeneral.Seed(c.seed);
        DeterministicRandom expected = gRandomGeneral;
        float highest = 0.0f;
        for (const std::string& w : c.weights)
            highest = std::max(highest, std::stof(w));
        int winner = -1;
        float best = -1.0f;
        for (size_t i = 0; i < c.weights.size(); ++i)
        {
            const float weight = std::stof(c.weights[i]);
            const float score = expected.NextFloat() * (highest == 0.0f ? weight : weight / highest);
            if (score > best)
            {
                best = score;
                winner = static_cast<int>(i);
            }
        }
        engine.advance();
        const std::string label = "seed " + std::to_string(c.seed) + " weights " + c.weights[0] + "...";
        EXPECT_EQ(CurrentName(), "T" + std::to_string(winner)) << label;
        if (c.weights == std::vector<std::string>{"0", "0", "2"})
        {
            EXPECT_EQ(CurrentName(), "T2") << label;
        }
        if (c.weights == std::vector<std::string>{"0", "0", "0"})
        {
            EXPECT_EQ(CurrentName(), "T0") << label;
        }
        // Exactly one draw per candidate, none more.
        EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0) << label;
        EXPECT_EQ(gRandomGeneral.mWord1, expected.mWord1) << label;
        EXPECT_EQ(HistoryText(), (std::vector<std::string>{"E" + std::to_string(winner) + "+"})) << label;
        EXPECT_FALSE(CurrentLuaMission()->IsFirstMission());
    }
}

// Locked edges, failing guards and edges already taken are no candidates;
// every guard runs before the first draw.
TEST_F(EventEngineTest, OnlyUnlockedPlayableUntakenEdgesAreCandidates)
{
    TestSupport::WriteFile("data/lua/test/guard_draws.lua", "rk.definewstag('guard ' .. math.random(1000))\n"
                                                            "return 'true'\n");
    EventEngine& engine =
        LoadGraph(Node("Root", Yes(),
                       Edge("Locked", "A", "5", "true") + Edge("Refused", "B", "5") + Edge("Open", "C", "1") +
                           Edge("Drawing", "D", "1")) +
                  Node("A", Yes()) + Node("B", No()) + Node("C", Yes()) +
                  Node("D", "data/lua/test/guard_draws.lua"));
    engine.advance();
    gRandomGeneral.Seed(99);
    DeterministicRandom expected = gRandomGeneral;
    engine.advance();
    // Two candidates: two draws of the general generator, the guard's own
    // draws from the script generator.
    expected.NextFloat();
    expected.NextFloat();
    EXPECT_EQ(gRandomGeneral.mWord0, expected.mWord0);
    EXPECT_EQ(gWorldScriptTags.size(), 1u);
    EXPECT_TRUE(CurrentName() == "C" || CurrentName() == "D") << CurrentName();
}

// A node whose only successor refuses: the graph steps back along the edge
// it came by, locks it and takes another way from the node before.
TEST_F(EventEngineTest, ADeadEndStepsBackLocksTheEdgeAndTakesAnotherWay)
{
    EventEngine& engine = LoadGraph(Node("Root", Yes(), Edge("ToA", "A", "1") + Edge("ToC", "C", "0")) +
                                    Node("A", Yes(), Edge("ToB", "B", "1")) + Node("B", No()) + Node("C", Yes()));
    engine.advance();
    engine.advance();
    ASSERT_EQ(CurrentName(), "A");
    engine.advance();
    EXPECT_EQ(CurrentName(), "C");
    EXPECT_EQ(HistoryText(), (std::vector<std::string>{"ToA+", "ToA-", "ToC+"}));
    EXPECT_TRUE(engine.FindEdge("ToA")->IsLocked());
    EXPECT_FALSE(engine.IsHalted());
    EXPECT_EQ(gFamilies[0].mBossMode, 2);
}

// A dead end two levels deep: the second step back would re-enter the node
// the graph stands on, and the family goes to war.
TEST_F(EventEngineTest, ADeadEndTwoLevelsDeepEndsInWar)
{
    EventEngine& engine = LoadGraph(Node("Root", Yes(), Edge("ToA", "A", "1")) +
                                    Node("A", Yes(), Edge("ToB", "B", "1")) + Node("B", Yes()));
    for (int i = 0; i < 3; ++i)
        engine.advance();
    ASSERT_EQ(CurrentName(), "B");
    engine.advance();
    EXPECT_TRUE(engine.IsHalted());
    EXPECT_EQ(gFamilies[0].mBossMode, 3);
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(HistoryText(), (std::vector<std::string>{"ToA+", "ToB+", "ToB-"}));
    ASSERT_NE(CurrentLuaMission(), nullptr);
    EXPECT_TRUE(CurrentLuaMission()->IsEnded());
    // Halted for good.
    engine.advance();
    EXPECT_EQ(CurrentName(), "A");
}

// The root without a playable successor and without a history stays put.
TEST_F(EventEngineTest, TheRootWithoutAWayOnStays)
{
    EventEngine& engine = LoadGraph(Node("Root", Yes(), Edge("ToA", "A", "1")) + Node("A", No()));
    engine.advance();
    const size_t mark = Mark();
    engine.advance();
    EXPECT_EQ(CurrentName(), "Root");
    EXPECT_FALSE(engine.IsHalted());
    EXPECT_EQ(LinesSince(mark),
              (Lines{"data/graphs/test.ini: Internal error: Could not retreat further though current node is not "
                     "the root."}));
}

// Injected names: "dynamic_" and 12 characters, each a draw modulo 62 of
// A-Z, a-z, 0-9; the node's name first, then the edge's; a name in use is
// drawn again.
TEST_F(EventEngineTest, InjectedNodesTakeUniqueDrawnNames)
{
    EventEngine& engine = LoadGraph(Node("Root", Yes()));
    const size_t mark = Mark();
    engine.injectDynamicNode("s.lua", "g.lua", "x", 1.0f);
    EXPECT_EQ(LinesSince(mark), (Lines{"EventEngine::injectDynamicNode(): Error: Current node is NULL. Dynamic "
                                       "injection aborted."}));
    engine.advance();

    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    gRandomGeneral.Seed(7);
    DeterministicRandom start = gRandomGeneral;
    DeterministicRandom expected = gRandomGeneral;
    auto draw = [&]() {
        std::string name = "dynamic_";
        for (int i = 0; i < 12; ++i)
            name += alphabet[expected.NextInt() % 62u];
        return name;
    };
    const std::string node = draw();
    const std::string edge = draw();
    engine.injectDynamicNode("data/lua/test/wait.lua", Yes(), "extra words", -2.0f);
    ASSERT_EQ(engine.GetNodes().size(), 2u);
    EXPECT_EQ(engine.GetNodes()[1].first, node);
    ASSERT_EQ(engine.GetEdges().size(), 1u);
    EXPECT_EQ(engine.GetEdges()[0].first, edge);
    const EventEdge* injected = engine.GetEdges()[0].second;
    EXPECT_TRUE(injected->IsDynamic());
    EXPECT_EQ(injected->GetWeight(), 0.0f);
    EXPECT_EQ(injected->GetSource(), engine.GetRootNode());
    EXPECT_EQ(engine.FindNode(node)->GetExtraArguments(), "extra words");

    // The same draws again: both names are taken, so both are drawn anew.
    gRandomGeneral = start;
    engine.injectDynamicNode("data/lua/test/wait.lua", Yes(), "", 1.0f);
    ASSERT_EQ(engine.GetNodes().size(), 3u);
    EXPECT_NE(engine.GetNodes()[2].first, node);
    EXPECT_NE(engine.GetEdges()[1].first, edge);
    EXPECT_EQ(engine.GetNodes()[2].first.size(), node.size());

    // The injected node is a successor like any other.
    engine.advance();
    EXPECT_EQ(CurrentName(), engine.GetNodes()[2].first);
}

// The saved block: a byte, the identifier, the history's count and entries.
TEST_F(EventEngineTest, TheSavedPositionHasItsBytes)
{
    auto bytesOf = [](const EventEngine* engine) {
        Archive archive;
        EventEngine::WritePosition(archive, engine);
        return archive.GetStoredBytes();
    };
    EXPECT_EQ(bytesOf(nullptr), (std::vector<uint8_t>{0}));
    EventEngine& engine = LoadGraph(Node("Root", Yes(), Edge("Go", "B", "1")) + Node("B", Yes()));
    EXPECT_EQ(bytesOf(&engine), (std::vector<uint8_t>{0}));
    engine.advance();
    engine.advance();
    const std::vector<uint8_t> onB = {1, 1, 0, 0, 0, 'B', 1, 0, 0, 0, 2, 0, 0, 0, 'G', 'o', 1, 0, 0, 0};
    EXPECT_EQ(bytesOf(&engine), onB);

    // A completed mission is not resumed: the graph moves on after a load.
    CurrentLuaMission()->SetCompleted();
    std::vector<uint8_t> completed = {1, 23, 0, 0, 0};
    for (char c : std::string("invalid_node_identifier"))
        completed.push_back(static_cast<uint8_t>(c));
    for (uint8_t b : std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 'G', 'o', 1, 0, 0, 0})
        completed.push_back(b);
    EXPECT_EQ(bytesOf(&engine), completed);
}

// Restoring: a named node starts a fresh mission there; the invalid name
// stands on the last edge's end (or the root) and moves on at the next
// status request; an unknown name counts as the invalid one and drops the
// history entries whose edges are gone.
TEST_F(EventEngineTest, RestoringPutsTheGraphBackWhereItStood)
{
    const std::string graph = Node("Root", Yes(), Edge("Go", "B", "1")) + Node("B", Yes(), Edge("On", "C", "1")) +
                              Node("C", Yes());
    struct Case
    {
        EventEngine::History history;
        std::string identifier;
        std::string node;
        bool mission;
        std::vector<std::string> keptHistory;
    };
    const std::vector<Case> cases = {
        {{{"Go", 1}}, "B", "B", true, {"Go+"}},
        {{}, "C", "Root", true, {}},
        {{{"Go", 1}, {"On", 1}}, "invalid_node_identifier", "C", false, {"Go+", "On+"}},
        {{{"Go", 1}, {"On", 1}, {"On", 0}}, "invalid_node_identifier", "B", false, {"Go+", "On+", "On-"}},
        {{}, "invalid_node_identifier", "Root", false, {}},
        {{{"Go", 1}, {"Gone", 1}}, "Vanished", "B", false, {"Go+"}},
        {{{"Gone", 1}}, "Vanished", "Root", false, {}},
    };
    for (const Case& c : cases)
    {
        EventEngine& engine = LoadGraph(graph);
        engine.RestoreActiveNode(c.history, c.identifier);
        const std::string label = c.identifier + " " + c.node;
        EXPECT_EQ(CurrentName(), c.node) << label;
        EXPECT_EQ(HistoryText(), c.keptHistory) << label;
        EXPECT_EQ(engine.IsAdvancePending(), !c.mission) << label;
        EXPECT_EQ(engine.GetCurrentNode()->GetMission() != nullptr, c.mission) << label;
        if (c.mission)
        {
            EXPECT_TRUE(gScriptManager.IsScriptAlive(CurrentLuaMission()->GetScriptId())) << label;
        }
    }

    // Through the bytes: written on B, read into a fresh graph.
    EventEngine& saved = LoadGraph(graph);
    saved.advance();
    saved.advance();
    Archive out;
    EventEngine::WritePosition(out, &saved);
    EventEngine& loaded = LoadGraph(graph);
    Archive in(out.GetStoredBytes().data(), static_cast<int>(out.GetStoredBytes().size()));
    EventEngine::ReadPosition(in, &loaded);
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_EQ(HistoryText(), (std::vector<std::string>{"Go+"}));
    EXPECT_TRUE(in.IsAtEnd());

    // A history count beyond the bytes is refused before anything is read.
    const std::vector<uint8_t> cut = {1, 1, 0, 0, 0, 'B', 0xFF, 0xFF, 0, 0};
    Archive bad(cut.data(), static_cast<int>(cut.size()));
    EXPECT_THROW(EventEngine::ReadPosition(bad, &loaded), Archive::Error);
}

// The position's leading byte is a flag like every other saved flag: a
// damaged byte reads by the archive's one rule (true above 0 as a signed
// byte), and a record that ends before it fails the load as every owner's
// does, with the archive's console line.
TEST_F(EventEngineTest, TheSavedPositionsFlagReadsByTheArchivesOneRule)
{
    const std::string graph = Node("Root", Yes(), Edge("Go", "B", "1")) + Node("B", Yes());
    // After the flag: on B, reached by one step along Go.
    const std::vector<uint8_t> onB = {1, 0, 0, 0, 'B', 1, 0, 0, 0, 2, 0, 0, 0, 'G', 'o', 1, 0, 0, 0};
    const struct
    {
        const char* mName;
        uint8_t mFlag;
        bool mRestored;
    } cases[] = {
        {"written false", 0x00, false}, {"written true", 0x01, true},  {"damaged, positive", 0x02, true},
        {"largest positive", 0x7F, true}, {"damaged, negative", 0x80, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EventEngine& loaded = LoadGraph(graph);
        std::vector<uint8_t> bytes = {c.mFlag};
        if (c.mRestored)
            bytes.insert(bytes.end(), onB.begin(), onB.end());
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        EventEngine::ReadPosition(in, &loaded);
        EXPECT_EQ(CurrentName(), c.mRestored ? "B" : "(none)");
        EXPECT_TRUE(in.IsAtEnd());
    }

    EventEngine& loaded = LoadGraph(graph);
    const size_t mark = Mark();
    Archive empty(nullptr, 0);
    EXPECT_THROW(EventEngine::ReadPosition(empty, &loaded), Archive::Error);
    const Lines lines = LinesSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Archive::ReadFlag(): the record ends early", 0), 0u) << lines[0];
}

TEST_F(EventEngineTest, AGraphWithoutANodeSavesTheInvalidName)
{
    EventEngine& engine = LoadGraph(Node("Root", Yes()));
    const size_t mark = Mark();
    EXPECT_EQ(engine.GetActiveNodeIdentifier(), "invalid_node_identifier");
    EXPECT_EQ(LinesSince(mark), (Lines{"EventEngine::GetActiveNodeIndentifier(): Error: CurrentNode is NULL - "
                                       "Internal state is invalid and cannot be saved."}));
}
} // namespace
