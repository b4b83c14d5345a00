#pragma once

#include "engine/render/RenderColor.h"

class Container;

namespace VX
{
class Texture;

// What GetKind answers; the routing code of containers treats the kinds apart.
enum EWidgetKind
{
    WIDGET_KIND_PLAIN = 0,
    WIDGET_KIND_WINDOW_FRAME = 1,
    WIDGET_KIND_CONTAINER = 2,
    WIDGET_KIND_SCROLL_AREA = 3,
};

// The base of every 2D interface element: a rectangle with a size (fixed or a
// fraction of its parent), an optional texture and two colours. Its position is
// kept by its parent container, not by the widget itself.
class Widget
{
public:
    explicit Widget(Container* parent);
    virtual ~Widget();

    virtual int GetKind();
    virtual void Draw(int x, int y);
    // Buttons: 0 left, 1 right, 2 middle; x, y in the widget's own pixels.
    virtual void OnMouseDown(int button, int x, int y);
    virtual void OnMouseUp(int button, int x, int y);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(int x, int y);
    virtual void OnMouseHover();
    // key is the keyboard scan code as the input layer delivers it.
    virtual void OnKeyDown(int key, bool shift, bool ctrl, bool alt);
    virtual void OnKeyUp(int key, bool shift, bool ctrl, bool alt);
    virtual void SetSize(int width, int height);
    virtual void SetRelativeSize(float relW, float relH);
    virtual void UpdateSize();
    virtual bool HitTest(int x, int y);
    virtual void GetAbsolutePosition(int* x, int* y);
    virtual bool TakeFocus();
    virtual void LoseFocus();

    void GetSize(int* width, int* height) const;
    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return mTexture; }
    void SetTextureRect(int x0, int y0, int x1, int y1);
    // Bits 0-1 horizontal, bits 2-3 vertical: 0 one texel per pixel, 2 (or 8)
    // repeat, 1/3 (or 4/12) stretch.
    void SetTextureMode(int flags) { mTextureMode = flags; }
    int GetTextureMode() const { return mTextureMode; }
    void SetColor(const RenderColor& color) { mColor = color; }
    RenderColor& GetColor() { return mColor; }
    void SetTextColor(RenderColor color) { mTextColor = color; }
    RenderColor GetTextColor() const { return mTextColor; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void Enable() { mEnabled = true; }
    void Disable() { mEnabled = false; }
    bool IsEnabled() const { return mEnabled; }
    Container* GetParent() const { return mParent; }

protected:
    // The size relative sizes refer to: the parent's, or the screen's for a
    // widget without a parent.
    void GetReferenceSize(int* width, int* height) const;

    int mWidth;
    int mHeight;
    float mRelWidth;
    float mRelHeight;
    bool mRelativeSize;
    float mUL, mVT, mUR, mVB;
    bool mVisible;
    Container* mParent;
    Texture* mTexture;
    int mTextureMode;
    RenderColor mTextColor;
    RenderColor mColor;
    bool mEnabled;

private:
    // A container cuts its remaining children loose when it goes first.
    friend class ::Container;

    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;
};

// Marks an unset texture rectangle.
constexpr float WIDGET_TEXRECT_UNSET = -1000.0f;

} // namespace VX
