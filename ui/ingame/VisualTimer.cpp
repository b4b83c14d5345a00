/*
 * Shows a clock on the HUD as a red label, counting game time down to a deadline or up from a
 * start. Init builds the one timer, Start sets its span and shows it, and Update rewrites the text
 * through SetTime until the end is reached. The label's visibility is the only running flag, so a
 * hidden clock is a stopped one.
 */
#include "ui/ingame/VisualTimer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/UILayers.h"

VisualTimer* gVisualTimer = nullptr;

namespace
{
const int kDepth = -1000;
const int kRightMargin = 15;
const int kFromBottom = -318;

int Now()
{
    return gGameTime.GetTime();
}
} // namespace

bool VisualTimer::Init(int x, int y)
{
    // Runs before the layer check, so a failed Init leaves no timer and the other calls find null.
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    gVisualTimer = new VisualTimer();
    Label* label = new Label(gHudLayer);
    gVisualTimer->mLabel = label;
    gHudLayer->SetChildRelativePosition(label, float(x) / 1024.0f, float(y) / 768.0f, kDepth);
    // Replaced before it is ever shown.
    label->SetText("rofl");
    label->SetRelativeSize(1.0f, 1.0f);
    ApplyFontStyle(label, "VisualTimer*Texts", 0, VX::RenderColor(0, 0, 0, 255));
    label->SetAlignment(Label::ALIGN_CENTER_H);
    label->SetColor(VX::RenderColor(0, 0, 0, 0));
    label->SetTextColor(VX::RenderColor(255, 0, 0, 255));
    label->Disable();
    label->SetVisible(false);
    return true;
}

void VisualTimer::Destroy()
{
    if (gVisualTimer == nullptr)
        return;
    delete gVisualTimer->mLabel;
    delete gVisualTimer;
    gVisualTimer = nullptr;
}

void VisualTimer::Start(int durationMs, int mode)
{
    if (gVisualTimer == nullptr)
        return;
    gVisualTimer->mMode = mode;
    gVisualTimer->mStart = Now();
    // A script's duration may reach the int's ends; the end is held inside them.
    const int64_t end = static_cast<int64_t>(gVisualTimer->mStart) + durationMs;
    // Started at 5000 with 90000, the end is 95000; a sum past 2147483647 is held there, where a
    // plain int addition would overflow.
    gVisualTimer->mEnd = static_cast<int>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
    gVisualTimer->mLabel->SetVisible(true);
}

void VisualTimer::Stop()
{
    if (gVisualTimer != nullptr)
        gVisualTimer->mLabel->SetVisible(false);
}

void VisualTimer::Update()
{
    VisualTimer* timer = gVisualTimer;
    if (timer == nullptr || !timer->mLabel->IsVisible())
        return;
    const int now = Now();
    // A zero or negative duration is already over here, so the clock hides without a time being
    // written.
    if (now >= timer->mEnd)
    {
        timer->mLabel->SetVisible(false);
        return;
    }
    if (timer->mMode == MODE_COUNTDOWN)
        SetTime(timer->mEnd - now);
    else if (timer->mMode == MODE_ELAPSED)
        SetTime(now - timer->mStart);
}

void VisualTimer::SetTime(int ms)
{
    VisualTimer* timer = gVisualTimer;
    if (timer == nullptr)
        return;
    // Part seconds are cut off: 125999 ms gives 125 s and reads 02:05, and a countdown's last 999
    // ms read 00:00.
    const int s = ms / 1000;
    char clock[32];
    // Minutes may run past two digits.
    std::snprintf(clock, sizeof(clock), "%02d:%02d", s / 60, s % 60);
    const char* key = timer->mMode == MODE_COUNTDOWN ? "Time Remaining:" : "Time:";
    // The text is set first because its width decides the position: 200 pixels wide, it goes to
    // -215.
    timer->mLabel->SetText(LocaleTable::Get().GetText(key, 8) + clock);
    if (gHudLayer != nullptr)
        gHudLayer->SetChildPosition(timer->mLabel, -kRightMargin - timer->mLabel->GetTextWidth(), kFromBottom, kDepth);
}

bool VisualTimer::IsVisible()
{
    return gVisualTimer != nullptr && gVisualTimer->mLabel->IsVisible();
}

Label* VisualTimer::GetLabel()
{
    return gVisualTimer != nullptr ? gVisualTimer->mLabel : nullptr;
}
