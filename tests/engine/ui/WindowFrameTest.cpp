/*
 * Checks how a window frame treats its content widget: it places and sizes it within the same
 * parent, draws it, passes presses to it and, when modal, has the parent's mouse capture given to
 * it. Results are read back from the parent's child positions, the probes' log and the null
 * renderer's recording. A drag runs over several calls: OnMouseDown picks the kind, Draw applies
 * the mouse position from gInput, and OnMouseUp ends it.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/WindowFrame.h"
#include "renderers/RendererNull/RendererNullRecording.h"
#include "tests/engine/ui/UiTestFixture.h"

using UiTest::ProbeWidget;

namespace
{

const int BORDER = 8; // the game's frame pieces: 8-pixel border, 32-pixel edge tiles

class WindowFrameTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        std::filesystem::create_directories("data");
        std::filesystem::create_directory_symlink(std::string(TARNWICK_GAME_DIR) + "/data/user_interface",
                                                  "data/user_interface");
    }

    void Position(Container& parent, VX::Widget* w, int* x, int* y, int* z)
    {
        parent.GetChildPositionZ(w, x, y, z);
    }

    std::vector<std::string> mLog;
};

TEST_F(WindowFrameTest, ContentSitsInsideTheFrameAndMovesWithIt)
{
    Container parent(gRootContainer, false);
    parent.SetSize(600, 600);
    ProbeWidget content(&parent, "content", &mLog);
    WindowFrame frame(0, &content, &parent);
    int w = 0, h = 0, x = 0, y = 0, z = 0;
    content.GetSize(&w, &h);
    // The content is 4 pixels smaller each way than its frame, so 96 means a frame of 100 before a
    // size was set.
    EXPECT_EQ(w, 96);
    EXPECT_EQ(h, 96);
    Position(parent, &content, &x, &y, &z);
    EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({2, 2, 1}));

    frame.MoveTo(50, 40);
    Position(parent, &frame, &x, &y, &z);
    EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({50, 40, 0}));
    Position(parent, &content, &x, &y, &z);
    // The content follows at a distance of 2 pixels: 50 + 2 and 40 + 2. After the move its z is
    // 10, behind the frame at 0.
    EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({52, 42, 10}));

    frame.SetRelativeSize(0.5f, 0.25f);
    frame.GetSize(&w, &h);
    // The fractions are of the screen, not of the 600-pixel parent.
    EXPECT_EQ(w, ScreenWidth() / 2);
    EXPECT_EQ(h, ScreenHeight() / 4);
}

TEST_F(WindowFrameTest, ModalFrameLendsTheParentCaptureToItsContent)
{
    Container parent(gRootContainer, false);
    parent.SetSize(600, 600);
    ProbeWidget outside(&parent, "outside", &mLog);
    outside.SetSize(600, 600);
    parent.SetChildPosition(&outside, 0, 0, 50);
    ProbeWidget content(&parent, "content", &mLog);
    {
        WindowFrame frame(WindowFrame::FLAG_MODAL, &content, &parent);
        EXPECT_EQ(parent.GetCapture(), &content);
        // The content covers 2 to 97 both ways, so this press misses it and is swallowed; outside,
        // which fills the parent, gets nothing. The press at (10, 10) is the one logged.
        parent.OnMouseDown(0, 500, 500);
        parent.OnMouseDown(0, 10, 10);
        EXPECT_EQ(mLog, (std::vector<std::string>{"content:down"}));
    }
    EXPECT_FALSE(parent.HasCapture());
    mLog.clear();
    parent.OnMouseDown(0, 500, 500);
    EXPECT_EQ(mLog, (std::vector<std::string>{"outside:down"}));
}

TEST_F(WindowFrameTest, FramesShareTheirEightImages)
{
    const int before = Recording()->mLiveTextures;
    // A null content is accepted. The first frame loads the images, the second shares them, and
    // the last to go frees them; the pointers let the test choose that moment.
    WindowFrame* first = new WindowFrame(0, nullptr, gRootContainer);
    EXPECT_EQ(Recording()->mLiveTextures, before + WindowFrame::PIECE_COUNT);
    for (int i = 0; i < WindowFrame::PIECE_COUNT; ++i)
        EXPECT_NE(WindowFrame::GetPieceTexture(i), nullptr) << WindowFrame::GetPieceFileName(i);
    WindowFrame* second = new WindowFrame(0, nullptr, gRootContainer);
    EXPECT_EQ(Recording()->mLiveTextures, before + WindowFrame::PIECE_COUNT);
    delete first;
    EXPECT_EQ(Recording()->mLiveTextures, before + WindowFrame::PIECE_COUNT);
    delete second;
    EXPECT_EQ(Recording()->mLiveTextures, before);
    EXPECT_EQ(WindowFrame::GetPieceTexture(0), nullptr);
}

TEST_F(WindowFrameTest, DrawsContentFirstThenItselfThenTheBorder)
{
    Container parent(gRootContainer, false);
    parent.SetSize(600, 600);
    VX::Widget content(&parent);
    content.SetColor(VX::RenderColor(7, 7, 7, 255));
    WindowFrame frame(0, &content, &parent);
    frame.SetSize(200, 100);
    // Recorded order from here: 0 the content, 1 the frame itself, 2 to 5 the corners, 6 the top
    // edge. Calls left from earlier would shift these numbers, hence the clearing.
    Recording()->Clear();
    frame.Draw(10, 20);
    std::vector<const RendererNullCall*> draws = Recording()->Find("DrawTriangles");
    ASSERT_EQ(draws.size(), 2u + WindowFrame::PIECE_COUNT);
    EXPECT_EQ(draws[0]->mColours[0].r, 7);
    // The top edge (after the four corners) repeats its tile along its length.
    const RendererNullCall& top = *draws[6];
    EXPECT_EQ(top.mTexture, WindowFrame::GetPieceTexture(WindowFrame::PIECE_TOP));
    // The edge between the corners is 200 - 16 = 184 pixels long, which is 5.75 tiles of 32.
    EXPECT_FLOAT_EQ(top.mTexCoords[4], float(200 - 2 * BORDER) / 32.0f);
    // Positions run from -1 to 1 across the screen, so this turns one back into pixels; 10 + 8 =
    // 18 is expected.
    const float left = (top.mPositions[0].x + 1.0f) * float(ScreenWidth()) / 2.0f;
    EXPECT_NEAR(left, 10.0f + BORDER, 0.01f);
}

TEST_F(WindowFrameTest, TopEdgeMovesAndCornerResizesOncePerDrawnFrame)
{
    StartInput();
    Container parent(gRootContainer, false);
    parent.SetSize(800, 600);
    ProbeWidget content(&parent, "content", &mLog);
    WindowFrame frame(0, &content, &parent);
    frame.SetSize(200, 100);
    frame.MoveTo(100, 100);

    gInput->SetMousePosition(150, 103);
    // gInput holds screen positions and the handler takes ones inside the frame: 150 - 100 = 50,
    // 103 - 100 = 3.
    frame.OnMouseDown(0, 50, 3);
    EXPECT_EQ(frame.GetDragState(), WindowFrame::DRAG_MOVE);
    gInput->SetMousePosition(180, 123);
    int x = 0, y = 0, z = 0;
    Position(parent, &frame, &x, &y, &z);
    EXPECT_EQ(x, 100); // not before the frame is drawn
    // The mouse went 30 right and 20 down since the press, and this draw moves the frame by as
    // much.
    frame.Draw(100, 100);
    Position(parent, &frame, &x, &y, &z);
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({130, 120}));
    Position(parent, &content, &x, &y, &z);
    EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({132, 122, 10}));
    frame.OnMouseUp(0, 50, 3);
    EXPECT_EQ(frame.GetDragState(), WindowFrame::DRAG_NONE);

    frame.OnMouseDown(0, 195, 97);
    EXPECT_EQ(frame.GetDragState(), WindowFrame::DRAG_RESIZE);
    gInput->SetMousePosition(400, 300);
    // The size comes from the mouse and the frame's own position: 400 - 130 + 4 = 274 and 300 -
    // 120 + 4 = 184. Where in the corner the press was does not enter into it.
    frame.Draw(130, 120);
    int w = 0, h = 0;
    frame.GetSize(&w, &h);
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({274, 184}));
    content.GetSize(&w, &h);
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({270, 180}));
}

TEST_F(WindowFrameTest, FlagsLockMovingAndResizingAndPressesReachTheContent)
{
    Container parent(gRootContainer, false);
    parent.SetSize(800, 600);
    ProbeWidget content(&parent, "content", &mLog);
    WindowFrame frame(WindowFrame::FLAG_NO_MOVE | WindowFrame::FLAG_NO_RESIZE, &content, &parent);
    frame.SetSize(200, 100);
    frame.OnMouseDown(0, 50, 3);
    EXPECT_EQ(frame.GetDragState(), WindowFrame::DRAG_NONE);
    frame.OnMouseDown(0, 195, 97);
    EXPECT_EQ(frame.GetDragState(), WindowFrame::DRAG_NONE);
    mLog.clear();
    frame.OnMouseDown(0, 50, 40);
    frame.OnMouseUp(0, 50, 40);
    EXPECT_EQ(mLog, (std::vector<std::string>{"content:down", "content:up"}));
    // Presses are handed on less the 8-pixel border, though the content is placed 2 pixels in: 50
    // becomes 42 and 40 becomes 32.
    EXPECT_EQ(content.mLastX, 50 - BORDER);
    EXPECT_EQ(content.mLastY, 40 - BORDER);
}

// Leaves out the link to the images, so the frame finds none here.
class WindowFrameWithoutImagesTest : public UiTest::UiFixture
{
};

TEST_F(WindowFrameWithoutImagesTest, MissingImagesLeaveAPlainWorkingFrame)
{
    Container parent(gRootContainer, false);
    parent.SetSize(800, 600);
    std::vector<std::string> log;
    ProbeWidget content(&parent, "content", &log);
    WindowFrame frame(0, &content, &parent);
    EXPECT_EQ(WindowFrame::GetPieceTexture(WindowFrame::PIECE_TOP), nullptr);
    Recording()->Clear();
    frame.Draw(0, 0);
    // The content and the frame itself are drawn; the eight border pieces are left out.
    EXPECT_EQ(Recording()->Find("DrawTriangles").size(), 2u);
    frame.OnMouseDown(0, 10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"content:down"}));
}

} // namespace
