/*
 * Keeps a string and a font, sizes the widget to the text and draws it aligned within that size.
 * SetText stores the full text and passes it to SetShownText, which sets what is drawn and
 * measured; TruncateToWidth changes just the shown part.
 */
#include "engine/ui/Label.h"

#include "engine/render/Vec2f.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"

Label::Label(Container* parent) : VX::Widget(parent), mFont(nullptr), mAlignment(ALIGN_CENTER_H | ALIGN_CENTER_V) {}

Label::~Label()
{
    FontManager::ReleaseFont(mFont);
    mFont = nullptr;
}

// An empty text or a missing font gives 10 by 10, so the widget does not shrink to nothing.
void Label::GetTextSize(int* width, int* height)
{
    if (!mFont || mText.empty())
    {
        *width = 10;
        *height = 10;
        return;
    }
    *width = int(mFont->GetTextWidth(mText));
    *height = int(FontManager::GetTextScale() * mFont->GetLineHeight());
}

void Label::SetShownText(const std::string& s)
{
    mText = s;
    GetTextSize(&mWidth, &mHeight);
}

void Label::SetText(const std::string& s)
{
    mFullText = s;
    SetShownText(s);
}

void Label::SetFont(const std::string& name, int size, int outlineWidth, const VX::RenderColor& outlineColour)
{
    Font* font = FontManager::GetFont(name, size, false, false);
    if (!font)
        return;
    // The new font is taken before the old one is released. If both are the same font, its count
    // stays above zero and the file is not read again.
    FontManager::ReleaseFont(mFont);
    mFont = font;
    mFont->SetOutline(outlineWidth, outlineColour);
}

int Label::GetTextWidth()
{
    if (!mFont)
        return 0;
    return int(mFont->GetTextWidth(mText));
}

void Label::TruncateToWidth(int maxWidth, std::string suffix)
{
    if (!mFont || GetTextWidth() <= maxWidth)
        return;
    // Starts from the full text, so a suffix added by an earlier call is not carried along.
    std::string copy = mFullText;
    while (!copy.empty())
    {
        copy.pop_back();
        SetShownText(copy);
        if (GetTextWidth() <= maxWidth)
            break;
    }
    SetShownText(copy + suffix);
}

void Label::Draw(int x, int y)
{
    VX::Widget::Draw(x, y);
    if (!mFont || mText.empty())
        return;
    mFont->BeginText();
    const std::string shown = (mAlignment & ALIGN_CLIP) ? mFont->ClipText(mText, mWidth) : mText;
    int px = x;
    int py = y;
    // Half the spare width goes on the left: a 60-pixel text in a 100-pixel label starts 20 pixels
    // in.
    if ((mAlignment & ALIGN_CENTER_H) && !(mAlignment & ALIGN_WRAP))
        px = x + (mWidth - int(mFont->GetTextWidth(mText))) / 2;
    if (mAlignment & ALIGN_CENTER_V)
    {
        const int wrapWidth = (mAlignment & ALIGN_WRAP) ? mWidth : 1000000;
        py = y + (mHeight - int(mFont->GetTextHeight(mText, wrapWidth, false))) / 2;
    }
    if (mAlignment & ALIGN_WRAP)
        mFont->DrawTextWrapped(px, py, mWidth, shown, mTextColor);
    else
        mFont->DrawText(px, py, shown, mTextColor);
    mFont->FlushText();
}
