/*
 * Starts and stops the real editor in a scratch folder and checks what the launcher, document,
 * panels and view hold while it runs and after it closes. Most tests write their settings files
 * first and then call StartEditor, since the start reads them. Time comes from sClock, which a
 * test sets before the frame or message that is to see it, so messages and auto saves can be
 * checked to the half second. The last test checks file names alone and needs no engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "editor/EditorDocument.h"
#include "editor/HelperPanel.h"
#include "editor/LayerList.h"
#include "engine/ui/Button.h"
#include "editor/TopGeneratorPanel.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorTileBrowser.h"
#include "editor/StatusFrame.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "engine/ui/Label.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/editor/EditorEngineFixture.h"

using namespace EditorTest;

namespace
{
// Adds nothing to the fixture, whose SetUp starts the engine but not the editor, so each test can
// prepare its files before calling StartEditor.
class EditorLauncherTest : public EditorEngineFixture
{
};

// Gives a readable text for a missing label, so a comparison fails instead of crashing on a null
// pointer.
std::string Text(Label* label)
{
    return label ? label->GetText() : std::string("<no label>");
}
} // namespace

TEST_F(EditorLauncherTest, StartsOnAnUnmodifiedNewMapLookingAtItsMiddle)
{
    struct Case
    {
        const char* what;
        const char* editorIni; // null: no file
        float pitchMin, pitchMax, zoomMin, zoomMax;
    };
    // The first row shows the ranges used when there is no file, with pi/2 as the steepest pitch.
    // Each value in the second row differs from the first, so a key that is not read would show.
    const Case cases[] = {
        {"without config/editor.ini", nullptr, 0.1f, 1.5707964f, 0.16f, 1.2f},
        {"with its own ranges", "[Camera]\nPitchMin=0.3\nPitchMax=1.1\nZoomMin=0.2\nZoomMax=0.9\n", 0.3f, 1.1f, 0.2f,
         0.9f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears any file left in the folder, so that the first row really runs without one.
        std::filesystem::remove("config/editor.ini");
        if (c.editorIni)
            TestSupport::WriteFile("config/editor.ini", c.editorIni);
        // The camera takes its ranges during the start, so the ini has to be in place before this
        // call and each row needs a start of its own.
        ASSERT_TRUE(StartEditor());
        EXPECT_EQ(15, gEditorMapGrid.GetWidth());
        EXPECT_EQ(15, gEditorMapGrid.GetHeight());
        ASSERT_NE(nullptr, gTileEngine);
        EXPECT_EQ(15, gTileEngine->mWidth);
        EXPECT_FALSE(gEditorDocument->IsModified());
        EXPECT_EQ("Map Name :: unnamed.kvl", Text(gEditorMainPanel.GetNameLabel()));
        EXPECT_EQ("- using inifile: Data/Maps/little_italy/basemap.ini", Text(gEditorMainPanel.GetIniLabel()));
        // The pavement of every cell is loaded from the shared catalogue.
        EXPECT_NE(nullptr, gTileObjectCatalog->GetObject(5001));

        RtsCamera* camera = EditorLauncher::GetCamera();
        ASSERT_NE(nullptr, camera);
        const VX::Vec3f looked = camera->GetPointAtHeight(0.0f);
        // A cell is 5 units wide, so 15 cells span 75 units and the middle lies at 37.5. The same
        // 75 is the camera's limit in x further down.
        EXPECT_NEAR(37.5f, looked.x, 0.01f);
        EXPECT_NEAR(37.5f, looked.z, 0.01f);
        EXPECT_FLOAT_EQ(c.pitchMin, camera->mPitchMin);
        EXPECT_FLOAT_EQ(c.pitchMax, camera->mPitchMax);
        EXPECT_FLOAT_EQ(c.zoomMin, camera->mZoomMin);
        EXPECT_FLOAT_EQ(c.zoomMax, camera->mZoomMax);
        EXPECT_FLOAT_EQ(0.9f, camera->mScrollSpeed);
        EXPECT_FLOAT_EQ(75.0f, camera->mLimitMaxX);
        // Tile mode with freshly built panels, both bars hidden until the loop.
        int mode = -1;
        // GetMode reports success by its return value and the mode through its argument; the -1
        // set before would show if it were left unwritten.
        EXPECT_TRUE(gEditorModeBar.GetMode(mode));
        EXPECT_EQ(EditorModeBar::MODE_TILE, mode);
        EXPECT_TRUE(gEditorModeBar.GetTopPanel()->IsBuilt());
        EXPECT_FALSE(gEditorModeBar.GetTopPanel()->GetClearTopsButton()->IsVisible());
        EXPECT_FALSE(gEditorModeBar.GetBar()->IsVisible());
        EXPECT_FALSE(gEditorMainPanel.GetPanel()->IsVisible());
        // Stops the editor within the loop so that the next row starts afresh. TearDown calls this
        // again, which relies on gEditorDocument being null once the document has gone.
        StopEditor();
        EXPECT_EQ(nullptr, EditorLauncher::GetCamera());
        EXPECT_EQ(nullptr, gTileEngine);
        EXPECT_EQ(nullptr, gTileObjectCatalog);
    }
}

TEST_F(EditorLauncherTest, MissingLoadingPictureFailsTheStartWithNothingShown)
{
    // This removes a file, a link or an empty folder, never a folder's contents. If data is a
    // link, the link goes and its target stays as it was.
    std::filesystem::remove("data");
    // The menu folder is there but empty, so it is the picture that is missing and not its folder.
    std::filesystem::create_directories("data/user_interface/menu");
    ASSERT_FALSE(StartEditor());
    // A failed Init leaves mStarted false, so StopEditor won't call the launcher's Destroy. The
    // failed start therefore has to leave no camera or panel behind by itself.
    EXPECT_EQ(nullptr, EditorLauncher::GetCamera());
    EXPECT_EQ(nullptr, gEditorMainPanel.GetPanel());
}

TEST_F(EditorLauncherTest, PanelTextsFollowTheDocumentAndTheMap)
{
    // Before any map ini is read.
    ASSERT_TRUE(gEditorMainPanel.Init());
    EXPECT_EQ("-using inifile: 'untitled'", Text(gEditorMainPanel.GetIniLabel()));
    EXPECT_EQ("Map Size :: 0 x 0", Text(gEditorMainPanel.GetSizeLabel()));
    // The panel was made by hand without a document; it is taken down so that the full start below
    // begins without it.
    gEditorMainPanel.Destroy();

    ASSERT_TRUE(StartEditor());
    gEditorDocument->SetModified(true);
    EXPECT_EQ("Map Name :: unnamed.kvl*", Text(gEditorMainPanel.GetNameLabel()));
    // The same value again refreshes nothing.
    gEditorMainPanel.GetNameLabel()->SetText("untouched");
    // The text set by hand is a probe: any refresh of the label would overwrite it with the map's
    // name.
    gEditorDocument->SetModified(true);
    EXPECT_EQ("untouched", Text(gEditorMainPanel.GetNameLabel()));
    gEditorDocument->SetModified(false);
    EXPECT_EQ("Map Name :: unnamed.kvl", Text(gEditorMainPanel.GetNameLabel()));
    // Any edit marks the map modified.
    gEditorMapGrid.GetCell(3, 3)->Apply(true);
    EXPECT_EQ("Map Name :: unnamed.kvl*", Text(gEditorMainPanel.GetNameLabel()));
    gEditorDocument->SetModified(false);

    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    gEditorMainPanel.RefreshMapSize();
    EXPECT_EQ("Map Size :: 15 x 15", Text(gEditorMainPanel.GetSizeLabel()));
    // A height of 100 is more than the new map dialog lets through, but NewMap takes it. The
    // longer text also forces the label to move.
    gEditorDocument->NewMap(98, 100);
    gEditorMainPanel.RefreshMapSize();
    Label* size = gEditorMainPanel.GetSizeLabel();
    EXPECT_EQ("Map Size :: 98 x 100", Text(size));
    int x = 0, y = 0;
    gEditorMainPanel.GetPanel()->GetChildPosition(size, &x, &y);
    EXPECT_GT(size->GetTextWidth(), 0);
    // The text ends 10 pixels from the right edge whatever its length: on a screen 1024 wide, a
    // text of 100 pixels starts at x = 914.
    EXPECT_EQ(width - 10, x + size->GetTextWidth());
    EXPECT_EQ(5, y);

    // The pair (-1, -1) is printed like any other position and not replaced by an empty text.
    gEditorMainPanel.SetCursorPosition(VX::Vec2i(-1, -1));
    EXPECT_EQ("(-1, -1)", Text(gEditorMainPanel.GetCursorLabel()));
    gEditorMainPanel.SetCursorPosition(VX::Vec2i(12, 3));
    EXPECT_EQ("(12, 3)", Text(gEditorMainPanel.GetCursorLabel()));
    gEditorMainPanel.SetTileId(5001);
    EXPECT_EQ("TileID: 5001", Text(gEditorMainPanel.GetTileIdLabel()));

    // The view list's items carry their modes; the positions differ.
    const std::pair<int, int> views[] = {{0, 0}, {1, 2}, {2, 1}};
    for (const auto& view : views)
    {
        gEditorMainPanel.GetViewList()->SelectIndex(view.first);
        EXPECT_EQ(view.second, gEditorMainPanel.GetViewMode()) << "position " << view.first;
    }
}

TEST_F(EditorLauncherTest, ModeListSelectsByPositionAndAnswersWithValues)
{
    ASSERT_TRUE(StartEditor());
    struct Case
    {
        int position;
        int mode; // after the call
    };
    // The rows build on each other: -1 and 3 are outside the list and keep the mode chosen before
    // them, here MODE_TOP, and 7 keeps MODE_TILE. Changing the order changes what these rows
    // expect.
    const Case cases[] = {{1, EditorModeBar::MODE_TOP},    {-1, EditorModeBar::MODE_TOP},
                          {3, EditorModeBar::MODE_TOP},    {2, EditorModeBar::MODE_HELPER},
                          {0, EditorModeBar::MODE_TILE},   {7, EditorModeBar::MODE_TILE}};
    for (const Case& c : cases)
    {
        gEditorModeBar.SelectModeAt(c.position);
        int mode = -1;
        ASSERT_TRUE(gEditorModeBar.GetMode(mode));
        EXPECT_EQ(c.mode, mode) << "position " << c.position;
    }
    // A frame updates the active mode's panel only.
    gEditorModeBar.SelectModeAt(2);
    // Which panel shows is settled by the frame's update, so one has to run before the visibility
    // checks.
    gEditorDocument->Update();
    EXPECT_TRUE(gEditorModeBar.GetHelperPanel()->GetLayerList()->IsVisible());
    EXPECT_FALSE(gEditorModeBar.GetTilePanel()->GetGroupSelector()->IsVisible());
    EXPECT_FALSE(gEditorModeBar.GetTopPanel()->GetClearTopsButton()->IsVisible());
    // A new map builds the panels anew and returns to tile mode.
    gEditorDocument->NewMap(4, 4);
    int mode = -1;
    ASSERT_TRUE(gEditorModeBar.GetMode(mode));
    EXPECT_EQ(EditorModeBar::MODE_TILE, mode);
    EXPECT_TRUE(gEditorModeBar.GetHelperPanel()->IsBuilt());
    // The helper panel was visible before the new map; it must be hidden again without waiting for
    // another frame.
    EXPECT_FALSE(gEditorModeBar.GetHelperPanel()->GetLayerList()->IsVisible());
}

TEST_F(EditorLauncherTest, StatusMessagesLastTheirTimeAndTheLastOneCounts)
{
    ASSERT_TRUE(StartEditor());
    StatusFrame& status = StatusFrame::Get();
    // Starting at 100 keeps a point in time apart from a duration: the first message is due to end
    // at 110, not at 10.
    sClock = 100.0;
    status.Show("Welcome to Kelvo.", 10.0);
    struct Step
    {
        double at;
        const char* show; // null: nothing new
        const char* text; // after the frame's update
    };
    // "Second" is shown at 106 for 10 seconds. At 112 the first message's end has passed without
    // clearing it, at 116.0 it still stands because the end itself counts, and at 116.5 it is
    // gone.
    const Step steps[] = {
        {105.0, nullptr, "Welcome to Kelvo."},
        {106.0, "Second", "Second"},
        {112.0, nullptr, "Second"},
        {116.0, nullptr, "Second"},
        {116.5, nullptr, ""},
        {200.0, nullptr, ""},
    };
    for (const Step& step : steps)
    {
        // The clock is set before Show, because the message's end is reckoned from the time at
        // which it is shown.
        sClock = step.at;
        if (step.show)
            status.Show(step.show, 10.0);
        status.Update();
        EXPECT_EQ(step.text, status.GetText()) << step.at;
    }
}

TEST_F(EditorLauncherTest, AutoSaveWritesTheRecoverFileEveryFortySecondsAndKeepsTheMapModified)
{
    ASSERT_TRUE(StartEditor());
    gEditorDocument->SetModified(true);
    // SetUp puts the auto save clock at 0. At 40.0 exactly forty seconds have passed, which isn't
    // enough; 40.5 saves. The next save needs more than 40 seconds from there, so 80.5 would be
    // too early and 81.0 saves.
    const double frames[] = {10.0, 40.0, 40.5, 60.0, 81.0};
    std::vector<std::string> texts;
    for (double at : frames)
    {
        sClock = at;
        gEditorDocument->Update();
        // The text is copied after each frame, since a later frame replaces or clears it.
        texts.push_back(StatusFrame::Get().GetText());
    }
    EXPECT_EQ("", texts[0]);
    EXPECT_EQ("", texts[1]);
    EXPECT_EQ("Auto saved...", texts[2]);
    // Its five seconds are over; the next one is forty seconds after it.
    EXPECT_EQ("", texts[3]);
    EXPECT_EQ("Auto saved...", texts[4]);
    // The clock takes the time of the save itself rather than the next multiple of forty, so a
    // late frame moves the following saves back too.
    EXPECT_DOUBLE_EQ(81.0, EditorDocument::GetAutoSaveClock());
    EXPECT_TRUE(std::filesystem::exists("unnamed_recover.kvl"));
    // The map's own file is not written: the map stays modified under its name.
    EXPECT_FALSE(std::filesystem::exists("unnamed.kvl"));
    EXPECT_EQ("unnamed.kvl", gEditorDocument->GetFileName());
    EXPECT_TRUE(gEditorDocument->IsModified());

    // A recover file that cannot be written is heard.
    gEditorDocument->SetFileName("no/such/folder/map.kvl");
    // 41 seconds after the save at 81, so another one is due; the folder doesn't exist, so the
    // write fails.
    sClock = 122.0;
    gEditorDocument->Update();
    EXPECT_EQ("Auto save failed!", StatusFrame::Get().GetText());
    // The recover name is derived from the document's name but must not replace it, even when the
    // save fails.
    EXPECT_EQ("no/such/folder/map.kvl", gEditorDocument->GetFileName());
    EXPECT_TRUE(gEditorDocument->IsModified());
}

TEST_F(EditorLauncherTest, MapIniNameComesFromUserIniOnlyWhileUnset)
{
    TestSupport::WriteFile("config/user.ini", "[Startup]\nMapIniFile=data/maps/samplecity/samplecity.ini\n");
    ASSERT_TRUE(StartEditor());
    EXPECT_EQ("data/maps/samplecity/samplecity.ini", gEditorDocument->GetMapIniName());
    // The sample city's accessories come in range 3000.
    EXPECT_NE(nullptr, gTileObjectCatalog->GetDefinition(3000));
    // A different name is put into user.ini to show that a new map doesn't read it again: the
    // document already has a name and keeps it.
    TestSupport::WriteFile("config/user.ini", "[Startup]\nMapIniFile=elsewhere.ini\n");
    gEditorDocument->NewMap(5, 5);
    EXPECT_EQ("data/maps/samplecity/samplecity.ini", gEditorDocument->GetMapIniName());
}

TEST_F(EditorLauncherTest, MarkerModelsAreTheDocumentsSevenAndSurviveANewMap)
{
    ASSERT_TRUE(StartEditor());
    // Valid indices run from 0 to 6. 7 is the first one past the end, and an index outside the
    // range gives null instead of reading beyond the models.
    for (int index : {-1, 7, 100})
        EXPECT_EQ(nullptr, gEditorDocument->GetMarkerModel(index)) << index;
    // The pointers are kept so that the check after the new map can tell the same models from ones
    // loaded again.
    GeometryTileObject* models[EditorDocument::NUM_MARKER_MODELS];
    for (int i = 0; i < EditorDocument::NUM_MARKER_MODELS; ++i)
    {
        models[i] = gEditorDocument->GetMarkerModel(i);
        ASSERT_NE(nullptr, models[i]) << i;
        EXPECT_EQ(3, models[i]->mPass);
    }
    // A new map frees the catalogue with all it holds; the markers are not in it.
    gEditorDocument->NewMap(3, 3);
    for (int i = 0; i < EditorDocument::NUM_MARKER_MODELS; ++i)
    {
        EXPECT_EQ(models[i], gEditorDocument->GetMarkerModel(i));
        // The view hands out the document's own pointers, so both have to agree after the
        // catalogue is rebuilt.
        EXPECT_EQ(models[i], gEditorView.MarkerModel(i));
    }
}

// The map sees the editor only while its document is open: once it closes the
// map draws whole, has no marker models (they went with the document) and
// keeps nothing it tells; the next document starts in the normal view.
TEST_F(EditorLauncherTest, TheMapSeesTheEditorOnlyWhileItsDocumentIsOpen)
{
    ASSERT_TRUE(StartEditor());
    gEditorDocument->SetRenderMode(EditorView::RENDER_GROUND_ONLY);
    EXPECT_TRUE(gEditorView.IsEditorRunning());
    EXPECT_EQ(EditorView::RENDER_GROUND_ONLY, gEditorView.RenderMode());
    EXPECT_NE(nullptr, gEditorView.MarkerModel(0));
    // The result tells whether an editor took the message: true here, false for the same call
    // after the document has closed.
    EXPECT_TRUE(gEditorView.PostStatus("left behind", 1.0));
    gEditorView.PostModified();
    // The status and the modified notice are still waiting at this point, so closing has to drop
    // them; the next document would otherwise receive them.
    StopEditor();
    EXPECT_FALSE(gEditorView.IsEditorRunning());
    EXPECT_EQ(EditorView::RENDER_NORMAL, gEditorView.RenderMode());
    EXPECT_EQ(nullptr, gEditorView.MarkerModel(0));
    EXPECT_TRUE(gEditorView.mMarkerModels.empty());
    EXPECT_TRUE(gEditorView.TakeNotices().empty());
    EXPECT_FALSE(gEditorView.PostStatus("nobody", 1.0));
    gEditorView.PostModified();
    EXPECT_TRUE(gEditorView.TakeNotices().empty());

    ASSERT_TRUE(StartEditor());
    EXPECT_EQ(EditorView::RENDER_NORMAL, gEditorView.RenderMode());
    EXPECT_EQ(EditorView::RENDER_NORMAL, gEditorDocument->GetRenderMode());
    // The modified notices posted before and after the close must not mark the new document's map.
    EXPECT_FALSE(gEditorDocument->IsModified());
}

// RecoverFileName works on the text alone and needs no document, so this test does without the
// engine fixture.
TEST(EditorDocumentTest, RecoverNameReplacesOnlyARealExtension)
{
    // The extension cut off in these rows is a dot with three letters at the very end. "city.kv"
    // is too short for that and keeps its ending, the dot in "maps.old/city" belongs to the
    // folder, and "ab" and the empty name show that short names are not read before their start.
    const std::pair<const char*, const char*> names[] = {
        {"unnamed.kvl", "unnamed_recover.kvl"},
        {"maps/city.kvl", "maps/city_recover.kvl"},
        {"maps/city.map", "maps/city_recover.kvl"},
        {"maps\\city.kvl", "maps\\city_recover.kvl"},
        {"default", "default_recover.kvl"},
        {"ab", "ab_recover.kvl"},
        {"", "_recover.kvl"},
        {"maps.old/city", "maps.old/city_recover.kvl"},
        {"a/.kvl", "a/_recover.kvl"},
        {"city.kv", "city.kv_recover.kvl"},
    };
    for (const auto& name : names)
        EXPECT_EQ(name.second, EditorDocument::RecoverFileName(name.first)) << name.first;
}
