// The real program plays the campaign's first level in a window of the OpenGL
// module under a virtual X server, worked through SDL's own events: Escape
// opens the pause menu and the single-player world stands still behind it,
// Escape again plays on; the city's liquor contract rings the telephone, a
// click picks it up and the pick-up's order travels in a step packet,
// "Accept" sends the acceptance and the contract is the family's; then Quit,
// confirmed with Return, ends the program cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/core/LocaleTable.h"
#include "game/sim/Message.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/missions/ICMInstance.h"
#include "game/missions/InternationalConnectionsManager.h"
#include "tests/platform/support/SdlEventQueue.h"
#include "tests/ui/frontend/WindowPointer.h"
#include "tests/app/ingame/SkirmishRun.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"

namespace
{
using namespace SkirmishRun;

const int kEscape = 1;
const int kReturn = 28;
const int kOfferAnswer = 41;

void PressKey(int code)
{
    TestSupport::SdlEventQueue::PushKey(code, true);
    TestSupport::SdlEventQueue::PushKey(code, false);
}

// A condition that holds once it has been asked the given number of times:
// the driver asks once a drawn frame.
MenuDriver::Condition AfterFrames(int frames)
{
    int seen = 0;
    return [seen, frames]() mutable { return ++seen > frames; };
}

// Notes the lines the HUD's list shows while the refused call is answered: a
// line stays there a second or more, so one look a frame sees every one.
class MessageTap
{
public:
    void Install()
    {
        mLines.clear();
        mListening = true;
    }
    void Remove() { mListening = false; }
    void Look()
    {
        const std::deque<OnScreenMessageList::Line>* lines = OnScreenMessageList::GetLines();
        if (!mListening || lines == nullptr)
            return;
        for (const OnScreenMessageList::Line& line : *lines)
            mLines.push_back(line.mText);
    }

    std::vector<std::string> mLines;

private:
    bool mListening = false;
};

// The lines the telephone gives a family whose leaders may not answer.
bool IsRefusal(const std::string& line)
{
    return line == LocaleTable::Get().GetText("You need a leader in office to answer the phone!", 3) ||
           line == LocaleTable::Get().GetText("Only Lorvanzo can use the phone!!", 3);
}

struct TalkPlay
{
    int pausedAt = -1;
    int pausedEnd = -1;
    int resumedAt = -1;
    bool worldPaused = false;
    int capoType = -1;
    int heroType = -1;
    bool refusedRingsOn = false;
    MessageTap messages;
    int key = -1;
    bool accepted = false;
    std::string dialogText;
    std::string seen;
};

Family* LocalFamilyRecord()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

void PlayTheCampaign(MenuDriver& driver, TalkPlay& play)
{
    driver.SetPointer(TestSupport::WindowPointer());
    driver.WaitFor("the window has the keyboard focus", []() { return TestSupport::SdlEventQueue::TakeFocus(); });
    driver.WaitFor("the opening has ended", []() { return MainMenu::GetOpeningState() == 4; });
    driver.Hover("the SINGLEPLAYER column", []() { return MenuDriver::FindByCaption("SINGLEPLAYER"); });
    driver.ClickCaption("CAMPAIGN");
    driver.WaitFor("the campaign screen with its level unlocked", []() {
        CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
        return screen != nullptr && screen->GetAcceptButton()->IsEnabled();
    });
    driver.Do("record the game", []() {
        Watch();
        gServer->StartRecording("talk.rec");
    });
    driver.Click("accept", []() {
        CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
        return screen != nullptr ? screen->GetAcceptButton() : nullptr;
    });
    driver.WaitFor("the game past its pre-simulation", PastThePreSimulation);
    // The boss greets the family as the level starts: his welcome and the
    // words after it are answered first, as a player answers them.
    static std::string welcome;
    driver.WaitFor("the boss's welcome", []() {
        welcome = gInformationDialog.IsVisible() ? gInformationDialog.GetMainText() : std::string();
        return !welcome.empty();
    });
    ClickWidget(driver, "the answer", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words after the welcome",
                   []() { return gInformationDialog.IsVisible() && gInformationDialog.GetMainText() != welcome; });
    ClickWidget(driver, "the answer to them", []() { return gInformationDialog.GetButton(0); });
    driver.WaitFor("the boss's words answered", []() { return !gInformationDialog.IsVisible(); });

    // Escape pauses: the menu opens and no step runs behind it.
    driver.Do("Escape", []() { PressKey(kEscape); });
    driver.WaitFor("the pause menu", [&play]() {
        play.pausedAt = gGameTime.GetStep();
        return gInGameLobby.IsVisible() && g_pWorld->IsPaused();
    });
    driver.WaitFor("sixty frames of the menu", AfterFrames(60));
    driver.Do("note the step", [&play]() {
        play.pausedEnd = gGameTime.GetStep();
        play.worldPaused = g_pWorld->IsPaused();
    });
    driver.Do("Escape", []() { PressKey(kEscape); });
    driver.WaitFor("the menu closed and the game going on", [&play]() {
        play.resumedAt = gGameTime.GetStep();
        return !gInGameLobby.IsVisible() && !g_pWorld->IsPaused() && gGameTime.GetStep() > play.pausedEnd + 5;
    });

    // The boss out in the street: his portrait is the HUD's face, the
    // telephone goes; at his desk the telephone is the face again.
    driver.Do("the boss walks out", []() { LocalFamilyRecord()->mBossMode = 1; });
    driver.WaitFor("the portrait shows and the telephone goes", []() {
        return gTelephonePortrait.IsVisible() && !gTelephoneView.IsVisible();
    });
    driver.Do("the boss goes to his office", []() { LocalFamilyRecord()->mBossMode = 3; });
    driver.WaitFor("the telephone shows, idle", []() {
        return InGamePanels::IsTelephoneFree();
    });
    // The city's liquor buyer calls: his contract is offered as a script
    // offers one, at once to this family, and the world's next steps ask its
    // guard and ring the telephone.
    driver.Do("the liquor buyer's contract is offered", [&play]() {
        play.capoType = LocalFamilyRecord()->GetCapo() != nullptr ? LocalFamilyRecord()->GetCapo()->GetType() : -1;
        g_pWorld->GetContractManager()->AddDynamicMission("", "data/text/icm/liquorrun.ini",
                                                          gHumanPlayer->GetFamilyIndex());
    });
    driver.WaitFor("the telephone rings", [&play]() {
        if (!gTelephoneView.IsRinging())
            return false;
        play.key = gTelephoneView.GetDialog().GetAnswerValue();
        play.dialogText = gTelephoneView.GetDialog().GetMainText();
        return true;
    });
    // The family's own boss may not answer: the telephone rings on.
    driver.Do("listen to the game's messages", [&play]() { play.messages.Install(); });
    ClickWidget(driver, "the telephone", []() { return gTelephoneView.GetPhoneButton(); });
    driver.WaitFor("the refusal's message", [&play]() {
        play.messages.Look();
        for (const std::string& line : play.messages.mLines)
            if (IsRefusal(line))
                return true;
        return false;
    });
    driver.Do("note the refusal", [&play]() {
        play.messages.Remove();
        play.refusedRingsOn = gTelephoneView.IsRinging() && !gTelephoneView.GetDialog().IsVisible();
    });
    // The story hero joins as a lieutenant: he may.
    driver.Do("the story hero joins the family", [&play]() {
        Family* family = LocalFamilyRecord();
        Character* hero = g_pWorld->ActivateCharacter(DORSIO, nullptr, false, static_cast<ECharacterType>(-1), -1);
        ASSERT_NE(hero, nullptr);
        hero->SetHumanFamily(true);
        family->AddSoldier(hero);
        family->SetCapoSotto(0, hero);
        play.heroType = hero->GetType();
    });
    ClickWidget(driver, "the telephone", []() { return gTelephoneView.GetPhoneButton(); });
    driver.WaitFor("the call picked up", []() {
        return !gTelephoneView.IsRinging() && gTelephoneView.GetDialog().IsVisible();
    });
    ClickWidget(driver, "Accept", []() { return gTelephoneView.GetDialog().GetButton(0); });
    driver.WaitFor("the dialog closed", []() { return !gTelephoneView.GetDialog().IsVisible(); });
    driver.WaitFor("the contract accepted in the family's name", [&play]() {
        const ICMInstance* offer = g_pWorld->GetContractManager()->FindOffer(play.key);
        play.accepted = offer != nullptr && offer->IsAccepted() && offer->GetFamily() == gHumanPlayer->GetFamilyIndex();
        return play.accepted;
    });

    // Quit, confirmed with Return.
    driver.Do("Escape", []() { PressKey(kEscape); });
    driver.WaitFor("the pause menu", []() { return gInGameLobby.IsVisible(); });
    ClickWidget(driver, "Quit", []() { return gInGameLobby.GetQuitButton(); });
    driver.WaitFor("the question", []() {
        return gInGameLobby.GetOpenQuestion() != nullptr && gInGameLobby.GetReason() == InGameLobby::REASON_QUIT;
    });
    driver.Do("Return", []() { PressKey(kReturn); });
}

struct FamilyOrder
{
    int step, family, opcode, first, second;
};

std::vector<FamilyOrder> RecordedFamilyOrders(const std::string& file, int opcode)
{
    std::vector<FamilyOrder> orders;
    for (const SessionProtocol::HostStep& step : RecordedSteps(file))
        for (const SessionProtocol::MessageRecord& record : step.records)
        {
            if (record.kind != Message::KIND_FAMILY || record.payload.size() < 12)
                continue;
            int32_t words[3];
            std::memcpy(words, &record.payload[0], sizeof words);
            if (words[0] == opcode)
                orders.push_back(FamilyOrder{step.step, record.family, words[0], words[1], words[2]});
        }
    return orders;
}

class TalkRunTest : public RunFixture
{
protected:
    TalkRunTest() : RunFixture("talkrun") {}
};
} // namespace

TEST_F(TalkRunTest, EscapePausesTheCampaignACallIsPickedUpAndAcceptedAndQuitEndsTheProgram)
{
    TalkPlay play;
    DrivenShell shell([&play](MenuDriver& driver) { PlayTheCampaign(driver, play); });
    const int code = Run("RendererOGL.so", shell);

    EXPECT_EQ(0, code);
    ASSERT_TRUE(shell.mDriver->GetFailure().empty()) << shell.mDriver->GetFailure() << "\nafter:\n"
                                                      << StepsOf(*shell.mDriver);
    ASSERT_TRUE(shell.mDriver->IsFinished()) << StepsOf(*shell.mDriver);
    // Behind the menu the world stood still for sixty frames.
    EXPECT_TRUE(play.worldPaused);
    EXPECT_EQ(play.pausedEnd, play.pausedAt);
    // The family's boss was refused and the hero answered.
    EXPECT_NE(play.capoType, DORSIO);
    EXPECT_TRUE(play.refusedRingsOn);
    EXPECT_EQ(play.heroType, DORSIO);
    EXPECT_EQ(play.dialogText,
              "A buyer across the water wants twenty cases of liquor. Deliver them and $3000 is yours.");
    EXPECT_TRUE(play.accepted);

    // The pick-up, then the acceptance, each once, in the family's name.
    const std::vector<FamilyOrder> orders = RecordedFamilyOrders("talk.rec", kOfferAnswer);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].first, TelephoneView::kPickedUp);
    EXPECT_EQ(orders[0].second, play.key);
    EXPECT_EQ(orders[1].first, 0);
    EXPECT_EQ(orders[1].second, play.key);
    EXPECT_LE(orders[0].step, orders[1].step);
    EXPECT_EQ(orders[0].family, orders[1].family);
    const std::string log = TestSupport::ReadFile("console.log");
    EXPECT_NE(std::string::npos, log.find("TARNWICK quit properly!"));
}
