/*
 * Plays mouse and keyboard input into the overlay that lies over the game world, and checks what
 * comes of it: the selected characters, the queued messages, the cursor's icon and the help text.
 * A test places the units, writes the mouse position to gInput, calls the overlay's mouse handlers
 * and in most cases runs Update before it reads the result. Much of that result sits in globals
 * such as gSelectedCharacters and gWorldInputTarget, and the pick under the cursor is often
 * written straight into gTilePicker. Tests that look at the icon or the help text create
 * CursorManager and HelpBar themselves and destroy them at their end.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/ui/Container.h"
#include "game/objects/DrivableVehicle.h"
#include "game/players/ContextActionTable.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/ui/ingame/InGameUiFixture.h"
#include "ui/ingame/CursorManager.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/WorldInputOverlay.h"

using InGameUiTesting::Clock;
using InGameUiTesting::InGameUiTest;

namespace
{
const int KEY_LSHIFT = 42;

// Adds the overlay and the in-game panels to the shared HUD fixture. TearDown undoes the steps of
// SetUp in reverse, so the panels and the overlay are gone before the base fixture takes down what
// they were built on.
class WorldInputOverlayTest : public InGameUiTest
{
protected:
    void SetUp() override
    {
        InGameUiTest::SetUp();
        WorldInputOverlay::Init();
        InGamePanels::Install();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // pointer without checking it.
        ASSERT_NE(gWorldInputOverlay, nullptr);
    }
    void TearDown() override
    {
        InGamePanels::Uninstall();
        WorldInputOverlay::Destroy();
        InGameUiTest::TearDown();
    }

    // Presses the left button at the first point, moves to the second and runs one Update. The
    // position goes both to gInput and to the overlay's handlers, so the two agree. The button is
    // still down on return: the caller reads the band's state and then has to call OnMouseUp to
    // end it.
    void Drag(int x0, int y0, int x1, int y1)
    {
        gInput->mMouseX = static_cast<float>(x0);
        gInput->mMouseY = static_cast<float>(y0);
        gWorldInputOverlay->OnMouseMove(x0, y0);
        gWorldInputOverlay->OnMouseDown(0, x0, y0);
        gInput->mMouseX = static_cast<float>(x1);
        gInput->mMouseY = static_cast<float>(y1);
        gWorldInputOverlay->OnMouseMove(x1, y1);
        gWorldInputOverlay->Update();
    }

    // A set, so that comparisons don't depend on the order in which units were selected.
    std::set<Character*> Selected() const
    {
        return std::set<Character*>(gSelectedCharacters.begin(), gSelectedCharacters.end());
    }
};
} // namespace

TEST_F(WorldInputOverlayTest, CoversTheHudLayerBehindEverythingAndTakesTheKeys)
{
    // The starting values all differ from the expected ones, so a lookup that writes nothing fails
    // the test.
    int x = -1, y = -1, z = 0;
    gHudLayer->GetChildPositionZ(gWorldInputOverlay, &x, &y, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // One less than the largest 32-bit int.
    EXPECT_EQ(z, 2147483646);
    int width = 0, height = 0;
    gWorldInputOverlay->GetSize(&width, &height);
    EXPECT_EQ(width, ScreenWidth());
    EXPECT_EQ(height, ScreenHeight());
    EXPECT_EQ(gInput->mKeyCallback, &WorldInputOverlay::OnKey);
    WorldInputOverlay::Destroy();
    EXPECT_EQ(gInput->mKeyCallback, nullptr);
    // Destroy was called here to see the key callback cleared; a new overlay is made so that
    // TearDown has one to destroy.
    WorldInputOverlay::Init();
}

// The area is scaled to a 1024 x 768 screen, whatever the real size. A band of 300 x 300 counts
// 90000 there, and on 2048 x 1536 it would count 90000 * 786432 / 3145728 = 22500.
TEST_F(WorldInputOverlayTest, DragAreaCountsPixelsOfA1024By768Screen)
{
    struct Case
    {
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {100, 100, 100, 100}, {100, 100, 400, 400}, {400, 400, 100, 100}, {400, 100, 100, 400},
        {10, 10, 13, 13},     {0, 0, 1, 300},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        Drag(c.x0, c.y0, c.x1, c.y1);
        const long long dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        // 786432 is 1024 * 768. The product needs 64 bits: 300 * 300 * 786432 is already about 70
        // billion. Dragging up or to the left in one direction only makes it negative, and as
        // division rounds toward zero, dropping the sign afterwards gives the same count as
        // dropping it before.
        long long expected = dx * dy * 786432 / (static_cast<long long>(ScreenWidth()) * ScreenHeight());
        expected = expected < 0 ? -expected : expected;
        EXPECT_EQ(gWorldInputOverlay->GetDragArea(), expected);
        gWorldInputOverlay->OnMouseUp(0, c.x1, c.y1);
    }
    // The plain number 90000 holds only where the scale is one, so it is checked on that screen
    // size alone, as a check independent of the formula above.
    if (ScreenWidth() == 1024 && ScreenHeight() == 768)
    {
        Drag(100, 100, 400, 400);
        EXPECT_EQ(gWorldInputOverlay->GetDragArea(), 90000);
        gWorldInputOverlay->OnMouseUp(0, 400, 400);
    }
}

TEST_F(WorldInputOverlayTest, AClickWithoutMovingSelectsAndABandDoesNot)
{
    Mafioso* soldier = AddSoldier(0, 30.0f, 30.0f);
    gTilePicker->GetResult().mCharacter = soldier;
    // Press and release on the spot: a click, which selects the soldier.
    gWorldInputOverlay->OnMouseMove(200, 200);
    gWorldInputOverlay->OnMouseDown(0, 200, 200);
    // The press alone starts a drag and captures the mouse, even with no movement; the release has
    // to end both.
    EXPECT_TRUE(gWorldInputOverlay->IsDragging());
    EXPECT_EQ(gHudLayer->GetCapture(), gWorldInputOverlay);
    gWorldInputOverlay->OnMouseUp(0, 200, 200);
    gTilePicker->GetResult().mCharacter = soldier;
    EXPECT_EQ(gWorldInputOverlay->GetDragArea(), 0);
    EXPECT_FALSE(gWorldInputOverlay->IsDragging());
    EXPECT_EQ(gHudLayer->GetCapture(), nullptr);
    // The picker was cleared by no update, so the click found the soldier.
    EXPECT_EQ(gSelectedCharacters, std::vector<Character*>({soldier}));
}

TEST_F(WorldInputOverlayTest, TheBandSelectsTheSameUnitsWhicheverWayItIsDragged)
{
    UseCamera(VX::Vec3f(30.0f, 0.0f, 30.0f));
    Mafioso* a = AddSoldier(0, 30.0f, 30.0f);
    Mafioso* b = AddSoldier(0, 31.5f, 30.5f);
    Mafioso* far = AddSoldier(0, 150.0f, 150.0f);
    Mafioso* manager = AddSoldier(0, 29.0f, 29.5f, NPCSTOREMANAGER);
    Mafioso* rival = AddSoldier(1, 30.5f, 29.0f);
    (void)far;
    (void)manager;
    (void)rival;
    const int w = ScreenWidth(), h = ScreenHeight();
    // The band leaves an eighth of the screen free on each side: on 1024 x 768 it runs from 128,
    // 96 to 896, 672.
    const int left = w / 8, right = w - w / 8, top = h / 8, bottom = h - h / 8;
    const struct
    {
        const char* name;
        int x0, y0, x1, y1;
    } ways[] = {
        {"down right", left, top, right, bottom},
        {"up left", right, bottom, left, top},
        {"down left", right, top, left, bottom},
        {"up right", left, bottom, right, top},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        // Each direction starts from an empty selection, so units left over from the one before
        // can't make it pass.
        DeselectAllCharacters();
        Drag(way.x0, way.y0, way.x1, way.y1);
        // Store managers are never banded; the far unit and the rival stay out.
        EXPECT_EQ(Selected(), std::set<Character*>({a, b}));
        // The Update inside Drag has already selected the units while the button was down; the
        // release must leave that selection as it is.
        gWorldInputOverlay->OnMouseUp(0, way.x1, way.y1);
        EXPECT_EQ(Selected(), std::set<Character*>({a, b}));
    }
}

TEST_F(WorldInputOverlayTest, ShiftAddsTheBandToTheSelectionAndWithoutItOthersAreDropped)
{
    UseCamera(VX::Vec3f(30.0f, 0.0f, 30.0f));
    Mafioso* inside = AddSoldier(0, 30.0f, 30.0f);
    Mafioso* outside = AddSoldier(0, 150.0f, 150.0f);
    const int w = ScreenWidth(), h = ScreenHeight();

    // The far soldier is outside the band, so only an earlier selection can put him in the result.
    outside->GetVisual().SetSelected(true);
    Hold(KEY_LSHIFT, true);
    Drag(w / 8, h / 8, w - w / 8, h - h / 8);
    EXPECT_EQ(Selected(), std::set<Character*>({inside, outside}));
    gWorldInputOverlay->OnMouseUp(0, w - w / 8, h - h / 8);
    // Shift is let go after the button, so the whole first band, its release included, runs with
    // the key held. The second band then has to drop the far soldier.
    Hold(KEY_LSHIFT, false);

    Drag(w / 8, h / 8, w - w / 8, h - h / 8);
    EXPECT_EQ(Selected(), std::set<Character*>({inside}));
    gWorldInputOverlay->OnMouseUp(0, w - w / 8, h - h / 8);
}

TEST_F(WorldInputOverlayTest, RightReleasesCloserThanFourTenthsOfASecondAreADoubleClick)
{
    Mafioso* soldier = AddSoldier(0, 30.0f, 30.0f);
    soldier->GetVisual().SetSelected(true);
    struct Case
    {
        double gap;
        int secondMode;
    };
    const Case cases[] = {{0.3, 1}, {0.5, 0}, {0.39, 1}, {0.41, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gap);
        // The queue isn't emptied between cases, so each case finds its own two messages by
        // counting from here.
        const size_t before = Queue().size();
        // Ten seconds part the cases, so the first release of one can't pair up with the last
        // release of the one before.
        Clock() += 10.0;
        gWorldInputOverlay->OnMouseUp(1, 50, 50);
        Clock() += c.gap;
        gWorldInputOverlay->OnMouseUp(1, 50, 50);
        const std::vector<Message*> queue = Queue();
        ASSERT_EQ(queue.size(), before + 2);
        const std::vector<uint8_t> first = WorldTestSupport::PayloadOf(queue[before]->mCommand);
        const std::vector<uint8_t> second = WorldTestSupport::PayloadOf(queue[before + 1]->mCommand);
        // Byte 4 of the payload tells the releases apart: 0 for a single click, 1 for the second
        // of a double click. A gap of 0.39 gives 1, a gap of 0.41 gives 0.
        EXPECT_EQ(first[4], 0);
        EXPECT_EQ(second[4], c.secondMode);
    }
}

TEST_F(WorldInputOverlayTest, WhileTheCameraScrollsClicksAreIgnoredAndNoIconShows)
{
    UseCamera(VX::Vec3f(30.0f, 0.0f, 30.0f));
    mCamera->mEdgeScrolling = true;
    CursorManager::Init();
    Mafioso* soldier = AddSoldier(0, 30.0f, 30.0f);
    // With a soldier selected a right release would normally queue a message, so an unchanged
    // queue shows that the click was ignored.
    soldier->GetVisual().SetSelected(true);
    // At the screen's edge the camera scrolls.
    gInput->mMouseX = 0.0f;
    gInput->mMouseY = static_cast<float>(ScreenHeight() / 2);
    gWorldInputOverlay->Update();
    EXPECT_TRUE(gWorldInputOverlay->IsInputSuspended());
    EXPECT_FALSE(CursorManager::GetTargetIconWidget()->IsVisible());
    const size_t before = Queue().size();
    gWorldInputOverlay->OnMouseUp(1, 0, ScreenHeight() / 2);
    gWorldInputOverlay->OnMouseDown(0, 0, ScreenHeight() / 2);
    EXPECT_EQ(Queue().size(), before);
    EXPECT_FALSE(gWorldInputOverlay->IsDragging());

    gInput->mMouseX = static_cast<float>(ScreenWidth() / 2);
    gWorldInputOverlay->OnMouseMove(ScreenWidth() / 2, ScreenHeight() / 2);
    // Moving the mouse away from the edge is followed by an Update, after which input is taken
    // again.
    gWorldInputOverlay->Update();
    EXPECT_FALSE(gWorldInputOverlay->IsInputSuspended());
    CursorManager::Destroy();
}

TEST_F(WorldInputOverlayTest, APendingContractOverARivalShowsPutOutContractWithNothingSelected)
{
    CursorManager::Init();
    HelpBar::Init(5, -18);
    Mafioso* rival = AddSoldier(1, 30.0f, 30.0f);
    Mafioso* own = AddSoldier(0, 32.0f, 30.0f);
    gHumanPlayer->SetPendingContract(true);
    struct Case
    {
        const char* name;
        Character* hovered;
        int action;
    };
    // Action 0 is the contract and -1 is none. The empty case comes last, so the icon and text of
    // the earlier ones must have been cleared by then.
    const Case cases[] = {{"rival", rival, 0}, {"own", own, -1}, {"nothing", nullptr, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pick comes from the camera; without one it keeps what the test put.
        gTilePicker->GetResult().mCharacter = c.hovered;
        gWorldInputOverlay->OnMouseMove(100, 100);
        gInput->mMouseX = 100.0f;
        gInput->mMouseY = 100.0f;
        gWorldInputOverlay->Update();
        EXPECT_EQ(gWorldInputTarget.mCursorAction, c.action);
        EXPECT_EQ(CursorManager::GetCurrentIcon(), c.action);
        // One of the family's own men is named instead of offered a contract.
        const bool ownMan = std::string(c.name) == "own";
        EXPECT_EQ(HelpBar::GetText(), c.action == 0 ? "Put out contract"
                                      : ownMan      ? " - One of your family. Left-click selects him"
                                                    : "");
        EXPECT_EQ(HelpBar::IsVisible(), c.action == 0 || ownMan);
    }
    HelpBar::Destroy();
    CursorManager::Destroy();
}

// With the own car selected, a passenger's door under the cursor offers the
// attack of firing from the car; anywhere else nothing.
TEST_F(WorldInputOverlayTest, ASelectedCarOffersTheAttackAtAnOccupiedDoorOnly)
{
    CursorManager::Init();
    Mafioso* driver = AddSoldier(0, 20.0f, 20.0f);
    DrivableVehicle car(TOWNCAR, 0);
    car.SetPosition(VX::Vec2f(30.0f, 30.0f));
    VX::Vec2f door;
    // Fills door with the car's door nearest to a point ten units from the car along z.
    car.GetNearestDoor(door, VX::Vec2f(30.0f, 20.0f));
    struct Case
    {
        const char* name;
        bool occupied;
        VX::Vec2f ground;
        int action;
    };
    const Case cases[] = {
        {"at the passenger's door", true, door, ContextActionTable::ATTACK},
        {"beside the car", true, VX::Vec2f(30.0f, 24.0f), -1},
        {"at the door of an empty car", false, door, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both seats get the same man, or -1 for nobody, so the result doesn't hang on which seat
        // the door belongs to.
        car.SetSeats({c.occupied ? driver->GetID() : -1, c.occupied ? driver->GetID() : -1});
        SelectVehicle(&car);
        TilePickResult& pick = gTilePicker->GetResult();
        // Cleared first, so that the ground point is all the pick holds. The second coordinate of
        // the 2D point becomes z in the world.
        pick.Clear();
        pick.mSurfacePoint = VX::Vec3f(c.ground.x, 0.0f, c.ground.y);
        gWorldInputOverlay->OnMouseMove(100, 100);
        gInput->mMouseX = 100.0f;
        gInput->mMouseY = 100.0f;
        gWorldInputOverlay->Update();
        EXPECT_EQ(gWorldInputTarget.mCursorAction, c.action);
        EXPECT_EQ(CursorManager::GetCurrentIcon(), c.action);
    }
    // The car is a local variable, so it is deselected before it goes out of scope.
    ClearSelectedVehicle();
    CursorManager::Destroy();
}

TEST_F(WorldInputOverlayTest, TheTargetIconMovesToASideOfTheArrowClearOfTheHudsPanels)
{
    CursorManager::Init();
    // A panel of the HUD, 200 x 100 at (100, 400), as the stats panel stands.
    VX::Widget* panel = new VX::Widget(gHudLayer);
    panel->SetSize(200, 100);
    // The panel covers x from 100 to 300 and y from 400 to 500. The input overlay fills the same
    // layer, yet the icon keeps its usual place over the open city, so the overlay doesn't count
    // as something to avoid.
    gHudLayer->SetChildPosition(panel, 100, 400, -5);
    struct Case
    {
        const char* where;
        int x, y;
        int iconX, iconY; // the icon's place beside the arrow's tip
    };
    // The usual place is 3, 3 from the tip. With the tip at 150, 380 the icon would start at y
    // 383, only 17 pixels above the panel, so it goes up to 345. At 80, 450 it would start at x
    // 83, again 17 short, and goes left to 45. At 80, 380 either move would do, and up is tried
    // first.
    const Case cases[] = {
        {"over the open city", 500, 100, 3, 3},
        {"just above the panel", 150, 380, 3, -35},
        {"just left of the panel", 80, 450, -35, 3},
        {"left of and above its corner: above comes first", 80, 380, 3, -35},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        CursorManager::PlaceTargetIcon(c.x, c.y);
        int x = 0, y = 0;
        CursorManager::GetRoot()->GetChildPosition(CursorManager::GetTargetIconWidget(), &x, &y);
        EXPECT_EQ(c.iconX, x);
        EXPECT_EQ(c.iconY, y);
    }
    delete panel;
    CursorManager::Destroy();
}
