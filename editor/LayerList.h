#pragma once

#include <string>

#include "engine/ui/DropDownList.h"

// The helper panel's list of helper layers: a right click on a layer opens
// the layer-name dialog with its name, and the dialog's answer renames it.
class LayerList : public DropDownList
{
public:
    explicit LayerList(Container* parent) : DropDownList(parent, true) {}

    void OnMouseUp(int button, int x, int y) override;
    // The layer-name dialog's answer: an empty name renames nothing.
    void RenameSelected(std::string name);

    // The id of the item whose rename is pending, -1 for none.
    int GetPendingRename() const { return mPendingRename; }

private:
    int mPendingRename = -1;
};
