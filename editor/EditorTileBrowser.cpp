/*
 * Fills the top bar with lists of catalogue objects and turns each change of choice into a new
 * brush for the viewport. Init builds a selector, one list per group and a snap list, all hidden.
 * Update then shows the lists the chosen group needs and compares their selection with mLastGroup
 * and mCurrentObject. The lists themselves hold the choice and Update polls them, so a key step
 * and a click reach ChangeBrush by the same path.
 */
#include "editor/EditorTileBrowser.h"

#include <algorithm>
#include <string>

#include "editor/EditorCellBrush.h"
#include "editor/EditorStyle.h"
#include "editor/EditorViewport.h"
#include "editor/SecondLastWord.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"

namespace
{
struct Group
{
    const char* mName;
    int mFirst;
};

// The position in this table is the group's value in the selector and its index in mGroupLists, so
// the three must keep one order.
const Group kGroups[EditorTileBrowser::NUM_GROUPS] = {
    {"Buildings", 0},         {"Accessories_General", 2000}, {"Accessories_Area", 3000},
    {"Accessories_Map", 4000}, {"Ground_General", 5000},     {"Ground_Area", 6000},
    {"Ground_Map", 7000}};

struct SnapChoice
{
    const char* mText;
    int mValue;
};

const SnapChoice kSnapChoices[] = {{"  16'", 16}, {"  8'", 8}, {"  4'", 4}, {"  1'", 1}};

// The caller owns the new list; the browser keeps each one in a member until Destroy deletes it.
DropDownList* MakeList(int width, int rows)
{
    DropDownList* list = new DropDownList(gRootContainer, true);
    list->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    list->SetSize(width, 200);
    list->SetColor(gEditorStyle.listColour);
    list->SetTextColor(gEditorStyle.textColour);
    list->SetOpenRows(rows);
    return list;
}

void Place(DropDownList* list, int x)
{
    if (gRootContainer)
        gRootContainer->SetChildPosition(list, x, gEditorStyle.barY, -3);
    list->SetVisible(false);
}

bool SelectedValue(const DropDownList* list, int& value)
{
    std::string text;
    return list != nullptr && list->GetSelectedText(text, value);
}
} // namespace

EditorTileBrowser::~EditorTileBrowser()
{
    Destroy();
}

// An unknown group gives the range 0 to 0, over which a loop makes no step.
void EditorTileBrowser::GetGroupRange(int group, int& first, int& end)
{
    first = group >= 0 && group < NUM_GROUPS ? kGroups[group].mFirst : 0;
    end = group >= 0 && group < NUM_GROUPS ? first + TileObjectCatalog::RANGE_SIZE : 0;
}

DropDownList* EditorTileBrowser::GetGroupList(int group) const
{
    return group >= 0 && size_t(group) < mGroupLists.size() ? mGroupLists[size_t(group)] : nullptr;
}

// Destroy comes first, so a second call for another map replaces the lists instead of adding to
// them.
void EditorTileBrowser::Init()
{
    Destroy();
    int rootWidth = 0, rootHeight = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&rootWidth, &rootHeight);
    bool hasObjects[NUM_GROUPS] = {};
    for (int group = 0; group < NUM_GROUPS; ++group)
    {
        int first = 0, end = 0;
        GetGroupRange(group, first, end);
        // An open list gets one row per font size plus 3 of the height left over: a root 768 high
        // gives (768 - 150) / 18 = 34 rows.
        DropDownList* list = MakeList(gEditorStyle.column2Width + 200,
                                      (rootHeight - 150) / (gEditorStyle.fontSize + 3));
        // Random children stand in for their parent, which alone is listed.
        std::vector<int> hidden;
        // The children are gathered in a pass of their own, because a child's id may come before
        // that of its parent.
        for (int id = first; id < end; ++id)
        {
            const TileObjectDef* definition = TileObjectCatalog::FindDefinition(id);
            if (definition != nullptr && !definition->mFileName.empty())
                hidden.insert(hidden.end(), definition->mRandomChildren.begin(), definition->mRandomChildren.end());
        }
        for (int id = first; id < end; ++id)
        {
            const TileObjectDef* definition = TileObjectCatalog::FindDefinition(id);
            if (definition == nullptr || definition->mFileName.empty())
                continue;
            // A shop without a back part is itself the back of another one.
            if (definition->mType == TileObjectDef::TYPE_SHOP && definition->mBackId == -1)
                continue;
            if (std::find(hidden.begin(), hidden.end(), id) != hidden.end())
                continue;
            std::string text = "  " + SecondLastWord(definition->mFileName);
            if (definition->mMirror != 0)
                text += "_mirror";
            list->AddItem(text, id);
            hasObjects[group] = true;
        }
        list->SelectIndex(0);
        Place(list, gEditorStyle.column2X);
        mGroupLists.push_back(list);
    }

    mGroupSelector = MakeList(gEditorStyle.column1Width, 10);
    for (int group = 0; group < NUM_GROUPS; ++group)
    {
        // A group without a listed object appears in brackets but still gets its item, which keeps
        // the selector's values equal to the list indices.
        const std::string name = kGroups[group].mName;
        mGroupSelector->AddItem(hasObjects[group] ? "  " + name : "  (" + name + ")", group);
    }
    Place(mGroupSelector, gEditorStyle.column1X);
    if (!mGroupLists.empty())
    {
        mGroupSelector->SelectIndex(0);
        mLastGroup = 0;
        int value = 0;
        // The first object is recorded without making a brush. Update therefore sees no change,
        // and placing starts only once the user picks something else.
        mCurrentObject = SelectedValue(mGroupLists[0], value) ? value : 0;
    }

    mSnapList = MakeList(60, 10);
    for (const SnapChoice& choice : kSnapChoices)
        mSnapList->AddItem(choice.mText, choice.mValue);
    mSnapList->SelectIndex(0);
    Place(mSnapList, rootWidth - gEditorStyle.barY - 60);
}

// Clears the pointers as well as deleting the lists, so it can run twice in a row, as it does when
// Init follows it.
void EditorTileBrowser::Destroy()
{
    delete mGroupSelector;
    mGroupSelector = nullptr;
    delete mSnapList;
    mSnapList = nullptr;
    for (DropDownList* list : mGroupLists)
        delete list;
    mGroupLists.clear();
}

void EditorTileBrowser::Hide()
{
    if (mGroupSelector)
        mGroupSelector->SetVisible(false);
    for (DropDownList* list : mGroupLists)
        list->SetVisible(false);
    if (mSnapList)
        mSnapList->SetVisible(false);
}

// Checks the value against mGroupLists, so callers may index that vector with the result.
bool EditorTileBrowser::SelectedGroup(int& group) const
{
    int value = 0;
    if (!SelectedValue(mGroupSelector, value) || value < 0 || size_t(value) >= mGroupLists.size())
        return false;
    group = value;
    return true;
}

void EditorTileBrowser::Update()
{
    if (mGroupSelector == nullptr)
        return;
    mGroupSelector->SetVisible(true);
    int group = 0;
    if (!SelectedGroup(group))
        return;
    DropDownList* list = mGroupLists[size_t(group)];
    list->SetVisible(true);
    EditorViewport* viewport = EditorViewport::Get();
    if (group >= 1 && group <= 3 && mSnapList != nullptr)
    {
        mSnapList->SetVisible(true);
        int value = 0;
        // The choice is the number of steps in a cell, which is 5 units wide: 16 gives 5 / 16 =
        // 0.3125 units. The values 0 and -1 pass on -1 instead.
        if (SelectedValue(mSnapList, value) && viewport != nullptr)
            viewport->SetSnapSize(value == -1 || value == 0 ? -1.0f : 5.0f / float(value));
    }
    int id = -1;
    // A newly shown group starts at its first object, and its brush does not take over the
    // orientation of the old one.
    if (group != mLastGroup)
    {
        mLastGroup = group;
        list->SelectIndex(0);
        if (SelectedValue(list, id) && id != -1 && id != mCurrentObject)
            ChangeBrush(id, false);
        return;
    }
    if (SelectedValue(list, id) && id != -1 && id != mCurrentObject)
        ChangeBrush(id, true);
}

// The new brush copies the old orientation before SetBrush, because SetBrush deletes the old
// brush.
void EditorTileBrowser::ChangeBrush(int object, bool keepOrientation)
{
    mCurrentObject = object;
    EditorViewport* viewport = EditorViewport::Get();
    if (viewport == nullptr)
        return;
    EditorCellBrush* old = viewport->GetBrush();
    EditorCellBrush* brush = new EditorCellBrush();
    brush->SetObject(object);
    if (keepOrientation && old != nullptr)
    {
        if (old->IsBuildingBrush())
            brush->mRotation = old->mRotation;
        else
            brush->mSlotAngle[0] = old->mSlotAngle[0];
    }
    viewport->SetBrush(brush);
    viewport->SetToolState(EditorViewport::TOOL_PLACING);
}

void EditorTileBrowser::StepSelection(bool down)
{
    int group = 0;
    if (!SelectedGroup(group))
        return;
    DropDownList* list = mGroupLists[size_t(group)];
    // The codes 208 and 200 are the down and up arrows, so the list handles the step like a real
    // key press.
    list->OnKeyDown(down ? 208 : 200, false, false, false);
    // A list follows a selection below its rows by one row a frame, so the
    // closed list would name an object passed ten steps back for frames after
    // a step of ten (many on a slow machine). The list shows the chosen
    // object at once.
    const int selected = list->GetSelectedIndex();
    // The selection is brought just inside the shown rows: with 10 rows from row 0, selecting 12
    // moves the top row to 12 - 10 + 1 = 3, and 12 becomes the last row shown.
    const int rows = std::max(1, list->GetVisibleRows());
    if (selected >= 0 && selected < list->GetTopRow())
        list->SetTopRow(selected);
    else if (selected >= list->GetTopRow() + rows)
        list->SetTopRow(selected - rows + 1);
}
