#pragma once

// The real program with a person at its menus: the menu driver joins the
// root container at the first pass of the menus and plays its script from
// there, through the menus and into the game.
#include <functional>
#include <memory>
#include <utility>

#include "engine/ui/Container.h"
#include "tests/support/MenuDriver.h"
#include "ui/InterfaceShell.h"

namespace TestSupport
{
class DrivenShell : public InterfaceShell
{
public:
    DrivenShell(std::function<void(MenuDriver&)> script, double deadlineSeconds)
        : mScript(std::move(script)), mDeadline(deadlineSeconds)
    {
    }
    bool PrePlayLoop() override
    {
        if (!mDriver)
        {
            mDriver.reset(new MenuDriver(gRootContainer, mDeadline));
            DriverJoined();
            mScript(*mDriver);
        }
        return InterfaceShell::PrePlayLoop();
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
