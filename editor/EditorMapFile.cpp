/*
 * Saves the editor's map, reads it back, and exports the tile map, the visibility file and the
 * lobby picture. Write and Read share one layout: magic, map ini name, size, kind bytes, cell
 * records, layer index, helper layers; a change to one needs the same change in the other. Writing
 * takes the cells from gEditorMapGrid, while Read fills a Contents and leaves the grid alone. The
 * map, tile map and visibility files are written under a temporary name and renamed over the
 * target, so a failed write leaves the earlier file in place.
 */
#include "editor/EditorMapFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "editor/EditorCellLayer.h"
#include "editor/EditorMapGrid.h"
#include "editor/VisibilityCalculator.h"
#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/render/BaseImage.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const char* const kMagic = "KMAP";
const char* const kNotFound = "ERROR: File not found!!";
const char* const kNotKvl = "ERROR: File is not an .kvl file!!";
// Added to the full target name, which keeps the temporary file in the target's folder: a rename
// cannot move a file between file systems.
const char* const kTemporarySuffix = ".writing";

size_t LastSeparator(const std::string& name)
{
    return name.find_last_of("/\\");
}

bool HasExtension(const std::string& name)
{
    const size_t separator = LastSeparator(name);
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    // The dot must lie in the last part of the name. In "x.y/a" the fourth character from the end
    // is a dot too, but the part after the slash is too short; without that check ExportName would
    // cut the name to "x".
    return name.size() >= start + 4 && name[name.size() - 4] == '.';
}

// A relative name none of whose folders climbs out of where it starts.
bool StaysInside(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Only a whole part counts: "..a" passes, while "a/../b" is refused although it ends up
        // inside.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

bool ValidObjectId(int id)
{
    return id >= -1 && id < TileObjectCatalog::NUM_DEFINITIONS;
}

// Reads a string of a count and that many bytes, the count bounded by the bytes
// left and by limit.
bool ReadBoundedString(Archive& ar, int limit, std::string& text)
{
    if (ar.GetBytesLeft() < 4)
        return false;
    const int count = ar.ReadInt();
    // Checked before the buffer is sized, so a broken count cannot ask for more memory than the
    // file could fill.
    if (count < 0 || count > limit || count > ar.GetBytesLeft())
        return false;
    text.assign(size_t(count), '\0');
    // A count of 0 is a valid empty string and needs no read.
    return count == 0 || ar.Read(&text[0], count) == count;
}

// The checks of one record against the file's kind bytes and the map.
bool CheckCell(const EditorMapFile::Contents& contents, int index, std::string& problem)
{
    const EditorMapCell& cell = contents.mCells[size_t(index)];
    // Cells lie row by row: index 7 in a map 5 wide is cell (2, 1).
    const int x = index % contents.mWidth, y = index / contents.mWidth;
    char line[160];
    // Later steps use mGridPos instead of the index, so the two must agree.
    if (cell.mGridPos.x != x || cell.mGridPos.y != y)
    {
        std::snprintf(line, sizeof(line), "the record of cell (%d, %d) names the cell (%d, %d)", x, y, cell.mGridPos.x,
                      cell.mGridPos.y);
        problem = line;
        return false;
    }
    if (cell.mIsBuilding != (contents.mKinds[size_t(index)] > 0))
    {
        std::snprintf(line, sizeof(line), "cell (%d, %d) is a %s by its kind and a %s by its record", x, y,
                      contents.mKinds[size_t(index)] > 0 ? "building" : "street",
                      cell.mIsBuilding ? "building" : "street");
        problem = line;
        return false;
    }
    bool idsValid = ValidObjectId(cell.mBuildingObject);
    for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
        idsValid = idsValid && ValidObjectId(cell.mSlotObject[slot]);
    if (!idsValid)
    {
        std::snprintf(line, sizeof(line), "cell (%d, %d) names a tile object outside the catalogue", x, y);
        problem = line;
        return false;
    }
    return true;
}

// A cell of the map as a new map has it: pavement.
void DropToPavement(EditorMapFile::Contents& contents, int index)
{
    // A fresh cell also drops the old owner, top settings and blocked value. The kind byte changes
    // with it, as CheckCell wants kind and record to agree.
    EditorMapCell street;
    street.mIsBuilding = false;
    street.SetPosition(index % contents.mWidth, index / contents.mWidth);
    street.SetSlot(EditorCellLayer::kPavementObject, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    contents.mCells[size_t(index)] = street;
    contents.mKinds[size_t(index)] = 0;
}

// Older builds let a building be placed partly past the map's edge, and saved
// the parts inside pointing to a main cell outside. A part whose main cell is
// not a main building cell of this map is dropped to pavement with a console
// line, and the rest loads.
void DropOrphanedParts(EditorMapFile::Contents& contents, const std::string& fileName)
{
    const int width = contents.mWidth, height = contents.mHeight, count = width * height;
    auto inside = [&](const VX::Vec2i& at) { return at.x >= 0 && at.y >= 0 && at.x < width && at.y < height; };
    auto report = [&](int index, const char* why) {
        VX::System::CPrint("EditorMapFile::Read(): %s: cell (%d, %d) %s; it is dropped", fileName.c_str(),
                           index % width, index / width, why);
    };
    // Marks first, changes later, so each cell is judged against the cells as they were read.
    std::vector<bool> dropped(size_t(count), false);
    for (int i = 0; i < count; ++i)
    {
        const EditorMapCell& cell = contents.mCells[size_t(i)];
        if (!cell.mIsBuilding || !cell.HasOwner())
            continue;
        const VX::Vec2i owner = cell.mOwner;
        if (inside(owner))
        {
            const int ownerIndex = owner.x + owner.y * width;
            const EditorMapCell& main = contents.mCells[size_t(ownerIndex)];
            // A main cell is another cell, a building and without an owner itself; an owner that
            // is only a part is not followed further.
            if (ownerIndex != i && main.mIsBuilding && !main.HasOwner())
                continue;
        }
        char why[96];
        std::snprintf(why, sizeof(why), "belongs to (%d, %d), which is no main building cell", owner.x, owner.y);
        report(i, why);
        dropped[size_t(i)] = true;
    }
    for (int i = 0; i < count; ++i)
        if (dropped[size_t(i)])
            DropToPavement(contents, i);
}
} // namespace

// Takes out whole buildings whose footprint leaves the map. Read does not call it, so whoever
// fills the Contents decides when it runs; the cells must already have passed Read's checks, as
// positions are taken from mGridPos.
void EditorMapFile::DropBuildingsPastTheEdge(Contents& contents, const std::string& fileName)
{
    const int width = contents.mWidth, height = contents.mHeight, count = width * height;
    // Unfilled or uneven contents are left as they are, since the loops index both lists up to
    // count.
    if (width < 1 || height < 1 || contents.mCells.size() != size_t(count) || contents.mKinds.size() != size_t(count))
        return;
    auto inside = [&](const VX::Vec2i& at) { return at.x >= 0 && at.y >= 0 && at.x < width && at.y < height; };
    std::vector<bool> dropped(size_t(count), false);
    for (int i = 0; i < count; ++i)
    {
        const EditorMapCell& cell = contents.mCells[size_t(i)];
        if (!cell.mIsBuilding || cell.mBuildingObject == -1 || cell.HasOwner())
            continue;
        bool past = false;
        // One cell outside is enough: on a map 10 wide a footprint that includes x = 10 drops the
        // building, even if its main cell is inside.
        for (const VX::Vec2i& at : EditorMapGrid::GetFootprint(cell.mGridPos, cell.mBuildingObject, cell.mRotation))
            past = past || !inside(at);
        if (!past)
            continue;
        VX::System::CPrint("EditorMapFile::DropBuildingsPastTheEdge(): %s: the building at (%d, %d) reaches past "
                           "the map's edge; it is dropped",
                           fileName.c_str(), cell.mGridPos.x, cell.mGridPos.y);
        dropped[size_t(i)] = true;
        // The parts have to go with their main cell, or they would name an owner that is pavement.
        for (int j = 0; j < count; ++j)
        {
            const EditorMapCell& part = contents.mCells[size_t(j)];
            if (part.mIsBuilding && part.HasOwner() && part.mOwner.x == cell.mGridPos.x &&
                part.mOwner.y == cell.mGridPos.y)
                dropped[size_t(j)] = true;
        }
    }
    for (int i = 0; i < count; ++i)
        if (dropped[size_t(i)])
            DropToPavement(contents, i);
}

EditorMapFile::Contents::Contents() = default;
EditorMapFile::Contents::~Contents() = default;

void EditorMapFile::Write(Archive& ar, const std::string& mapIniName)
{
    // The std::string form stores a count before the bytes, which ReadBoundedString expects for
    // the magic as well.
    ar << std::string(kMagic) << StoredMapIniName(mapIniName);
    const int width = gEditorMapGrid.GetWidth(), height = gEditorMapGrid.GetHeight();
    ar << width << height;
    // The cells saved are those of layer 0, the only layer Read accepts; the grid stays on that
    // layer afterwards.
    gEditorMapGrid.SetCurrentLayer(0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
            // The same flag is stored again in the cell's record, and CheckCell refuses a file
            // where the two differ.
            const char kind = cell != nullptr && cell->mIsBuilding ? 1 : 0;
            ar << kind;
        }
    gEditorMapGrid.SetCurrentLayer(0);
    const EditorMapCell empty;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const EditorMapCell* cell = gEditorMapGrid.GetCell(x, y);
            (cell != nullptr ? *cell : empty).Store(ar);
        }
    const int layer = 0;
    ar << layer;
    if (gHelperManager != nullptr)
    {
        gHelperManager->Store(ar);
    }
    else
    {
        // The helper part of the file is there even without a manager, as zero layers.
        const int noLayers = 0;
        ar << noLayers;
    }
}

bool EditorMapFile::ReplaceFile(const std::string& temporary, const std::string& target)
{
    std::error_code error;
    // Takes the place of an existing target; when it fails, the target keeps its old content.
    std::filesystem::rename(temporary, target, error);
    if (!error)
        return true;
    VX::System::CPrint("EditorMapFile::ReplaceFile(): %s could not replace %s (%s)", temporary.c_str(),
                       target.c_str(), error.message().c_str());
    // Reuses error, so the message above has to be printed first.
    std::filesystem::remove(temporary, error);
    return false;
}

bool EditorMapFile::WriteFile(const std::string& fileName, const std::string& mapIniName)
{
    const std::string target = VX::ResolveLoosePath(fileName);
    const std::string temporary = target + kTemporarySuffix;
    Archive ar(temporary, Archive::MODE_STORE);
    if (!ar.IsOpen() || !ar.IsGood())
    {
        VX::System::CPrint("EditorMapFile::WriteFile(): %s cannot be opened for writing", fileName.c_str());
        return false;
    }
    Write(ar, mapIniName);
    const bool good = ar.IsGood();
    // Close stands first so that it runs in either case: it may be what reveals a failed write,
    // and the file is closed before it is removed.
    if (!ar.Close() || !good)
    {
        VX::System::CPrint("EditorMapFile::WriteFile(): %s could not be written completely", fileName.c_str());
        std::error_code error;
        std::filesystem::remove(temporary, error);
        return false;
    }
    return ReplaceFile(temporary, target);
}

std::string EditorMapFile::ExportName(const std::string& kvlName, const char* extension)
{
    // "maps/a.kvl" with ".rkm" gives "maps/a.rkm"; a name without an extension just gets one
    // added.
    const std::string base = HasExtension(kvlName) ? kvlName.substr(0, kvlName.size() - 4) : kvlName;
    return base + extension;
}

bool EditorMapFile::ReadTimeStamp(const std::string& tileMapName, uint32_t& stamp)
{
    VX::File* file = VX::OpenFile(tileMapName, false);
    if (file == nullptr)
        return false;
    const bool whole = file->GetSize() >= 4;
    if (whole)
    {
        // The stamp is the last thing Export writes, hence the last four bytes. A shorter file
        // leaves stamp as it was.
        file->Seek(-4, 2);
        stamp = file->ReadInt();
    }
    delete file;
    return whole;
}

bool EditorMapFile::Export(const std::string& kvlName, bool keepTimeStamp, std::string& failed)
{
    failed.clear();
    const std::string tileMapName = ExportName(kvlName, ".rkm");
    const std::string visibilityName = ExportName(kvlName, ".vis");
    uint32_t stamp = uint32_t(std::time(nullptr));
    // Must come before the old tile map is replaced. The result may be ignored: with no old file
    // the stamp keeps the present time.
    if (keepTimeStamp)
        ReadTimeStamp(tileMapName, stamp);

    // The tiles are saved below as they stand, so this has to come first.
    gEditorMapGrid.ApplyBlockedTiles();
    if (gTileEngine == nullptr)
    {
        failed = tileMapName;
        return false;
    }

    const std::string tileTarget = VX::ResolveLoosePath(tileMapName);
    const std::string tileTemporary = tileTarget + kTemporarySuffix;
    bool tileMapWritten = false;
    {
        // The block ends the archive's life before the file is renamed or removed.
        Archive ar(tileTemporary, Archive::MODE_STORE);
        if (ar.IsOpen() && ar.IsGood())
        {
            gTileEngine->Save(ar);
            if (gHelperManager != nullptr)
            {
                gHelperManager->Store(ar);
            }
            else
            {
                const int noLayers = 0;
                ar << noLayers;
            }
            ar << stamp;
            const bool good = ar.IsGood();
            tileMapWritten = ar.Close() && good;
        }
    }
    if (tileMapWritten)
    {
        tileMapWritten = ReplaceFile(tileTemporary, tileTarget);
    }
    else
    {
        VX::System::CPrint("EditorMapFile::Export(): %s could not be written", tileMapName.c_str());
        std::error_code error;
        std::filesystem::remove(tileTemporary, error);
    }
    // The export goes on to the visibility file; failed keeps the name of the first file that went
    // wrong.
    if (!tileMapWritten)
        failed = tileMapName;

    const std::string visibilityTarget = VX::ResolveLoosePath(visibilityName);
    const std::string visibilityTemporary = visibilityTarget + kTemporarySuffix;
    const int width = gEditorMapGrid.GetWidth(), height = gEditorMapGrid.GetHeight();
    bool visibilityWritten = false;
    // The calculator gets the engine's tiles with the grid's size, so the two must describe the
    // same map: 15 x 15 cells need 225 tiles.
    if (size_t(width) * size_t(height) == gTileEngine->mTiles.size())
    {
        VisibilityCalculator calculator(gTileEngine->mTiles.data(), width, height);
        visibilityWritten = calculator.Write(visibilityTemporary.c_str()) &&
                            ReplaceFile(visibilityTemporary, visibilityTarget);
    }
    if (!visibilityWritten)
    {
        VX::System::CPrint("EditorMapFile::Export(): %s could not be written", visibilityName.c_str());
        std::error_code error;
        std::filesystem::remove(visibilityTemporary, error);
        if (failed.empty())
            failed = visibilityName;
    }
    // The picture is only for the map list: a map without one still plays.
    if (tileMapWritten)
        WriteLobbyPicture(ExportName(kvlName, "_lobby.png"));
    return tileMapWritten && visibilityWritten;
}

bool EditorMapFile::WriteLobbyPicture(const std::string& pictureName)
{
    const int mapWidth = gEditorMapGrid.GetWidth(), mapHeight = gEditorMapGrid.GetHeight();
    if (mapWidth <= 0 || mapHeight <= 0)
        return false;
    const int width = 256, height = 128;
    std::vector<unsigned int> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Scales the whole map onto the picture, rounding down: on a map 15 wide, x = 18 gives
            // 270 / 256 = 1, and the last, x = 255, gives 14, still inside.
            const int cx = x * mapWidth / width, cy = y * mapHeight / height;
            const EditorMapCell* cell = gEditorMapGrid.GetCell(cx, cy);
            unsigned int colour = 0xFF96968Cu;
            if (cell != nullptr && cell->mIsBuilding)
            {
                // Every cell a shade apart, so that blocks read as blocks.
                const unsigned int shade = unsigned((cx * 7 + cy * 3) % 3) * 12u;
                // Shade is at most 24, so the two sums reach 164 and 82 and stay within their
                // bytes.
                colour = 0xFF000032u | (140u + shade) << 16 | (70u + shade / 2) << 8;
            }
            else if (cell != nullptr)
            {
                // The ground piece as the game's mini map tells it apart.
                const TileObjectDef* ground = TileObjectCatalog::FindDefinition(cell->mSlotObject[0]);
                const int kind = ground != nullptr ? ground->mMiniMapId : -1;
                if (kind == 0)
                    colour = 0xFF373737u;
                else if (kind == 3)
                    colour = 0xFF2E4E7Au;
            }
            const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            pixels[size_t(y) * size_t(width) + size_t(x)] = frame ? 0xFFB6924Au : colour;
        }
    return BaseImage::SaveImage(VX::ResolveLoosePath(pictureName).c_str(), width, height, pixels.data());
}

std::string EditorMapFile::RebaseMapIni(const std::string& stored, const std::string& kvlName)
{
    const size_t storedSeparator = LastSeparator(stored);
    const std::string bare = storedSeparator == std::string::npos ? stored : stored.substr(storedSeparator + 1);
    const size_t kvlSeparator = LastSeparator(kvlName);
    // The ini is expected beside the map: "old/town.ini" read from "maps/b.kvl" becomes
    // "maps/town.ini". Without a folder in kvlName, "sub/town.ini" stays and "../town.ini" becomes
    // "town.ini".
    if (kvlSeparator != std::string::npos)
        return kvlName.substr(0, kvlSeparator + 1) + bare;
    // A map in the game folder may name an ini anywhere below it, never outside.
    return StaysInside(stored) ? stored : bare;
}

std::string EditorMapFile::StoredMapIniName(const std::string& mapIniName)
{
    namespace fs = std::filesystem;
    if (mapIniName.empty() || mapIniName[0] != '/')
        return mapIniName;
    std::error_code error;
    // Both paths are made canonical, with links resolved, so that they can be compared by text;
    // the weak form also accepts an ini that does not exist.
    const fs::path game = fs::weakly_canonical(fs::current_path(error), error);
    const fs::path ini = fs::weakly_canonical(fs::path(mapIniName), error);
    if (error)
        return mapIniName;
    const fs::path relative = ini.lexically_relative(game);
    // An ini outside the game folder gives a relative name that starts with "..", and the name is
    // then stored as it came.
    if (relative.empty() || !StaysInside(relative.generic_string()))
        return mapIniName;
    return relative.generic_string();
}

bool EditorMapFile::Read(const std::string& fileName, Contents& contents, std::string& statusMessage)
{
    Archive ar(fileName, Archive::MODE_LOAD);
    if (!ar.IsOpen() || ar.GetLoadFile() == nullptr)
    {
        statusMessage = kNotFound;
        return false;
    }
    return Read(ar, fileName, contents, statusMessage);
}

// Each count and size is checked before it is used. On false the contents may be half filled and
// must not be used.
bool EditorMapFile::Read(Archive& ar, const std::string& fileName, Contents& contents, std::string& statusMessage)
{
    std::string magic;
    if (!ReadBoundedString(ar, 4, magic) || magic != kMagic)
    {
        statusMessage = kNotKvl;
        return false;
    }
    // The console gets the exact problem and the status message the general text; the false it
    // returns lets each check leave in one step.
    auto broken = [&](const std::string& problem) {
        VX::System::CPrint("EditorMapFile::Read(): %s: %s", fileName.c_str(), problem.c_str());
        statusMessage = kNotKvl;
        return false;
    };
    std::string stored;
    if (!ReadBoundedString(ar, MAX_NAME_LENGTH, stored))
        return broken("the map ini name runs past the end of the file");
    contents.mMapIniName = RebaseMapIni(stored, fileName);
    // Without a separator npos + 1 wraps to 0, so the whole name is taken.
    const std::string bare = contents.mMapIniName.substr(LastSeparator(contents.mMapIniName) + 1);
    // Opened only to see that the ini is there; an empty name and names that mean a folder are
    // refused first.
    VX::File* ini = bare.empty() || bare == "." || bare == ".." ? nullptr : VX::OpenFile(contents.mMapIniName, false);
    if (ini == nullptr)
    {
        statusMessage = "ERROR: The map inifile must be in the same directory as the .kvl file.   (check: " +
                        contents.mMapIniName + ")";
        return false;
    }
    delete ini;

    if (ar.GetBytesLeft() < 8)
        return broken("the file ends before the map size");
    contents.mWidth = ar.ReadInt();
    contents.mHeight = ar.ReadInt();
    // Bounded before width and height are multiplied into count.
    if (contents.mWidth < 1 || contents.mWidth > MAX_MAP_SIZE || contents.mHeight < 1 ||
        contents.mHeight > MAX_MAP_SIZE)
    {
        char line[96];
        std::snprintf(line, sizeof(line), "the map size %d x %d is not 1 to %d cells", contents.mWidth,
                      contents.mHeight, int(MAX_MAP_SIZE));
        return broken(line);
    }
    // A 15 x 15 map has 225 cells of 1 + 291 bytes, so with the layer index 65704 bytes must be
    // left.
    const int count = contents.mWidth * contents.mHeight;
    // The kinds, the records and the layer index must be there before any is read.
    if (ar.GetBytesLeft() < count * (1 + EditorMapCell::RECORD_SIZE) + 4)
        return broken("the file ends inside the cells");
    contents.mKinds.resize(size_t(count));
    if (ar.Read(contents.mKinds.data(), count) != count)
        return broken("the file ends inside the cell kinds");
    contents.mCells.assign(size_t(count), EditorMapCell());
    for (int i = 0; i < count; ++i)
        if (!contents.mCells[size_t(i)].Load(ar))
            return broken("a cell record is broken");
    for (int i = 0; i < count; ++i)
    {
        std::string problem;
        if (!CheckCell(contents, i, problem))
            return broken(problem);
    }
    DropOrphanedParts(contents, fileName);
    const int layer = ar.ReadInt();
    if (layer != 0)
        return broken("the helpers belong to the cell layer " + std::to_string(layer) + ", not to 0");

    contents.mHelpers.reset(new HelperManager());
    contents.mHelpers->mVisible = true;
    bool helpersRead = false;
    // Loading may throw Archive::Error; it is caught here so that Read fails with a message like
    // the other checks.
    try
    {
        helpersRead = contents.mHelpers->Load(ar);
    }
    catch (const Archive::Error&)
    {
        helpersRead = false;
    }
    if (!helpersRead)
        return broken("the helper layers are broken");
    return true;
}
