#include "ui/ingame/NPCDialog.h"

NPCDialog* gNPCDialog = nullptr;

NPCDialog::NPCDialog(Container* parent) : Container(parent, true)
{
    SetSize(0, 0);
    SetVisible(false);
}

bool NPCDialog::Build(int x, int y)
{
    if (!gRootContainer)
        return false;
    if (!gNPCDialog)
        gNPCDialog = new NPCDialog(gRootContainer);
    gRootContainer->SetChildPosition(gNPCDialog, x, y, 0);
    return true;
}

void NPCDialog::Destroy()
{
    delete gNPCDialog;
    gNPCDialog = nullptr;
}
