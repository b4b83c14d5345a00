#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/sim/WorldSections.h"
#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
using SessionTest::Tail;

const int kSteps = 100;
const int kDisturbedStep = 40;
// The first step after it whose world every machine takes and compares.
const int kNextTaken = (kDisturbedStep / WorldSections::kInterval + 1) * WorldSections::kInterval;
// A move just before a compared step: the steps between show nothing.
const int kLateMove = kNextTaken - 1;

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The lines of the host's output that report a desync, the console's own
// "<sender> " cut off.
std::vector<std::string> Reports(const std::string& output)
{
    std::vector<std::string> reports;
    const std::string head = "Network out of sync at timestep: ";
    for (size_t at = output.find(head); at != std::string::npos; at = output.find(head, at + 1))
        reports.push_back(output.substr(at, output.find('\n', at) - at));
    return reports;
}

// The step a report names.
int ReportedStep(const std::string& report)
{
    return std::atoi(report.c_str() + std::string("Network out of sync at timestep: ").size());
}

std::string RunTool(const std::string& a, const std::string& b, int* status)
{
    const std::string command = std::string(TARNWICK_BINARY_DIR) + "/tools/desynccompare/desynccompare " + a + " " +
                                b + " > compare.txt 2>&1";
    *status = std::system(command.c_str());
    return TestSupport::ReadFile("compare.txt");
}
} // namespace

// Two machines over the network carrier, one of which computes one step
// differently: an extra draw of a generator, a character 0.001 off, or a
// seat's computer level changed. The
// host reports it once, at the step the worlds parted, with the player and
// what differs, and kicks that machine; both machines write their world of
// the first compared step from there on, and the comparison tool names what
// differs first. A move between two compared steps is found by the host's
// search back through the digests every machine notes at every step.
TEST(DesyncSessionTest, AMachineThatPartsIsReportedOnceAtTheStepWithWhatDiffersAndBothWorldsAreWritten)
{
    struct Case
    {
        const char* disturbance;
        int disturbedStep;
        const char* named;
        // The step the report must name: the disturbance comes after the
        // step's own contribution, so the next step's values and digests
        // show it.
        int reportedStep;
        // The step whose world both machines write: the first they take from
        // the reported one on.
        int writtenStep;
        // A line the tool prints for the two dumps.
        const char* difference;
    } cases[] = {
        {"draw", kDisturbedStep, "Alice_ differs in gRandomCharacters [random# 1]", kDisturbedStep + 1, kNextTaken,
         "gRandomCharacters 1 word 0: "},
        {"move", kDisturbedStep, "Alice_ differs in characters", kDisturbedStep + 1, kNextTaken, "characters "},
        {"move", kLateMove, "Alice_ differs in characters", kNextTaken, kNextTaken, "characters "},
        // A seat's computer level, which the step reads, as if the lobby's
        // data had rewritten it in play on this machine alone.
        {"seat", kDisturbedStep, "Alice_ differs in seats", kDisturbedStep + 1, kNextTaken,
         "seats 0 computer level: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.disturbance) + "@" + std::to_string(c.disturbedStep));
        TestSupport::TempFolder folder(std::string("desync_") + c.disturbance + std::to_string(c.disturbedStep));
        // The game's data beside the machines, for the texts they show.
        SessionTest::PrepareCityFolder();
        const std::string disturb = std::string(" disturb=") + c.disturbance + "@" + std::to_string(c.disturbedStep);
        // The joiner names itself before and after it connects: the carrier
        // makes the second name unique as "Alice_".
        SessionTest::PeerRun run = SessionTest::RunPeers(
            {"host " + std::to_string(kSteps) + " 1 texts", "join " + std::to_string(kSteps) + " Alice texts" + disturb});
        const std::string& host = run.output[0];
        const std::string& client = run.output[1];
        ASSERT_EQ(run.status[0], 0) << "the host plays on:\n" << Tail(host);
        ASSERT_NE(client.find("DISTURBED " + std::to_string(c.disturbedStep)), std::string::npos) << Tail(client);

        const std::vector<std::string> reports = Reports(host);
        ASSERT_EQ(reports.size(), 1u) << "one report:\n" << Tail(host);
        EXPECT_EQ(ReportedStep(reports[0]), c.reportedStep) << reports[0];
        EXPECT_NE(reports[0].find(c.named), std::string::npos) << reports[0];
        EXPECT_NE(client.find(reports[0]), std::string::npos) << "the report on the other screen too:\n" << Tail(client);
        EXPECT_EQ(Count(host, "Alice_ is out of sync!"), 1u) << "one kick";
        EXPECT_NE(client.find("You went out of sync"), std::string::npos) << "the kick's reason:\n" << Tail(client);

        // Both machines wrote the world of the reported step, and said where.
        const std::string step = std::to_string(c.writtenStep);
        const std::string hostDump = "desync/step-" + step + "-Boss.txt";
        const std::string clientDump = "desync/step-" + step + "-Alice_.txt";
        EXPECT_NE(host.find("The world at step " + step + " is written to " + hostDump), std::string::npos)
            << Tail(host);
        EXPECT_NE(client.find("The world at step " + step + " is written to " + clientDump), std::string::npos)
            << Tail(client);
        ASSERT_TRUE(TestSupport::FileExists(hostDump));
        ASSERT_TRUE(TestSupport::FileExists(clientDump));
        int status = 0;
        const std::string compared = RunTool(hostDump, clientDump, &status);
        EXPECT_NE(status, 0) << compared;
        EXPECT_NE(compared.find(c.difference), std::string::npos) << compared;
        if (std::string(c.disturbance) == "move")
        {
            // The character that was moved, by its id, and its x first.
            const std::string moved = SessionTest::PeerLines(client, "DISTURBED").at(0);
            const std::string id = moved.substr(moved.rfind(' ') + 1);
            EXPECT_EQ(compared.rfind("characters " + id + " x: ", 0), 0u) << compared;
        }
        // A machine compared with itself is alike.
        EXPECT_EQ(RunTool(hostDump, hostDump, &status), "the two worlds are alike\n");
        EXPECT_EQ(status, 0);
    }
}
