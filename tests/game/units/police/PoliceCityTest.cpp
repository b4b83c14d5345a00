// The chief of police's evenings in the sample city, headless, in a world
// stepped through the lockstep's host packets. From 16:50 he gathers his
// guards, walks to the safehouse his station watches and waits; the family
// refuses through its own order and is oppressed, and he walks home. On the
// next evening the family pays and he goes home at once. The host's step
// packets are recorded as the game records them; the recording, played back
// in a second game, gives the same synchronisation values and world digest at
// every step, and the same wanted level and money.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/Message.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"
#include "game/core/session/SessionProtocol.h"
#include "game/sim/orders/FamilyOrders.h"
#include "game/characters/CharacterProperties.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/play/MapLoader.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/players/LocalPlayer.h"
#include "game/core/UnitNotices.h"
#include "game/units/police/ChiefOfPolice.h"
#include "game/units/police/StreetCop.h"
#include "tests/game/core/HostPacketRecording.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/StepRecord.h"

namespace
{
// Two evenings' worth of steps at most (64 ms a step).
const int kStepLimit = 6000;
const float kTenToFive = 16.0f + 50.0f / 60.0f;

struct Play
{
    std::vector<StepRecord> steps;
    std::vector<int> states;  // the chief's work state at each step
    std::vector<int> wantedLevels;
    int refusedAt = -1;
    int paidAt = -1;
    int homeAfterRefusal = -1;
    int homeAfterPaying = -1;
    int wantedBefore = 0;
    int wantedAfterRefusal = -1;  // at the step after the refusal
    int wantedAfter = 0;
    int moneyBeforePaying = 0;
    int moneyBefore = 0;
    bool extorts = true;
    int moneyAfter = 0;
    int guardsMost = 0;
    int family = -1;
    bool chiefInStation = false;
    std::vector<std::string> notices;
};

class PoliceCityTest : public TestSupport::SampleCityFixture
{
protected:
    PoliceCityTest() : SampleCityFixture("police_city") {}

    void TearDown() override
    {
        UnshownMessages::Clear();
        UnitNotices::Clear();
        SampleCityFixture::TearDown();
    }

    // The host's packet for the step that is due: made of the records and
    // written to the recording, or, in a playback, the recording's next one.
    bool Step(World& world, const std::vector<WorldTestSupport::HostRecord>& records)
    {
        const int due = gGameTime.GetStep() - world.GetCommandDelay();
        for (TimeStepCommandSet* set : world.GetOpenCommandSets())
        {
            if (set->mStep <= due && !set->mArrived)
            {
                DataPacker packet = mRecorder.Take(WorldTestSupport::HostPacket(set->mStep, 1, 0, records));
                world.ReceiveMessages(&packet);
                break;
            }
        }
        world.SetFastForward(true);
        return world.Update();
    }

    WorldTestSupport::HostPacketRecording mRecorder;

    // The family's answer to the chief, as its player's dialog sends it.
    static WorldTestSupport::HostRecord Answer(int family, int answer, int chief)
    {
        WorldTestSupport::Bytes bytes;
        bytes.I(FamilyOrders::ANSWER_CHIEF_OF_POLICE).I(answer).I(chief);
        return WorldTestSupport::HostRecord{static_cast<int8_t>(family), static_cast<int8_t>(Message::KIND_FAMILY),
                                            static_cast<int16_t>(family), bytes.Get()};
    }

    // A played game answers the chief itself; a playback takes the answers
    // from the recording, at the steps the played game gave them.
    // In an honest city (CopExtortion 0) the station brings its own chief
    // into play and the evening passes without a visit.
    Play PlayOnce(bool answerOrders = true, const Play* recorded = nullptr, bool honest = false)
    {
        Play play;
        if (recorded != nullptr)
        {
            play.refusedAt = recorded->refusedAt;
            play.paidAt = recorded->paidAt;
        }
        // The city's buildings are made from the shipped business properties,
        // its people from the shipped character properties.
        testing::internal::CaptureStdout();
        const bool properties = BusinessProperties::Load(nullptr);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(properties);
        LoadCharacterProperties();
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        TestSupport::WriteFile("policecity.ini", std::string(WorldTestSupport::PlainMap()) +
                                                     (honest ? "CopExtortion=0\n" : "") + "[AIPlayers]\nDisabled=1\n");
        TestSupport::CityGame game("policecity.ini", 1700);
        World& world = game.GetWorld();

        // The station and the safehouse of its first slot, linked at the start.
        PoliceStationBusiness* station = nullptr;
        for (Building* building : gBuildings)
            if (station == nullptr && PoliceStationBusiness::OfBuilding(building->GetId()) != nullptr)
                station = PoliceStationBusiness::OfBuilding(building->GetId());
        EXPECT_NE(station, nullptr);
        const int safehouseId = station != nullptr ? station->GetGuardedSafehouse(0) : -1;
        EXPECT_GE(safehouseId, 0) << "the city links its station to a safehouse";
        Family* family = station != nullptr && safehouseId >= 0
                             ? gBuildings[static_cast<size_t>(safehouseId)]->GetOwner()
                             : nullptr;
        EXPECT_NE(family, nullptr);
        if (family == nullptr)
            return Finish(game, play);
        play.family = family->mIndex;
        family->SetWantedLevel(100);
        family->mCash = 1000;
        family->mSavings = 5000;

        // The station's chief, as the station brings him into play.
        ChiefOfPolice* chief = nullptr;
        if (honest)
        {
            testing::internal::CaptureStdout();
            for (int i = 0; i < 10 && station->GetChiefId(0) == -1; ++i)
                Step(world, {});
            testing::internal::GetCapturedStdout();
            chief = ChiefOfPolice::AsChief(Character::FromID(station->GetChiefId(0)));
            EXPECT_NE(chief, nullptr) << "the station made no chief";
            if (chief == nullptr)
                return Finish(game, play);
        }
        else
        {
            chief = ChiefOfPolice::AsChief(
                world.ActivateCharacter(CHIEFOFPOLICE, station, true, static_cast<ECharacterType>(-1), -1));
            EXPECT_NE(chief, nullptr);
            if (chief == nullptr)
                return Finish(game, play);
            chief->SetPoliceStationID(station->GetBuilding()->GetId());
            chief->SetStationSlot(0);
            station->SetChiefId(0, chief->GetID());
            const VX::Vec2f post = station->GetBuilding()->LocalToWorld(VX::Vec2f(8.0f, 6.0f));
            EXPECT_TRUE(chief->MoveTo(post.x, post.y, false, false, AMS_BUILDING, 1.0f, false));
        }
        play.extorts = chief->Extorts();
        const int chiefId = chief->GetID();
        gGameTime.SetHourOfDay(kTenToFive);

        play.wantedBefore = family->GetWantedLevel();
        play.moneyBefore = family->GetMoney();
        bool secondEvening = false;
        testing::internal::CaptureStdout();
        for (int i = 0; i < kStepLimit; ++i)
        {
            std::vector<WorldTestSupport::HostRecord> records;
            chief = ChiefOfPolice::AsChief(Character::FromID(chiefId));
            if (chief == nullptr)
                break;
            const bool waiting = chief->GetCopWorkState() == ChiefOfPolice::WAITING_IN_SAFEHOUSE;
            if (answerOrders && waiting && !secondEvening && play.refusedAt < 0)
            {
                records.push_back(Answer(play.family, 1, chiefId));
                play.refusedAt = gGameTime.GetStep();
            }
            if (answerOrders && waiting && secondEvening && play.paidAt < 0)
            {
                play.moneyBeforePaying = family->GetMoney();
                records.push_back(Answer(play.family, 0, chiefId));
                play.paidAt = gGameTime.GetStep();
            }
            if (!Step(world, records))
                break;
            chief = ChiefOfPolice::AsChief(Character::FromID(chiefId));
            if (chief == nullptr)
                break;
            play.steps.push_back(StepRecord::Take(gGameTime.GetStep(), world.GetDigest()));
            play.states.push_back(chief->GetCopWorkState());
            if (play.refusedAt >= 0 && play.wantedAfterRefusal < 0)
                play.wantedAfterRefusal = family->GetWantedLevel();
            play.wantedLevels.push_back(family->GetWantedLevel());
            play.guardsMost = std::max(play.guardsMost, static_cast<int>(chief->GetBodyguardIDs().size()));
            const bool home = chief->GetCopWorkState() == ChiefOfPolice::AT_STATION;
            if (home && play.refusedAt >= 0 && gGameTime.GetStep() > play.refusedAt && play.homeAfterRefusal < 0)
            {
                play.homeAfterRefusal = gGameTime.GetStep();
                // The next evening, ten minutes before five.
                gGameTime.SetHourOfDay(kTenToFive);
                secondEvening = true;
            }
            if (home && play.paidAt >= 0 && gGameTime.GetStep() > play.paidAt && play.homeAfterPaying < 0)
            {
                play.homeAfterPaying = gGameTime.GetStep();
                break;
            }
            // The honest chief's evening is over well before six.
            if (honest && gGameTime.GetHourOfDay() > 17.5f)
                break;
        }
        testing::internal::GetCapturedStdout();
        play.wantedAfter = family->GetWantedLevel();
        play.moneyAfter = family->GetMoney();
        chief = ChiefOfPolice::AsChief(Character::FromID(chiefId));
        play.chiefInStation = chief != nullptr && chief->GetCurrentElement() != nullptr &&
                              chief->GetCurrentElement()->mBuilding == station->GetBuilding();
        play.notices = UnitNotices::GetNotices();
        return Finish(game, play);
    }

    Play Finish(TestSupport::CityGame& game, Play& play)
    {
        UnitNotices::Clear();
        game.Stop();
        UnloadCharacterProperties();
        return play;
    }
};

TEST_F(PoliceCityTest, TheChiefIsRefusedOneEveningAndPaidTheNextAndTheRecordingReplaysAlike)
{
    mRecorder.StartRecording("police.rec");
    const Play first = PlayOnce();
    mRecorder.StopRecording();
    ASSERT_GE(first.family, 0);
    ASSERT_GE(first.refusedAt, 0) << "he never waited in the safehouse";
    EXPECT_EQ(first.guardsMost, 4);
    ASSERT_GE(first.homeAfterRefusal, 0) << "he never came home after the refusal";
    ASSERT_GE(first.paidAt, 0) << "he never came the second evening";
    ASSERT_GE(first.homeAfterPaying, 0) << "he never came home after he was paid";
    EXPECT_TRUE(first.chiefInStation);
    EXPECT_EQ(first.wantedBefore, 100);
    EXPECT_EQ(first.wantedAfterRefusal, 999) << "the refusal cost 1000, capped";
    EXPECT_EQ(first.moneyAfter, first.moneyBeforePaying - 3000);
    // He oppressed the family between the refusal and his walk home.
    bool oppressed = false;
    for (int state : first.states)
        oppressed = oppressed || state == ChiefOfPolice::OPPRESSING;
    EXPECT_TRUE(oppressed);

    ASSERT_GT(first.steps.size(), 100u);

    // The recording played back: the answers come from its packets alone.
    mRecorder.StartPlayback("police.rec");
    const Play second = PlayOnce(false, &first);
    mRecorder.StopPlayback();
    EXPECT_GT(mRecorder.GetPlayedBack(), 100);
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(second.states, first.states);
    EXPECT_EQ(second.wantedLevels, first.wantedLevels);
    EXPECT_EQ(second.wantedAfter, first.wantedAfter);
    EXPECT_EQ(second.moneyAfter, first.moneyAfter);
    EXPECT_EQ(second.homeAfterRefusal, first.homeAfterRefusal);
    EXPECT_EQ(second.homeAfterPaying, first.homeAfterPaying);
    EXPECT_TRUE(second.chiefInStation);
}
// A city whose map keeps its police honest: the station's own chief stays
// in his station through the evening, with no guards and no demand; the
// family's wanted level never rises and its money stays as it was. Played twice from the
// same host packets and once from the recording, alike at every step.
TEST_F(PoliceCityTest, AnHonestCitysChiefStaysInHisStationThroughTheEvening)
{
    mRecorder.StartRecording("honest.rec");
    const Play first = PlayOnce(true, nullptr, true);
    mRecorder.StopRecording();
    ASSERT_GE(first.family, 0);
    EXPECT_FALSE(first.extorts) << "the station told its chief what the map says";
    ASSERT_GT(first.steps.size(), 100u);
    for (int state : first.states)
        ASSERT_EQ(state, ChiefOfPolice::AT_STATION);
    EXPECT_EQ(first.guardsMost, 0);
    EXPECT_EQ(first.refusedAt, -1) << "he never waited in the safehouse";
    // The wanted level only wears off; nothing adds to it.
    int wanted = first.wantedBefore;
    for (int level : first.wantedLevels)
    {
        ASSERT_LE(level, wanted);
        wanted = level;
    }
    EXPECT_EQ(first.moneyAfter, first.moneyBefore);
    EXPECT_TRUE(first.chiefInStation);

    const Play again = PlayOnce(true, nullptr, true);
    mRecorder.StartPlayback("honest.rec");
    const Play replayed = PlayOnce(false, &first, true);
    mRecorder.StopPlayback();
    EXPECT_GT(mRecorder.GetPlayedBack(), 100);
    for (const Play* other : {&again, &replayed})
    {
        ASSERT_EQ(other->steps.size(), first.steps.size());
        for (size_t i = 0; i < first.steps.size(); ++i)
            ASSERT_TRUE(first.steps[i] == other->steps[i]) << "apart at step " << first.steps[i].step;
        EXPECT_EQ(other->states, first.states);
        EXPECT_EQ(other->wantedLevels, first.wantedLevels);
        EXPECT_EQ(other->moneyAfter, first.moneyAfter);
    }
}
} // namespace
