#pragma once

#include <string>

#include "editor/EditorModePanel.h"

class Button;
class DropDownList;
class Label;
class LayerList;

// Helper mode's panel: which helper layer the viewport edits (a right click
// renames one), how many helpers an object layer holds and, for the vehicle
// graph, its view and the graph tools.
class HelperPanel : public EditorModePanel
{
public:
    // The view list's values, stored in the graph as its view.
    enum EView
    {
        VIEW_INDICATORS = 1,
        VIEW_GRAPH = 3,
        VIEW_ALL = 4
    };
    // What the graph tools test of the grabbed helper.
    enum EHelperKind
    {
        KIND_CONNECTION = 1,
        KIND_WAYPOINT = 2
    };
    enum EButton
    {
        BUTTON_CALC_GRAPH = 0,
        BUTTON_INSERT = 1,
        BUTTON_SET_STARTPOINT = 2,
        BUTTON_SET_ENDPOINT = 3,
        BUTTON_OPTIMIZE = 4,
        BUTTON_CREATE = 5,
        BUTTON_FLIP = 6,
        NUM_BUTTONS = 7
    };

    HelperPanel() = default;
    ~HelperPanel() override;

    // After the map's helper layers exist.
    void Init();
    void Destroy();
    void Hide() override;
    void Update() override;
    bool IsBuilt() const { return mLayerList != nullptr; }

    LayerList* GetLayerList() const { return mLayerList; }
    DropDownList* GetViewList() const { return mViewList; }
    Button* GetButton(int button) const;
    Label* GetCountLabel() const { return mCountLabel; }
    // The tool of a button, as its click runs it.
    void RunTool(int button);

private:
    static void OnButtonClick(Button* button, void* userData);
    static void OnRename(const std::string& name);
    void DestroyWidgets();

    LayerList* mLayerList = nullptr;
    DropDownList* mViewList = nullptr;
    Button* mButtons[NUM_BUTTONS] = {};
    Label* mCountLabel = nullptr;
};
