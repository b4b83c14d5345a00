// The real program plays a skirmish in a window of the OpenGL module under a
// virtual X server, and the player works the leader bar with SDL's own mouse
// and keyboard: a portrait click selects a capo sotto, a second click moves
// the camera to him, Shift and a click on a hub slot add a member, the
// detail button opens the stats window and a click on it closes it; none of
// it sends an order, and the right click that follows sends the moves. The
// recording then replays headless to the same values at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CharacterVisual.h"
#include "game/core/LocaleTable.h"
#include "game/characters/LocomotionController.h"
#include "game/families/Family.h"
#include "game/units/Mafioso.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/app/ingame/CustomMapRun.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/CharacterStatsModal.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/DetailViewButton.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/LeaderBar.h"

namespace
{
using namespace SkirmishRun;

// The step at which both runs give the family a capo sotto and a member.
int gSetupStep = -1;
int gCapoSottoId = -1;
int gMemberId = -1;
// The family this machine played.
int gCapoSottoFamily = -1;

// The local family's first two soldiers other than the capo, by id, become
// its first capo sotto and its first member. Run at the same point of the
// same step in the game and in its replay, it changes both worlds alike.
void GiveTheFamilyLeaders(int step)
{
    if (gSetupStep < 0 || step != gSetupStep || LocalFamily() < 0)
        return;
    Family& family = gFamilies[LocalFamily()];
    std::vector<int> soldiers;
    for (int id : gActiveCharacterIDs)
    {
        Character* c = Character::FromID(id);
        if (c != nullptr && c != family.GetCapo() && c->GetCharacterClass() == Character::CLASS_MAFIOSO &&
            static_cast<Mafioso*>(c)->GetFamilyIndex() == LocalFamily() &&
            static_cast<Mafioso*>(c)->GetMafiosoType() == Mafioso::kSoldier && c->GetType() == GUNMAN &&
            c->GetHitPoints() > 0)
            soldiers.push_back(id);
    }
    std::sort(soldiers.begin(), soldiers.end());
    if (soldiers.size() < 2)
        return;
    gCapoSottoId = soldiers[0];
    gMemberId = soldiers[1];
    // The crew of the family's office holder is his until he is gone; these
    // two are the boss's own from now on.
    for (int id : {gCapoSottoId, gMemberId})
        static_cast<Mafioso*>(Character::FromID(id))->SetNPCBossControlled(false);
    family.SetCapoSotto(0, Character::FromID(gCapoSottoId));
    gCapoSottoFamily = LocalFamily();
    family.mMemberIds.push_back(gMemberId);
}


struct Play
{
    int rightClickStep = -1;
    int quitAfter = 0;
    VX::Vec2f target;
    int targetX = 0, targetY = 0;
    VX::Vec3f cameraBefore;
    PointerSearch search;
    // Who has been seen walking since the right click.
    std::set<int> walked;
    std::string seen;
};

std::set<int> SelectedIds()
{
    std::set<int> ids;
    for (Character* c : gSelectedCharacters)
        ids.insert(c->GetID());
    return ids;
}

bool CapoSottoShown()
{
    return gHudLeaderBar != nullptr && gCapoSottoId >= 0 && gHudLeaderBar->GetPanel(1).mPanel->IsVisible() &&
           gHudLeaderBar->GetPanel(1).mPortrait->mState.mCharacterId == gCapoSottoId &&
           gHudLeaderBar->GetMemberSlot(0).mClickId == gMemberId;
}

// The help line over a leader's portrait: his kind's name in the words.
std::string LeaderLine(const Character* leader, const char* words)
{
    if (leader == nullptr)
        return "(no such leader)";
    const std::string name =
        LocaleTable::Get().GetText(gCharacterProperties[static_cast<int>(leader->GetVisualType())].mUIName, 5);
    return LocaleTable::Format(LocaleTable::Get().GetText(words, 4), name);
}

void HoverForTheLine(MenuDriver& driver, Play& play, const std::string& what, std::function<VX::Widget*()> finder,
                     std::function<std::string()> expected)
{
    driver.Hover(what, finder);
    driver.WaitFor("the help line over " + what, [&play, what, expected]() {
        const std::string text = HelpBar::GetText();
        play.seen = what + ": help line '" + text + "', expected '" + expected() + "'";
        return MenuDriver::IsShown(HelpBar::GetLabel()) && text == expected();
    });
}

void PlayTheLeaderBar(MenuDriver& driver, Play& play)
{
    StartRecordedSkirmish(driver, "leaders.rec");
    driver.Do("a capo sotto and a member a few steps on", []() { gSetupStep = gGameTime.GetStep() + 3; });
    driver.WaitFor("the capo sotto's panel and the member's slot", CapoSottoShown);

    // Each portrait, the pointer resting on it, names its man and what he
    // is to the family.
    HoverForTheLine(driver, play, "the boss's portrait", []() { return gHudLeaderBar->GetPanel(0).mPortrait; },
                    []() {
                        return LeaderLine(gFamilies[LocalFamily()].GetCapo(),
                                          "%s - Boss of your family. Click to select him, twice to look at him");
                    });
    HoverForTheLine(driver, play, "the capo sotto's portrait", []() { return gHudLeaderBar->GetPanel(1).mPortrait; },
                    []() {
                        return LeaderLine(Character::FromID(gCapoSottoId),
                                          "%s - Lieutenant of your family. Click to select him, twice to look at him");
                    });
    driver.Click("the capo sotto's portrait", []() { return gHudLeaderBar->GetPanel(1).mPortrait; });
    driver.WaitFor("the capo sotto alone selected", []() { return SelectedIds() == std::set<int>({gCapoSottoId}); });
    driver.Do("look away", [&play]() {
        Character* c = Character::FromID(gCapoSottoId);
        gRtsCamera->LookAt(VX::Vec3f(c->GetPosX() + 40.0f, 1.0f, c->GetPosY() + 40.0f));
        play.cameraBefore = gRtsCamera->GetPosition();
    });
    driver.DoubleClick("the capo sotto's portrait", []() { return gHudLeaderBar->GetPanel(1).mPortrait; });
    driver.WaitFor("the camera on the capo sotto", [&play]() {
        const VX::Vec3f now = gRtsCamera->GetPosition();
        return std::abs(now.x - play.cameraBefore.x) + std::abs(now.z - play.cameraBefore.z) > 20.0f &&
               SelectedIds() == std::set<int>({gCapoSottoId});
    });

    driver.Do("hold Shift", []() { TestSupport::SdlEventQueue::PushKey(42, true); });
    driver.WaitFor("Shift down", []() { return gInput->IsKeyDown(42); });
    driver.Click("the member's slot", []() { return gHudLeaderBar->GetMemberSlot(0).mButton; });
    driver.WaitFor("both selected", []() { return SelectedIds() == std::set<int>({gCapoSottoId, gMemberId}); });
    driver.Do("let Shift go", []() { TestSupport::SdlEventQueue::PushKey(42, false); });
    driver.WaitFor("Shift up", []() { return !gInput->IsKeyDown(42); });

    driver.Click("the detail button", []() { return gHudLeaderBar->GetDetailButton(); });
    driver.WaitFor("the stats window open", []() { return gCharacterStatsWindow.IsOpen(); });
    driver.ClickAt("the window's backdrop", [](int* x, int* y) {
        *x = 40;
        *y = 400;
        return true;
    }, 0);
    driver.WaitFor("the stats window closed", []() { return !gCharacterStatsWindow.IsOpen() && gBossDetailViewId == -1; });

    driver.WaitFor("open ground by the capo sotto", [&play]() {
        Character* c = Character::FromID(gCapoSottoId);
        return c != nullptr && FindOpenGround(c->GetRenderPos(), &play.target, &play.targetX, &play.targetY);
    });
    driver.Do("note the step", [&play]() { play.rightClickStep = gGameTime.GetStep(); });
    // Both walk off once the moves have run; short of that the click comes
    // again, to the same ground.
    ClickWhenPicked(
        driver, "the ground with the right button", play.search, CloseRound(),
        [&play](VX::Vec3f* at) {
            Character* c = Character::FromID(gCapoSottoId);
            if (c == nullptr)
                return false;
            *at = VX::Vec3f(play.target.x, c->GetRenderPos().y, play.target.y);
            return true;
        },
        PicksGround(&play.target), NotePick(play.search, play.seen), 1, [&play]() {
            for (int id : {gCapoSottoId, gMemberId})
            {
                Character* c = Character::FromID(id);
                if (c != nullptr && !c->GetLocomotion()->IsStopped())
                    play.walked.insert(id);
            }
            return play.walked == std::set<int>({gCapoSottoId, gMemberId});
        });
    driver.Do("play 40 steps more, then quit", [&play]() {
        play.quitAfter = gGameTime.GetStep() - gGame->mPreSimulationSteps + 40;
        gGame->mQuitAfterSteps = play.quitAfter;
    });
}

class LeaderBarRunTest : public RunFixture
{
protected:
    LeaderBarRunTest() : RunFixture("leaderbarrun") {}
};
} // namespace

TEST_F(LeaderBarRunTest, TheBarSelectsFocusesAndOpensTheStatsWithoutAnOrderAndTheReplayAgrees)
{
    Lockstep played;
    played.onStep = GiveTheFamilyLeaders;
    Current() = &played;
    Play play;
    DrivenShell shell([&play](MenuDriver& driver) { PlayTheLeaderBar(driver, play); });
    const int code = Run("RendererOGL.so", shell);
    Current() = nullptr;
    const int setupStep = gSetupStep;
    const int quitAfter = play.quitAfter;

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver) << play.seen;
    ASSERT_GE(gCapoSottoId, 0);

    // Nothing the bar did reached the step packets: from the step the two
    // joined until the right click the local family sent no order at all,
    // and the first orders for the two are the right click's moves.
    std::set<int> moved;
    size_t orders = 0;
    for (const SessionProtocol::HostStep& step : RecordedSteps("leaders.rec"))
        for (const SessionProtocol::MessageRecord& record : step.records)
        {
            ++orders;
            if (step.step <= setupStep || record.family != gCapoSottoFamily)
                continue;
            EXPECT_GE(step.step, play.rightClickStep)
                << "an order of kind " << record.kind << " for " << record.targetId << " at step " << step.step;
            if (record.kind != 0 || record.payload.size() < 16 ||
                (record.targetId != gCapoSottoId && record.targetId != gMemberId))
                continue;
            int32_t opcode = 0;
            float x = 0.0f, z = 0.0f;
            std::memcpy(&opcode, &record.payload[0], 4);
            std::memcpy(&x, &record.payload[8], 4);
            std::memcpy(&z, &record.payload[12], 4);
            if (opcode != 0)
                continue;
            EXPECT_LT(std::hypot(x - play.target.x, z - play.target.y), 1.5f);
            moved.insert(record.targetId);
        }
    EXPECT_EQ(moved, std::set<int>({gCapoSottoId, gMemberId})) << orders << " orders recorded";

    // The recording replayed from the same lobby data, with the same capo
    // sotto and member given at the same step, gives the same values.
    gSetupStep = setupStep;
    ExpectReplayAlike("leaders.rec", played, quitAfter, GiveTheFamilyLeaders);
    gSetupStep = -1;
}
