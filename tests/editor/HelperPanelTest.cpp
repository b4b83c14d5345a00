// Helper mode's panel over the game's own helper layers: the layer choice and
// its rename, the helper count, the snap of blocked tiles, the graph's views
// and every graph tool with its preconditions and messages.
#include <gtest/gtest.h>

#include <string>

#include "editor/EditorFileMenu.h"
#include "editor/EditorModeBar.h"
#include "editor/HelperPanel.h"
#include "editor/LayerList.h"
#include "editor/LayerNameDialog.h"
#include "editor/StatusFrame.h"
#include "engine/core/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListBoxItem.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/helpers/VehicleGraphConnection.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"
#include "ui/frontend/MessageDialog.h"
#include "tests/editor/EditorEditingFixture.h"

using namespace EditorTest;

namespace
{
// The game's layers in file order.
enum
{
    LAYER_START = 0,
    LAYER_BLOCKED = 3,
    LAYER_GRAPH = 5
};

class HelperPanelTest : public EditorEditingFixture
{
protected:
    void SetUp() override
    {
        EditorEditingFixture::SetUp();
        gEditorModeBar.SelectModeAt(2);
        viewport->Update();
        ASSERT_EQ(EditorModeBar::MODE_HELPER, viewport->GetMode());
        ASSERT_NE(nullptr, Graph());
    }

    HelperPanel& Panel() { return *gEditorModeBar.GetHelperPanel(); }
    VehicleGraph* Graph() { return gVehicleGraph; }
    void ChooseLayer(int layer) { Panel().GetLayerList()->SelectByValue(layer); }
    void ChooseView(int view) { Panel().GetViewList()->SelectByValue(view); }
    const std::string& Status() { return StatusFrame::Get().GetText(); }
    bool Shown(int button) { return Panel().GetButton(button)->IsVisible(); }

    std::string ItemText(int layer)
    {
        for (const auto& item : Panel().GetLayerList()->GetItems())
            if (item->value == layer)
                return item->text;
        return "?";
    }

    // Direction indicators down column x from y0 to y1, each pointing to the
    // row above, as a person lays them along a one-way road.
    void LayIndicators(int x, int y0, int y1)
    {
        ChooseLayer(LAYER_GRAPH);
        ChooseView(HelperPanel::VIEW_INDICATORS);
        viewport->Update();
        for (int y = y0; y <= y1; ++y)
        {
            HelperObject indicator(1);
            indicator.mDefinition = gHelperManager->GetHelperDefinitionIndex(LAYER_GRAPH, 1);
            indicator.mPosition = VX::Vec3f(float(x) * 5.0f + 2.5f, 0.0f, float(y) * 5.0f + 2.5f);
            indicator.mRotation = 0.0f;
            gHelperManager->AddToCurrentLayer(indicator);
        }
    }

    VehicleGraphConnection* FirstConnection()
    {
        for (VehicleGraphConnection* c : Graph()->mConnections)
            if (c != nullptr)
                return c;
        return nullptr;
    }

    // A calculated graph along column 5, rows 3 to 6, shown as the graph.
    void CalculatedGraph()
    {
        LayIndicators(5, 3, 6);
        Panel().RunTool(HelperPanel::BUTTON_CALC_GRAPH);
        viewport->Update();
    }
};
} // namespace

TEST_F(HelperPanelTest, LayersAreListedByDefinitionUntilRenamedAndRenamesNeedAName)
{
    LayerList* list = Panel().GetLayerList();
    EXPECT_EQ(gHelperManager->GetLayerCount(), list->GetItemCount());
    EXPECT_EQ("  StartingPosition", ItemText(LAYER_START));
    EXPECT_EQ("  VehicleGraph", ItemText(LAYER_GRAPH));
    EXPECT_TRUE(list->IsVisible());

    // A right click on the closed list: its layer's text into the dialog, which
    // shows without taking the focus or the mouse.
    LayerNameDialog& dialog = LayerNameDialog::Get();
    gRootContainer->SetCapture(nullptr);
    list->OnMouseUp(1, 5, 5);
    ASSERT_TRUE(dialog.IsShown());
    EXPECT_EQ("  StartingPosition", dialog.GetNameBox()->GetText());
    EXPECT_EQ(nullptr, gRootContainer->GetCapture());
    EXPECT_EQ(list->GetSelectedId(), list->GetPendingRename());
    // OK with an empty name, then Cancel: no name changes.
    dialog.SetText("");
    dialog.Finish(true);
    EXPECT_EQ("  StartingPosition", ItemText(LAYER_START));
    EXPECT_EQ(-1, list->GetPendingRename());
    list->OnMouseUp(1, 5, 5);
    dialog.SetText("Gangs");
    dialog.Finish(false);
    EXPECT_EQ("  StartingPosition", ItemText(LAYER_START));
    EXPECT_EQ("", gHelperManager->GetLayer(LAYER_START)->mName);
    // OK with a name.
    list->OnMouseUp(1, 5, 5);
    dialog.SetText("Gang starts");
    dialog.Finish(true);
    EXPECT_EQ("Gang starts", ItemText(LAYER_START));
    EXPECT_EQ("Gang starts", gHelperManager->GetLayer(LAYER_START)->mName);
    // The layer the right click chose takes the name, even when another one
    // was selected while the dialog stood open.
    list->OnMouseUp(1, 5, 5);
    list->SelectByValue(LAYER_BLOCKED);
    dialog.SetText("Dock gates");
    dialog.Finish(true);
    EXPECT_EQ("Dock gates", ItemText(LAYER_START));
    EXPECT_EQ("Dock gates", gHelperManager->GetLayer(LAYER_START)->mName);
    EXPECT_EQ("", gHelperManager->GetLayer(LAYER_BLOCKED)->mName);
    list->SelectByValue(LAYER_START);
    list->OnMouseUp(1, 5, 5);
    dialog.SetText("Gang starts");
    dialog.Finish(true);
    // A rebuilt panel lists the new name as it stands.
    gEditorModeBar.RebuildPanels();
    EXPECT_EQ("Gang starts", ItemText(LAYER_START));
    // Another button renames nothing and opens nothing.
    Panel().GetLayerList()->OnMouseUp(2, 5, 5);
    EXPECT_FALSE(LayerNameDialog::Get().IsShown());
}

TEST_F(HelperPanelTest, AnotherLayerDropsTheCarriedHelperOnceAndObjectLayersCountTheirHelpers)
{
    Key(49); // N: a helper of the current layer in the hand
    ASSERT_NE(nullptr, viewport->GetCarriedHelper());
    viewport->Update();
    EXPECT_NE(nullptr, viewport->GetCarriedHelper()) << "the same layer keeps it";
    EXPECT_TRUE(Panel().GetCountLabel()->IsVisible());
    EXPECT_EQ("Helper count: 0", Panel().GetCountLabel()->GetText());
    ChooseLayer(LAYER_BLOCKED);
    viewport->Update();
    EXPECT_EQ(nullptr, viewport->GetCarriedHelper());
    EXPECT_EQ(EditorViewport::TOOL_SELECTING, viewport->GetToolState());
    EXPECT_EQ(LAYER_BLOCKED, gHelperManager->mCurrentLayer);
    Key(49);
    viewport->Update();
    EXPECT_NE(nullptr, viewport->GetCarriedHelper()) << "only the change drops it";
    HelperObject blocked(0);
    blocked.mDefinition = gHelperManager->GetHelperDefinitionIndex(LAYER_BLOCKED, 0);
    gHelperManager->AddToCurrentLayer(blocked);
    blocked.mPosition = VX::Vec3f(12.5f, 0.0f, 7.5f);
    gHelperManager->AddToCurrentLayer(blocked);
    viewport->Update();
    EXPECT_EQ("Helper count: 2", Panel().GetCountLabel()->GetText());
    // Blocked tiles snap to tile centres in every frame they stay chosen.
    EXPECT_TRUE(viewport->GetSnap());
    viewport->Update();
    EXPECT_TRUE(viewport->GetSnap());
    // The graph is no object layer: no count, no snap in its graph view.
    ChooseLayer(LAYER_GRAPH);
    ChooseView(HelperPanel::VIEW_GRAPH);
    viewport->Update();
    EXPECT_FALSE(Panel().GetCountLabel()->IsVisible());
    EXPECT_FALSE(viewport->GetSnap());
    EXPECT_TRUE(Panel().GetViewList()->IsVisible());
}

TEST_F(HelperPanelTest, TheViewsSetTheGraphsViewAndEditModeButNeverAPendingPick)
{
    ChooseLayer(LAYER_GRAPH);
    struct Case
    {
        int view, render, list;
        bool snap, calc;
    } cases[] = {{HelperPanel::VIEW_INDICATORS, 1, 1, true, true},
                 {HelperPanel::VIEW_GRAPH, 3, 3, false, false},
                 {HelperPanel::VIEW_ALL, 4, 5, false, false}};
    for (const Case& c : cases)
    {
        ChooseView(c.view);
        viewport->Update();
        EXPECT_EQ(c.render, Graph()->mRenderMode) << c.view;
        EXPECT_EQ(c.list, Graph()->mListMode) << c.view;
        EXPECT_EQ(c.snap, viewport->GetSnap()) << c.view;
        EXPECT_EQ(c.calc, Shown(HelperPanel::BUTTON_CALC_GRAPH)) << c.view;
    }
    Graph()->mListMode = 0;
    ChooseView(HelperPanel::VIEW_GRAPH);
    viewport->Update();
    EXPECT_EQ(0, Graph()->mListMode);
    EXPECT_EQ(3, Graph()->mRenderMode);
}

TEST_F(HelperPanelTest, CalcGraphBuildsTheLanesAndShowsTheGraphWithToolsByTheGrabbedHelper)
{
    CalculatedGraph();
    EXPECT_EQ("New vehicle graph calculated!", Status());
    std::string text;
    int view = 0;
    ASSERT_TRUE(Panel().GetViewList()->GetSelectedText(text, view));
    EXPECT_EQ("  Graph", text);
    EXPECT_EQ(3, Graph()->mRenderMode);
    int connections = 0;
    for (VehicleGraphConnection* c : Graph()->mConnections)
        connections += c != nullptr ? 1 : 0;
    EXPECT_EQ(3, connections);
    // No selection: no tool.
    for (int b = 0; b < HelperPanel::NUM_BUTTONS; ++b)
        EXPECT_FALSE(Shown(b)) << b;
    viewport->GrabHelper(FirstConnection());
    viewport->Update();
    for (int b : {HelperPanel::BUTTON_INSERT, HelperPanel::BUTTON_SET_STARTPOINT, HelperPanel::BUTTON_SET_ENDPOINT,
                  HelperPanel::BUTTON_FLIP})
        EXPECT_TRUE(Shown(b)) << b;
    EXPECT_FALSE(Shown(HelperPanel::BUTTON_OPTIMIZE));
    VehicleGraphWaypoint* waypoint = Graph()->GetWaypoint(FirstConnection()->mFrom);
    viewport->GrabHelper(waypoint);
    viewport->Update();
    EXPECT_TRUE(Shown(HelperPanel::BUTTON_OPTIMIZE));
    EXPECT_TRUE(Shown(HelperPanel::BUTTON_CREATE));
    EXPECT_FALSE(Shown(HelperPanel::BUTTON_FLIP));
    // A new graph frees every waypoint: the grabbed one is let go first, so
    // the next frame looks at no freed helper.
    Panel().RunTool(HelperPanel::BUTTON_CALC_GRAPH);
    EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());
    viewport->Update();
    EXPECT_FALSE(Shown(HelperPanel::BUTTON_OPTIMIZE));
}

TEST_F(HelperPanelTest, EachToolKeepsItsPreconditionAndSaysWhatItDid)
{
    CalculatedGraph();
    StatusFrame::Get().Show("", 10.0);
    // Nothing grabbed: no tool does anything.
    for (int b = HelperPanel::BUTTON_INSERT; b < HelperPanel::NUM_BUTTONS; ++b)
        Panel().RunTool(b);
    EXPECT_EQ("", Status());

    // Flip twice: each flip frees the connection it replaces.
    for (int i = 0; i < 2; ++i)
    {
        VehicleGraphConnection* c = FirstConnection();
        const int from = c->mFrom, to = c->mTo;
        viewport->GrabHelper(c);
        Panel().GetButton(HelperPanel::BUTTON_FLIP)->OnMouseUp(0, 1, 1);
        EXPECT_EQ("Connection flipped.", Status());
        EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());
        bool flipped = false;
        for (VehicleGraphConnection* d : Graph()->mConnections)
            flipped = flipped || (d != nullptr && d->mFrom == to && d->mTo == from);
        EXPECT_TRUE(flipped);
    }

    // Insert: a waypoint in the middle, the connection gone.
    viewport->GrabHelper(FirstConnection());
    Panel().RunTool(HelperPanel::BUTTON_INSERT);
    EXPECT_EQ("New waypoint inserted.", Status());
    EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());

    // The start and end picks wait for a waypoint.
    viewport->GrabHelper(FirstConnection());
    Panel().RunTool(HelperPanel::BUTTON_SET_STARTPOINT);
    EXPECT_EQ("Select start point for selected connection.", Status());
    EXPECT_EQ(0, Graph()->mListMode);
    EXPECT_TRUE(Graph()->mPendingStart);
    // While the pick waits only waypoints can be grabbed: the connection went.
    EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());
    Graph()->mListMode = 3;
    viewport->GrabHelper(FirstConnection());
    Panel().RunTool(HelperPanel::BUTTON_SET_ENDPOINT);
    EXPECT_EQ("Select end point for selected connection.", Status());
    EXPECT_FALSE(Graph()->mPendingStart);
    Graph()->mPendingConnection = nullptr;
    Graph()->mListMode = 3;

    // Optimize joins a waypoint with one way in and one out; an end of the
    // lane has no way in.
    VehicleGraphWaypoint* end = nullptr;
    VehicleGraphWaypoint* middle = nullptr;
    for (VehicleGraphWaypoint* w : Graph()->mWaypoints)
    {
        if (w == nullptr)
            continue;
        if (w->mIncoming.size() == 1 && w->mOutgoing.size() == 1)
            middle = w;
        if (w->mIncoming.empty())
            end = w;
    }
    ASSERT_NE(nullptr, middle);
    ASSERT_NE(nullptr, end);
    viewport->GrabHelper(end);
    Panel().RunTool(HelperPanel::BUTTON_OPTIMIZE);
    EXPECT_EQ("Graph not optimized (either 'start' or 'end' waypoint is missing).", Status());
    EXPECT_EQ(end, viewport->GetGrabbedHelper());
    viewport->GrabHelper(middle);
    Panel().RunTool(HelperPanel::BUTTON_OPTIMIZE);
    EXPECT_EQ("Graph optimized.", Status());
    EXPECT_EQ(nullptr, viewport->GetGrabbedHelper());

    // Create: a new connection from the waypoint, its end still free; such a
    // connection can be neither flipped nor split.
    viewport->GrabHelper(end);
    Panel().RunTool(HelperPanel::BUTTON_CREATE);
    EXPECT_EQ("New connection created.", Status());
    VehicleGraphConnection* loose = nullptr;
    for (VehicleGraphConnection* c : Graph()->mConnections)
        if (c != nullptr && c->mTo == -1)
            loose = c;
    ASSERT_NE(nullptr, loose);
    viewport->GrabHelper(loose);
    Panel().RunTool(HelperPanel::BUTTON_FLIP);
    EXPECT_EQ("Connection not flipped (One or both waypoints are missing).", Status());
    Panel().RunTool(HelperPanel::BUTTON_INSERT);
    EXPECT_EQ("New waypoint could not be inserted.", Status());
    EXPECT_EQ(loose, viewport->GetGrabbedHelper());
    // A waypoint tool on a connection does nothing.
    StatusFrame::Get().Show("", 10.0);
    Panel().RunTool(HelperPanel::BUTTON_OPTIMIZE);
    EXPECT_EQ("", Status());
}

// What the graph tells the editor shows in the frame that made it, before the
// frame is drawn: a connection re-pointed to the grabbed waypoint says so on
// the status strip, and the waypoint deleted marks the map modified at once.
TEST_F(HelperPanelTest, WhatTheGraphTellsShowsInTheFrameThatMadeIt)
{
    const int kDeleteKey = 211;
    CalculatedGraph();
    VehicleGraphConnection* connection = FirstConnection();
    ASSERT_NE(nullptr, connection);
    viewport->GrabHelper(connection);
    Panel().RunTool(HelperPanel::BUTTON_SET_STARTPOINT);
    VehicleGraphWaypoint* target = nullptr;
    for (VehicleGraphWaypoint* w : Graph()->mWaypoints)
        if (w != nullptr && w->mId != connection->mFrom && w->mId != connection->mTo)
            target = w;
    ASSERT_NE(nullptr, target);
    viewport->GrabHelper(target);
    ASSERT_EQ(target, Graph()->mSelected);
    // The indicators were laid straight into the layer, past the viewport.
    gEditorDocument->TakeMapNotices();
    gEditorDocument->SetModified(false);
    StatusFrame::Get().Show("", 10.0);

    viewport->PrepareFrame();
    EXPECT_EQ(target->mId, connection->mFrom);
    EXPECT_EQ("Connection changed.", Status());
    EXPECT_TRUE(gEditorDocument->IsModified()) << "the re-pointed connection is saved with the map";
    // So leaving the editor now asks before the edit is lost.
    gEditorFileMenu.OnButtonClick(0, gEditorFileMenu.GetExitButton());
    ASSERT_NE(nullptr, gEditorFileMenu.GetQuestion());
    EXPECT_EQ("Do you want to save changes?", gEditorFileMenu.GetQuestion()->GetTextLabel()->GetText());
    EXPECT_FALSE(VX::gSystem->WantsToQuit());
    gEditorFileMenu.GetQuestion()->mResult = 1; // Cancel: the editor stays
    gEditorFileMenu.Update();
    EXPECT_EQ(nullptr, gEditorFileMenu.GetQuestion());
    EXPECT_FALSE(VX::gSystem->WantsToQuit());

    gEditorDocument->SetModified(false);
    const size_t count = gHelperManager->GetCurrentLayerObjects()->size();
    Key(kDeleteKey);
    EXPECT_EQ(count - 1, gHelperManager->GetCurrentLayerObjects()->size());
    EXPECT_TRUE(gEditorDocument->IsModified());
}
