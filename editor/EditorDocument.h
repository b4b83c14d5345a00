#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Vec2i.h"
#include "game/map/EditorView.h"
#include "game/map/objects/GeometryTileObject.h"

class EditorOriginMarker;
class VisibilityCalculator;

// The map editor's application object and document: the program is the editor
// while it exists. It holds the map-wide state (file names, modified mark, view
// switches), makes the per-map engine objects anew for each map, runs the
// editor's loop, draws and auto-saves it frame by frame, and owns the marker
// models that the editor draws over the map.
class EditorDocument
{
public:
    enum
    {
        NUM_MARKER_MODELS = 7
    };

    EditorDocument();
    ~EditorDocument();
    EditorDocument(const EditorDocument&) = delete;
    EditorDocument& operator=(const EditorDocument&) = delete;

    GeometryTileObject* GetMarkerModel(int index) const;
    void ShowMessage(const char* text, double seconds);
    void SetModified(bool modified);
    // Marks the program's document modified; nothing outside the editor.
    static void MarkModified();
    // Carries out what the map told the editor since the last take (its status
    // lines, its changes), in the order told. The editor takes them right after
    // each call into the map that may tell, so they show as they did when the
    // map called the editor directly, and once a frame for anything else.
    void TakeMapNotices();

    void CreateMarkerModels();
    void ShowMessage(const std::string& text, double seconds);
    // Replaces every per-map object by an empty map of the size.
    void ReadMapIni(int width, int height);
    void NewMap(int width, int height);
    TileObject* LoadTileObject(int id);
    void ReleaseTileObjects();

    void Run(const char* mapFile);
    void Update();
    void Render();
    bool Save(bool exportMap);
    bool Load();
    // Loads the named map; on failure the file name before it stays, so the next
    // save never writes over the file that failed.
    bool LoadFile(const std::string& fileName);
    // Applies the cells and the blocked tiles and replaces the calculation.
    void CalculateVisibility();
    // On: what the current visibility tile sees; off: no marks.
    void ToggleVisibilityView();

    // The name the auto-save writes under: the file name with its extension
    // (a dot and three characters after the last folder separator) replaced by
    // "_recover.kvl", or with that appended when it has none.
    static std::string RecoverFileName(const std::string& fileName);
    // The engine time of the last auto-save; 0 at program start.
    static double GetAutoSaveClock() { return sAutoSaveClock; }
    static void SetAutoSaveClock(double seconds) { sAutoSaveClock = seconds; }

    bool IsModified() const { return mModified; }
    // The map draws by the mode while the document is open.
    int GetRenderMode() const { return gEditorView.mRenderMode; }
    void SetRenderMode(int mode) { gEditorView.mRenderMode = mode; }
    const std::string& GetFileName() const { return mFileName; }
    // The file name a map has before it was ever saved or loaded.
    static constexpr const char* kUnnamedFile = "unnamed.kvl";
    bool HasFileName() const { return mFileName != kUnnamedFile; }
    void SetFileName(const std::string& name) { mFileName = name; }
    const std::string& GetMapIniName() const { return mMapIniName; }
    void SetMapIniName(const std::string& name) { mMapIniName = name; }
    // What the last save told of an export file it could not write; empty when
    // the export was whole or not asked for.
    const std::string& GetExportFailure() const { return mExportFailure; }
    // The editor map that the command line named, kept for the start.
    const std::string& GetStartMapFile() const { return mStartMapFile; }

    std::string mFileName;
    std::string mMapIniName;
    bool mKeepTimeStamp;
    bool mLoading;
    bool mNamed;
    bool mModified;
    bool mWaypointMode;
    bool mVisibilityView;
    VX::Vec2i mFreeSpaceTile;
    std::vector<GeometryTileObject*> mMarkerModels;
    // The last "calcvis" and the cell whose view it shows.
    std::unique_ptr<VisibilityCalculator> mVisibility;
    VX::Vec2i mVisibilityTile;

private:
    void AdvanceClock();
    void AutoSave();
    void BuildMarkerModel(int index);
    // The map draws the document's marker models.
    void PublishMarkerModels();
    void RenderVisibilityMarks();

    std::string mStartMapFile;
    std::string mExportFailure;
    EditorOriginMarker* mOriginMarker;

    static double sAutoSaveClock;
};

// The program's one editor document; null outside the editor.
extern EditorDocument* gEditorDocument;
