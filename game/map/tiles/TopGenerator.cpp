/*
 * Assembles building meshes from named layers of loaded models and registers them in the tile
 * object catalog, handing out catalog ids. The constructor reads four ini tables and then loads
 * one model per record, so a record and its model share an index. Each Build method caps the floor
 * count, looks in its own cache, and on a miss collects layers into a render object, uploads it
 * and registers it. Results without any body vertices give -1 and aren't cached. The destructor
 * releases the cached ids and deletes the models.
 */
#include "game/map/tiles/TopGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/AlphaTestObject.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/objects/GeneratedTopObject.h"
#include "game/map/objects/GeneratedWindowsObject.h"
#include "game/map/objects/TileObjectCatalog.h"

namespace
{

const float kPi = 3.14159265f;
const char* const kWallsFile = "data/maps/tileobjects/topgenerator/walls.ini";
const char* const kRoofsFile = "data/maps/tileobjects/topgenerator/roofs.ini";
const char* const kWindowsFile = "data/maps/tileobjects/topgenerator/windows.ini";
const char* const kFireStairsFile = "data/maps/tileobjects/topgenerator/firestairs.ini";

// The format must hold exactly one %d. Text longer than 63 characters would be cut, not overflow
// the buffer.
std::string Format(const char* format, int a)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, a);
    return text;
}

std::string Format(const char* format, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return text;
}

// Appends one layer of the model, when it has it, under m.
bool AppendLayer(VX::VXO* model, const std::string& layer, VX::RenderObject* target, const VX::Matrix& m, bool merge,
                 bool normalsOff)
{
    if (model == nullptr || target == nullptr)
        return false;
    // The piece belongs to this function and is freed on return. A model without the layer gives
    // false here and leaves the target as it was.
    std::unique_ptr<VX::RenderObject> piece(model->MakeRenderObject(layer.c_str(), nullptr));
    if (!piece)
        return false;
    if (normalsOff)
        piece->SetNormalsEnabled(false);
    target->Add(piece.get(), merge, &m);
    return true;
}

// Reads one table file: the records by section number, and for each record
// calls read (section, record). A section number above the limit would size
// the table by it: it is left out.
template <typename Record, typename Read>
void ReadTable(const char* fileName, std::vector<Record>& table, Read read)
{
    VX::IniFile* ini = VX::IniFile::Open(fileName, false);
    if (ini == nullptr)
        return;
    // The first pass only finds the highest section number, so that the table is sized once before
    // records are filled by reference. Any negative start would do: without a section numbered 0
    // or more the table stays empty.
    int largest = -1000;
    ini->SetupSectionIteration();
    for (std::string name = ini->NextSection(); !name.empty(); name = ini->NextSection())
    {
        int number = std::atoi(name.c_str());
        if (number > TopGenerator::MAX_RECORD)
        {
            VX::System::CPrint("TopGenerator::ReadTables(): %s: section [%s] is above %d, left out", fileName,
                               name.c_str(), static_cast<int>(TopGenerator::MAX_RECORD));
            continue;
        }
        if (number > largest)
            largest = number;
    }
    // Numbers may have gaps. Sections 0 and 5 give six records, and 1 to 4 keep their defaults
    // with an empty file name, for which LoadModel returns null.
    if (largest >= 0)
        table.resize(static_cast<size_t>(largest) + 1);
    // The first pass ran the iteration to its end, so it has to be restarted.
    ini->SetupSectionIteration();
    for (std::string name = ini->NextSection(); !name.empty(); name = ini->NextSection())
    {
        int number = std::atoi(name.c_str());
        if (number < 0 || number > TopGenerator::MAX_RECORD || static_cast<size_t>(number) >= table.size())
            continue;
        read(*ini, name, table[static_cast<size_t>(number)]);
    }
    VX::IniFile::Close(ini);
}

// An empty name is a normal gap and gives null silently; a failed load is also printed. The
// message must contain one %s for the file name.
VX::VXO* LoadModel(const std::string& fileName, const char* message)
{
    if (fileName.empty())
        return nullptr;
    VX::VXO* model = VX::VXO::Load(fileName.c_str(), nullptr);
    if (model == nullptr)
        VX::System::CPrint(message, fileName.c_str());
    return model;
}

// Gives null both for an id outside the list and for a record whose model is missing, so callers
// need a single test.
template <typename T>
T* Entry(const std::vector<T*>& models, int id)
{
    return id >= 0 && static_cast<size_t>(id) < models.size() ? models[static_cast<size_t>(id)] : nullptr;
}

// Takes over the object in either case: without a catalog it is deleted here, and the caller gets
// -1, which the Build methods don't cache.
int Register(TileObject* object)
{
    if (gTileObjectCatalog == nullptr)
    {
        delete object;
        return -1;
    }
    return gTileObjectCatalog->AddObject(object);
}

} // namespace

TopGenerator::TopGenerator()
{
    // The tables have to be read first, since LoadModels walks their records.
    ReadTables();
    LoadModels();
}

TopGenerator::~TopGenerator()
{
    if (gTileObjectCatalog != nullptr)
    {
        // Each cache entry stands for one object registered by a Build method, so each id is
        // released once. This needs the catalog to be still there; without it only the models are
        // deleted.
        for (const auto& entry : mTopCache)
            gTileObjectCatalog->ReleaseObject(entry.second);
        for (const auto& entry : mWindowsCache)
            gTileObjectCatalog->ReleaseObject(entry.second);
        for (const auto& entry : mFireStairCache)
            gTileObjectCatalog->ReleaseObject(entry.second);
    }
    for (std::vector<VX::VXO*>* models : {&mWallModels, &mWindowsModels, &mRoofModels, &mFireStairModels})
        for (VX::VXO* model : *models)
            delete model;
}

void TopGenerator::ReadTables()
{
    ReadTable(kWallsFile, mWalls, [](VX::IniFile& ini, const std::string& section, WallRecord& record) {
        record.mFileName = ini.GetValue(section, "Filename", "");
        // The table gives the height in hundredths: 300 becomes 3.0, which is also the record's
        // default.
        record.mWallHeight = static_cast<float>(ini.GetIntValue(section, "HeightOfWall", 300)) * 0.01f;
        record.mWindowsId = ini.GetIntValue(section, "WindowsID", -1);
        record.mRoofId = ini.GetIntValue(section, "RoofID", -1);
        record.mFireStairId = ini.GetIntValue(section, "FireStairID", -1);
    });
    ReadTable(kRoofsFile, mRoofs, [](VX::IniFile& ini, const std::string& section, RoofRecord& record) {
        record.mFileName = ini.GetValue(section, "Filename", "");
        record.mSpecialBack = ini.GetIntValue(section, "SpecialBack", 0);
    });
    ReadTable(kWindowsFile, mWindows, [](VX::IniFile& ini, const std::string& section, std::string& fileName) {
        fileName = ini.GetValue(section, "Filename", "");
    });
    ReadTable(kFireStairsFile, mFireStairs, [](VX::IniFile& ini, const std::string& section, std::string& fileName) {
        fileName = ini.GetValue(section, "Filename", "");
    });
}

void TopGenerator::LoadModels()
{
    // Null results are pushed too. Skipping them would shift later models to the wrong ids, and
    // BuildTop uses one roof id for both mRoofModels and mRoofs.
    for (const WallRecord& record : mWalls)
        mWallModels.push_back(LoadModel(record.mFileName, "Could not open topgenerator walls file: %s"));
    for (const std::string& fileName : mWindows)
        mWindowsModels.push_back(LoadModel(fileName, "Could not open topgenerator Windows file: %s"));
    for (const RoofRecord& record : mRoofs)
        mRoofModels.push_back(LoadModel(record.mFileName, "Could not open topgenerator Roofs file: %s"));
    for (const std::string& fileName : mFireStairs)
        mFireStairModels.push_back(LoadModel(fileName, "Could not open topgenerator STAIR file: %s"));
}

void TopGenerator::ForgetTops()
{
    // Empties only the lookup, so the next BuildTop call with a known key builds and registers a
    // new object.
    mTopCache.clear();
}

const TopGenerator::WallRecord* TopGenerator::GetWall(int id) const
{
    return id >= 0 && static_cast<size_t>(id) < mWalls.size() ? &mWalls[static_cast<size_t>(id)] : nullptr;
}

const TopGenerator::RoofRecord* TopGenerator::GetRoof(int id) const
{
    return id >= 0 && static_cast<size_t>(id) < mRoofs.size() ? &mRoofs[static_cast<size_t>(id)] : nullptr;
}

const std::string* TopGenerator::GetWindows(int id) const
{
    return id >= 0 && static_cast<size_t>(id) < mWindows.size() ? &mWindows[static_cast<size_t>(id)] : nullptr;
}

void TopGenerator::AddWallPart(VX::VXO* model, int floors, float wallHeight, const std::string& bodyLayer,
                               const std::string& shadowLayer, const VX::Matrix& face, VX::RenderObject* body,
                               VX::RenderObject* shadow)
{
    // Storey f is raised by f * wallHeight: three floors of 3.0 stand at 0, 3 and 6. Zero floors
    // add nothing. The body piece is added unmerged with its normals, the shadow piece merged and
    // without them.
    for (int f = 0; f < floors; ++f)
    {
        VX::Matrix m = face;
        m.Translate(0.0f, static_cast<float>(f) * wallHeight, 0.0f);
        AppendLayer(model, bodyLayer, body, m, false, false);
        AppendLayer(model, shadowLayer, shadow, m, true, true);
    }
}

void TopGenerator::AddWalls(VX::VXO* model, int floors, float wallHeight, const VX::Vec2i& size,
                            VX::RenderObject* body, VX::RenderObject* shadow)
{
    // Sizes count tiles of 5 units, so half a side is size * 2.5. A 2x3 building has its front at
    // z = -7.5 and its sides at x = -5 and 5; the front uses layer "2", the back "2nowindow" and
    // both sides "3". Rotating and translating don't commute, so the order within each chain
    // matters.
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    VX::Matrix front(true);
    front.Translate(0.0f, 0.0f, -h * 2.5f);
    AddWallPart(model, floors, wallHeight, Format("%d", size.x), Format("%dshadow", size.x), front, body, shadow);
    VX::Matrix back(true);
    back.RotateY(kPi).Translate(0.0f, 0.0f, -h * 2.5f);
    AddWallPart(model, floors, wallHeight, Format("%dnowindow", size.x), Format("%dshadow", size.x), back, body,
                shadow);
    VX::Matrix right(true);
    right.Translate(w * 2.5f, 0.0f, 0.0f).RotateY(-kPi / 2.0f);
    AddWallPart(model, floors, wallHeight, Format("%d", size.y), Format("%dshadow", size.y), right, body, shadow);
    VX::Matrix left(true);
    left.Translate(-w * 2.5f, 0.0f, 0.0f).RotateY(kPi / 2.0f);
    AddWallPart(model, floors, wallHeight, Format("%d", size.y), Format("%dshadow", size.y), left, body, shadow);
}

void TopGenerator::AddCornerWalls(VX::VXO* model, int floors, float wallHeight, const VX::Vec2i& size, int shape,
                                  VX::RenderObject* body, VX::RenderObject* shadow)
{
    // Shape 1 leaves out the front tile at low x, shape 2 the one at high x; s mirrors the same
    // layout. At width 3 and shape 1 the front is two tiles long and centred at x = 2.5, covering
    // -2.5 to 7.5 and leaving -7.5 to -2.5 for the corner.
    const float s = shape == 1 ? 1.0f : -1.0f;
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    VX::Matrix front(true);
    front.Translate(s * 2.5f, 0.0f, -h * 2.5f);
    AddWallPart(model, floors, wallHeight, Format("%d", size.x - 1), Format("%dshadow", size.x - 1), front, body,
                shadow);
    // The side next to the corner is one tile shorter too, so its centre moves 2.5 away from the
    // front.
    VX::Matrix cut(true);
    cut.Translate(-s * w * 2.5f, 0.0f, 2.5f).RotateY(s * kPi / 2.0f);
    AddWallPart(model, floors, wallHeight, Format("%d", size.y - 1), Format("%dshadow", size.y - 1), cut, body,
                shadow);
    VX::Matrix full(true);
    full.Translate(s * w * 2.5f, 0.0f, 0.0f).RotateY(-s * kPi / 2.0f);
    AddWallPart(model, floors, wallHeight, Format("%d", size.y), Format("%dshadow", size.y), full, body, shadow);
    VX::Matrix back(true);
    back.Translate(0.0f, 0.0f, h * 2.5f).RotateY(kPi);
    AddWallPart(model, floors, wallHeight, Format("%dnowindow", size.x), Format("%dshadow", size.x), back, body,
                shadow);
    // The corner piece is placed one tile in from both outer edges: at width 3 and shape 1, x = (2
    // - 3) * 2.5 = -2.5. Shape 2 takes the mirrored x and a quarter turn, as both shapes share the
    // one "corner" layer.
    VX::Matrix corner(true);
    if (shape == 2)
        corner.Translate((w - 2.0f) * 2.5f, 0.0f, (2.0f - h) * 2.5f).RotateY(-kPi / 2.0f);
    else
        corner.Translate((2.0f - w) * 2.5f, 0.0f, (2.0f - h) * 2.5f);
    AddWallPart(model, floors, wallHeight, "corner", "cornershadow", corner, body, shadow);
}

int TopGenerator::BuildTop(const VX::Vec2i& size, int wallId, int roofId, int floors, int shape)
{
    if (floors == -1)
        return -1;
    // Capping comes before the key is made, so requests for 5 and 9 floors share one object.
    if (floors > MAX_FLOORS)
        floors = MAX_FLOORS;
    // Without a wall record the height is 0, which puts the roof at height 0 whatever the floor
    // count.
    const WallRecord* wall = wallId >= 0 ? GetWall(wallId) : nullptr;
    const float wallHeight = wall != nullptr ? wall->mWallHeight : 0.0f;
    const TopKey key(size.x, size.y, wallId, roofId, floors, shape, wallHeight);
    auto hit = mTopCache.find(key);
    if (hit != mTopCache.end())
        return hit->second;

    std::unique_ptr<VX::RenderObject> body(new VX::RenderObject());
    body->SetNormalsEnabled(true);
    body->SetTextureCoordsEnabled(true);
    std::unique_ptr<VX::RenderObject> shadow(new VX::RenderObject());

    if (VX::VXO* model = Entry(mWallModels, wallId))
    {
        if (shape == 0)
            AddWalls(model, floors, wallHeight, size, body.get(), shadow.get());
        else if (shape == 1 || shape == 2)
            AddCornerWalls(model, floors, wallHeight, size, shape, body.get(), shadow.get());
    }
    if (VX::VXO* model = Entry(mRoofModels, roofId))
    {
        // Roof layers are looked up with the shorter side first, and a wider footprint uses the
        // turned piece. Turning moves the missing corner to the other hand, so shapes 1 and 2
        // swap: 4x2 with shape 1 asks for "2x4leftcorner" turned by a positive quarter.
        int a = size.x, b = size.y, roofShape = shape;
        const bool turned = size.y < size.x;
        if (turned)
        {
            a = size.y;
            b = size.x;
            roofShape = shape == 1 ? 2 : shape == 2 ? 1 : shape;
        }
        std::string mainLayer, shadowLayer;
        if (roofShape == 2)
        {
            mainLayer = Format("%dx%dleftcorner", a, b);
            shadowLayer = Format("%dx%dleftcorner_shadow", a, b);
        }
        else if (roofShape == 1)
        {
            mainLayer = Format("%dx%drightcorner", a, b);
            shadowLayer = Format("%dx%drightcorner_shadow", a, b);
        }
        else
        {
            mainLayer = Format("%dx%d", a, b);
            // Plain roofs join "shadow" directly to the size, as in "2x4shadow", while corner
            // roofs have an underscore before it. The names must match the model's layers exactly.
            shadowLayer = Format("%dx%dshadow", a, b);
        }
        VX::Matrix m(true);
        // The roof sits on top of the last storey: 3 floors of 3.0 put it at 9.
        m.Translate(0.0f, static_cast<float>(floors) * wallHeight, 0.0f);
        // The index is in range because Entry found a model for this id and mRoofModels has one
        // entry per roof record. This half turn and the quarter turn below can both apply.
        if (mRoofs[static_cast<size_t>(roofId)].mSpecialBack != 0)
            m.RotateY(kPi);
        if (turned)
            m.RotateY(roofShape == 1 ? -kPi / 2.0f : kPi / 2.0f);
        AppendLayer(model, mainLayer, body.get(), m, false, false);
        AppendLayer(model, shadowLayer, shadow.get(), m, true, true);
    }
    // Only the body counts: a shadow without one is dropped. Nothing is cached, so the same
    // request is tried again next time.
    if (body->GetNumVertices() == 0)
        return -1;

    body->Upload(false, false);
    // The volume has to be built before shadow.release() gives the mesh to the pick part, since
    // get() returns null after that. An empty shadow mesh gets no volume but still goes into the
    // pick part.
    ShadowVolume* volume = shadow->GetNumVertices() > 0 ? new ShadowVolume(shadow.get()) : nullptr;
    SceneObject* bodyPart = new SceneObject(body.release(), volume);
    SceneObject* pickPart = new SceneObject(shadow.release(), nullptr);
    int id = Register(new GeneratedTopObject(bodyPart, pickPart));
    if (id >= 0)
        mTopCache[key] = id;
    return id;
}

int TopGenerator::BuildWindows(const VX::Vec2i& size, int windowsId, float wallHeight, int floors, int variant,
                               int shape)
{
    if (floors > MAX_FLOORS)
        floors = MAX_FLOORS;
    const WindowsKey key(size.x, size.y, windowsId, floors, shape, variant, wallHeight);
    auto hit = mWindowsCache.find(key);
    // A hit returns before any random number is drawn, so only a miss moves the generator.
    if (hit != mWindowsCache.end())
        return hit->second;

    VX::VXO* model = Entry(mWindowsModels, windowsId);
    std::unique_ptr<VX::RenderObject> body(new VX::RenderObject());
    body->SetNormalsEnabled(true);
    body->SetTextureCoordsEnabled(true);
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y), H = wallHeight;
    // Each storey draws 2 * 96 = 192 numbers, used or not, so the amount depends on the floor
    // count alone and not on the footprint or shape. Changing WINDOW_PAIRS changes the sequence
    // for everything drawn afterwards.
    for (int f = 0; f < floors; ++f)
    {
        // The pattern is drawn before anything is known about the pieces, so
        // every machine's generator moves alike whatever models it has.
        int a[WINDOW_PAIRS], b[WINDOW_PAIRS];
        for (int i = 0; i < WINDOW_PAIRS; ++i)
        {
            // The lowest two bits plus 1 give 1 to 4. Without a generator all entries are 1.
            a[i] = gTileEngineRandom != nullptr ? static_cast<int>(gTileEngineRandom->NextInt() & 3u) + 1 : 1;
            b[i] = gTileEngineRandom != nullptr ? static_cast<int>(gTileEngineRandom->NextInt() & 3u) + 1 : 1;
        }
        // Builds the layer name from one pair: a 3 and b 4 with variant 2 give "3d", or
        // "3d_corner" with the suffix. A higher variant makes 'd' rarer: at 0 each piece gets 'd',
        // at 4 each gets 'n'.
        auto pieceName = [&](int entry, const char* suffix) {
            char text[32];
            std::snprintf(text, sizeof(text), "%1.1d%c%s", a[entry], b[entry] > variant ? 'd' : 'n', suffix);
            return std::string(text);
        };
        // A wide footprint runs on into later entries; past the storey's
        // draws there is no pattern, so such windows stay out.
        auto layRow = [&](int count, int firstEntry, const VX::Matrix& row, float step) {
            for (int k = 0; k < count; ++k)
            {
                int entry = firstEntry + k;
                if (entry < 0 || entry >= WINDOW_PAIRS)
                    break;
                VX::Matrix m = row;
                m.Translate(step * static_cast<float>(k), 0.0f, 0.0f);
                AppendLayer(model, pieceName(entry, ""), body.get(), m, false, false);
            }
        };
        const float y = static_cast<float>(f) * H;
        // Rows start at the centre of their first tile: width 3 gives (1 - 3) * 2.5 = -5, then 0
        // and 5. There is no back row, which matches the "nowindow" layer AddWalls uses there.
        if (shape == 0)
        {
            VX::Matrix front(true);
            front.Translate((1.0f - w) * 2.5f, y, -h * 2.5f);
            // Storey f reads its entries from 16 * f on, with the side rows starting 4 and 8
            // further. A front of more than 4 tiles therefore shares draws with the next row.
            layRow(size.x, 16 * f, front, 5.0f);
            VX::Matrix left(true);
            left.RotateY(kPi / 2.0f).Translate((1.0f - h) * 2.5f, y, -w * 2.5f);
            layRow(size.y, 16 * f + 4, left, 5.0f);
            VX::Matrix right(true);
            right.RotateY(-kPi / 2.0f).Translate((1.0f - h) * 2.5f, y, -w * 2.5f);
            layRow(size.y, 16 * f + 8, right, 5.0f);
        }
        else if (shape == 1 || shape == 2)
        {
            // The sign is the opposite of the one in AddCornerWalls. The front row begins at the
            // end away from the missing tile and runs towards it: at width 3 and shape 1 it places
            // windows at x = 5 and 0, and the corner piece fills the rest.
            const float t = shape == 2 ? 1.0f : -1.0f;
            VX::Matrix front(true);
            front.Translate(t * (1.0f - w) * 2.5f, y, -h * 2.5f);
            layRow(size.x - 1, 16 * f, front, 5.0f * t);
            VX::Matrix cut(true);
            cut.RotateY(-t * kPi / 2.0f).Translate(t * (h - 1.0f) * 2.5f, y, -w * 2.5f);
            layRow(size.y - 1, 16 * f + 4, cut, -5.0f * t);
            VX::Matrix full(true);
            full.RotateY(t * kPi / 2.0f).Translate((1.0f - h) * 2.5f, y, -w * 2.5f);
            layRow(size.y, 16 * f + 8, full, 5.0f);
            VX::Matrix corner(true);
            if (shape == 2)
                corner.Translate((w - 2.0f) * 2.5f, y, (2.0f - h) * 2.5f).RotateY(-kPi / 2.0f);
            else
                corner.Translate((2.0f - w) * 2.5f, y, (2.0f - h) * 2.5f);
            // Unlike layRow, this entry isn't checked against WINDOW_PAIRS. The floor cap keeps it
            // in range: the fifth storey uses 16 * 4 + 13 = 77 of 96. A seventh storey would need
            // 109, so raising MAX_FLOORS above 6 needs more pairs.
            const int entry = 16 * f + 13;
            std::string layer = pieceName(entry, "_corner");
            if (!AppendLayer(model, layer, body.get(), corner, false, false))
                VX::System::CPrint("layername %s", layer.c_str());
        }
    }
    if (body->GetNumVertices() == 0)
        return -1;
    body->Upload(false, false);
    int id = Register(new GeneratedWindowsObject(new SceneObject(body.release(), nullptr)));
    if (id >= 0)
        mWindowsCache[key] = id;
    return id;
}

int TopGenerator::BuildFireStairs(int wallId, int floors)
{
    const WallRecord* wall = GetWall(wallId);
    if (wall == nullptr)
        return -1;
    if (floors > MAX_FIRE_STAIR_FLOORS)
        floors = MAX_FIRE_STAIR_FLOORS;
    // Keyed by the stair id, not the wall id, so walls that name the same stairs share one object.
    const FireStairKey key(wall->mFireStairId, floors);
    auto hit = mFireStairCache.find(key);
    if (hit != mFireStairCache.end())
        return hit->second;
    // A wall without stairs has id -1, for which Entry gives null.
    VX::VXO* model = Entry(mFireStairModels, wall->mFireStairId);
    if (model == nullptr)
        return -1;
    std::unique_ptr<VX::RenderObject> body(new VX::RenderObject());
    body->SetNormalsEnabled(true);
    body->SetTextureCoordsEnabled(true);
    VX::Matrix identity(true);
    // The ground piece is added once and the "floors" piece repeats from the second storey up: 3
    // floors of 3.0 give ground at 0 and floors at 3 and 6. A count of 1 or less leaves just the
    // ground piece.
    AppendLayer(model, "ground", body.get(), identity, false, false);
    for (int k = 1; k < floors; ++k)
    {
        VX::Matrix m(true);
        m.Translate(0.0f, static_cast<float>(k) * wall->mWallHeight, 0.0f);
        AppendLayer(model, "floors", body.get(), m, false, false);
    }
    if (body->GetNumVertices() == 0)
        return -1;
    body->Upload(false, false);
    int id = Register(new TileObject(new AlphaTestObject(body.release(), nullptr, 0.9f), nullptr));
    if (id >= 0)
        mFireStairCache[key] = id;
    return id;
}
