#pragma once

#include "engine/ui/Widget.h"

// A border of eight shared images around another widget (its content, a child
// of the same parent). The top edge moves the frame, the bottom-right corner
// resizes it, and a modal frame gives its parent's mouse capture to the content
// for as long as the frame exists.
class WindowFrame : public VX::Widget
{
public:
    enum EFlags
    {
        FLAG_NO_RESIZE = 1,
        FLAG_NO_MOVE = 2,
        FLAG_MODAL = 4,
    };
    enum EDragState
    {
        DRAG_NONE = 0,
        DRAG_RESIZE = 1,
        DRAG_MOVE = 2,
    };
    enum EPiece
    {
        PIECE_TOP,
        PIECE_BOTTOM,
        PIECE_LEFT,
        PIECE_RIGHT,
        PIECE_TOP_LEFT,
        PIECE_TOP_RIGHT,
        PIECE_BOTTOM_LEFT,
        PIECE_BOTTOM_RIGHT,
        PIECE_COUNT
    };

    WindowFrame(int flags, VX::Widget* content, Container* parent);
    ~WindowFrame() override;

    int GetKind() override;
    void Draw(int x, int y) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void SetSize(int width, int height) override;
    // Relative to the screen, not the parent, and not followed later.
    void SetRelativeSize(float relW, float relH) override;
    bool TakeFocus() override;

    void MoveTo(int x, int y);
    int GetDragState() const { return mDragState; }
    VX::Widget* GetContent() const { return mContent; }

    // The file each piece is loaded from.
    static const char* GetPieceFileName(int piece);
    static int GetFrameCount() { return sFrameCount; }
    static VX::Texture* GetPieceTexture(int piece);

private:
    // Size of a piece's image; 0 x 0 when it could not be loaded.
    static void GetPieceSize(int piece, int* width, int* height);
    void DrawPiece(int piece, int x, int y, int width, int height, float uR, float vB);
    // Moves the frame by dx, dy in its parent and the content along with it.
    void MoveBy(int dx, int dy);
    void GetMousePosition(int* x, int* y) const;

    int mDragState;
    int mLastMouseX;
    int mLastMouseY;
    VX::Widget* mContent;
    int mFlags;

    static int sFrameCount;
    static VX::Texture* sPieces[PIECE_COUNT];
};
