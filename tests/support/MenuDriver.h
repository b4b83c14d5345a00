#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Widget.h"

class Container;
class ListBox;

namespace TestSupport
{

// Plays the player's part in a running program: a widget in the root
// container that, once per drawn frame, takes the next step of its script.
// It finds widgets by their caption (or by a test's own lookup), moves the
// mouse onto them and clicks them through the scripted input devices, so
// every press and release takes the same road as a real mouse's. Each step
// waits on its condition; a script that does not get through by the deadline
// stops the program and says which step it was stuck on.
class MenuDriver : public VX::Widget
{
public:
    typedef std::function<bool()> Condition;
    typedef std::function<VX::Widget*()> Finder;

    // Where the driver's pointer moves and clicks go: by default the scripted
    // mouse; a window's own event queue when a test sets one. x, y are the
    // pointer's new place, dx, dy the move that takes it there.
    struct Pointer
    {
        std::function<void(int x, int y, int dx, int dy)> move;
        std::function<void(int button, bool down, int x, int y)> button;
    };

    // One device step of the pointer towards (x, y) through the move given;
    // true, with nothing sent, once the pointer is as near as a step of the
    // mouse's sensitivity (the profile's speed) lets it get.
    static bool StepPointerTowards(int x, int y, const std::function<void(int x, int y, int dx, int dy)>& move);

    MenuDriver(Container* root, double deadlineSeconds);
    void SetPointer(const Pointer& pointer) { mPointer = pointer; }

    // Waits until the condition holds.
    void WaitFor(const std::string& what, Condition condition);
    // Moves onto the widget the finder returns (waiting for it to show),
    // then presses and releases the left button over it.
    void Click(const std::string& what, Finder finder);
    void ClickCaption(const std::string& caption);
    // Two presses and releases in four frames on end, without moving between.
    void DoubleClick(const std::string& what, Finder finder);
    // Moves onto the widget without clicking (menus that open on hover).
    void Hover(const std::string& what, Finder finder);
    // Clicks the row of an open list whose text is itemText.
    void ClickListItem(const std::string& itemText);
    // Runs once, at its turn.
    void Do(const std::string& what, std::function<void()> action);
    // Presses the key of the DirectInput code, then releases it, one frame
    // each.
    void PressAndRelease(const std::string& what, int code);
    // Types the text key by key (the characters ScanCode knows), one frame
    // for each press and each release.
    void Type(const std::string& text);
    // Presses and releases the button (0 left, 1 right) at the point the
    // target gives once it gives one.
    void ClickAt(const std::string& what, std::function<bool(int*, int*)> target, int button);
    // Clicks the widget the finder returns, again and again, until the
    // condition holds; no click at all when it holds at once.
    void ClickUntil(const std::string& what, Finder finder, Condition done);
    // Presses the left button at the first point, moves to the second with
    // the button held, and releases it there.
    void DragBetween(const std::string& what, std::function<bool(int*, int*, int*, int*)> target);
    // Asked every frame while steps are left: a reason it gives stops the
    // program at once, as a failure naming the step and the reason, rather
    // than waiting out the deadline on a step that can no longer come.
    void StopWhen(std::function<std::string()> reason) { mStopReason = std::move(reason); }

    bool IsFinished() const { return mNext >= mSteps.size(); }
    const std::string& GetFailure() const { return mFailure; }
    // Every step taken, in order, for the test's messages.
    const std::vector<std::string>& GetLog() const { return mLog; }
    // What a driven program prints when it ends: "DRIVER done", or where
    // the script stuck (or that it never ran) and the steps taken; answers
    // the program's exit code, which is not 0 unless the script ran through.
    static int Report(const MenuDriver* driver, int code);

    // The shown, enabled widget whose caption is the text, or null.
    static VX::Widget* FindByCaption(const std::string& caption);
    // The shown list that holds a row with the text, or null.
    static ListBox* FindListWithItem(const std::string& itemText, int* rowIndex);
    // The widget and every container above it are visible.
    static bool IsShown(VX::Widget* widget);
    // Where the screen shows the widget's top-left corner, places counted
    // from far edges resolved.
    static void GetDrawnPosition(VX::Widget* widget, int* x, int* y);
    // The machine's steady clock in seconds, as the deadline counts it.
    static double Seconds();

    void Draw(int x, int y) override;
    bool HitTest(int, int) override { return false; }

private:
    struct Step
    {
        std::string what;
        std::function<bool()> run;
    };
    void Add(const std::string& what, std::function<bool()> run);
    // Moves the pointer towards (x, y); true once it is there.
    bool MoveTo(int x, int y);
    // With a condition, the click comes again until it holds (checked
    // before each one).
    void AddClickAt(const std::string& what, std::function<bool(int*, int*)> target, bool click, int button = 0,
                    int presses = 1, Condition until = nullptr);
    static std::function<bool(int*, int*)> CentreOf(Finder finder, bool enabledOnly);

    std::vector<Step> mSteps;
    std::function<std::string()> mStopReason;
    size_t mNext;
    double mDeadline;
    double mStart;
    std::string mFailure;
    std::vector<std::string> mLog;
    int mTargetX;
    int mTargetY;
    int mDragEndX = 0;
    int mDragEndY = 0;
    int mPhase;
    int mPressesLeft = 0;
    Pointer mPointer;
};

} // namespace TestSupport
