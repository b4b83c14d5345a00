/*
 * Draws a bordered window around a content widget and lets the mouse move or resize it. The border
 * images are shared by all frames: the first frame loads them and the last one destroys them.
 * Frame and content are siblings in the same parent, so sizing and moving have to adjust both.
 * OnMouseDown picks a drag state; Draw then polls the mouse and applies the move or resize until
 * OnMouseUp ends it.
 */
#include "engine/ui/WindowFrame.h"

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Container.h"
#include "engine/ui/WidgetDraw.h"

namespace
{
// The order must follow EPiece, whose values index both this table and sPieces.
const char* const PIECE_FILES[WindowFrame::PIECE_COUNT] = {
    "data/user_interface/DefaultWindow-Top2.png",
    "data/user_interface/DefaultWindow-Bottom2.png",
    "data/user_interface/DefaultWindow-Left2.png",
    "data/user_interface/DefaultWindow-Right2.png",
    "data/user_interface/DefaultWindow-Corner-TopLeft2.png",
    "data/user_interface/DefaultWindow-Corner-TopRight2.png",
    "data/user_interface/DefaultWindow-Corner-BottomLeft2.png",
    "data/user_interface/DefaultWindow-Corner-BottomRight2.png",
};
// Pieces are drawn with their texture coordinates as given.
const int STRETCH_BOTH = 1 | 4;
} // namespace

int WindowFrame::sFrameCount = 0;
VX::Texture* WindowFrame::sPieces[WindowFrame::PIECE_COUNT] = {};

const char* WindowFrame::GetPieceFileName(int piece)
{
    return (piece >= 0 && piece < PIECE_COUNT) ? PIECE_FILES[piece] : "";
}

VX::Texture* WindowFrame::GetPieceTexture(int piece)
{
    return (piece >= 0 && piece < PIECE_COUNT) ? sPieces[piece] : nullptr;
}

void WindowFrame::GetPieceSize(int piece, int* width, int* height)
{
    VX::WidgetDraw::GetTextureSize(GetPieceTexture(piece), width, height);
}

WindowFrame::WindowFrame(int flags, VX::Widget* content, Container* parent)
    : VX::Widget(parent), mDragState(DRAG_NONE), mLastMouseX(0), mLastMouseY(0), mContent(content), mFlags(flags)
{
    // Loading happens on the step from 0 to 1 frames alone. If there is no texture manager at that
    // moment, later frames go without border images too, until the count has been back to 0.
    if (sFrameCount++ == 0 && VX::gTextureManager)
    {
        // A piece that fails to load is reported by the texture manager and
        // then counts as an empty image: the frame simply lacks that part.
        for (int i = 0; i < PIECE_COUNT; ++i)
            sPieces[i] = VX::gTextureManager->LoadTexture(PIECE_FILES[i]);
    }
    if ((mFlags & FLAG_MODAL) && mParent)
        mParent->SetCapture(mContent);
    // Runs after mContent is set, since SetSize also sizes and places the content.
    SetSize(100, 100);
}

WindowFrame::~WindowFrame()
{
    if (--sFrameCount == 0)
    {
        for (int i = 0; i < PIECE_COUNT; ++i)
        {
            if (sPieces[i] && VX::gTextureManager)
                VX::gTextureManager->DestroyTexture(sPieces[i]);
            sPieces[i] = nullptr;
        }
    }
    // The base destructor, which takes the frame out of its parent, runs after this body, so the
    // parent can still be reached here.
    if ((mFlags & FLAG_MODAL) && mParent)
        mParent->SetCapture(nullptr);
}

int WindowFrame::GetKind() { return VX::WIDGET_KIND_WINDOW_FRAME; }

bool WindowFrame::TakeFocus() { return mContent ? mContent->TakeFocus() : false; }

void WindowFrame::SetSize(int width, int height)
{
    VX::Widget::SetSize(width, height);
    if (!mContent)
        return;
    // The content sits 2 pixels in from the border on all sides: a 100 x 100 frame gives it 96 x
    // 96, placed one z step above the frame.
    mContent->SetSize(width - 4, height - 4);
    if (!mParent)
        return;
    int fx = 0;
    int fy = 0;
    int fz = 0;
    mParent->GetChildPositionZ(this, &fx, &fy, &fz);
    mParent->SetChildPosition(mContent, fx + 2, fy + 2, fz + 1);
}

void WindowFrame::SetRelativeSize(float relW, float relH)
{
    int sw = 0;
    int sh = 0;
    VX::WidgetDraw::GetScreenSize(&sw, &sh);
    // SetSize leaves a fixed size behind: 0.5 x 0.5 on an 800 x 600 screen becomes 400 x 300 and
    // stays so until the next sizing.
    SetSize(int(float(sw) * relW), int(float(sh) * relH));
}

void WindowFrame::MoveBy(int dx, int dy)
{
    if (!mParent)
        return;
    int fx = 0;
    int fy = 0;
    int fz = 0;
    mParent->GetChildPositionZ(this, &fx, &fy, &fz);
    mParent->SetChildPosition(this, fx + dx, fy + dy, fz);
    if (!mContent)
        return;
    int cx = 0;
    int cy = 0;
    int cz = 0;
    // The content moves by the same dx and dy, which keeps its offset to the frame.
    mParent->GetChildPositionZ(mContent, &cx, &cy, &cz);
    mParent->SetChildPosition(mContent, cx + dx, cy + dy, fz + 10);
}

void WindowFrame::MoveTo(int x, int y)
{
    if (!mParent)
        return;
    int fx = 0;
    int fy = 0;
    mParent->GetChildPosition(this, &fx, &fy);
    // Goes through MoveBy so that the content follows: from 50, 40 to 200, 100 is a move by 150,
    // 60.
    MoveBy(x - fx, y - fy);
}

void WindowFrame::GetMousePosition(int* x, int* y) const
{
    *x = gInput ? int(gInput->mMouseX) : 0;
    *y = gInput ? int(gInput->mMouseY) : 0;
}

void WindowFrame::DrawPiece(int piece, int x, int y, int width, int height, float uR, float vB)
{
    VX::Texture* texture = GetPieceTexture(piece);
    // Edge lengths can drop to zero or below when the frame is smaller than its corner images.
    if (!texture || width <= 0 || height <= 0)
        return;
    VX::WidgetDraw::Quad(x, y, width, height, texture, STRETCH_BOTH, 0.0f, 0.0f, uR, vB, mTextColor);
}

void WindowFrame::Draw(int x, int y)
{
    if (mContent)
        mContent->Draw(x + 2, y + 2);
    VX::Widget::Draw(x, y);

    int tlW, tlH, trW, trH, blW, blH, brW, brH, topW, topH, botW, botH, leftW, leftH, rightW, rightH;
    GetPieceSize(PIECE_TOP_LEFT, &tlW, &tlH);
    GetPieceSize(PIECE_TOP_RIGHT, &trW, &trH);
    GetPieceSize(PIECE_BOTTOM_LEFT, &blW, &blH);
    GetPieceSize(PIECE_BOTTOM_RIGHT, &brW, &brH);
    GetPieceSize(PIECE_TOP, &topW, &topH);
    GetPieceSize(PIECE_BOTTOM, &botW, &botH);
    GetPieceSize(PIECE_LEFT, &leftW, &leftH);
    GetPieceSize(PIECE_RIGHT, &rightW, &rightH);

    DrawPiece(PIECE_TOP_LEFT, x, y, tlW, tlH, 1.0f, 1.0f);
    DrawPiece(PIECE_BOTTOM_LEFT, x, y + mHeight - blH, blW, blH, 1.0f, 1.0f);
    DrawPiece(PIECE_TOP_RIGHT, x + mWidth - trW, y, trW, trH, 1.0f, 1.0f);
    DrawPiece(PIECE_BOTTOM_RIGHT, x + mWidth - brW, y + mHeight - brH, brW, brH, 1.0f, 1.0f);

    // Edges repeat their image along their length.
    const int topLength = mWidth - 2 * trW;
    // A frame 300 wide with corners 20 wide leaves an edge of 260; an image 64 wide then gets uR
    // 4.0625 and repeats about four times. The check keeps a missing image from dividing by zero.
    // The length takes the same corner width off twice, so both corners need equal widths.
    if (topW > 0)
        DrawPiece(PIECE_TOP, x + tlW, y, topLength, topH, float(topLength) / float(topW), 1.0f);
    const int bottomLength = mWidth - 2 * brW;
    if (botW > 0)
        DrawPiece(PIECE_BOTTOM, x + blW, y + mHeight - botH, bottomLength, botH, float(bottomLength) / float(botW),
                  1.0f);
    const int leftLength = mHeight - 2 * blH;
    if (leftH > 0)
        DrawPiece(PIECE_LEFT, x, y + tlH, leftW, leftLength, 1.0f, float(leftLength) / float(leftH));
    const int rightLength = mHeight - 2 * brH;
    if (rightH > 0)
        DrawPiece(PIECE_RIGHT, x + mWidth - rightW, y + brH, rightW, rightLength, 1.0f,
                  float(rightLength) / float(rightH));

    int mouseX = 0;
    int mouseY = 0;
    GetMousePosition(&mouseX, &mouseY);
    // Dragging advances once per Draw. A move adds the pointer's travel since the last Draw and
    // then remembers the new place, or the same travel would be added again. A resize puts the
    // bottom-right corner 4 pixels past the pointer: frame at x 100, pointer at 400, width 304.
    if (mDragState == DRAG_MOVE && mParent)
    {
        MoveBy(mouseX - mLastMouseX, mouseY - mLastMouseY);
        mLastMouseX = mouseX;
        mLastMouseY = mouseY;
    }
    else if (mDragState == DRAG_RESIZE)
        SetSize(mouseX - x + 4, mouseY - y + 4);
}

void WindowFrame::OnMouseDown(int button, int x, int y)
{
    int topW, topH, botW, botH, leftW, leftH;
    GetPieceSize(PIECE_TOP, &topW, &topH);
    GetPieceSize(PIECE_BOTTOM, &botW, &botH);
    GetPieceSize(PIECE_LEFT, &leftW, &leftH);
    if (!(mFlags & FLAG_NO_MOVE) && y <= topH)
    {
        mDragState = DRAG_MOVE;
        // Remembering the pointer now makes the first move in Draw start from zero instead of
        // jumping.
        GetMousePosition(&mLastMouseX, &mLastMouseY);
    }
    // Tested after the move, so resizing wins where both conditions hold.
    if (!(mFlags & FLAG_NO_RESIZE) && y >= mHeight - botH && x >= mWidth - leftH)
        mDragState = DRAG_RESIZE;
    if (mContent && mContent->HitTest(x - leftW, y - topH))
        mContent->OnMouseDown(button, x - leftW, y - topH);
}

void WindowFrame::OnMouseUp(int button, int x, int y)
{
    mDragState = DRAG_NONE;
    int topW, topH, leftW, leftH;
    GetPieceSize(PIECE_TOP, &topW, &topH);
    GetPieceSize(PIECE_LEFT, &leftW, &leftH);
    if (mContent && mContent->HitTest(x - leftW, y - topH))
        mContent->OnMouseUp(button, x - leftW, y - topH);
}
