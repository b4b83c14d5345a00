#pragma once

// The real program with a person at its menus: the entry hands each pass of
// its menus to `RunMenus`; at the first the menu driver joins the root
// container and plays its script from there, through the menus and into the
// game.
#include <functional>
#include <memory>
#include <utility>

#include "engine/ui/Container.h"
#include "tests/support/MenuDriver.h"

namespace TestSupport
{
class DrivenShell
{
public:
    DrivenShell(std::function<void(MenuDriver&)> script, double deadlineSeconds)
        : mScript(std::move(script)), mDeadline(deadlineSeconds)
    {
    }
    virtual ~DrivenShell() = default;
    bool RunMenus(const std::function<bool()>& menus)
    {
        if (!mDriver)
        {
            mDriver.reset(new MenuDriver(gRootContainer, mDeadline));
            DriverJoined();
            mScript(*mDriver);
        }
        return menus();
    }

    std::function<void(MenuDriver&)> mScript;
    double mDeadline;
    std::unique_ptr<MenuDriver> mDriver;

protected:
    // The driver is in the root container and its script not yet played:
    // what else the run puts beside it goes in here.
    virtual void DriverJoined() {}
};
} // namespace TestSupport
