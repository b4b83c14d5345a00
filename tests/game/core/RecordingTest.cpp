#include "tests/game/core/SessionTestSupport.h"

#include <set>

#include "game/sim/DeterministicRandom.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/Player.h"
#include "game/families/Family.h"

using namespace SessionTest;

namespace
{
// Of every contribution the host's server hears: its step, its six
// synchronisation values and the digest of the world that sent it, taken
// when the step is complete.
std::vector<std::vector<int32_t>>* gSyncLog = nullptr;

int LoggingServerCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                          unsigned int size)
{
    if (gSyncLog != nullptr && event == VX::Network::EV_GAME_DATA && size >= 31 && data[0] == 0)
    {
        DataPacker in;
        in.WriteBytes(data + 1, 30);
        std::vector<int32_t> row;
        row.push_back(in.ReadInt());
        in.ReadShort();
        for (int i = 0; i < 6; ++i)
            row.push_back(in.ReadInt());
        row.push_back(static_cast<int32_t>(g_pWorld->GetDigest()));
        row.push_back(gFamilies[0].mCurrentAmmoPool);
        row.push_back(gFamilies[1].mAutoAttack ? 1 : 0);
        gSyncLog->push_back(row);
    }
    return Server::ServerNetworkCallback(event, player, data, size);
}

class RecordingTest : public SessionFixture
{
protected:
    // A host alone: each of its contributions completes a step at once.
    void HostAlone()
    {
        mServer = new Server();
        ASSERT_TRUE(mServer->Host("Boss", false));
        VX::gNetwork->ChangeNick("Boss");
    }

    void Contribute(int step, int figureMessages = 0)
    {
        const int32_t sync[6] = {1, 2, 3, 4, 5, 6};
        std::vector<char> records;
        for (int i = 0; i < figureMessages; ++i)
        {
            const char record[9] = {0, 4, 0, 0, 4, 40, 0, 0, 0};
            records.insert(records.end(), record, record + 9);
        }
        mCarrier->FromClient(1, ClientStepBytes(step, 1, sync, records, figureMessages));
    }

    int StepOf(const std::vector<char>& packet) const
    {
        DataPacker in;
        in.WriteBytes(packet.data() + 1, static_cast<int>(packet.size() - 1));
        return in.ReadInt();
    }

    static std::string Int32(int32_t value)
    {
        std::string bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
        return bytes;
    }
};

TEST_F(RecordingTest, RecordsEachHostStepWithItsByteCount)
{
    HostAlone();
    mServer->StartRecording("session.rec");
    for (int step = 0; step < 3; ++step)
        Contribute(step);
    mServer->StopRecording();
    std::string file = TestSupport::ReadFile("session.rec");
    ASSERT_EQ(file.size(), 3u * (4 + 11));
    for (int i = 0; i < 3; ++i)
    {
        std::string record = file.substr(static_cast<size_t>(i) * 15, 15);
        EXPECT_EQ(record.substr(0, 4), Int32(11));
        const std::vector<char> sent = mCarrier->SentToAll(0)[static_cast<size_t>(i)];
        EXPECT_EQ(record.substr(4), std::string(sent.begin(), sent.end()));
    }
}

TEST_F(RecordingTest, PlaybackSendsTheRecordedStepsThenEndsWithTheBuiltOnes)
{
    HostAlone();
    mServer->StartRecording("session.rec");
    for (int step = 0; step < 100; ++step)
        Contribute(step, step % 3);
    mServer->StopRecording();
    std::vector<std::vector<char>> recorded = mCarrier->SentToAll(0);
    ASSERT_EQ(recorded.size(), 100u);

    delete mServer;
    mServer = nullptr;
    mCarrier->mSent.clear();
    HostAlone();
    mServer->PlayRecording("session.rec");
    EXPECT_EQ(mServer->GetRecordedPacketCount(), 100);
    EXPECT_TRUE(mServer->IsPlayingBack());
    for (int step = 0; step < 101; ++step)
        Contribute(step + 500);
    std::vector<std::vector<char>> played = mCarrier->SentToAll(0);
    ASSERT_EQ(played.size(), 101u);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_EQ(played[i], recorded[i]) << "step " << i;
    EXPECT_EQ(StepOf(played[100]), 600) << "after the end the host's own step goes out";
    EXPECT_FALSE(mServer->IsPlayingBack());
}

TEST_F(RecordingTest, RecordsWithImpossibleByteCountsEndThePlayback)
{
    const std::string good = Int32(11) + std::string("\0\7\0\0\0\2\0\0\0\0\0", 11);
    struct Case
    {
        const char* name;
        std::string file;
        int counted;
    };
    const Case cases[] = {
        {"negative count", good + Int32(-5) + good, 1},
        {"shorter than a step", good + Int32(5) + std::string(5, '\0'), 1},
        {"larger than any step", good + Int32(70000) + std::string(70000, '\0'), 1},
        {"larger than the bytes left", good + Int32(40) + std::string(20, '\0'), 1},
        {"truncated count", good + std::string("\x0b\0", 2), 1},
        {"missing file", "", 0},
    };
    for (const Case& c : cases)
    {
        delete mServer;
        mServer = nullptr;
        mCarrier->mSent.clear();
        HostAlone();
        if (c.file.empty())
            mServer->PlayRecording("absent.rec");
        else
        {
            TestSupport::WriteFile("broken.rec", c.file);
            mServer->PlayRecording("broken.rec");
        }
        EXPECT_EQ(mServer->GetRecordedPacketCount(), c.counted) << c.name;
        for (int step = 0; step < 3; ++step)
            Contribute(step + 40);
        std::vector<std::vector<char>> sent = mCarrier->SentToAll(0);
        ASSERT_EQ(sent.size(), 3u) << c.name;
        for (int i = 0; i < 3; ++i)
        {
            const int expected = i < c.counted ? 7 : 40 + i;
            EXPECT_EQ(StepOf(sent[static_cast<size_t>(i)]), expected) << c.name << ", packet " << i;
        }
        EXPECT_FALSE(mServer->IsPlayingBack()) << c.name;
    }
}

// Every machine would drop such a packet and wait for its step for ever: the
// playback ends there and the host's own step goes out instead.
TEST_F(RecordingTest, ARecordThatIsNoWholeHostStepEndsThePlayback)
{
    const std::string good = Int32(11) + std::string("\0\7\0\0\0\2\0\0\0\0\0", 11);
    const std::string broken[] = {
        Int32(11) + std::string("\2\7\0\0\0\2\0\0\0\0\0", 11),             // another message id
        Int32(13) + std::string("\0\7\0\0\0\2\0\0\0\x15\0\1\0", 13),     // its one order cut off
    };
    for (const std::string& record : broken)
    {
        delete mServer;
        mServer = nullptr;
        mCarrier->mSent.clear();
        HostAlone();
        TestSupport::WriteFile("broken.rec", good + record + good);
        mServer->PlayRecording("broken.rec");
        for (int step = 0; step < 3; ++step)
            Contribute(step + 40);
        std::vector<std::vector<char>> sent = mCarrier->SentToAll(0);
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(StepOf(sent[0]), 7);
        EXPECT_EQ(StepOf(sent[1]), 41);
        EXPECT_EQ(StepOf(sent[2]), 42) << "the playback stays ended";
        EXPECT_FALSE(mServer->IsPlayingBack());
    }
}

TEST_F(RecordingTest, StartingPlaybackClosesTheRecordingFirst)
{
    HostAlone();
    mServer->StartRecording("session.rec");
    Contribute(0);
    Contribute(1);
    mServer->PlayRecording("session.rec");
    EXPECT_EQ(mServer->GetRecordedPacketCount(), 2);
    EXPECT_EQ(TestSupport::ReadFile("session.rec").size(), 30u);
}

// Game A is recorded with orders for the host's family and the computer's;
// game B, with the same seed and no orders of its own, replays it. After
// every step both hold the same synchronisation values and the same world
// digest, so a playback that loses or shifts an order fails at the step
// where it does.
TEST_F(RecordingTest, ARecordedGameReplaysStepForStep)
{
    const int kSteps = 200;
    std::vector<std::vector<int32_t>> syncOf[2];
    int ammoPool[2] = {-1, -1};
    int recordedTo = 0;
    for (int run = 0; run < 2; ++run)
    {
        delete mGame;
        mGame = nullptr;
        delete mServer;
        mServer = nullptr;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        UseLoopBack();
        HostWithComputers(1);
        mGame->mSessionSeed = 4242;
        if (run == 0)
            mServer->StartRecording("game.rec");
        else
            mServer->PlayRecording("game.rec");
        gSyncLog = &syncOf[run];
        VX::gNetwork->SetServerCallback(LoggingServerCallback);
        StartGame(kSteps + 100);
        // The replay runs at least as far as the recording went.
        // One step at a time, so that the recorded game gives orders at every step.
        const int to = run == 0 ? kSteps + 20 : recordedTo;
        mWorld->SetFastForward(true);
        int ordered = -1;
        for (int i = 0; i < to * 4 + 100 && gGameTime.GetStep() < to; ++i)
        {
            const int step = gGameTime.GetStep();
            if (run == 0 && step != ordered)
            {
                ordered = step;
                g_pWorld->GetPlayer(0)->GetFamilySender().SendSetAmmoPool(step % 3);
                if (step % 5 == 0)
                    g_pWorld->GetPlayer(1)->GetFamilySender().SendSetAutoAttack((step / 5) % 2);
            }
            mWorld->Update();
            VX::gNetwork->Poll();
        }
        if (run == 0)
            recordedTo = gGameTime.GetStep();
        ASSERT_GE(gGameTime.GetStep(), kSteps);
        ammoPool[run] = gFamilies[0].mCurrentAmmoPool;
        mServer->StopRecording();
        gSyncLog = nullptr;
        syncOf[run].resize(kSteps);
    }
    ASSERT_EQ(syncOf[0].size(), static_cast<size_t>(kSteps));
    std::set<std::pair<int32_t, int32_t>> familyStates;
    for (int step = 0; step < kSteps; ++step)
    {
        const std::vector<int32_t>& recorded = syncOf[0][static_cast<size_t>(step)];
        ASSERT_EQ(recorded[0], step);
        familyStates.insert({recorded[8], recorded[9]});
        ASSERT_EQ(recorded, syncOf[1][static_cast<size_t>(step)]) << "the replay breaks at step " << step;
    }
    // The orders changed the world as it went, or equal digests prove nothing.
    EXPECT_EQ(familyStates.size(), 6u);
    EXPECT_EQ(ammoPool[0], ammoPool[1]);
}
} // namespace

namespace
{
// A session of two processes over the network carrier on 127.0.0.1 is
// recorded by its host; the recording is then replayed headless by a third
// process over the loop-back carrier. After every step the replay holds the
// same six synchronisation values and the same world digest as the host did.
TEST(RecordingProcessesTest, ASessionRecordedOverTheNetworkReplaysHeadlessStepForStep)
{
    const int kSteps = 200;
    TestSupport::TempFolder folder("recordingpeers");
    PeerRun session = RunPeers({"host 200 1 record=session.rec", "join 200 Alice"});
    for (size_t i = 0; i < session.output.size(); ++i)
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << session.output[i];
    PeerRun replay = RunPeers({"replay 200 session.rec"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];

    const std::vector<std::string> recorded = PeerLines(session.output[0], "STEP");
    const std::vector<std::string> replayed = PeerLines(replay.output[0], "STEP");
    ASSERT_EQ(recorded.size(), static_cast<size_t>(kSteps)) << session.output[0];
    ASSERT_EQ(replayed.size(), static_cast<size_t>(kSteps)) << replay.output[0];
    for (int step = 0; step < kSteps; ++step)
    {
        const std::string& line = recorded[static_cast<size_t>(step)];
        ASSERT_EQ(line.substr(0, line.find(' ')), std::to_string(step));
        ASSERT_EQ(replayed[static_cast<size_t>(step)], line) << "the replay breaks at step " << step;
    }
    // Both clients' orders are in what was replayed.
    EXPECT_EQ(PeerLines(replay.output[0], "FINAL"), PeerLines(session.output[0], "FINAL"));
    EXPECT_EQ(PeerLines(session.output[1], "FINAL"), PeerLines(session.output[0], "FINAL"));
}
} // namespace
