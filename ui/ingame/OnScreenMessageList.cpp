/*
 * Queues short texts, gives each a label on the HUD and retires them one at a time. AddMessage
 * formats a text and Add appends it, pushing out the oldest when the list is full; Update then
 * expires the front line and has Layout restack the rest. A single time stamp, mLastRemoval,
 * serves the whole queue, so a line's own life starts when the one before it leaves. The static
 * functions work on one shared list that exists from Init to Destroy.
 */
#include "ui/ingame/OnScreenMessageList.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/UnshownMessages.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/WinLose.h"

OnScreenMessageList* gOnScreenMessageList = nullptr;

namespace
{
const char* const kFontKey = "OnScreenMessageList*Font";
const float kReferenceWidth = 1024.0f;
const float kReferenceHeight = 768.0f;

// Without a timer the time stands still at zero, so lines leave only by being pushed out or
// cleared.
double Now()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}
} // namespace

bool OnScreenMessageList::Init(int x, int y, int maxLines, int duration)
{
    Destroy();
    gOnScreenMessageList = new OnScreenMessageList();
    gOnScreenMessageList->mX = x;
    gOnScreenMessageList->mY = y;
    gOnScreenMessageList->mMaxLines = maxLines;
    gOnScreenMessageList->mDuration = duration;
    // The font's size doubles as the line height in reference pixels; without a font table it is
    // 16.
    const FontStyle style = gFontTable != nullptr ? gFontTable->GetFont(kFontKey) : FontStyle{"Arial", 16};
    gOnScreenMessageList->mLineHeight = style.size;
    return true;
}

void OnScreenMessageList::Destroy()
{
    if (gOnScreenMessageList == nullptr)
        return;
    // The lines hold their labels by raw pointer, so deleting the list alone would leave the
    // labels on the HUD.
    gOnScreenMessageList->RemoveAll();
    delete gOnScreenMessageList;
    gOnScreenMessageList = nullptr;
}

void OnScreenMessageList::AddMessage(const char* format, ...)
{
    if (gOnScreenMessageList == nullptr || format == nullptr)
        return;
    // One buffer for the whole program, as the lines are short-lived copies.
    static char buffer[kBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // Longer texts are cut: the buffer is never overrun.
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    gOnScreenMessageList->Add(buffer);
}

void OnScreenMessageList::Show(const std::string& text)
{
    if (gOnScreenMessageList == nullptr)
    {
        UnshownMessages::Keep(text);
        return;
    }
    AddMessage("%s", text.c_str());
}

void OnScreenMessageList::Add(const char* text)
{
    // Returns before the echo below, so a dropped line does not reach the console either.
    if (WinLose::IsVisible())
        return;
    // The clock restarts so that the next oldest line gets its full life. The empty test covers a
    // limit of zero, with which one line at a time is still shown.
    if (mCount >= mMaxLines && !mLines.empty())
    {
        RemoveFront();
        mLastRemoval = Now();
    }
    // After an idle spell the old stamp could lie far back, and the new line would expire at the
    // very next update.
    if (mLines.empty())
        mLastRemoval = Now();

    // The text is the argument, never the format: a percent sign shows as it is.
    VX::System::CPrintOpt(VX::RenderColor(255, 255, 0, 255), 0.0f, "%s", text);

    Line line;
    line.mText = text;
    // Without a HUD layer the line is queued and timed all the same, with a null label.
    if (gHudLayer != nullptr)
    {
        const FontStyle style = gFontTable != nullptr ? gFontTable->GetFont(kFontKey) : FontStyle{"Arial", 16};
        Label* label = new Label(gHudLayer);
        // A first place only, as a fraction of the reference screen: y = 384 gives 0.5. The next
        // Layout moves the label to its row and sets x to 0.
        gHudLayer->SetChildRelativePosition(label, float(mX) / kReferenceWidth, float(mY) / kReferenceHeight, -100);
        label->SetText(line.mText);
        label->SetRelativeSize(1.0f, float(mLineHeight) / kReferenceHeight);
        label->SetFont(style.name, mLineHeight, 5, VX::RenderColor(0, 0, 0, 255));
        label->SetAlignment(Label::ALIGN_CENTER_H);
        label->SetColor(VX::RenderColor(0, 0, 0, 0));
        label->SetTextColor(VX::RenderColor(255, 250, 0, 255));
        label->Disable();
        line.mLabel = label;
    }
    mLines.push_back(line);
    ++mCount;
}

void OnScreenMessageList::RemoveFront()
{
    if (mLines.empty())
        return;
    // Must come before the pop, which discards the only pointer to the label.
    delete mLines.front().mLabel;
    mLines.pop_front();
    --mCount;
}

void OnScreenMessageList::RemoveAll()
{
    while (!mLines.empty())
    {
        RemoveFront();
        mLastRemoval = Now();
    }
}

void OnScreenMessageList::Update()
{
    OnScreenMessageList* list = gOnScreenMessageList;
    if (list == nullptr)
        return;
    if (WinLose::IsVisible())
        list->RemoveAll();
    else if (!list->mLines.empty())
    {
        // Each byte of text adds a hundredth to the duration: with duration 1, 50 characters last
        // 1.5. Two such lines added together leave just after 1.5 and 3.0, because the second is
        // timed from the first one's removal.
        const double life = double(list->mDuration) + 0.01 * double(list->mLines.front().mText.size());
        const double now = Now();
        if (now - list->mLastRemoval > life)
        {
            list->RemoveFront();
            list->mLastRemoval = now;
        }
    }
    list->Layout();
}

void OnScreenMessageList::Layout()
{
    if (gHudLayer == nullptr)
        return;
    int width = 0, height = 0;
    gHudLayer->GetSize(&width, &height);
    // Keeps the divisions by height below from dividing by zero.
    if (height <= 0)
        height = int(kReferenceHeight);
    // The stack in the layer's pixels: the oldest line's top at base, the
    // newer ones above it.
    const float scale = float(height) / kReferenceHeight;
    // Rounded, and at least one pixel so that lines never fall on one another. At a height of 1080
    // the scale is 1.40625: a 16 pixel line becomes 23 and a base of 384 becomes 540.
    const int lineHeight = std::max(1, int(float(mLineHeight) * scale + 0.5f));
    const int lines = int(mLines.size());
    int base = int(float(mY) * scale + 0.5f);
    // A dialog in the middle of the screen would cover the lines: they stand
    // above it, or under it where there is no room above.
    Container* dialogs[] = {gNPCDialog.IsOpen() ? gNPCDialog.GetRoot() : nullptr,
                                  gInformationDialog.IsVisible() ? gInformationDialog.GetRoot() : nullptr};
    // A second pass, since stepping clear of one dialog can push the stack onto the one already
    // checked.
    for (int pass = 0; pass < 2; ++pass)
        for (Container* dialog : dialogs)
        {
            if (dialog == nullptr || lines == 0)
                continue;
            int dx = 0, dy = 0, dw = 0, dh = 0;
            gHudLayer->GetChildPosition(dialog, &dx, &dy);
            dialog->GetSize(&dw, &dh);
            const int top = base - (lines - 1) * lineHeight;
            const int bottom = base + lineHeight;
            // Edges that merely touch do not count as overlap.
            if (bottom <= dy || top >= dy + dh)
                continue;
            const int above = dy - 4 - lineHeight;
            if (above - (lines - 1) * lineHeight >= 0)
                base = above;
            else
                base = dy + dh + 4 + (lines - 1) * lineHeight;
        }
    int d = 0;
    // The front of the queue is the oldest line, so it gets offset 0 and stays at the base.
    for (const Line& line : mLines)
    {
        if (line.mLabel != nullptr)
            gHudLayer->SetChildRelativePosition(line.mLabel, 0.0f, float(base - d * lineHeight) / float(height),
                                                -100);
        ++d;
    }
}

void OnScreenMessageList::Clear()
{
    if (gOnScreenMessageList != nullptr)
        gOnScreenMessageList->RemoveAll();
}

// Null while no list is built. The pointer dies with the list, so it must not be kept across Init
// or Destroy.
const std::deque<OnScreenMessageList::Line>* OnScreenMessageList::GetLines()
{
    return gOnScreenMessageList != nullptr ? &gOnScreenMessageList->mLines : nullptr;
}

// In reference pixels, not scaled to the screen as Layout does.
int OnScreenMessageList::GetLineHeight()
{
    return gOnScreenMessageList != nullptr ? gOnScreenMessageList->mLineHeight : 0;
}
