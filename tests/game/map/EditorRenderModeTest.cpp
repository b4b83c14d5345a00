#include <gtest/gtest.h>

#include "game/map/EditorView.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObject.h"
#include "tests/game/map/TileObjectFixture.h"

using namespace TileObjectFixtures;

namespace
{
class EditorRenderModeTest : public TileObjectFixture
{
};
} // namespace

TEST_F(EditorRenderModeTest, ViewModesLeaveOutBuildingsOrAllButTheGround)
{
    mEngine.AllocateGrid(2, 1);
    const int ground = mEngine.CreateColouredQuad(5.0f, 10, 20, 30, 255, 3);
    const int lamp = mEngine.CreateColouredQuad(1.0f, 200, 200, 0, 255, 3);
    const int house = mEngine.CreateColouredQuad(5.0f, 90, 60, 40, 255, 3);
    Street* street = mEngine.CreateStreetTile(VX::Vec2i(0, 0));
    // Slot 0 is the street's ground and slot 1 an accessory on it, so ground-only mode keeps one
    // of the two.
    street->SetAccessory(0, ground, 0.0f, 0.0f, 0.0f);
    street->SetAccessory(1, lamp, 1.0f, 1.0f, 0.0f);
    BuildingTile* building = mEngine.CreateBuildingTile(VX::Vec2i(1, 0));
    building->SetPosition(VX::Vec2f(7.5f, 2.5f));
    building->SetLevelObject(house, 0);

    struct Case
    {
        bool editorRuns;
        int mode;
        size_t street, building; // objects each queues
    };
    const Case cases[] = {
        {false, 2, 2, 1}, // outside the editor its mode means nothing
        {true, EditorView::RENDER_NORMAL, 2, 1},
        {true, EditorView::RENDER_GROUND_ONLY, 1, 0},
        {true, EditorView::RENDER_NO_BUILDINGS, 2, 0},
    };
    // Each Render gets a stamp of its own, so no tile is asked to draw the same frame twice.
    int stamp = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "editor " << c.editorRuns << ", mode " << c.mode);
        gEditorView.mRenderMode = c.mode;
        gEditorView.mDocumentOpen = c.editorRuns;
        // Drops what is left in the queue, so the counts belong to this case.
        TakeQueued();
        street->Render(++stamp, 0.0f, false);
        std::vector<Queued> queued = TakeQueued();
        EXPECT_EQ(c.street, queued.size());
        building->Render(++stamp, 0.0f, false);
        EXPECT_EQ(c.building, TakeQueued().size());
    }
    gEditorView = EditorView();
}

TEST_F(EditorRenderModeTest, TilesDrawTheEditorsMarkerModelsTheyName)
{
    mEngine.AllocateGrid(1, 1);
    const int marker = mEngine.CreateColouredQuad(5.0f, 255, 30, 20, 128, 3);
    Street* street = mEngine.CreateStreetTile(VX::Vec2i(0, 0));
    // The value is an index into the editor's list of marker models. The list has three entries,
    // so 2 is the last valid index and 5 lies past the end and draws nothing.
    street->mEditorMarkers[3] = 2; // the editor has model 2
    street->mEditorMarkers[4] = 5; // and no model 5
    gEditorView.mMarkerModels = {nullptr, nullptr, mCatalog->GetObject(marker)};
    ASSERT_NE(nullptr, gEditorView.mMarkerModels[2]);
    // With no document open the markers stay hidden, and with one open only the marker that has a
    // model is queued.
    const std::pair<bool, size_t> cases[] = {{false, 0}, {true, 1}};
    int stamp = 10;
    for (const auto& c : cases)
    {
        gEditorView.mDocumentOpen = c.first;
        TakeQueued();
        street->Render(++stamp, 0.0f, false);
        std::vector<Queued> queued = TakeQueued();
        ASSERT_EQ(c.second, queued.size()) << c.first;
    }
    gEditorView = EditorView();
}
