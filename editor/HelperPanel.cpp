/*
 * Builds and runs the helper mode's controls on the root container: a layer list, a view list, a
 * row of graph tool buttons and a count label. Update reads the selected rows, copies them into
 * the helper manager and the vehicle graph, and shows the widgets that fit the layer, the view and
 * the grabbed helper. It only ever shows widgets, so Hide has to run before it for those that no
 * longer fit to disappear. Button clicks go through OnButtonClick to RunTool, which edits the
 * graph around the helper held by the viewport. The panel and the viewport share that grabbed
 * helper, so a tool that consumes it must make the viewport let go.
 */
#include "editor/HelperPanel.h"

#include <cstdio>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorStyle.h"
#include "editor/EditorViewport.h"
#include "editor/LayerList.h"
#include "editor/LayerNameDialog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/helpers/VehicleGraphConnection.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"

namespace
{
// The panel the layer-name dialog answers to.
HelperPanel* sRenamePanel = nullptr;

// The caption points at a string literal, so the struct can be returned by value with nothing to
// free.
struct ButtonInfo
{
    const char* mCaption;
    int mX;
    int mWidth;
};

// Buttons share columns when they are not shown together: Calc graph and Insert both sit in column
// 3, Set Startpoint and Optimize in column 4, Set Endpoint and Create in column 5. Changing which
// buttons Update shows at the same time can therefore make two overlap. Flip takes the default
// case, as would an index without a case of its own.
ButtonInfo Info(int button)
{
    const EditorStyle& s = gEditorStyle;
    switch (button)
    {
    case HelperPanel::BUTTON_CALC_GRAPH: return {"Calc graph", s.column3X, s.column3Width};
    case HelperPanel::BUTTON_INSERT: return {"Insert", s.column3X, s.column3Width};
    case HelperPanel::BUTTON_SET_STARTPOINT: return {"Set Startpoint", s.column4X, s.column4Width};
    case HelperPanel::BUTTON_SET_ENDPOINT: return {"Set Endpoint", s.column5X, s.column5Width};
    case HelperPanel::BUTTON_OPTIMIZE: return {"Optimize", s.column4X, s.column4Width};
    case HelperPanel::BUTTON_CREATE: return {"Create", s.column5X, s.column5Width};
    default: return {"Flip", s.column6X, s.column6Width};
    }
}

// Does nothing while there is no document.
void ShowStatus(const char* text)
{
    if (gEditorDocument != nullptr)
        gEditorDocument->ShowMessage(std::string(text), 10.0);
}

// Looks the layer up by name on each call instead of keeping a pointer. The dynamic_cast gives
// null both for a missing layer and for one of another type, so callers need a single null check.
VehicleGraph* Graph()
{
    return gHelperManager ? dynamic_cast<VehicleGraph*>(gHelperManager->FindLayer("VehicleGraph")) : nullptr;
}

void DropHelpers()
{
    if (EditorViewport* viewport = EditorViewport::Get())
        viewport->DropHelpers();
}

// Only turns snapping on. Update calls it on every pass in the views that need it, so switching
// snap off elsewhere does not last while such a view is open.
void SetSnap()
{
    if (EditorViewport* viewport = EditorViewport::Get())
        viewport->SetSnap(true);
}

// Reads the number stored with the selected row and discards its text. With a null list it returns
// false and leaves value as it was.
bool SelectedValue(const ListBox* list, int& value)
{
    std::string text;
    return list != nullptr && list->GetSelectedText(text, value);
}

// Leaves the widget hidden, so a freshly built panel stays out of sight until Update shows what
// applies.
void Place(VX::Widget* widget, int x, int y, int z)
{
    if (gRootContainer)
        gRootContainer->SetChildPosition(widget, x, y, z);
    widget->SetVisible(false);
}
} // namespace

HelperPanel::~HelperPanel()
{
    // The layer-name dialog may be gone already at exit: only our own widgets.
    DestroyWidgets();
}

Button* HelperPanel::GetButton(int button) const
{
    return button >= 0 && button < NUM_BUTTONS ? mButtons[button] : nullptr;
}

// Can be called again on a built panel, since it destroys the old widgets first. That must come
// before sRenamePanel is set, because DestroyWidgets clears it.
void HelperPanel::Init()
{
    Destroy();
    LayerNameDialog& dialog = LayerNameDialog::Get();
    dialog.Create();
    sRenamePanel = this;
    dialog.SetRenameHandler(&HelperPanel::OnRename);

    mLayerList = new LayerList(gRootContainer);
    mLayerList->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mLayerList->SetSize(gEditorStyle.column1Width, 200);
    mLayerList->SetColor(gEditorStyle.listColour);
    mLayerList->SetTextColor(gEditorStyle.textColour);
    mLayerList->SetOpenRows(25);
    // Runs until the first index without layer info. A layer with a name of its own is listed by
    // it, otherwise by the info name after two spaces. The item value is the layer index, which
    // Update reads back as mCurrentLayer.
    for (int i = 0; gHelperManager != nullptr && gHelperManager->GetLayerInfo(i) != nullptr; ++i)
    {
        const HelperLayer* layer = gHelperManager->GetLayer(i);
        const std::string text =
            layer != nullptr && !layer->mName.empty() ? layer->mName : "  " + gHelperManager->GetLayerInfo(i)->mName;
        mLayerList->AddItem(text, i);
    }
    mLayerList->SelectIndex(0);
    Place(mLayerList, gEditorStyle.column1X, gEditorStyle.barY, -3);

    mViewList = new DropDownList(gRootContainer, true);
    mViewList->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mViewList->SetSize(gEditorStyle.column2Width, 200);
    mViewList->SetColor(gEditorStyle.listColour);
    mViewList->SetTextColor(gEditorStyle.textColour);
    mViewList->SetOpenRows(10);
    mViewList->AddItem("  Indicators", VIEW_INDICATORS);
    mViewList->AddItem("  Graph", VIEW_GRAPH);
    mViewList->AddItem("  All", VIEW_ALL);
    mViewList->SelectIndex(0);
    Place(mViewList, gEditorStyle.column2X, gEditorStyle.barY, -3);

    for (int i = 0; i < NUM_BUTTONS; ++i)
    {
        const ButtonInfo info = Info(i);
        Button* button = new Button(gRootContainer);
        button->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
        button->SetTextColor(gEditorStyle.textColour);
        button->SetColor(gEditorStyle.buttonColour);
        button->SetText(info.mCaption);
        button->SetSize(info.mWidth, gEditorStyle.buttonHeight);
        button->SetPressCallback(EditorButtonPressed, button);
        // The click callback gets the panel, while the press callback above gets the button
        // itself.
        button->SetCallback(OnButtonClick, this);
        Place(button, info.mX, gEditorStyle.barY, -3);
        mButtons[i] = button;
    }

    int width = 0, height = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&width, &height);
    mCountLabel = new Label(gRootContainer);
    mCountLabel->SetFont(gEditorStyle.fontName, gEditorStyle.fontSize, 0, VX::RenderColor(0, 0, 0, 255));
    mCountLabel->SetColor(VX::RenderColor(0, 0, 0, 0));
    mCountLabel->SetTextColor(gEditorStyle.textColour);
    // A placeholder until Update writes the count.
    mCountLabel->SetText("#");
    mCountLabel->SetSize(200, gEditorStyle.fontSize + 4);
    // The left edge sits at half the width, not the label's centre: a 1280 by 720 root puts it at
    // 640, 640.
    Place(mCountLabel, width / 2, height - 80, -2);
}

void HelperPanel::Destroy()
{
    if (IsBuilt())
        LayerNameDialog::Get().Destroy();
    DestroyWidgets();
}

// Safe to repeat, as each pointer is nulled after its delete. The rename target is cleared only if
// it is this panel, so another panel that has since registered keeps its renames.
void HelperPanel::DestroyWidgets()
{
    if (sRenamePanel == this)
        sRenamePanel = nullptr;
    // Focus is taken off the lists before they are deleted, or the root container would keep
    // pointing at a freed widget.
    if (gRootContainer != nullptr && mLayerList != nullptr && gRootContainer->GetFocus() == mLayerList)
        gRootContainer->SetFocus(nullptr);
    if (gRootContainer != nullptr && mViewList != nullptr && gRootContainer->GetFocus() == mViewList)
        gRootContainer->SetFocus(nullptr);
    delete mLayerList;
    mLayerList = nullptr;
    delete mViewList;
    mViewList = nullptr;
    for (Button*& button : mButtons)
    {
        delete button;
        button = nullptr;
    }
    delete mCountLabel;
    mCountLabel = nullptr;
}

void HelperPanel::Hide()
{
    if (mLayerList)
        mLayerList->SetVisible(false);
    if (mViewList)
        mViewList->SetVisible(false);
    for (Button* button : mButtons)
        if (button)
            button->SetVisible(false);
    if (mCountLabel)
        mCountLabel->SetVisible(false);
}

// The dialog's handler carries no panel pointer, so the name reaches the list through
// sRenamePanel. It is dropped if the panel has been torn down meanwhile.
void HelperPanel::OnRename(const std::string& name)
{
    if (sRenamePanel != nullptr && sRenamePanel->mLayerList != nullptr)
        sRenamePanel->mLayerList->RenameSelected(name);
}

void HelperPanel::Update()
{
    // Init builds all the widgets and DestroyWidgets clears them all, so the layer list stands for
    // the rest: the label and buttons are used below without checks.
    if (mLayerList == nullptr || gHelperManager == nullptr)
        return;
    mLayerList->SetVisible(true);
    int layerIndex = -1;
    if (!SelectedValue(mLayerList, layerIndex))
        return;
    // Compared before the store, so helpers are dropped only when the layer changes. Dropping them
    // on every pass would make it impossible to keep one grabbed.
    if (gHelperManager->mCurrentLayer != layerIndex)
        DropHelpers();
    gHelperManager->mCurrentLayer = layerIndex;

    HelperLayer* layer = gHelperManager->GetLayer(layerIndex);
    if (layer != nullptr && layer->GetKind() == 1)
    {
        char text[64];
        // The longest possible text is 14 characters, an 11 character number and the terminator,
        // 26 bytes of the 64.
        std::snprintf(text, sizeof(text), "Helper count: %d", int(layer->GetObjects().size()));
        mCountLabel->SetText(text);
        mCountLabel->SetVisible(true);
    }
    const HelperLayerInfo* info = gHelperManager->GetLayerInfo(layerIndex);
    if (info == nullptr)
        return;
    // The info name decides, not the layer's own name, which may differ and is what the list
    // shows.
    if (info->mName.find("TilesBlocked") != std::string::npos)
        SetSnap();
    if (info->mName.find("VehicleGraph") == std::string::npos)
        return;
    mViewList->SetVisible(true);
    VehicleGraph* graph = Graph();
    int view = -1;
    if (graph == nullptr || !SelectedValue(mViewList, view))
        return;
    // Same order as for the layer: compare first, then store, so a held helper survives while the
    // view stays the same.
    if (graph->mRenderMode != view)
        DropHelpers();
    graph->mRenderMode = view;
    // An edit mode of 0 waits for the waypoint of a start or end pick.
    if (graph->mListMode != 0)
        graph->mListMode = view == VIEW_ALL ? 5 : view;
    if (view == VIEW_INDICATORS)
    {
        SetSnap();
        mButtons[BUTTON_CALC_GRAPH]->SetVisible(true);
        return;
    }
    if (view != VIEW_GRAPH)
        return;
    // The tool buttons follow the kind of the grabbed helper. With nothing grabbed, or a helper of
    // another kind, none of them is shown.
    EditorViewport* viewport = EditorViewport::Get();
    const HelperObject* grabbed = viewport ? viewport->GetGrabbedHelper() : nullptr;
    if (grabbed != nullptr && grabbed->mKind == KIND_CONNECTION)
        for (int b : {BUTTON_INSERT, BUTTON_SET_STARTPOINT, BUTTON_SET_ENDPOINT, BUTTON_FLIP})
            mButtons[b]->SetVisible(true);
    else if (grabbed != nullptr && grabbed->mKind == KIND_WAYPOINT)
        for (int b : {BUTTON_OPTIMIZE, BUTTON_CREATE})
            mButtons[b]->SetVisible(true);
}

// Turns the button pointer back into its index in mButtons, which is the number RunTool switches
// on.
void HelperPanel::OnButtonClick(Button* button, void* userData)
{
    EditorButtonReleased(button);
    HelperPanel* panel = static_cast<HelperPanel*>(userData);
    if (panel == nullptr)
        return;
    for (int i = 0; i < NUM_BUTTONS; ++i)
        if (button != nullptr && button == panel->mButtons[i])
            panel->RunTool(i);
}

void HelperPanel::RunTool(int button)
{
    VehicleGraph* graph = Graph();
    EditorViewport* viewport = EditorViewport::Get();
    if (graph == nullptr || viewport == nullptr)
        return;
    // The kind is checked before each static_cast, so at most one of connection and waypoint is
    // set. A tool whose kind of helper is not held returns without touching the graph.
    HelperObject* grabbed = viewport->GetGrabbedHelper();
    VehicleGraphConnection* connection =
        grabbed != nullptr && grabbed->mKind == KIND_CONNECTION ? static_cast<VehicleGraphConnection*>(grabbed) : nullptr;
    VehicleGraphWaypoint* waypoint =
        grabbed != nullptr && grabbed->mKind == KIND_WAYPOINT ? static_cast<VehicleGraphWaypoint*>(grabbed) : nullptr;
    switch (button)
    {
    case BUTTON_CALC_GRAPH:
    {
        // The new graph replaces every waypoint and connection: none may stay held.
        if (grabbed != nullptr && grabbed->mKind != 0)
            viewport->ReleaseGrabbedHelper();
        VX::Vec2i first, last;
        graph->Calculate(first, last);
        EditorDocument::MarkModified();
        // Rows count from zero in the order Init added them, so 1 is Graph. The next Update sees
        // the new row, drops any helpers and sets the render mode.
        if (mViewList)
            mViewList->SelectIndex(1);
        ShowStatus("New vehicle graph calculated!");
        return;
    }
    case BUTTON_INSERT:
        if (connection == nullptr)
            return;
        // On success the connection must not be used again, so the viewport releases it without
        // looking at it. On failure it stays grabbed and the document is not marked modified.
        // Optimize and Flip follow the same pattern.
        if (graph->InsertWaypoint(connection))
        {
            viewport->ReleaseGrabbedHelper();
            EditorDocument::MarkModified();
            ShowStatus("New waypoint inserted.");
        }
        else
        {
            ShowStatus("New waypoint could not be inserted.");
        }
        return;
    case BUTTON_SET_STARTPOINT:
    case BUTTON_SET_ENDPOINT:
        if (connection == nullptr)
            return;
        // Only begins the change, with true meaning the start point, so the document is not marked
        // modified here. The connection stays grabbed.
        graph->BeginEndChange(connection, button == BUTTON_SET_STARTPOINT);
        ShowStatus(button == BUTTON_SET_STARTPOINT ? "Select start point for selected connection."
                                                   : "Select end point for selected connection.");
        return;
    case BUTTON_OPTIMIZE:
        if (waypoint == nullptr)
            return;
        if (graph->JoinAtWaypoint(waypoint))
        {
            viewport->ReleaseGrabbedHelper();
            EditorDocument::MarkModified();
            ShowStatus("Graph optimized.");
        }
        else
        {
            ShowStatus("Graph not optimized (either 'start' or 'end' waypoint is missing).");
        }
        return;
    case BUTTON_CREATE:
        if (waypoint == nullptr)
            return;
        // The waypoint stays grabbed, so Create can be pressed again from the same one.
        graph->NewConnectionFrom(waypoint);
        EditorDocument::MarkModified();
        ShowStatus("New connection created.");
        return;
    case BUTTON_FLIP:
        if (connection == nullptr)
            return;
        if (graph->Flip(connection))
        {
            viewport->ReleaseGrabbedHelper();
            EditorDocument::MarkModified();
            ShowStatus("Connection flipped.");
        }
        else
        {
            ShowStatus("Connection not flipped (One or both waypoints are missing).");
        }
        return;
    default: return;
    }
}
