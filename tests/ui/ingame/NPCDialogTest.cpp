/*
 * Opens the NPC bargain dialog through InGamePanels and checks which pictures it shows, what a
 * click puts in the message queue and that a second request is refused while one is open.
 * Bargain() builds the requests and Click() presses a button of the dialog directly. The dialog is
 * the global gNPCDialog, so SetUp() initialises it after the base fixture and TearDown() destroys
 * it before that fixture goes. The looping tests must leave it closed at the end of a pass, or the
 * next request would be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CharacterPortraitButton.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/NPCDialog.h"

using InGameUiTesting::InGameUiTest;
using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
class NPCDialogTest : public InGameUiTest
{
protected:
    // A failed Init() leaves this method before Install(). gtest then skips the test body but
    // still runs TearDown(), so Uninstall() can run without an Install() before it.
    void SetUp() override
    {
        InGameUiTest::SetUp();
        ASSERT_TRUE(gNPCDialog.Init());
        InGamePanels::Install();
    }
    void TearDown() override
    {
        InGamePanels::Uninstall();
        gNPCDialog.Destroy();
        InGameUiTest::TearDown();
    }

    // Press and release go to the button itself at the same point, so no container decides which
    // child is hit.
    static void Click(MenuButton* button)
    {
        button->OnMouseDown(0, 2, 2);
        button->OnMouseUp(0, 2, 2);
    }

    // The bargain a soldier (id 3) strikes up with a manager (id 7).
    static NpcDialogRequest Bargain(bool extorted, bool possible, int kind)
    {
        NpcDialogRequest request;
        request.mCost = 1500;
        request.mNpcId = 7;
        request.mAlreadyExtorted = extorted;
        request.mExtortPossible = possible;
        // As the cases below show, kind 0 brings up the real estate picture, 1 the arms dealer's
        // and 2 the plain take-over.
        request.mTakeOverKind = kind;
        // The opcode and mNpcId come back in the payload of the answer, while mTalkerId becomes
        // the target of the message.
        request.mOpcode = 305;
        request.mTalkerId = 3;
        return request;
    }
};
} // namespace

TEST_F(NPCDialogTest, TheBargainShowsOneExtortAndOneTakeOverPictureThePriceAndTheManager)
{
    struct Case
    {
        const char* name;
        bool extorted;
        bool possible;
        int kind;
        // extort, already extorted, not possible; take over, real estate, arms dealer
        std::vector<bool> shown;
    };
    // The first three flags are the extort pictures and the last three the take-over ones, with
    // exactly one true in each half.
    const std::vector<Case> cases = {
        {"a shop", false, true, 2, {true, false, false, true, false, false}},
        {"a shop we extort", true, true, 2, {false, true, false, true, false, false}},
        {"a residence", false, false, 0, {false, false, true, false, true, false}},
        {"an arms dealer", false, true, 1, {true, false, false, false, false, true}},
        // What cannot be extorted says so, whoever extorts it.
        {"a distillery we extort", true, false, 2, {false, false, true, true, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(InGamePanels::OpenNpcDialog(Bargain(c.extorted, c.possible, c.kind)));
        EXPECT_TRUE(gNPCDialog.IsOpen());
        EXPECT_TRUE(gNPCDialog.GetRoot()->IsVisible());
        EXPECT_EQ(gHudLayer->GetCapture(), gNPCDialog.GetRoot());
        const std::vector<bool> shown = {
            gNPCDialog.GetExtort()->IsVisible(),         gNPCDialog.GetAlreadyExtorted()->IsVisible(),
            gNPCDialog.GetExtortNotPossible()->IsVisible(), gNPCDialog.GetTakeOver()->IsVisible(),
            gNPCDialog.GetTakeOverRealEstate()->IsVisible(), gNPCDialog.GetTakeOverArmsDealer()->IsVisible()};
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(gNPCDialog.GetCost()->GetText(), "Cost: $1500");
        EXPECT_EQ(gNPCDialog.GetPortrait()->mState.mCharacterId, 7);
        // In the middle of the screen, whatever its size.
        int x = 0, y = 0;
        gHudLayer->GetChildPosition(gNPCDialog.GetRoot(), &x, &y);
        // The root's corner lies 256 left of and 128 above the middle: on a 1024 x 768 screen that
        // is (256, 256).
        EXPECT_EQ(x, ScreenWidth() / 2 - 256);
        EXPECT_EQ(y, ScreenHeight() / 2 - 128);
        // Closing by hand gives the capture back and lets the next pass open the dialog again.
        gNPCDialog.Show(false);
        EXPECT_FALSE(gHudLayer->HasCapture());
    }
}

TEST_F(NPCDialogTest, AClickSendsTheAnswerToTheTalkerClosesAndAPictureWithoutAChoiceTakesNoClick)
{
    struct Case
    {
        const char* name;
        bool possible;
        int kind;
        // A pointer to the getter lets one loop press a different button in each row.
        MenuButton* (NPCDialog::*button)() const;
        int answer; // -1: nothing is sent, the dialog stays
    };
    const std::vector<Case> cases = {
        {"extort", true, 2, &NPCDialog::GetExtort, 2},
        {"take over", true, 2, &NPCDialog::GetTakeOver, 1},
        {"take over real estate", false, 0, &NPCDialog::GetTakeOverRealEstate, 1},
        {"take over the dealer", true, 1, &NPCDialog::GetTakeOverArmsDealer, 1},
        {"leave", true, 2, &NPCDialog::GetLeave, 0},
        {"not possible", false, 0, &NPCDialog::GetExtortNotPossible, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = Queue().size();
        ASSERT_TRUE(InGamePanels::OpenNpcDialog(Bargain(false, c.possible, c.kind)));
        Click((gNPCDialog.*c.button)());
        std::vector<Message*> queue = Queue();
        // Messages of earlier passes may still be queued, so the first `before` entries are
        // dropped from this local copy and only what the click added is left.
        queue.erase(queue.begin(), queue.begin() + long(before));
        if (c.answer < 0)
        {
            EXPECT_TRUE(queue.empty());
            EXPECT_TRUE(gNPCDialog.IsOpen());
            gNPCDialog.Show(false);
            continue;
        }
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0]->mKind, Message::KIND_CHARACTER);
        EXPECT_EQ(queue[0]->mTargetId, 3);
        // The payload is opcode, zero, manager and answer, so the extort row expects 305, 0, 7, 2.
        EXPECT_EQ(PayloadOf(queue[0]->mCommand), Bytes().I(305).I(0).I(7).I(c.answer).Get());
        EXPECT_FALSE(gNPCDialog.IsOpen());
        EXPECT_FALSE(gNPCDialog.GetRoot()->IsVisible());
        EXPECT_FALSE(gHudLayer->HasCapture());
    }
}

TEST_F(NPCDialogTest, ASecondBargainWhileOneIsOpenChangesNothing)
{
    ASSERT_TRUE(InGamePanels::OpenNpcDialog(Bargain(false, true, 2)));
    // Cost, manager and pictures all differ from the first request, so any field taken over from
    // this one would show.
    NpcDialogRequest other = Bargain(false, false, 0);
    other.mCost = 99;
    other.mNpcId = 8;
    EXPECT_FALSE(InGamePanels::OpenNpcDialog(other));
    EXPECT_EQ(gNPCDialog.GetCost()->GetText(), "Cost: $1500");
    EXPECT_EQ(gNPCDialog.GetPortrait()->mState.mCharacterId, 7);
    EXPECT_TRUE(gNPCDialog.GetExtort()->IsVisible());
    Click(gNPCDialog.GetExtort());
    // The answer still names manager 7, not 8, so the refused request did not reach the reply
    // either.
    EXPECT_EQ(PayloadOf(Queue().back()->mCommand), Bytes().I(305).I(0).I(7).I(2).Get());
}
