/*
 * Runs the map editor: Run opens the interface, loads a map if one was named, then repeats Update,
 * which takes the map's notices, draws a frame and auto-saves. A new and a loaded map both pass
 * through ReadMapIni, which frees the global tile engine, helper manager and object catalogue and
 * builds them again; Load then fills the empty map from the file. Map notices set the modified
 * mark, Save and Load clear it, and Run checks it when asked to end. Save takes its target from
 * mFileName, so recover-file writers swap that name and restore it.
 */
#include "editor/EditorDocument.h"

#include <algorithm>

#include "editor/EditorConsoleCommands.h"
#include "editor/EditorFileMenu.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapFile.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorOriginMarker.h"
#include "editor/EditorViewport.h"
#include "editor/StatusFrame.h"
#include "editor/TopSettingsWindow.h"
#include "editor/VisibilityCalculator.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TileFreeSpaceGrid.h"
#include "platform/os/Termination.h"
#include "ui/ingame/CursorManager.h"

EditorDocument* gEditorDocument = nullptr;
double EditorDocument::sAutoSaveClock = 0.0;

namespace
{
// The fallback of ReadMapIni, when no map ini is set and the user's settings cannot be opened or
// name none.
const char* const kDefaultMapIni = "Data/Maps/little_italy/basemap.ini";
const double kAutoSaveSeconds = 40.0;
// The 3D view spares the main panel at the bottom and the mode bar at the top.
const int kMainPanelHeight = 135;
const int kModeBarHeight = 48;

struct MarkerShape
{
    bool mDiamond;
    float mSize;   // a square's side, a diamond's width
    float mHeight; // a diamond's height
    VX::RenderColor mColour;
};

// The position in this table is the model's index. RenderVisibilityMarks relies on 0 and 1 being
// squares of side 5.0, which is the size of one map cell in world units.
const MarkerShape kMarkerShapes[EditorDocument::NUM_MARKER_MODELS] = {
    {false, 5.0f, 0.0f, VX::RenderColor(255, 30, 20, 128)},  {false, 5.0f, 0.0f, VX::RenderColor(30, 60, 255, 128)},
    {true, 1.0f, 3.0f, VX::RenderColor(0, 255, 0, 128)},     {true, 1.0f, 3.0f, VX::RenderColor(255, 255, 0, 128)},
    {false, 0.3125f, 0.0f, VX::RenderColor(255, 0, 0, 50)},  {false, 0.3125f, 0.0f, VX::RenderColor(0, 255, 0, 50)},
    {false, 5.0f, 0.0f, VX::RenderColor(255, 10, 10, 200)},
};

// A flat-shaded, vertex-coloured mesh of the given corners and triangles.
VX::RenderObject* BuildMesh(const std::vector<VX::Vec3f>& corners, const std::vector<int>& triangles,
                            const VX::RenderColor& colour)
{
    VX::RenderObject* mesh = new VX::RenderObject(int(corners.size()));
    for (size_t i = 0; i < corners.size(); ++i)
    {
        mesh->GetPositions()[i] = corners[i];
        if (mesh->GetNormals() != nullptr)
            mesh->GetNormals()[i] = VX::Vec3f(0.0f, 1.0f, 0.0f);
        if (mesh->GetColors() != nullptr)
            mesh->GetColors()[i] = colour;
    }
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, colour, colour, colour);
    // Three indices make one face; the bound i + 2 drops an incomplete triple at the end instead
    // of reading past it.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        surface->mFaces.push_back(VX::RenderObjectFace(triangles[i], triangles[i + 1], triangles[i + 2]));
    mesh->GetSurfaces().push_back(surface);
    mesh->SetNormalsEnabled(false);
    mesh->SetTextureCoordsEnabled(false);
    mesh->SetColorsEnabled(true);
    // Without a renderer (tools, tests) the mesh is drawn from its arrays.
    if (gRenderer != nullptr)
        mesh->Upload(false, false);
    return mesh;
}

// Looks for a dot exactly four characters from the end, within the last path part. For
// "maps/a.kvl" the part starts at 5, the length 10 is at least 9, and character 6 is the dot. In
// "a.b/cd" the folder's dot does not count.
bool EndsInExtension(const std::string& name)
{
    const size_t separator = name.find_last_of("/\\");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    return name.size() >= start + 4 && name[name.size() - 4] == '.';
}
} // namespace

EditorDocument::EditorDocument()
    : mFileName(kUnnamedFile), mKeepTimeStamp(false), mLoading(false), mNamed(false), mModified(false),
      mWaypointMode(false), mVisibilityView(false), mFreeSpaceTile(-1, -1), mVisibilityTile(0, 0),
      mOriginMarker(new EditorOriginMarker())
{
    // The view is marked open last, after the marker models it draws have been published and
    // gEditorDocument is set.
    gGameTime.Reset();
    gEditorView.mRenderMode = EditorView::RENDER_NORMAL;
    CreateMarkerModels();
    gEditorDocument = this;
    gEditorView.mDocumentOpen = true;
}

EditorDocument::~EditorDocument()
{
    for (GeometryTileObject* model : mMarkerModels)
        delete model;
    // Publishing the emptied list takes the deleted models out of gEditorView, which holds plain
    // copies of the pointers.
    mMarkerModels.clear();
    PublishMarkerModels();
    delete mOriginMarker;
    if (gTileEngine != nullptr)
    {
        gTileEngine->ClearMap();
        delete gTileEngine;
        gTileEngine = nullptr;
    }
    delete gHelperManager;
    gHelperManager = nullptr;
    if (gTileObjectCatalog != nullptr)
    {
        // The loaded objects are released while the catalogue still exists, since
        // ReleaseTileObjects works through gTileObjectCatalog.
        ReleaseTileObjects();
        delete gTileObjectCatalog;
        gTileObjectCatalog = nullptr;
    }
    gEditorMapGrid.Clear();
    // The map ini stays open for the whole map, up to the program's end.
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    if (gEditorDocument == this)
    {
        // Nobody takes what the map tells a closed editor.
        gEditorView = EditorView();
        gEditorDocument = nullptr;
    }
}

// May be called again on a filled list: surplus models are deleted, missing places become null,
// and each of the seven is rebuilt. Publishing comes last because the rebuild deletes the models
// that the view still points to.
void EditorDocument::CreateMarkerModels()
{
    while (mMarkerModels.size() > size_t(NUM_MARKER_MODELS))
    {
        delete mMarkerModels.back();
        mMarkerModels.pop_back();
    }
    mMarkerModels.resize(NUM_MARKER_MODELS, nullptr);
    for (int index : {2, 3, 0, 1, 4, 5, 6})
        BuildMarkerModel(index);
    PublishMarkerModels();
}

// Copies the pointers but not the ownership, so it has to run again after each change to
// mMarkerModels.
void EditorDocument::PublishMarkerModels()
{
    gEditorView.mMarkerModels.assign(mMarkerModels.begin(), mMarkerModels.end());
}

void EditorDocument::BuildMarkerModel(int index)
{
    if (index < 0 || size_t(index) >= mMarkerModels.size())
        return;
    const MarkerShape& shape = kMarkerShapes[index];
    const float s = shape.mSize / 2.0f;
    std::vector<VX::Vec3f> corners;
    std::vector<int> triangles;
    if (shape.mDiamond)
    {
        // A diamond is two pyramids on a shared square belt: corners 0 to 3 lie at half height, 4
        // is the bottom tip at the ground and 5 the top tip. Model 2, with width 1 and height 3,
        // gets its belt at y 1.5, half a unit out on each side.
        const float h = shape.mHeight / 2.0f;
        corners = {VX::Vec3f(-s, h, -s), VX::Vec3f(-s, h, s),        VX::Vec3f(s, h, s),
                   VX::Vec3f(s, h, -s),  VX::Vec3f(0.0f, 0.0f, 0.0f), VX::Vec3f(0.0f, shape.mHeight, 0.0f)};
        // The first four triangles join the belt to the top tip, the last four to the bottom tip,
        // with the belt corners in reverse order so that those faces turn outwards too.
        triangles = {0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 0, 5, 1, 0, 4, 2, 1, 4, 3, 2, 4, 0, 3, 4};
    }
    else
    {
        corners = {VX::Vec3f(-s, 0.0f, -s), VX::Vec3f(-s, 0.0f, s), VX::Vec3f(s, 0.0f, s), VX::Vec3f(s, 0.0f, -s)};
        triangles = {0, 1, 2, 0, 2, 3};
    }
    delete mMarkerModels[size_t(index)];
    // The models are the document's own: the catalogue, which each new map
    // frees with all it holds, never sees them.
    mMarkerModels[size_t(index)] =
        new GeometryTileObject(new SceneObject(BuildMesh(corners, triangles, shape.mColour), nullptr), 3);
}

// An index out of range, such as the -1 that RenderVisibilityMarks uses for an unmarked cell,
// gives null. The document keeps ownership of the model.
GeometryTileObject* EditorDocument::GetMarkerModel(int index) const
{
    if (index < 0 || size_t(index) >= mMarkerModels.size())
        return nullptr;
    return mMarkerModels[size_t(index)];
}

void EditorDocument::ShowMessage(const char* text, double seconds)
{
    StatusFrame::Get().Show(text ? text : "", seconds);
}

void EditorDocument::ShowMessage(const std::string& text, double seconds)
{
    StatusFrame::Get().Show(text, seconds);
}

void EditorDocument::MarkModified()
{
    if (gEditorDocument != nullptr)
        gEditorDocument->SetModified(true);
}

void EditorDocument::TakeMapNotices()
{
    for (const EditorView::Notice& notice : gEditorView.TakeNotices())
    {
        if (notice.mKind == EditorView::Notice::STATUS)
            ShowMessage(notice.mText, notice.mSeconds);
        else
            SetModified(true);
    }
}

// The map name is refreshed only when the mark really changes, so calling this repeatedly with the
// same value costs nothing.
void EditorDocument::SetModified(bool modified)
{
    if (modified == mModified)
        return;
    mModified = modified;
    gEditorMainPanel.RefreshMapName();
}

// Old objects go before new ones are made, and the tile engine is emptied before it is deleted.
// Code that keeps pointers into the old map must drop them afterwards, as NewMap and Load have the
// viewport do.
void EditorDocument::ReadMapIni(int width, int height)
{
    if (gTileEngine != nullptr)
    {
        gTileEngine->ClearMap();
        delete gTileEngine;
    }
    delete gHelperManager;
    gTileEngine = nullptr;
    gHelperManager = nullptr;

    if (gTileObjectCatalog != nullptr)
    {
        ReleaseTileObjects();
        delete gTileObjectCatalog;
        gTileObjectCatalog = nullptr;
    }

    // The user's setting is asked for only while no name is set. The name found is kept, so later
    // maps use the same ini until Load or SetMapIniName replaces it.
    if (mMapIniName.empty())
    {
        VX::IniFile* user = VX::IniFile::Open("config/user.ini");
        mMapIniName = user ? user->GetValue("Startup", "MapIniFile", kDefaultMapIni) : kDefaultMapIni;
        VX::IniFile::Close(user);
    }

    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = VX::IniFile::Open(mMapIniName);
    gEditorMainPanel.SetIniFileText(mMapIniName);

    gTileEngine = new TileEngine();
    gTileEngine->AllocateGrid(width, height);

    gHelperManager = new HelperManager();
    gHelperManager->mVisible = true;

    gTileObjectCatalog = new TileObjectCatalog();
    // Without an open map ini the four catalogue names are empty strings, so the catalogue is
    // still made and asked to load.
    auto mapText = [](const char* key) {
        return gMapIniFile ? gMapIniFile->GetValue("TileObjects", key, "") : std::string();
    };
    gTileObjectCatalog->LoadMapCatalogs(mapText("StreetAccessoriesArea"), mapText("StreetAccessoriesMap"),
                                        mapText("GroundArea"), mapText("GroundMap"));

    gEditorMapGrid.Clear();
    gEditorMapGrid.Create(width, height);

    // A cell is 5 world units wide, so a map of 100 by 80 cells limits the camera to 500 by 400.
    if (RtsCamera* camera = EditorLauncher::GetCamera())
        camera->SetLimits(0.0f, 0.0f, float(width) * 5.0f, float(height) * 5.0f);
}

// The mode panels and the viewport are brought up to date only after the new engine objects exist.
// The file name and the modified mark are not set here; that is left to the caller.
void EditorDocument::NewMap(int width, int height)
{
    ReadMapIni(width, height);
    gEditorMapGrid.Reset();
    gEditorModeBar.RebuildPanels();
    if (EditorViewport* viewport = EditorViewport::Get())
        viewport->ForgetMap();
}

// Looks the object up first and acquires it only when it is absent, so asking again for a loaded
// object adds no further acquisition that would need its own release. Null means there is no
// catalogue or the object could not be acquired.
TileObject* EditorDocument::LoadTileObject(int id)
{
    if (gTileObjectCatalog == nullptr)
        return nullptr;
    if (TileObject* object = gTileObjectCatalog->GetObject(id))
        return object;
    if (!gTileObjectCatalog->AcquireObject(id))
        return nullptr;
    return gTileObjectCatalog->GetObject(id);
}

void EditorDocument::ReleaseTileObjects()
{
    if (gTileObjectCatalog == nullptr)
        return;
    for (int id = 0; id < TileObjectCatalog::NUM_DEFINITIONS; ++id)
    {
        const TileObjectSlot* slot = gTileObjectCatalog->GetSlot(id);
        // One release need not unload an object, so it is repeated until the slot reports it
        // unloaded. The slot is fetched again after each release instead of trusting the old
        // pointer.
        while (slot != nullptr && slot->mLoaded)
        {
            gTileObjectCatalog->ReleaseObject(id);
            slot = gTileObjectCatalog->GetSlot(id);
        }
    }
}

// Turns "maps/town.kvl" into "maps/town_recover.kvl" and "town" into "town_recover.kvl". The
// folder is kept, so the recover file lies beside the map.
std::string EditorDocument::RecoverFileName(const std::string& fileName)
{
    const std::string base = EndsInExtension(fileName) ? fileName.substr(0, fileName.size() - 4) : fileName;
    return base + "_recover.kvl";
}

void EditorDocument::Run(const char* mapFile)
{
    mStartMapFile = mapFile ? mapFile : "";
    EditorConsoleCommands::Register();
    // Closing the window asks as Exit Kelvo does.
    if (VX::gSystem)
        VX::gSystem->SetCloseHandler(EditorFileMenu::OnCloseRequest);
    gGameTime.SetSpeed(0.0f);
    gGameTime.SetHourOfDay(8.0f);
    gEditorModeBar.Show(true);
    gEditorMainPanel.Show(true);
    gGameTime.SetStep(0);
    gGameTime.SetStepLength(64);
    if (RtsCamera* camera = EditorLauncher::GetCamera())
        camera->mEdgeScrolling = false;
    // The game's own cursor, drawn over the editor's interface.
    CursorManager::Init();
    ShowMessage(std::string("Welcome to Kelvo."), 10.0);
    mWaypointMode = false;
    if (EditorViewport* viewport = EditorViewport::Get())
        viewport->OnMouseDown(1, 0, 0);
    // The editor opens on the new map; a map the command line named replaces it
    // when it loads, and a failed load keeps the new one.
    if (!mStartMapFile.empty())
        LoadFile(mStartMapFile);
    // Asked to end from outside (a kill, the session closing), the editor
    // ends even with a dialog open, and keeps unsaved work in the recover file.
    OS::CatchTermination();
    // Ends when the system's own update fails or when quitting is requested; a missing system
    // skips the loop altogether.
    while (VX::gSystem && VX::gSystem->Update() && !VX::gSystem->WantsToQuit())
    {
        Update();
        gEditorMainPanel.RefreshMapSize();
    }
    // A normal exit skips this. Save writes to mFileName, so the recover name stands there during
    // the write and the log line, and the map's own name returns afterwards.
    if (OS::TerminationRequested() && mModified)
    {
        const std::string fileName = mFileName;
        mFileName = RecoverFileName(fileName);
        const bool saved = Save(false);
        VX::System::CPrint("EditorDocument::Run(): asked to end with unsaved changes; %s %s", mFileName.c_str(),
                           saved ? "holds them" : "could not be written");
        mFileName = fileName;
    }
    CursorManager::Destroy();
    if (VX::gSystem)
        VX::gSystem->SetCloseHandler(nullptr);
}

// Moves at most one step per call, however much time has passed, and marks the step even when none
// was due. It is called from both Update and Render.
void EditorDocument::AdvanceClock()
{
    if (gGameTime.IsStepDue())
        gGameTime.SetStep(gGameTime.GetStep() + 1);
    gGameTime.MarkStep();
}

// Notices are taken first, so the frame and the auto-save already see the changes they report.
// When the renderer cannot begin a frame only the drawing is skipped; the file menu, auto-save,
// status line and settings window still run.
void EditorDocument::Update()
{
    TakeMapNotices();
    AdvanceClock();
    if (gRenderer != nullptr && gRenderer->BeginFrame())
    {
        gRenderer->Clear(Renderer::CLEAR_COLOR | Renderer::CLEAR_DEPTH, VX::RenderColor(0, 0, 0, 0));
        Render();
        if (VX::gSystem)
            VX::gSystem->UIDraw();
        gRenderer->EndFrame();
    }
    gEditorFileMenu.Update();
    AutoSave();
    StatusFrame::Get().Update();
    TopSettingsWindow::Get().Poll();
}

void EditorDocument::AutoSave()
{
    // Without a timer the time reads 0, so no save falls due while the clock is at 0 or later.
    // After a save at 100.0 the next comes in the first frame past 140.0.
    const double now = VX::gTimer ? VX::gTimer->GetTime() : 0.0;
    if (now - sAutoSaveClock <= kAutoSaveSeconds)
        return;
    // The clock is set before the write, so a failed save waits a full interval instead of being
    // tried again each frame.
    sAutoSaveClock = now;
    const std::string fileName = mFileName;
    mFileName = RecoverFileName(fileName);
    // The message follows the write, so a failed one is heard. The recover file
    // is not the map's own file: the map stays as modified as it was.
    const bool modified = mModified;
    // A successful Save clears the modified mark, which is why its earlier value was kept and is
    // set again below.
    const bool saved = Save(false);
    mFileName = fileName;
    if (modified)
        SetModified(true);
    ShowMessage(std::string(saved ? "Auto saved..." : "Auto save failed!"), 5.0);
}

void EditorDocument::Render()
{
    AdvanceClock();
    RtsCamera* camera = EditorLauncher::GetCamera();
    if (gRenderer == nullptr || gSceneRenderer == nullptr || camera == nullptr)
        return;
    int width = 0, height = 0;
    gRenderer->GetScreenSize(&width, &height);
    // On a screen 768 high this leaves 768 - 135 - 48 = 585 rows for the map.
    const int viewHeight = height - kMainPanelHeight - kModeBarHeight;
    // The viewport offset is the height of the bottom panel, while the view area below starts at
    // the height of the top bar: the two calls count y from opposite edges of the screen.
    gRenderer->SetViewport(0, kMainPanelHeight, width, viewHeight);
    // The projection and the picks follow the view between the bars.
    VX::SetViewArea(0, kModeBarHeight, width, viewHeight);

    // The scene is collected between BeginFrame and Render, so whatever is to appear in the 3D
    // view has to be added before the Render call below.
    gSceneRenderer->BeginFrame();
    gSceneRenderer->SetCamera(camera->GetViewMatrix(), camera->GetViewWidth(), 2.0f, 500.0f);
    if (EditorViewport* viewport = EditorViewport::Get())
        viewport->PrepareFrame();
    if (gTileEngine != nullptr)
        gTileEngine->Render(*camera);
    VX::Matrix identity;
    gSceneRenderer->AddObject(mOriginMarker, &identity, 0, false, false);
    RenderVisibilityMarks();
    // An x of -1 stands for no chosen tile. Otherwise the layout starts at the tile's corner, so
    // tile (2, 3) gives the world position (10, 0, 15).
    if (mFreeSpaceTile.x != -1)
    {
        TileFreeSpaceGrid grid(16);
        grid.DrawLayout(VX::Vec3f(float(mFreeSpaceTile.x) * 5.0f, 0.0f, float(mFreeSpaceTile.y) * 5.0f),
                        mFreeSpaceTile);
    }
    gSceneRenderer->Render(float(gGameTime.GetRenderTime()) * 0.001f);

    // The full screen is restored because Update draws the interface right after this, over the
    // bars as well as the map.
    VX::ClearViewArea();
    gRenderer->SetViewport(0, 0, width, height);
    gRenderer->GetScreenSize(&width, &height);
    // The mouse scale is relative to a width of 1024: a screen 2048 wide gives 2.0.
    if (VX::gSystem)
        VX::gSystem->SetMouseScale(float(width) / 1024.0f);
}

// Returns whether the map file was written. A failed write leaves the modified mark and skips the
// export; a failed export still returns true, and its text is kept for GetExportFailure.
bool EditorDocument::Save(bool exportMap)
{
    mExportFailure.clear();
    if (!EditorMapFile::WriteFile(mFileName, mMapIniName))
        return false;
    // Only a map that is on disk may pass for saved, and only what was saved is exported.
    if (exportMap)
    {
        std::string failed;
        if (!EditorMapFile::Export(mFileName, mKeepTimeStamp, failed))
        {
            mExportFailure = "ERROR: Export file not written: " + failed;
            ShowMessage(mExportFailure, 10.0);
        }
    }
    if (mModified)
        SetModified(false);
    return true;
}

bool EditorDocument::LoadFile(const std::string& fileName)
{
    const std::string previous = mFileName;
    // Load reads from mFileName, so the name is set before the call.
    mFileName = fileName;
    if (Load())
        return true;
    mFileName = previous;
    return false;
}

void EditorDocument::CalculateVisibility()
{
    gEditorMapGrid.ApplyBlockedTiles();
    // The old result is dropped before the checks, so a size mismatch leaves no calculation
    // instead of an outdated one.
    mVisibility.reset();
    if (gTileEngine == nullptr)
        return;
    const int width = gEditorMapGrid.GetWidth(), height = gEditorMapGrid.GetHeight();
    // The calculator gets a bare pointer with the grid's width and height. The tile array must
    // hold exactly that many entries, or the sizes would not describe it.
    if (size_t(width) * size_t(height) != gTileEngine->mTiles.size())
        return;
    mVisibility.reset(new VisibilityCalculator(gTileEngine->mTiles.data(), width, height));
    if (mVisibilityView)
        mVisibility->ShowFrom(mVisibilityTile.x, mVisibilityTile.y);
}

// The switch flips even when nothing has been calculated yet; CalculateVisibility then applies it
// to the new result.
void EditorDocument::ToggleVisibilityView()
{
    mVisibilityView = !mVisibilityView;
    if (mVisibility == nullptr)
        return;
    if (mVisibilityView)
        mVisibility->ShowFrom(mVisibilityTile.x, mVisibilityTile.y);
    else
        mVisibility->ShowFrom(-1, -1);
}

void EditorDocument::RenderVisibilityMarks()
{
    if (!mVisibilityView || mVisibility == nullptr)
        return;
    // The calculation may be of a map that has grown, shrunk or been replaced
    // since: only cells of the map as it is now are marked.
    const int width = std::min(mVisibility->GetWidth(), gEditorMapGrid.GetWidth());
    const int height = std::min(mVisibility->GetHeight(), gEditorMapGrid.GetHeight());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The first mark wins: 0 picks the red square, model 0. Only otherwise does a second
            // mark of 1 pick the blue one. A cell with neither keeps -1, gets no marker and is
            // skipped.
            int model = mVisibility->GetFirstMark(x, y) == 0 ? 0 : -1;
            if (model < 0 && mVisibility->GetSecondMark(x, y) == 1)
                model = 1;
            GeometryTileObject* marker = GetMarkerModel(model);
            if (marker == nullptr)
                continue;
            VX::Matrix world;
            // Places the square on the cell's centre, just above the ground: cell (2, 3) goes to x
            // 12.5 and z 17.5.
            world.Translate(float(x) * 5.0f + 2.5f, 0.05f, float(y) * 5.0f + 2.5f);
            marker->Render(world, nullptr, false);
        }
}

// The file is read completely into contents before the map is touched, so a failed read leaves the
// current map standing. After that the steps depend on each other: empty map, tiles by kind, cell
// contents, applying the cells, then the tops.
bool EditorDocument::Load()
{
    mLoading = true;
    EditorMapFile::Contents contents;
    std::string message;
    if (!EditorMapFile::Read(mFileName, contents, message))
    {
        mLoading = false;
        ShowMessage(message, 10.0);
        VX::System::CPrint("%s", message.c_str());
        return false;
    }

    // Set before ReadMapIni, which opens the ini of this name.
    mMapIniName = contents.mMapIniName;
    const int width = contents.mWidth, height = contents.mHeight;
    ReadMapIni(width, height);
    EditorMapFile::DropBuildingsPastTheEdge(contents, mFileName);
    // ReadMapIni has just made an empty helper manager. The file's own replaces it, and release()
    // hands over the ownership so that contents does not delete it too.
    delete gHelperManager;
    gHelperManager = contents.mHelpers.release();

    gEditorMapGrid.SetCurrentLayer(0);
    // Cells are stored row by row: with a width of 10, index 23 is x 3, y 2.
    for (int i = 0; i < width * height; ++i)
    {
        const VX::Vec2i pos(i % width, i / width);
        if (contents.mKinds[size_t(i)] > 0)
        {
            gEditorMapGrid.SetCellKind(pos, EditorMapGrid::CELL_BUILDING);
            gTileEngine->CreateBuildingTile(pos);
        }
        else
        {
            gEditorMapGrid.SetCellKind(pos, EditorMapGrid::CELL_STREET);
            gTileEngine->CreateStreetTile(pos);
        }
    }
    gEditorMapGrid.SetCurrentLayer(0);
    // The file's cells are copied after the kinds were set, so they overwrite what SetCellKind
    // left in the grid.
    for (int i = 0; i < width * height; ++i)
        if (EditorMapCell* cell = gEditorMapGrid.GetCell(i % width, i / width))
            *cell = contents.mCells[size_t(i)];
    gEditorMapGrid.SetCurrentLayer(0);

    for (int i = 0; i < width * height; ++i)
    {
        EditorMapCell* cell = gEditorMapGrid.GetCell(i % width, i / width);
        if (cell == nullptr)
            continue;
        // Applied in a pass of its own, when the whole grid already holds the file's contents.
        cell->Apply(false);
        // A building with neither a top wall nor a roof, both -1, gets a generated top. The cast
        // gives null for a tile that is not a building, which is then left alone.
        if (cell->mIsBuilding && cell->mTopWall == -1 && cell->mRoof == -1)
            if (BuildingTile* tile = dynamic_cast<BuildingTile*>(gTileEngine->GetTile(cell->mGridPos)))
                gTileEngine->GenerateTop(tile, false);
    }
    gEditorModeBar.RebuildPanels();
    if (EditorViewport* viewport = EditorViewport::Get())
        viewport->ForgetMap();
    gTileEngine->GenerateAllTops(false);
    if (mModified)
        SetModified(false);
    mLoading = false;
    return true;
}
