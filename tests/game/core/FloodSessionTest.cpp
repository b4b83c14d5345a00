// Any program on the host's machine may send its game port datagrams: empty
// ones, random ones, ones far larger than any record. A two-machine game
// played from start to end under such a flood loses no step and both
// machines stay alike (tools/netflood.sh measures what it costs in pace).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
// Sends the port empty, random and 60 KB datagrams in turn, 2,000 a second,
// until the stop file appears (two minutes at most); then prints how many it
// sent. A flood that stopped the steps would hold the machines past their own
// time bound, which they report.
const char* const kFlooder = R"(import os, socket, sys, time
port, stop = int(sys.argv[1]), sys.argv[2]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
big = b"\xa5" * 60 * 1024
noise = bytes(range(256)) * 4
start = time.monotonic()
sent = 0
while not os.path.exists(stop) and time.monotonic() - start < 120:
    try:
        s.sendto((b"", noise, big)[sent % 3], ("127.0.0.1", port))
    except OSError:
        pass
    sent += 1
    delay = start + sent / 2000.0 - time.monotonic()
    if delay > 0:
        time.sleep(delay)
print("SENT", sent)
)";

// About 20,000 datagrams on this machine's pace; at least a second of flood
// on any.
const int kSteps = 8000;
const int kLeastDatagrams = 2000;
} // namespace

TEST(FloodSessionTest, AFloodOfDatagramsLeavesEveryStepDeliveredAndBothMachinesAlike)
{
    TestSupport::TempFolder folder("flood_session");
    SessionTest::PrepareCityFolder();
    TestSupport::WriteFile("flood.py", kFlooder);
    std::random_device random;
    const int port = 24000 + static_cast<int>(random() % 20000);
    // The flood starts before the machines and lasts until both have ended.
    std::thread flooder([port] {
        const std::string line = "python3 flood.py " + std::to_string(port) + " flood.stop > flood.log 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0);
    });
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun session = SessionTest::RunPeers({"host " + steps + " 1", "join " + steps + " client"},
                                                               port);
    TestSupport::WriteFile("flood.stop", "");
    flooder.join();
    const std::string flood = TestSupport::ReadFile("flood.log");
    ASSERT_EQ(flood.compare(0, 5, "SENT "), 0) << flood;
    RecordProperty("datagrams", std::stoi(flood.substr(5)));
    EXPECT_GE(std::stoi(flood.substr(5)), kLeastDatagrams) << "the game ended before the flood began";
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    SessionTest::ExpectLinesAlike(session.output[0], {session.output[1]}, "DIGEST", kSteps - 1);
    EXPECT_GE(SessionTest::PeerLines(session.output[0], "STEP").size(), static_cast<size_t>(kSteps - 1))
        << "every step went out";
}
