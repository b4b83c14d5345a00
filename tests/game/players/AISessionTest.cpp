#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"

namespace
{
// Each "DIGEST" line of one machine, by step.
std::map<int, std::string> DigestsOf(const std::string& output)
{
    std::map<int, std::string> digests;
    for (const std::string& line : SessionTest::PeerLines(output, "DIGEST"))
    {
        std::istringstream in(line);
        int step = 0;
        std::string digest;
        in >> step >> digest;
        digests[step] = digest;
    }
    return digests;
}

struct ComputerLine
{
    int slot = -1;
    int thinking = 0;
    int pool = -1;
    int bullets = 0;
    int medkits = 0;
    int money = 0;
    int away = 0;
    int safehouse = 0;
};

std::vector<ComputerLine> ComputersOf(const std::string& output)
{
    std::vector<ComputerLine> lines;
    for (const std::string& line : SessionTest::PeerLines(output, "AI"))
    {
        ComputerLine c;
        std::istringstream in(line);
        in >> c.slot >> c.thinking >> c.pool >> c.bullets >> c.medkits >> c.money >> c.away >> c.safehouse;
        lines.push_back(c);
    }
    return lines;
}
} // namespace

// The host and a second process play the sample city over the network
// carrier: two passive humans and two computer families, which think on the
// host alone and reach the client only through their orders.
TEST(AISessionTest, ComputerFamiliesThinkOnTheHostAndEveryMachineAgrees)
{
    TestSupport::TempFolder folder("ai_peers");
    SessionTest::PrepareCityFolder();
    // The safehouse crews of the world's own start, street girls among them,
    // are the scouts counted below.
    SessionTest::UseBuiltInStartUnits();
    std::string city = TestSupport::ReadFile("city.ini");
    const size_t at = city.find("SimulationSteps=300");
    ASSERT_NE(std::string::npos, at);
    city.replace(at, std::string("SimulationSteps=300").size(), "SimulationSteps=0");
    TestSupport::WriteFile("city.ini", city);

    const int steps = 1500;
    SessionTest::PeerRun run = SessionTest::RunPeers(
        {"host 1500 1 map=city.ini computers=2 ai families", "join 1500 Alice map=city.ini ai families"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        ASSERT_EQ(0, run.status[i]) << "machine " << i << ":\n" << run.output[i];
        EXPECT_EQ(std::string::npos, run.output[i].find("out of sync")) << run.output[i];
        EXPECT_EQ(std::string::npos, run.output[i].find("kick")) << run.output[i];
    }
    // The host compares every step's synchronisation values; the digests of
    // the two worlds agree every 100 steps.
    EXPECT_GE(SessionTest::PeerLines(run.output[0], "STEP").size(), static_cast<size_t>(steps));
    const std::map<int, std::string> host = DigestsOf(run.output[0]);
    const std::map<int, std::string> client = DigestsOf(run.output[1]);
    for (int step = 100; step < steps; step += 100)
    {
        ASSERT_TRUE(host.count(step) != 0 && client.count(step) != 0) << step;
        EXPECT_EQ(host.at(step), client.at(step)) << "step " << step;
    }
    ASSERT_EQ(1u, SessionTest::PeerLines(run.output[0], "FINAL").size()) << run.output[0];
    EXPECT_EQ(SessionTest::PeerLines(run.output[0], "FINAL"), SessionTest::PeerLines(run.output[1], "FINAL"));

    for (size_t machine = 0; machine < run.output.size(); ++machine)
    {
        // Scouts come and go: at the end those of one family may all be
        // home, but not those of every family.
        int scouting = 0;
        int housed = 0;
        const std::vector<ComputerLine> families = ComputersOf(run.output[machine]);
        ASSERT_EQ(4u, families.size()) << run.output[machine];
        for (const ComputerLine& family : families)
        {
            const bool computer = family.slot >= 2;
            const std::string where = "machine " + std::to_string(machine) + " family " + std::to_string(family.slot);
            EXPECT_EQ(computer && machine == 0 ? 1 : 0, family.thinking) << where;
            if (!computer)
            {
                EXPECT_EQ(0, family.bullets) << where << ": no grants for a human family";
                continue;
            }
            EXPECT_EQ(2, family.pool) << where << ": the keeper's explosive bullets";
            // A family carries out grants only while it holds a safehouse,
            // and its fast street girls come with the safehouse's crew.
            if (family.safehouse != 0)
            {
                EXPECT_GE(family.bullets, 300) << where;
                EXPECT_GE(family.medkits, 30) << where;
                EXPECT_GE(family.money, 3000) << where;
                ++housed;
                scouting += family.away >= 1 ? 1 : 0;
            }
            else
            {
                // Without a safehouse at the end: either it never held one and
                // got no grant, or it lost it after its grant (the next
                // family's unit walks into it and stays); a grant comes whole.
                EXPECT_TRUE((family.bullets == 0 && family.medkits == 0) ||
                            (family.bullets >= 300 && family.medkits >= 30))
                    << where << ": " << family.bullets << " bullets, " << family.medkits << " medkits";
            }
        }
        EXPECT_GE(housed, 1) << "machine " << machine << ": a computer family at home";
        EXPECT_GE(scouting, 1) << "machine " << machine << ": a computer family's scouts are out";
    }
}
