/*
 * Supplies the default behaviour of interface elements: joining and leaving a parent container,
 * sizing, hit testing and drawing one quad. Sizes are either fixed or recomputed by UpdateSize
 * from the parent or the screen. Setting a texture also fills in the colour and texture
 * coordinates that are still at their defaults, and Draw hands all of it to WidgetDraw::Quad.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cstring>

#include "engine/ui/Container.h"
#include "engine/ui/WidgetDraw.h"

namespace VX
{

Widget::Widget(Container* parent)
    : mWidth(1), mHeight(1), mRelWidth(0.0f), mRelHeight(0.0f), mRelativeSize(false),
      mUL(WIDGET_TEXRECT_UNSET), mVT(WIDGET_TEXRECT_UNSET), mUR(WIDGET_TEXRECT_UNSET),
      mVB(WIDGET_TEXRECT_UNSET), mVisible(true), mParent(parent), mTexture(nullptr), mTextureMode(0),
      mTextColor(255, 255, 255, 255), mColor(0, 0, 0, 255), mEnabled(true)
{
    // Derived parts do not exist yet here, so a virtual call made on this widget during AddChild
    // reaches the versions of this class.
    if (mParent)
        mParent->AddChild(this, 0, 0);
}

Widget::~Widget()
{
    if (mParent)
        mParent->RemoveChild(this);
}

int Widget::GetKind() { return WIDGET_KIND_PLAIN; }

void Widget::Draw(int x, int y)
{
    WidgetDraw::Quad(x, y, mWidth, mHeight, mTexture, mTextureMode, mUL, mVT, mUR, mVB, mColor);
}

void Widget::OnMouseDown(int, int, int) {}
void Widget::OnMouseUp(int, int, int) {}
void Widget::OnMouseEnter() {}
void Widget::OnMouseLeave() {}
void Widget::OnMouseMove(int, int) {}
void Widget::OnMouseHover() {}
void Widget::OnKeyDown(int, bool, bool, bool) {}
void Widget::OnKeyUp(int, bool, bool, bool) {}

void Widget::SetSize(int width, int height)
{
    mWidth = width;
    mHeight = height;
    mRelativeSize = false;
    UpdateSize();
}

void Widget::SetRelativeSize(float relW, float relH)
{
    mRelWidth = relW;
    mRelHeight = relH;
    mRelativeSize = true;
    UpdateSize();
}

void Widget::GetReferenceSize(int* width, int* height) const
{
    if (mParent)
    {
        mParent->GetSize(width, height);
        return;
    }
    WidgetDraw::GetScreenSize(width, height);
}

void Widget::UpdateSize()
{
    if (!mRelativeSize)
        return;
    int refW = 0;
    int refH = 0;
    GetReferenceSize(&refW, &refH);
    // Fractions are cut, not rounded: 0.5 of a parent 1023 pixels wide gives 511.
    mWidth = int(float(refW) * mRelWidth);
    mHeight = int(float(refH) * mRelHeight);
}

bool Widget::HitTest(int x, int y)
{
    // Coordinates are the widget's own and exclude the right and bottom edges: a width of 10 takes
    // x from 0 to 9. A disabled widget is not hit; visibility plays no part.
    return x >= 0 && x < mWidth && y >= 0 && y < mHeight && mEnabled;
}

void Widget::GetAbsolutePosition(int* x, int* y)
{
    if (!mParent)
    {
        *x = 0;
        *y = 0;
        return;
    }
    int px = 0;
    int py = 0;
    mParent->GetAbsolutePosition(&px, &py);
    int cx = 0;
    int cy = 0;
    mParent->GetChildPosition(this, &cx, &cy);
    *x = px + cx;
    *y = py + cy;
}

bool Widget::TakeFocus() { return false; }
void Widget::LoseFocus() {}

void Widget::GetSize(int* width, int* height) const
{
    *width = mWidth;
    *height = mHeight;
}

void Widget::SetTexture(Texture* texture)
{
    mTexture = texture;
    if (!texture)
        return;
    // Opaque black counts as not chosen yet and turns white, so a caller who wants black with a
    // texture must set it after the texture.
    if (mColor.r == 0 && mColor.g == 0 && mColor.b == 0 && mColor.a == 255)
        mColor = RenderColor(255, 255, 255, 255);
    // The coordinates are filled in once; a later texture keeps them.
    if (mUL == WIDGET_TEXRECT_UNSET)
    {
        int texW = 0;
        int texH = 0;
        WidgetDraw::GetTextureSize(texture, &texW, &texH);
        mUL = 0.0f;
        mVT = 0.0f;
        mUR = texW > 0 ? float(texW) * (1.0f / float(texW)) : 1.0f;
        mVB = texH > 0 ? float(texH) * (1.0f / float(texH)) : 1.0f;
    }
}

void Widget::SetTextureRect(int x0, int y0, int x1, int y1)
{
    // The texture must be set first, since pixels become fractions of its size: 64 to 128 in a
    // texture 256 pixels wide gives 0.25 to 0.5.
    if (!mTexture)
        return;
    int texW = 0;
    int texH = 0;
    WidgetDraw::GetTextureSize(mTexture, &texW, &texH);
    // An empty texture has no pixel rectangle to speak of.
    if (texW <= 0 || texH <= 0)
        return;
    mUL = float(x0) / float(texW);
    mVT = float(y0) / float(texH);
    mUR = float(x1) / float(texW);
    mVB = float(y1) / float(texH);
}

} // namespace VX
