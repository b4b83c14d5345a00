#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Sound.h"
#include "engine/core/SoundSample.h"
#include "game/core/CameraShake.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/StepEvents.h"
#include "game/sim/World.h"
#include "game/units/Mafioso.h"
#include "platform/sound/RecordingSoundDevice.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::Insert;
using WorldTestSupport::PlainMap;
using WorldTestSupport::WorldFixture;

namespace
{
const char* const kPlay = "PlaySoundPaused ";

// What a character asks this machine to hear and feel from inside its step.
struct Request
{
    const char* file; // a sample played by name
    bool cue;         // the explosion's loaded sound as a positional cue instead
    float shake;      // a shake instead of a sound when above 0
};

std::vector<Request> gRequests;
SoundSample* gCueSound = nullptr;

class AskingCharacter : public Mafioso
{
public:
    AskingCharacter() : Mafioso(GUNMAN) {}
    void Update() override
    {
        for (const Request& request : gRequests)
        {
            if (request.shake > 0.0f)
                PostCameraShake(request.shake, 100);
            else if (request.cue)
                PostSoundCue(gCueSound, CUE_COMBAT, VX::Vec3f(1.0f, 0.0f, 1.0f), false, true);
            else
                PostSoundSample(request.file);
        }
    }
};

// A world of two families with a character that asks for sounds in its step,
// over a sound layer that records what it plays.
class StepSoundsTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        Sound::UseDevice(&mDevice);
        ASSERT_TRUE(Sound::Initialize());
        gCueSound = Sound::LoadSound("data/sound/fx/explosion.wav", true);
        gCameraShake.Reset();
        UseMap(PlainMap());
        AddSetup("P0", -1, 0);
        AddSetup("P1", -1, 1);
        mWorld->Init(true, false);
        Insert(new AskingCharacter());
    }
    void TearDown() override
    {
        gRequests.clear();
        gSoundCuePlayer.StopAll();
        Sound::FreeSound(gCueSound);
        gCueSound = nullptr;
        gCameraShake.Reset();
        WorldFixture::TearDown();
        Sound::Deinitialize();
        Sound::UseDevice(nullptr);
    }

    // The files the sound layer started, in order, without their channels.
    std::vector<std::string> Played() const
    {
        std::vector<std::string> played;
        const std::string play = kPlay;
        for (const std::string& call : mDevice.mCalls)
            if (call.compare(0, play.size(), play) == 0)
                played.push_back(call.substr(play.size(), call.rfind(' ') - play.size()));
        return played;
    }

    PlatformSound::RecordingSoundDevice mDevice;
};
} // namespace

// What the step asks for plays after it, once and in the order asked; a world
// stepped without its presentation (a replay checked, a peer catching up
// without a view) plays none of it.
TEST_F(StepSoundsTest, WhatAStepAsksForPlaysOnceInOrderAfterTheStep)
{
    const std::string reward = "data/sound/fx/reward.wav";
    const std::string slam = "data/sound/fx/logo_slam2.wav";
    const std::string bang = "data/sound/fx/explosion.wav";
    struct Case
    {
        const char* what;
        std::vector<Request> requests;
        bool presentation;
        std::vector<std::string> played;
        size_t shakes;
    };
    const Case cases[] = {
        {"nothing asked", {}, true, {}, 0},
        {"one sample", {{"data/sound/fx/reward.wav", false, 0.0f}}, true, {reward}, 0},
        {"samples and a cue, in order",
         {{"data/sound/fx/logo_slam2.wav", false, 0.0f},
          {nullptr, true, 0.0f},
          {"data/sound/fx/reward.wav", false, 0.0f}},
         true,
         {slam, bang, reward},
         0},
        {"a shake", {{nullptr, false, 0.2f}}, true, {}, 1},
        {"without presentation",
         {{"data/sound/fx/reward.wav", false, 0.0f}, {nullptr, true, 0.0f}, {nullptr, false, 0.2f}},
         false,
         {},
         0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mWorld->GetStepEvents().Clear();
        gSoundCuePlayer.StopAll();
        gCameraShake.Reset();
        mDevice.mCalls.clear();
        gRequests = c.requests;
        ASSERT_TRUE(StepWithHostPacket());
        gRequests.clear();
        EXPECT_TRUE(Played().empty()) << "nothing sounds inside the step";
        EXPECT_TRUE(gCameraShake.mRequests.empty()) << "nothing shakes inside the step";
        // At the game's own pace: a world that fast-forwards drops its cues.
        mWorld->SetFastForward(false);
        if (c.presentation)
        {
            mWorld->UpdatePresentation();
            mWorld->UpdateView();
        }
        EXPECT_EQ(Played(), c.played);
        EXPECT_EQ(gCameraShake.mRequests.size(), c.shakes);
        // A second step that asks for nothing replays nothing.
        ASSERT_TRUE(StepWithHostPacket());
        mWorld->SetFastForward(false);
        if (c.presentation)
        {
            mWorld->UpdatePresentation();
            mWorld->UpdateView();
        }
        EXPECT_EQ(Played(), c.played);
        EXPECT_EQ(gCameraShake.mRequests.size(), c.shakes);
    }
}
