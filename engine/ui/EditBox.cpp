/*
 * Edits one line of text at a caret and draws it, as asterisks when masked. OnKeyDown brings the
 * caret back into range, applies the key, copies the text to mFullText and then reports to the key
 * callback. Focus only decides whether Draw shows the caret; OnKeyDown does not test it, so
 * routing keys to the right box is left to the container.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Timer.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontManager.h"

namespace
{
const int KEY_BACKSPACE = 0x0E;
const int KEY_ENTER = 0x1C;
const int KEY_LEFT = 0xCB;
const int KEY_RIGHT = 0xCD;
const int KEY_DELETE = 0xD3;
} // namespace

EditBox::EditBox(Container* parent)
    : Label(parent), mKeyCallback(nullptr), mFocused(false), mHovered(false), mDefaultButton(nullptr), mCaret(0)
{
    mAlignment = ALIGN_CENTER_V;
}

void EditBox::SetText(const std::string& s)
{
    mText = s;
    mFullText = s;
    mCaret = int(s.size());
}

bool EditBox::TakeFocus()
{
    mFocused = true;
    return true;
}

void EditBox::LoseFocus() { mFocused = false; }
void EditBox::OnMouseEnter() { mHovered = true; }
void EditBox::OnMouseLeave() { mHovered = false; }

void EditBox::OnKeyDown(int key, bool, bool, bool)
{
    // The caret may have been left beyond a text that changed behind our back.
    if (mCaret > int(mText.size()))
        mCaret = int(mText.size());
    if (mCaret < 0)
        mCaret = 0;

    switch (key)
    {
    case KEY_BACKSPACE:
        if (mCaret > 0)
        {
            // The caret steps back before the erase: in "abc" with the caret at 2, "b" goes and
            // the caret ends at 1.
            --mCaret;
            mText.erase(size_t(mCaret), 1);
        }
        break;
    case KEY_DELETE:
        if (mCaret < int(mText.size()))
            mText.erase(size_t(mCaret), 1);
        break;
    case KEY_ENTER:
        // Enter acts as a release of the left button, and the key callback below still runs
        // afterwards.
        if (mDefaultButton)
            mDefaultButton->OnMouseUp(0, 0, 0);
        break;
    case KEY_LEFT:
        if (mCaret > 0)
            --mCaret;
        break;
    case KEY_RIGHT:
        if (mCaret < int(mText.size()))
            ++mCaret;
        break;
    default:
    {
        const char c = gInput ? gInput->ScanCodeToChar(key) : 0;
        // The width limit is that of what the box shows.
        const int shownWidth = mMasked ? int(mFont ? mFont->GetTextWidth(GetShownText()) : 0) : GetTextWidth();
        // The width is measured before the insertion, so the last character accepted may reach
        // past the edge. The cast matters because iscntrl is undefined for negative values.
        if (c != 0 && !std::iscntrl(static_cast<unsigned char>(c)) && mFont && shownWidth < mWidth)
        {
            mText.insert(size_t(mCaret), 1, c);
            ++mCaret;
        }
        break;
    }
    }
    mFullText = mText;

    // Runs for every key, arrows included, and after the edit.
    if (mKeyCallback)
        mKeyCallback(mText, key);
}

std::string EditBox::GetShownText() const
{
    // One asterisk per byte keeps caret indices valid in the shown text.
    return mMasked ? std::string(mText.size(), '*') : mText;
}

void EditBox::Draw(int x, int y)
{
    VX::Widget::Draw(x, y);
    if (!mFont)
        return;
    mFont->BeginText();
    std::string shown = GetShownText();
    const double t = VX::gTimer ? VX::gTimer->GetTime() : 0.0;
    // The caret blinks with a period of 2 * pi / 8, about 0.79 seconds, and is visible for half of
    // it. Without a timer the sine stays 0 and no caret appears.
    if (mFocused && std::sin(8.0 * t) > 0.0)
        shown.insert(size_t(std::min<int>(std::max(mCaret, 0), int(shown.size()))), 1, '|');
    int px = x;
    int py = y;
    if (mAlignment & ALIGN_CENTER_H)
        px = x + (mWidth - int(mFont->GetTextWidth(shown))) / 2;
    if (mAlignment & ALIGN_CENTER_V)
        py = y + (mHeight - int(FontManager::GetTextScale() * mFont->GetLineHeight())) / 2;
    if (!shown.empty())
        mFont->DrawText(px, py, shown, mTextColor);
    mFont->FlushText();
}
