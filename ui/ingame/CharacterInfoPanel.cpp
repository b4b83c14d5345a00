#include "ui/ingame/CharacterInfoPanel.h"

CharacterInfoPanel* gCharacterInfoPanel = nullptr;

CharacterInfoPanel::CharacterInfoPanel(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool CharacterInfoPanel::Init(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gCharacterInfoPanel)
        gCharacterInfoPanel = new CharacterInfoPanel(gRootContainer);
    gRootContainer->SetChildPosition(gCharacterInfoPanel, x, y, 0);
    return true;
}

void CharacterInfoPanel::Destroy()
{
    delete gCharacterInfoPanel;
    gCharacterInfoPanel = nullptr;
}
