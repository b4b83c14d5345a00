#pragma once
// Plays a person at the running program (the menus or the editor) through the
// scripted mouse and keyboard, one step a frame: it waits for each step's
// condition before it goes on. It is a widget in front of everything, so a
// test can also look at the whole frame once the interface is drawn.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/ui/Container.h"
#include "engine/ui/Widget.h"
#include "platform/input/ScriptedInput.h"

namespace TestSupport
{

class ScriptedRunDriver : public VX::Widget
{
public:
    // A step acts once its condition holds; without an action it only waits.
    struct Step
    {
        std::string mName;
        std::function<bool()> mReady;
        std::function<void()> mAction;
    };

    explicit ScriptedRunDriver(Container* parent) : VX::Widget(parent)
    {
        SetVisible(true);
        if (parent)
            parent->SetChildPosition(this, 0, 0, -100000);
        SetSize(1, 1);
    }

    void Add(const std::string& name, std::function<bool()> ready, std::function<void()> action = nullptr)
    {
        mSteps.push_back(Step{name, ready, action});
    }

    // The mouse goes to (x, y), then the left button goes down and up, one frame each.
    void AddClick(const std::string& name, std::function<bool()> ready, std::function<void(int&, int&)> where)
    {
        auto target = std::make_shared<std::pair<int, int>>(0, 0);
        Add(name + ": move", ready, [target, where]() {
            where(target->first, target->second);
            PlatformInput::ScriptedInput::MoveMouse(target->first - int(gInput->mMouseX),
                                                    target->second - int(gInput->mMouseY));
        });
        Add(name + ": press", [target]() { return int(gInput->mMouseX) == target->first && int(gInput->mMouseY) == target->second; },
            []() { PlatformInput::ScriptedInput::PressMouseButton(0); });
        Add(name + ": release", []() { return true; }, []() { PlatformInput::ScriptedInput::ReleaseMouseButton(0); });
    }

    // Opens the console, types the line and enters it.
    void AddTypedLine(const std::string& name, std::function<bool()> ready, const std::vector<int>& scanCodes)
    {
        Add(name + ": console", ready, []() {
            PlatformInput::ScriptedInput::PressKey(41);
            PlatformInput::ScriptedInput::ReleaseKey(41);
        });
        Add(name + ": typed", []() { return true; }, [scanCodes]() {
            for (int code : scanCodes)
            {
                PlatformInput::ScriptedInput::PressKey(code);
                PlatformInput::ScriptedInput::ReleaseKey(code);
            }
            PlatformInput::ScriptedInput::PressKey(28);
            PlatformInput::ScriptedInput::ReleaseKey(28);
        });
    }

    void Draw(int, int) override
    {
        ++mFrames;
        if (mOnFrame)
            mOnFrame();
        const auto now = std::chrono::steady_clock::now();
        if (mFrames == 1)
            mStepStart = now;
        if (mNext >= mSteps.size())
            return;
        if (!mSteps[mNext].mReady())
        {
            // A step that never gets ready ends the run instead of hanging it.
            if (now - mStepStart > std::chrono::seconds(60) && !mGaveUp)
            {
                mGaveUp = true;
                mGaveUpAt = mSteps[mNext].mName;
                if (VX::gSystem)
                    VX::gSystem->Quit();
            }
            return;
        }
        mStepStart = now;
        if (mSteps[mNext].mAction)
            mSteps[mNext].mAction();
        mDone.push_back(mSteps[mNext].mName);
        ++mNext;
    }
    bool HitTest(int, int) override { return false; }

    std::vector<Step> mSteps;
    size_t mNext = 0;
    std::vector<std::string> mDone;
    int mFrames = 0;
    bool mGaveUp = false;
    std::string mGaveUpAt;
    std::chrono::steady_clock::time_point mStepStart;
    // Runs every drawn frame before the step, with the interface drawn.
    std::function<void()> mOnFrame;
};

} // namespace TestSupport
