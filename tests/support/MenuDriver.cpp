/*
 * Runs a script of input steps from inside the interface it drives. The public calls queue steps
 * in mSteps; Draw runs the current one each frame and moves on once it returns true, so false
 * means try again next frame. Clicks, hovers and drags are small state machines that share mPhase
 * and the target fields, which works because one step runs at a time and leaves mPhase at 0 when
 * it ends. Widgets are looked up when a step runs, not when it is queued.
 */
#include "tests/support/MenuDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListBox.h"
#include "engine/ui/ListBoxItem.h"
#include "platform/input/ScriptedInput.h"
#include "tests/support/ScanCodes.h"

namespace TestSupport
{
namespace
{
// Depth-first search for the first visible widget that visit accepts. A parent is offered before
// its children, and a hidden container keeps its whole subtree out of the search. Visibility above
// the starting container is not looked at here; IsShown covers that.
template <typename Visit> VX::Widget* Walk(Container* container, Visit visit)
{
    if (container == nullptr || !container->IsVisible())
        return nullptr;
    for (const auto& node : container->GetChildren())
    {
        VX::Widget* child = node.child;
        if (!child->IsVisible())
            continue;
        if (visit(child))
            return child;
        if (Container* inner = dynamic_cast<Container*>(child))
        {
            if (VX::Widget* found = Walk(inner, visit))
                return found;
        }
    }
    return nullptr;
}

// Where the screen shows a widget: a container that counts negative places
// from its far edges draws such a child there, while the widget's own
// absolute position adds up the places as they were given. A scroll area
// stays where it was put.
void DrawnPosition(VX::Widget* widget, int* x, int* y)
{
    *x = 0;
    *y = 0;
    for (VX::Widget* walk = widget; walk->GetParent() != nullptr; walk = walk->GetParent())
    {
        Container* parent = walk->GetParent();
        int cx = 0, cy = 0;
        parent->GetChildPosition(walk, &cx, &cy);
        if (parent->IsNegativeFromFarEdge() && walk->GetKind() != VX::WIDGET_KIND_SCROLL_AREA)
        {
            int w = 0, h = 0;
            parent->GetSize(&w, &h);
            // In a parent 800 wide, a child at -100 is drawn at 700; a place of 0 or more is kept.
            cx = cx < 0 ? w + cx : cx;
            cy = cy < 0 ? h + cy : cy;
        }
        *x += cx;
        *y += cy;
    }
}
} // namespace

void MenuDriver::GetDrawnPosition(VX::Widget* widget, int* x, int* y)
{
    DrawnPosition(widget, x, y);
}

double MenuDriver::Seconds()
{
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The deadline covers the whole script and is counted from construction, not from the first drawn
// frame or from each step.
MenuDriver::MenuDriver(Container* root, double deadlineSeconds)
    : VX::Widget(root), mNext(0), mDeadline(deadlineSeconds), mStart(Seconds()), mTargetX(0), mTargetY(0), mPhase(0)
{
    SetVisible(true);
    Disable();
    // The scripted mouse takes relative moves, so the absolute place is dropped here; SetPointer
    // can swap in a receiver that uses it.
    mPointer.move = [](int, int, int dx, int dy) { PlatformInput::ScriptedInput::MoveMouse(dx, dy); };
    mPointer.button = [](int button, bool down, int, int) {
        if (down)
            PlatformInput::ScriptedInput::PressMouseButton(button);
        else
            PlatformInput::ScriptedInput::ReleaseMouseButton(button);
    };
}

bool MenuDriver::IsShown(VX::Widget* widget)
{
    // A null widget skips the loop and counts as not shown.
    for (VX::Widget* walk = widget; walk != nullptr; walk = walk->GetParent())
    {
        if (!walk->IsVisible())
            return false;
    }
    return widget != nullptr;
}

VX::Widget* MenuDriver::FindByCaption(const std::string& caption)
{
    return Walk(gRootContainer, [&caption](VX::Widget* widget) {
        Label* label = dynamic_cast<Label*>(widget);
        return label != nullptr && widget->IsEnabled() && label->GetText() == caption && IsShown(widget);
    });
}

ListBox* MenuDriver::FindListWithItem(const std::string& itemText, int* rowIndex)
{
    ListBox* found = nullptr;
    Walk(gRootContainer, [&](VX::Widget* widget) {
        ListBox* list = dynamic_cast<ListBox*>(widget);
        if (list == nullptr || !IsShown(widget))
            return false;
        const ListBox::ItemList& items = list->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
        {
            // The row is counted from the list's top row: item 7 with top row 5 gives 2, item 3
            // gives -2. The first match wins among duplicates, and rowIndex is untouched when
            // nothing matches.
            if (items[i]->text == itemText)
            {
                *rowIndex = static_cast<int>(i) - std::max(0, list->GetTopRow());
                found = list;
                return true;
            }
        }
        return false;
    });
    return found;
}

void MenuDriver::Add(const std::string& what, std::function<bool()> run)
{
    mSteps.push_back(Step{what, std::move(run)});
}

void MenuDriver::WaitFor(const std::string& what, Condition condition)
{
    Add(what, condition);
}

void MenuDriver::Do(const std::string& what, std::function<void()> action)
{
    // Returning true whatever the action did makes the step last exactly one frame.
    Add(what, [action]() {
        action();
        return true;
    });
}

void MenuDriver::PressAndRelease(const std::string& what, int code)
{
    Do("press " + what, [code]() { PlatformInput::ScriptedInput::PressKey(code); });
    Do("release " + what, [code]() { PlatformInput::ScriptedInput::ReleaseKey(code); });
}

void MenuDriver::Type(const std::string& text)
{
    for (char c : text)
        PressAndRelease(std::string(1, c), ScanCode(c));
}

bool MenuDriver::StepPointerTowards(int x, int y, const std::function<void(int x, int y, int dx, int dy)>& move)
{
    if (gInput == nullptr)
        return false;
    const float dx = float(x) - gInput->mMouseX;
    const float dy = float(y) - gInput->mMouseY;
    // Each step of the device moves the pointer by the mouse's sensitivity:
    // the nearest the pointer gets is half of that.
    const float sensitivity = std::fabs(gInput->mMouseSensitivity) > 0.01f ? gInput->mMouseSensitivity : 1.0f;
    // A sensitivity of 2 gives a tolerance of 1.01, and 0.2 gives the floor of 0.5. Without this
    // margin a coarse mouse could step back and forth over the target until the deadline.
    const float close = std::max(0.5f, std::fabs(sensitivity) * 0.5f + 0.01f);
    if (std::fabs(dx) <= close && std::fabs(dy) <= close)
        return true;
    // The distance becomes device counts: 10 at sensitivity 2 is sent as 5.
    move(x, y, int(std::lround(dx / sensitivity)), int(std::lround(dy / sensitivity)));
    return false;
}

bool MenuDriver::MoveTo(int x, int y)
{
    return StepPointerTowards(x, y, mPointer.move);
}

// One step that walks through mPhase: 0 finds the target, 1 moves there, 2 presses, 3 releases, 4
// ends the round. A hover goes from 1 straight to 4. The target is read in phase 0 only, so a
// widget that moves afterwards is not followed in that round.
void MenuDriver::AddClickAt(const std::string& what, std::function<bool(int*, int*)> target, bool click, int button,
                            int presses, Condition until)
{
    // Each phase takes a frame of its own: the input reads a press where the
    // pointer was when the frame began.
    Add(what, [this, target, click, button, presses, until]() {
        switch (mPhase)
        {
        case 0:
            // Checked before the target is looked up, so a condition that already holds ends the
            // step even when the widget is gone. mPhase is still 0 here, ready for the next step.
            if (until && until())
                return true;
            if (!target(&mTargetX, &mTargetY))
                return false;
            mPhase = 1;
            mPressesLeft = presses;
            return false;
        case 1:
            if (!MoveTo(mTargetX, mTargetY))
                return false;
            mPhase = click ? 2 : 4;
            return false;
        case 2:
            mPointer.button(button, true, mTargetX, mTargetY);
            mPhase = 3;
            return false;
        case 3:
            mPointer.button(button, false, mTargetX, mTargetY);
            // For a double click mPressesLeft goes from 2 to 1, which leads back to phase 2, then
            // to 0, which leads to phase 4.
            mPhase = --mPressesLeft > 0 ? 2 : 4;
            return false;
        default:
            // With a condition to reach, the next look comes a frame after
            // the click.
            mPhase = 0;
            return !until;
        }
    });
}

std::function<bool(int*, int*)> MenuDriver::CentreOf(Finder finder, bool enabledOnly)
{
    // The finder runs again on each frame the step waits, so the widget may be created after the
    // step was queued. x and y are written only once the widget is usable.
    return [finder, enabledOnly](int* x, int* y) {
        VX::Widget* widget = finder();
        if (widget == nullptr || !IsShown(widget) || (enabledOnly && !widget->IsEnabled()))
            return false;
        int w = 0, h = 0;
        DrawnPosition(widget, x, y);
        widget->GetSize(&w, &h);
        *x += w / 2;
        *y += h / 2;
        return true;
    };
}

void MenuDriver::DoubleClick(const std::string& what, Finder finder)
{
    AddClickAt("double click " + what, CentreOf(finder, true), true, 0, 2);
}

void MenuDriver::ClickAt(const std::string& what, std::function<bool(int*, int*)> target, int button)
{
    AddClickAt("click " + what, std::move(target), true, button);
}

void MenuDriver::DragBetween(const std::string& what, std::function<bool(int*, int*, int*, int*)> target)
{
    // Phase 0 takes both end points at once, 1 moves to the start, 2 presses, 3 moves with the
    // button held, 4 releases and 5 resets mPhase. The end is fixed before the press, so nothing
    // the drag shifts can alter it.
    Add("drag " + what, [this, target]() {
        switch (mPhase)
        {
        case 0:
            if (!target(&mTargetX, &mTargetY, &mDragEndX, &mDragEndY))
                return false;
            mPhase = 1;
            return false;
        case 1:
            if (!MoveTo(mTargetX, mTargetY))
                return false;
            mPhase = 2;
            return false;
        case 2:
            mPointer.button(0, true, mTargetX, mTargetY);
            mPhase = 3;
            return false;
        case 3:
            if (!MoveTo(mDragEndX, mDragEndY))
                return false;
            mPhase = 4;
            return false;
        case 4:
            mPointer.button(0, false, mDragEndX, mDragEndY);
            mPhase = 5;
            return false;
        default:
            mPhase = 0;
            return true;
        }
    });
}

void MenuDriver::Click(const std::string& what, Finder finder)
{
    AddClickAt("click " + what, CentreOf(finder, true), true);
}

void MenuDriver::ClickUntil(const std::string& what, Finder finder, Condition done)
{
    AddClickAt("click " + what, CentreOf(finder, true), true, 0, 1, std::move(done));
}

void MenuDriver::Hover(const std::string& what, Finder finder)
{
    AddClickAt("hover " + what, CentreOf(finder, false), false);
}

void MenuDriver::ClickCaption(const std::string& caption)
{
    Click("\"" + caption + "\"", [caption]() { return FindByCaption(caption); });
}

void MenuDriver::ClickListItem(const std::string& itemText)
{
    AddClickAt("click list item \"" + itemText + "\"",
               [itemText](int* x, int* y) {
                   int row = 0;
                   ListBox* list = FindListWithItem(itemText, &row);
                   // A row scrolled out above is negative, one scrolled out below is at or past
                   // the visible count; either way the step waits until the row comes into view.
                   if (list == nullptr || row < 0 || row >= list->GetVisibleRows() || list->GetRowHeight() <= 0)
                       return false;
                   int w = 0, h = 0;
                   // The click lands in the middle of the row: row 2 of height 20 is 50 below the
                   // list's top.
                   list->GetAbsolutePosition(x, y);
                   list->GetSize(&w, &h);
                   *x += std::max(1, w / 2);
                   *y += row * list->GetRowHeight() + list->GetRowHeight() / 2;
                   return true;
               },
               true);
}

int MenuDriver::Report(const MenuDriver* driver, int code)
{
    // A program that ended before the script got through may have no failure text, yet it still
    // counts as failed.
    if (driver == nullptr || !driver->GetFailure().empty() || !driver->IsFinished())
    {
        std::printf("DRIVER %s\n", driver != nullptr ? driver->GetFailure().c_str() : "never ran");
        if (driver != nullptr)
        {
            for (const std::string& step : driver->GetLog())
                std::printf("  after %s\n", step.c_str());
        }
        // A failed script turns exit code 0 into 1, while a non-zero code is passed on.
        return code != 0 ? code : 1;
    }
    std::printf("DRIVER done\n");
    return code;
}

void MenuDriver::Draw(int, int)
{
    // Keeps mSteps[mNext] below within bounds; after a failure no more steps run and the first
    // message stays.
    if (IsFinished() || !mFailure.empty())
        return;
    const std::string stop = mStopReason ? mStopReason() : std::string();
    if (!stop.empty())
    {
        mFailure = "stopped at step " + std::to_string(mNext + 1) + ": " + mSteps[mNext].what + ": " + stop;
        if (VX::gSystem != nullptr)
            VX::gSystem->Quit();
        return;
    }
    if (Seconds() - mStart > mDeadline)
    {
        mFailure = "stuck at step " + std::to_string(mNext + 1) + ": " + mSteps[mNext].what + " (deadline " +
                   std::to_string(static_cast<int>(mDeadline)) + " s)";
        if (VX::gSystem != nullptr)
            VX::gSystem->Quit();
        return;
    }
    if (mSteps[mNext].run())
    {
        // When each step got through tells a slow run from a stuck one.
        char at[32];
        std::snprintf(at, sizeof(at), " (at %.1f s)", Seconds() - mStart);
        mLog.push_back(mSteps[mNext].what + at);
        ++mNext;
    }
}

} // namespace TestSupport
