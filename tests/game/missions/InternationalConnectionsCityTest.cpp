// The sample city's telephone contracts, headless, in a world stepped
// through the lockstep's host packets: the liquor contract rings family 0's
// telephone, the player picks up and accepts through order 41 in a host
// packet, the contract's script takes the twenty cases, pays $3000 and ends,
// and the offer goes. Played twice in a row, and once more from the first
// play's recording of the host's packets, the synchronisation values, the
// world digest and the running offers' keys agree at every step.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/play/MapLoader.h"
#include "game/map/logic/Map.h"
#include "game/missions/ICMDefinition.h"
#include "game/missions/ICMInstance.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "game/players/LocalPlayer.h"
#include "game/core/UnitNotices.h"
#include "tests/game/core/HostPacketRecording.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/game/units/RecordingTelephone.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kLiquor = 3;
const int kMostStepsToTheCall = 4000;
const int kMostStepsToTheEnd = 400;
// Steps played on after the offer went, so both plays end alike.
const int kStepsAfter = 50;

struct OfferStep : StepRecord
{
    std::vector<int> offers;  // key and family of every running offer
    bool operator==(const OfferStep& o) const
    {
        return StepRecord::operator==(o) && offers == o.offers;
    }
};

struct Play
{
    bool started = false;
    std::vector<OfferStep> steps;
    int key = -1;
    int ringStep = -1;
    int acceptStep = -1;
    int endStep = -1;
    int liquorTaken = 0;
    int paid = 0;
    int completed = 0;
    std::vector<InformationDialogRequest> calls;
};

} // namespace

class InternationalConnectionsCityTest : public TestSupport::SampleCityFixture
{
protected:
    InternationalConnectionsCityTest() : SampleCityFixture("icm_city") {}

    void TearDown() override
    {
        Stop();
        UnitNotices::Clear();
        SampleCityFixture::TearDown();
    }

    // The sample city with its businesses and contracts; Anna (family 0,
    // this machine) and Bert, both human.
    bool Start()
    {
        if (!LoadWithBusinesses())
            return false;
        // The city's own settings, its contract list and set-up script among
        // them; the computer players do not think.
        TestSupport::WriteFile("icmcity.ini", TestSupport::ReadFile("data/maps/samplecity/samplecity.ini") +
                                                  "\n[AIPlayers]\nDisabled=1\n");
        TestSupport::StartCityGame("icmcity.ini", 2027, mWorld, mSavedLanguage);
        return true;
    }

    void Stop()
    {
        if (!mWorld)
            return;
        TestSupport::StopCityGame(mWorld, mSavedLanguage);
        delete gHumanPlayer;
        gHumanPlayer = nullptr;
    }

    // One step with the host's packet for the due step, carrying the records.
    bool Step(Play& play, const std::vector<WorldTestSupport::HostRecord>& records = {})
    {
        const int due = gGameTime.GetStep() - mWorld->GetCommandDelay();
        for (TimeStepCommandSet* set : mWorld->GetOpenCommandSets())
        {
            if (set->mStep <= due && !set->mArrived)
            {
                DataPacker packet = mRecorder.Take(WorldTestSupport::HostPacket(set->mStep, 1, 0, records));
                mWorld->ReceiveMessages(&packet);
                break;
            }
        }
        mWorld->SetFastForward(true);
        testing::internal::CaptureStdout();
        const bool stepped = mWorld->Update();
        const std::string lines = testing::internal::GetCapturedStdout();
        // A contract script that fails says so on the console.
        EXPECT_EQ(lines.find("data/lua/icm/"), std::string::npos) << lines;
        OfferStep record;
        record.Fill(gGameTime.GetStep(), mWorld->GetDigest());
        for (const ICMInstance* offer : mWorld->GetContractManager()->GetInstances())
        {
            record.offers.push_back(offer->GetKey());
            record.offers.push_back(offer->GetFamily());
        }
        play.steps.push_back(record);
        return stepped;
    }

    static WorldTestSupport::HostRecord Answer(int answer, int key)
    {
        return {0, static_cast<int8_t>(Message::KIND_FAMILY), 0,
                WorldTestSupport::Bytes().I(FamilyOrders::TELEPHONE_ANSWER).I(answer).I(key).Get()};
    }

    Play PlayOnce()
    {
        Play play;
        if (!Start())
            return play;
        InternationalConnectionsManager* icm = mWorld->GetContractManager();
        EXPECT_TRUE(icm->IsLoaded());
        // The city's set-up bought family 0 its safehouse; its boss is in the office.
        EXPECT_NE(gFamilies[0].GetSafehouse(), nullptr);
        EXPECT_EQ(gFamilies[0].GetBossMode(), 0);
        if (gFamilies[0].GetSafehouse() == nullptr || !icm->IsLoaded())
            return play;
        play.started = true;
        TestSupport::RecordingTelephone telephone;
        const int completedBefore = gGameStatistics.GetStat(0, 27);

        // Until the liquor contract rings this machine's telephone.
        for (int i = 0; i < kMostStepsToTheCall && play.key < 0; ++i)
        {
            const size_t rings = telephone.Rings().size();
            EXPECT_TRUE(Step(play));
            if (telephone.Rings().size() == rings)
                continue;
            const ICMInstance* offer = icm->FindOffer(telephone.Rings().back());
            if (offer != nullptr && offer->GetDefinition()->mName == "LiquorRun")
            {
                play.key = offer->GetKey();
                play.ringStep = gGameTime.GetStep();
            }
        }
        play.calls = telephone.Requests();
        if (play.key < 0)
            return play;

        // The family has the cases; the player picks up, then accepts. The
        // script takes the cases and pays in one step.
        gFamilies[0].mResources.Add(kLiquor, 20);
        EXPECT_EQ(gFamilies[0].GetResourceAmount(kLiquor), 20);
        auto watched = [&](const std::vector<WorldTestSupport::HostRecord>& records) {
            const int liquor = gFamilies[0].GetResourceAmount(kLiquor);
            const int money = gFamilies[0].GetMoney();
            EXPECT_TRUE(Step(play, records));
            if (gFamilies[0].GetResourceAmount(kLiquor) <= liquor - 20)
            {
                play.liquorTaken = liquor - gFamilies[0].GetResourceAmount(kLiquor);
                play.paid = gFamilies[0].GetMoney() - money;
            }
            const ICMInstance* offer = icm->FindOffer(play.key);
            if (offer != nullptr && offer->IsAccepted() && play.acceptStep < 0)
            {
                play.acceptStep = gGameTime.GetStep();
                EXPECT_TRUE(icm->IsCategoryTaken(0, ICM_PRODUCE));
            }
        };
        // A playback takes the answers from the recording alone.
        const bool answer = !mRecorder.IsPlayback();
        watched(answer ? std::vector<WorldTestSupport::HostRecord>{Answer(FamilyOrders::kTelephonePickedUp, play.key)}
                       : std::vector<WorldTestSupport::HostRecord>{});
        const ICMInstance* picked = icm->FindOffer(play.key);
        EXPECT_TRUE(picked != nullptr && picked->IsEvaluating()) << "picked up: the call waits for the answer";
        watched(answer ? std::vector<WorldTestSupport::HostRecord>{Answer(0, play.key)}
                       : std::vector<WorldTestSupport::HostRecord>{});
        for (int i = 0; i < kMostStepsToTheEnd && icm->FindOffer(play.key) != nullptr; ++i)
            watched({});
        if (icm->FindOffer(play.key) == nullptr)
            play.endStep = gGameTime.GetStep();
        EXPECT_FALSE(icm->IsCategoryTaken(0, ICM_PRODUCE)) << "the category is free again";
        play.completed = gGameStatistics.GetStat(0, 27) - completedBefore;
        for (int i = 0; i < kStepsAfter; ++i)
            EXPECT_TRUE(Step(play));
        Stop();
        return play;
    }

    std::unique_ptr<World> mWorld;
    std::string mSavedLanguage;
    WorldTestSupport::HostPacketRecording mRecorder;
};

TEST_F(InternationalConnectionsCityTest, TheLiquorContractRingsIsAcceptedPaysAndEndsAlikeTwiceAndInAReplay)
{
    mRecorder.StartRecording("contracts.rec");
    const Play first = PlayOnce();
    mRecorder.StopRecording();
    ASSERT_TRUE(first.started);
    ASSERT_GE(first.key, 0) << "the liquor contract rang within " << kMostStepsToTheCall << " steps";
    ASSERT_FALSE(first.calls.empty());
    const InformationDialogRequest& call = first.calls.back();
    EXPECT_EQ(call.mAnswerCommand, FamilyOrders::TELEPHONE_ANSWER);
    EXPECT_EQ(call.mAnswerValue, first.key);
    EXPECT_EQ(call.mMainText,
              "A buyer across the water wants twenty cases of liquor. Deliver them and $3000 is yours.");
    EXPECT_EQ(call.mButtons, (std::vector<std::string>{"Accept", "Decline"}));
    EXPECT_GT(first.acceptStep, first.ringStep);
    std::printf("the liquor contract rang at step %d, was accepted at %d and ended at %d\n", first.ringStep,
                first.acceptStep, first.endStep);
    EXPECT_GT(first.endStep, first.acceptStep) << "the offer was removed";
    EXPECT_EQ(first.liquorTaken, 20);
    EXPECT_EQ(first.paid, 3000);
    EXPECT_EQ(first.completed, 1);

    // Played again with the same answers, then from the recording alone: the
    // answers come from its packets.
    for (bool playback : {false, true})
    {
        SCOPED_TRACE(playback ? "the recording played back" : "played again");
        if (playback)
            mRecorder.StartPlayback("contracts.rec");
        const Play again = PlayOnce();
        mRecorder.StopPlayback();
        ASSERT_TRUE(again.started);
        EXPECT_EQ(again.key, first.key);
        EXPECT_EQ(again.ringStep, first.ringStep);
        EXPECT_EQ(again.acceptStep, first.acceptStep);
        EXPECT_EQ(again.endStep, first.endStep);
        EXPECT_EQ(again.paid, 3000);
        if (playback)
        {
            EXPECT_GT(mRecorder.GetPlayedBack(), first.ringStep);
        }
        ASSERT_EQ(again.steps.size(), first.steps.size());
        for (size_t i = 0; i < first.steps.size(); ++i)
        {
            ASSERT_TRUE(first.steps[i] == again.steps[i]) << "the plays part at step " << first.steps[i].step;
        }
    }
}
