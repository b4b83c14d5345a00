#pragma once

#include "engine/ui/Container.h"

// The main menu of the front end. Its buttons, screens and animation come with
// the front end; until then it is an empty full-screen container that Show
// makes visible, so the start-up that requires it goes on.
class MainMenu : public Container
{
public:
    // The single menu under the root container; false without one.
    static bool Build();
    static void Show(bool show);
    static void Destroy();

private:
    explicit MainMenu(Container* parent);
};

extern MainMenu* gMainMenu;
