#include "ui/frontend/MainMenu.h"

MainMenu* gMainMenu = nullptr;

MainMenu::MainMenu(Container* parent) : Container(parent, true)
{
    SetRelativeSize(1.0f, 1.0f);
    SetColor(VX::RenderColor(0, 0, 0, 0));
    SetVisible(false);
}

bool MainMenu::Build()
{
    if (!gRootContainer)
        return false;
    if (!gMainMenu)
        gMainMenu = new MainMenu(gRootContainer);
    gRootContainer->SetChildRelativePosition(gMainMenu, 0.0f, 0.0f, 0);
    return true;
}

void MainMenu::Show(bool show)
{
    if (gMainMenu)
        gMainMenu->SetVisible(show);
}

void MainMenu::Destroy()
{
    delete gMainMenu;
    gMainMenu = nullptr;
}
