#pragma once

#include <vector>

#include "editor/EditorModePanel.h"

class DropDownList;

// Tile Mode's panel: the catalogue groups of the current map (buildings,
// accessories and ground pieces), one list of objects per group and, for the
// accessories, the snap grid. Whenever the chosen object changes it gives the
// viewport a new brush for it.
class EditorTileBrowser : public EditorModePanel
{
public:
    enum
    {
        NUM_GROUPS = 7
    };

    EditorTileBrowser() = default;
    ~EditorTileBrowser() override;

    // Built from the current catalogue; every new or loaded map builds it anew.
    void Init();
    void Destroy();
    void Hide() override;
    void Update() override;
    // Moves the shown group's list one item down or up, as its arrow keys do.
    void StepSelection(bool down);

    // The first object id of a group value and the one past its last.
    static void GetGroupRange(int group, int& first, int& end);

    DropDownList* GetGroupSelector() const { return mGroupSelector; }
    DropDownList* GetGroupList(int group) const;
    DropDownList* GetSnapList() const { return mSnapList; }
    int GetLastGroup() const { return mLastGroup; }
    int GetCurrentObject() const { return mCurrentObject; }
    bool IsBuilt() const { return mGroupSelector != nullptr; }

private:
    // The selected group's value; false while none is selected.
    bool SelectedGroup(int& group) const;
    void ChangeBrush(int object, bool keepOrientation);

    DropDownList* mGroupSelector = nullptr;
    std::vector<DropDownList*> mGroupLists;
    DropDownList* mSnapList = nullptr;
    int mLastGroup = 0;
    int mCurrentObject = -1;
};
