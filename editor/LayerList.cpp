#include "editor/LayerList.h"

#include "editor/EditorDocument.h"
#include "editor/LayerNameDialog.h"
#include "engine/ui/Container.h"
#include "engine/ui/ListBoxItem.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"

namespace
{
enum
{
    BUTTON_LEFT = 0,
    BUTTON_RIGHT = 1
};
} // namespace

void LayerList::OnMouseUp(int button, int x, int y)
{
    if (button == BUTTON_LEFT)
    {
        DropDownList::OnMouseUp(button, x, y);
        return;
    }
    if (button != BUTTON_RIGHT || !mEnabled)
        return;
    // On the open list the row under the mouse; the closed list shows only
    // the selected layer, which is then the one under the mouse.
    if (GetState() == STATE_OPEN)
        ListBox::OnMouseUp(button, x, y);
    std::string text;
    int value = -1;
    const bool selected = GetSelectedText(text, value);
    if (mParent != nullptr)
        mParent->LoseFocus();
    else
        LoseFocus();
    // Where no item lies nothing is selected and there is nothing to rename.
    mPendingRename = selected ? GetSelectedId() : -1;
    if (!selected)
        return;
    LayerNameDialog& dialog = LayerNameDialog::Get();
    dialog.SetText(text);
    // Shown without the focus or the capture: the map stays in reach.
    if (dialog.GetContainer() != nullptr)
        dialog.GetContainer()->SetVisible(true);
}

void LayerList::RenameSelected(std::string name)
{
    if (mPendingRename == -1)
        return;
    const int id = mPendingRename;
    mPendingRename = -1;
    if (name.empty())
        return;
    ItemList::const_iterator item = FindItem(id);
    if (item == End())
        return;
    (*item)->text = name;
    // The layer of the item the right click chose, even when another item was
    // selected since: the list's text and the layer's name stay one.
    if (HelperLayer* layer = gHelperManager ? gHelperManager->GetLayer((*item)->value) : nullptr)
    {
        layer->mName = name;
        EditorDocument::MarkModified();
    }
}
