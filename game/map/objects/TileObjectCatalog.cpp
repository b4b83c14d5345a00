/*
 * Keeps a table of tile object definitions read from ini files and a parallel table of slots
 * holding the loaded objects with their use counts. An id is the first id of its file's range plus
 * the section number. AcquireObject builds an object from its definition on first use and counts
 * further users, and ReleaseObject deletes it with the last one. On a change of map,
 * QueueReleaseAll, LoadMapCatalogs and ReleaseQueued work together so that objects still wanted
 * are not loaded twice. Objects added directly get ids after the table and have no definition.
 */
#include "game/map/objects/TileObjectCatalog.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "game/map/EditorView.h"
#include "game/map/objects/AdditiveObject.h"
#include "game/map/objects/AlphaObject.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/objects/DropShadowObject.h"
#include "game/map/objects/LaundryObject.h"
#include "game/map/objects/LightPostObject.h"
#include "game/map/objects/RotatingSignObject.h"
#include "game/map/objects/SignObject.h"
#include "game/map/objects/StreetGratingObject.h"
#include "game/map/objects/StreetObject.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/objects/TreeObject.h"
#include "game/map/objects/WaterObject.h"

// The static helpers accept a null catalog: lookups return null and reference changes do nothing.
TileObjectCatalog* gTileObjectCatalog = nullptr;

namespace
{

const char* const kFixedFiles[4] = {"data/maps/tileobjects/buildings.ini", "data/maps/tileobjects/topgenerator/misc.ini",
                                    "data/maps/tileobjects/streetaccessories_general.ini",
                                    "data/maps/tileobjects/ground_general.ini"};
const int kFixedFirst[4] = {0, 1000, 2000, 5000};
// In the order of the names in LoadMapCatalogs: two street accessory catalogues, then two ground
// catalogues.
const int kMapFirst[4] = {3000, 4000, 6000, 7000};

// The general street accessories and the map's two catalogues of them.
bool IsStreetAccessoryID(int id)
{
    // One comparison is enough because the ranges starting at 2000, 3000 and 4000 follow one
    // another.
    return id >= kFixedFirst[2] && id < kMapFirst[1] + TileObjectCatalog::RANGE_SIZE;
}

// A section name as the entry number: leading blanks and a sign allowed, digits
// up to the first other character, no digits at all counting as 0. A number that
// does not fit an int is saturated and reported as not convertible.
bool SectionNumber(const std::string& name, long long& number)
{
    const char* start = name.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would make a good
    // number look bad.
    errno = 0;
    long long value = std::strtoll(start, &end, 10);
    number = 0;
    // A name such as GroupNames ends here as number 0, and the caller has to recognise it by its
    // text.
    if (end == start)
        return true;
    bool fits = errno != ERANGE && value >= INT32_MIN && value <= INT32_MAX;
    number = value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value;
    return fits;
}

// Whitespace-separated integers, up to the first word that is not one.
std::vector<long long> ReadNumbers(const std::string& text)
{
    std::vector<long long> numbers;
    std::istringstream in(text);
    for (std::string word; in >> word;)
    {
        const char* start = word.c_str();
        char* end = nullptr;
        errno = 0;
        long long value = std::strtoll(start, &end, 10);
        if (end == start)
            break;
        if (errno == ERANGE)
            value = value < 0 ? INT32_MIN : INT32_MAX;
        if (value < INT32_MIN)
            value = INT32_MIN;
        if (value > INT32_MAX)
            value = INT32_MAX;
        numbers.push_back(value);
    }
    return numbers;
}

void AppendNumbers(std::vector<int>& list, const std::string& text)
{
    for (long long value : ReadNumbers(text))
        list.push_back(int(value));
}

bool IsTableId(long long id)
{
    return id >= 0 && id < TileObjectCatalog::NUM_DEFINITIONS;
}

} // namespace

// Both tables start at full size, so an id is a plain index. Later only mSlots grows, through
// AddObject.
TileObjectCatalog::TileObjectCatalog() : mSlots(NUM_DEFINITIONS), mDefinitions(NUM_DEFINITIONS, nullptr)
{
    for (int i = 0; i < 4; ++i)
        ReadCatalogFile(kFixedFiles[i], kFixedFirst[i], kFixedFirst[i] + RANGE_SIZE);
}

TileObjectCatalog::~TileObjectCatalog()
{
    Free();
}

void TileObjectCatalog::ReadCatalogFile(const std::string& fileName, int first, int end)
{
    // The definition table is empty only after Free, and nothing can be read into it then.
    if (fileName.empty() || mDefinitions.empty())
        return;
    VX::IniFile* file = VX::IniFile::Open(fileName, false);
    if (!file)
        return;
    long long last = first;
    file->SetupSectionIteration();
    for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
    {
        long long number = 0;
        bool convertible = SectionNumber(section, number);
        // Section 12 of the file that starts at 2000 becomes id 2012.
        number += first;
        // Follows the order of the file, not the highest number, and counts skipped sections too.
        // With sections 1, 9 and 4 in the file starting at 2000, the pass over parents stops
        // before 2004.
        last = number;
        // This section would otherwise be read as number 0 and overwrite the first entry of the
        // range.
        if (section.find("GroupNames") != std::string::npos)
            continue;
        if (!convertible || number >= end || !IsTableId(number))
            VX::System::CPrint("ERROR IN TILEOBJECT INIFILE: %s, (tileobject number: %lld out of range [%d,%d])",
                               fileName.c_str(), number, first, end);
        // Past its own range an entry still lands in a neighbouring one, but
        // nothing may be stored outside the table.
        if (!convertible || !IsTableId(number))
            continue;
        // A repeated number is read into the entry that already exists: single values are
        // replaced, while its id lists grow.
        TileObjectDef*& definition = mDefinitions[size_t(number)];
        if (!definition)
            definition = new TileObjectDef();
        ReadSection(*file, section, *definition, first);
    }

    // Children take their parent's type, minimap id and cost. The entry of the
    // last section is never a parent here; stored catalogs rely on that.
    long long stop = last < (long long)NUM_DEFINITIONS ? last : (long long)NUM_DEFINITIONS;
    // Ids run upward, so a child with a higher id than its parent has inherited its values before
    // its own children are handled, and passes them on.
    for (long long d = first < 0 ? 0 : first; d < stop; ++d)
    {
        TileObjectDef* parent = mDefinitions[size_t(d)];
        if (!parent)
            continue;
        for (int c : parent->mRandomChildren)
        {
            TileObjectDef* child = IsTableId(c) ? mDefinitions[size_t(c)] : nullptr;
            if (!child)
                continue;
            child->mType = parent->mType;
            child->mMiniMapId = parent->mMiniMapId;
            child->mCost = parent->mCost;
            // Replaces whatever RandomParent the child's own section gave.
            child->mRandomParent = int(d);
        }
    }
    VX::IniFile::Close(file);
}

void TileObjectCatalog::ReadSection(VX::IniFile& file, const std::string& section, TileObjectDef& definition,
                                    int first)
{
    TileObjectDef& d = definition;
    // Ids such as BackID or NextLevelID are stored exactly as written. Only the random children
    // below are shifted by the start of the range.
    d.mFileName = file.GetValue(section, "Filename", "");
    d.mType = TileObjectDef::TypeFromWord(file.GetValue(section, "Type", "default"));
    d.mShadowMode = TileObjectDef::ShadowFromWord(file.GetValue(section, "Shadow", "layer"));
    d.mMirror = file.GetIntValue(section, "Mirror", 0);
    d.mGroup = file.GetIntValue(section, "Group", 0);
    d.mPriority = file.GetIntValue(section, "Priority", 0);
    d.mRandomParent = file.GetIntValue(section, "RandomParent", -1);
    d.mBackId = file.GetIntValue(section, "BackID", -1);
    d.mNextLevelId = file.GetIntValue(section, "NextLevelID", -1);
    d.mPrevLevelId = file.GetIntValue(section, "PrevLevelID", -1);
    d.mForceHeight = file.GetIntValue(section, "ForceHeight", -1);
    d.mShopShape = file.GetIntValue(section, "ShopShape", 0);
    d.mCost = file.GetIntValue(section, "Cost", -2);
    d.mRandomRotate = file.GetIntValue(section, "RandomRotate", 0);
    d.mMiniMapId = file.GetIntValue(section, "MiniMapID", -1);
    d.mCloseShadows = file.GetIntValue(section, "CloseShadows", 0);
    // Given in hundredths: the default of 300 becomes 3.0. ScaleFactor is read the same way, so 25
    // becomes 0.25.
    d.mTopOffset = float(file.GetIntValue(section, "TopOffset", 300)) * 0.01f;
    d.mDefaultWallId = file.GetIntValue(section, "DefaultWallID", -1);
    d.mDefaultRoofId = file.GetIntValue(section, "DefaultRoofID", -1);
    d.mShopStairDir = file.GetIntValue(section, "ShopStairDir", 0);
    d.mScaleFactor = float(file.GetIntValue(section, "ScaleFactor", 0)) * 0.01f;
    d.mShowOnEdge = file.GetIntValue(section, "ShowOnEdge", 0);
    d.mRemoveWithTop = file.GetIntValue(section, "RemoveWithTop", 1);
    for (long long child : ReadNumbers(file.GetValue(section, "RandomChildren", "")))
    {
        // A child is an entry of the same file; one that falls outside the table
        // can never have an entry.
        if (IsTableId(child + first))
            d.mRandomChildren.push_back(int(child + first));
    }
    AppendNumbers(d.mTopWallItalianIds, file.GetValue(section, "TopWallItalianIDs", ""));
    AppendNumbers(d.mTopWallVegasIds, file.GetValue(section, "TopWallVegasIDs", ""));
    AppendNumbers(d.mTopWallPoorIds, file.GetValue(section, "TopWallPoorIDs", ""));
    AppendNumbers(d.mTopWallDocksIds, file.GetValue(section, "TopWallDocksIDs", ""));
    std::vector<long long> size = ReadNumbers(file.GetValue(section, "ShopSize", "2 2"));
    // A single number sets only the width, and the height keeps the value it had.
    if (size.size() > 0)
        d.mShopSizeWidth = int(size[0]);
    if (size.size() > 1)
        d.mShopSizeHeight = int(size[1]);
}

void TileObjectCatalog::LoadMapCatalogs(const std::string& streetAccessoriesArea,
                                        const std::string& streetAccessoriesMap, const std::string& groundArea,
                                        const std::string& groundMap)
{
    if (mDefinitions.empty())
        return;
    const std::string* names[4] = {&streetAccessoriesArea, &streetAccessoriesMap, &groundArea, &groundMap};
    for (int i = 0; i < 4; ++i)
    {
        // An unchanged name keeps its definitions and its loaded objects. A changed name clears
        // the range even if it is now empty, in which case nothing is read back.
        if (*names[i] == mMapFileNames[i])
            continue;
        const int first = kMapFirst[i], end = first + RANGE_SIZE;
        ClearRange(first, end);
        std::vector<int> collected;
        // The ids are gathered first because the erase further down would invalidate an iteration
        // over mPendingRelease.
        for (int id : mPendingRelease)
            if (id >= first && id < end)
            {
                bool seen = false;
                for (int c : collected)
                    seen = seen || c == id;
                if (!seen)
                    collected.push_back(id);
            }
        for (int id : collected)
        {
            // Gives back the reference held by the queue before the new file is read. An object
            // with no other user is deleted, and the next AcquireObject builds it from the new
            // definition; one still in use keeps its old model.
            ReleaseObject(id);
            for (auto it = mPendingRelease.begin(); it != mPendingRelease.end();)
                it = *it == id ? mPendingRelease.erase(it) : it + 1;
        }
        ReadCatalogFile(*names[i], first, end);
    }
    for (int i = 0; i < 4; ++i)
        mMapFileNames[i] = *names[i];
}

// Ends the life of the definitions in the range, so pointers obtained from GetDefinition for these
// ids must not be kept across it. Slots are not touched.
void TileObjectCatalog::ClearRange(int first, int end)
{
    for (int id = first; id < end && id < int(mDefinitions.size()); ++id)
    {
        delete mDefinitions[size_t(id)];
        mDefinitions[size_t(id)] = nullptr;
    }
}

TileObjectDef* TileObjectCatalog::GetDefinition(int id) const
{
    if (id < 0 || id >= int(mDefinitions.size()))
        return nullptr;
    return mDefinitions[size_t(id)];
}

const TileObjectSlot* TileObjectCatalog::GetSlot(int id) const
{
    if (id < 0 || id >= int(mSlots.size()))
        return nullptr;
    // Points into the vector, so it holds only until AddObject makes the vector grow.
    return &mSlots[size_t(id)];
}

TileObject* TileObjectCatalog::GetObject(int id) const
{
    const TileObjectSlot* slot = GetSlot(id);
    return slot && slot->mLoaded ? slot->mObject : nullptr;
}

bool TileObjectCatalog::AcquireObject(int id)
{
    // Tile map files carry these ids: one outside the table names nothing.
    if (id < 0 || id >= int(mSlots.size()))
        return false;
    TileObjectSlot& slot = mSlots[size_t(id)];
    if (slot.mLoaded)
    {
        ++slot.mUseCount;
        return true;
    }
    // A failed load leaves the slot empty and uncounted, so the next call tries again.
    if (TileObject* object = CreateObject(id))
    {
        slot.mLoaded = true;
        slot.mUseCount = 1;
        slot.mObject = object;
    }
    return slot.mLoaded;
}

void TileObjectCatalog::ReleaseObject(int id)
{
    if (id < 0 || id >= int(mSlots.size()))
        return;
    TileObjectSlot& slot = mSlots[size_t(id)];
    // For an empty slot the count drops to -1, the delete meets a null pointer and the slot is
    // reset, so an unmatched release of an unloaded id changes nothing.
    if (--slot.mUseCount > 0)
        return;
    delete slot.mObject;
    // The slot is reset but stays in the vector, because removing it would shift the ids of the
    // objects behind it.
    slot = TileObjectSlot();
}

// Takes ownership: the object is deleted with its last release or by Free. The caller holds the
// first reference. Without a definition behind the id, the object cannot be built again once
// released.
int TileObjectCatalog::AddObject(TileObject* object)
{
    TileObjectSlot slot;
    slot.mLoaded = true;
    slot.mUseCount = 1;
    slot.mObject = object;
    mSlots.push_back(slot);
    return int(mSlots.size()) - 1;
}

void TileObjectCatalog::ChangeReference(int oldId, int newId)
{
    if (gTileObjectCatalog == nullptr)
        return;
    // The old reference goes first, so with equal ids and no other user the object is deleted and
    // built anew, and earlier pointers to it end.
    if (oldId >= 0)
        gTileObjectCatalog->ReleaseObject(oldId);
    if (newId >= 0)
        gTileObjectCatalog->AcquireObject(newId);
}

TileObject* TileObjectCatalog::FindObject(int id)
{
    return id >= 0 && gTileObjectCatalog != nullptr ? gTileObjectCatalog->GetObject(id) : nullptr;
}

TileObjectDef* TileObjectCatalog::FindDefinition(int id)
{
    return id >= 0 && gTileObjectCatalog != nullptr ? gTileObjectCatalog->GetDefinition(id) : nullptr;
}

void TileObjectCatalog::ReloadObject(int id)
{
    // Ids past the table have no definition to build from, so a reload would lose their object.
    if (id < 0 || id >= NUM_DEFINITIONS || id >= int(mSlots.size()))
        return;
    const TileObjectSlot& slot = mSlots[size_t(id)];
    // Copied because the last release resets the slot. With three users, three releases delete the
    // object, the first acquire builds it again and the other two restore the count to 3.
    const int count = slot.mUseCount;
    if (!slot.mLoaded || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        ReleaseObject(id);
    for (int i = 0; i < count; ++i)
        AcquireObject(id);
}

// Takes an extra reference to each loaded table object so that it outlives the change of tiles. An
// object with one user goes to 2, to 1 when the old tile lets go, to 2 if a new tile takes it, and
// ReleaseQueued brings it back to 1. If no new tile takes it, that last step deletes it.
void TileObjectCatalog::QueueReleaseAll()
{
    for (int id = 0; id < NUM_DEFINITIONS && id < int(mSlots.size()); ++id)
    {
        TileObjectSlot& slot = mSlots[size_t(id)];
        if (!slot.mLoaded)
            continue;
        ++slot.mUseCount;
        mPendingRelease.push_back(id);
    }
}

void TileObjectCatalog::ReleaseQueued()
{
    while (!mPendingRelease.empty())
    {
        int id = mPendingRelease.front();
        mPendingRelease.pop_front();
        ReleaseObject(id);
    }
}

void TileObjectCatalog::Free()
{
    // The queue goes first: after the loop below the slots still hold pointers to deleted objects,
    // and a release would delete them again.
    ReleaseQueued();
    for (TileObjectSlot& slot : mSlots)
        if (slot.mLoaded)
            delete slot.mObject;
    for (TileObjectDef* definition : mDefinitions)
        delete definition;
    mPendingRelease.clear();
    for (std::string& name : mMapFileNames)
        name.clear();
    mSlots.clear();
    mDefinitions.clear();
}

void TileObjectCatalog::MirrorModel(VX::VXO& model)
{
    for (int i = 0; i < model.GetNumLayers(); ++i)
    {
        // The model is the caller's own copy; only its read access is public.
        VX::VXO::Layer& layer = const_cast<VX::VXO::Layer&>(model.GetLayer(i));
        for (VX::VXO::Vertex& vertex : layer.mVertices)
        {
            vertex.mPosition.x = -vertex.mPosition.x;
            vertex.mNormal.x = -vertex.mNormal.x;
        }
        // Negating x reverses the winding of each face. Exchanging two corners restores it, so
        // front faces stay front faces.
        for (VX::VXO::Face& face : layer.mFaces)
            std::swap(face.mB, face.mC);
    }
}

TileObject* TileObjectCatalog::CreateObject(int id)
{
    const TileObjectDef* definition = GetDefinition(id);
    // An entry without a file name is a definition only and never yields an object.
    if (!definition || definition->mFileName.empty())
        return nullptr;
    // The model is freed on return, so the constructors below must build what they need from it
    // and not keep a reference.
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(definition->mFileName.c_str(), nullptr));
    if (!model)
    {
        VX::System::CPrint("Could not open building file: %s", definition->mFileName.c_str());
        return nullptr;
    }
    // Has to come before the render objects are made, since they are built from the layers changed
    // here.
    if (definition->mMirror != 0)
        MirrorModel(*model);

    TileObject* object = nullptr;
    switch (definition->mType)
    {
    case TileObjectDef::TYPE_SHOP:
        // Loads and mirrors a copy of its own, because it picks its wall layers
        // from the model after it is made.
        object = new BuildingObject(definition->mFileName, id, definition->mMirror > 0);
        break;
    case TileObjectDef::TYPE_STREET:
        object = new StreetObject(*model);
        break;
    case TileObjectDef::TYPE_STREETGRATING:
        object = new StreetGratingObject(*model);
        break;
    case TileObjectDef::TYPE_WATER:
        object = new WaterObject(*model);
        break;
    case TileObjectDef::TYPE_LAUNDRY:
        object = new LaundryObject(*model);
        break;
    case TileObjectDef::TYPE_LIGHTPOST:
        object = new LightPostObject(*model);
        break;
    case TileObjectDef::TYPE_TREE:
    {
        TreeObject* tree = new TreeObject(*model);
        // A ScaleFactor of 25 in the file arrives as 0.25 and gives a size base of 0.75.
        tree->mSizeBase = 1.0f - definition->mScaleFactor;
        object = tree;
        break;
    }
    case TileObjectDef::TYPE_ALPHA:
        object = new AlphaObject(*model);
        break;
    case TileObjectDef::TYPE_DROPSHADOW:
        object = new DropShadowObject(*model);
        break;
    case TileObjectDef::TYPE_SIGN:
        object = new SignObject(*model);
        break;
    case TileObjectDef::TYPE_ROTATINGSIGN:
        object = new RotatingSignObject(*model);
        break;
    case TileObjectDef::TYPE_ADDITIVE:
        object = new AdditiveObject(*model);
        break;
    default:
        // Plain objects return early: CreatePlainObject has already set mCloseShadows, and the
        // editor-only layer is not loaded for them. It never returns null, which the next line
        // relies on.
        object = CreatePlainObject(*model, *definition);
        object->mStreetAccessory = IsStreetAccessoryID(id);
        return object;
    }
    // The layer is loaded only while the editor runs, so in the game RenderEditorOnly finds no
    // part to queue.
    if (gEditorView.IsEditorRunning())
        object->LoadEditorOnlyLayer(*model);
    object->mCloseShadows = definition->mCloseShadows == 1;
    object->mStreetAccessory = IsStreetAccessoryID(id);
    return object;
}

TileObject* TileObjectCatalog::CreatePlainObject(VX::VXO& model, const TileObjectDef& definition)
{
    VX::RenderObject* body = model.MakeRenderObject("object", nullptr);
    // Mode 1 casts from a separate shadow layer and mode 2 from the visible body's own layer. With
    // other modes there is no shadow volume.
    const char* shadowLayer = definition.mShadowMode == 1 ? "shadow" : definition.mShadowMode == 2 ? "object" : nullptr;
    std::unique_ptr<VX::RenderObject> shadow(shadowLayer ? model.MakeRenderObject(shadowLayer, nullptr) : nullptr);
    VX::RenderObject* glass = model.MakeRenderObject("glass", nullptr);
    if (body)
        body->Upload(false, false);
    if (glass)
        glass->Upload(false, false);
    // The shadow volume hangs on the body part, so a model without a body casts nothing even if it
    // has a shadow layer.
    SceneObject* bodyPart = nullptr;
    if (body)
        bodyPart = new SceneObject(body, shadow ? new ShadowVolume(shadow.get()) : nullptr);
    SceneObject* glassPart = glass ? new SceneObject(glass, nullptr) : nullptr;
    // Both parts may be null. The object is made all the same and can still carry path and
    // collision layers.
    TileObject* object = new TileObject(bodyPart, glassPart);
    object->mCloseShadows = definition.mCloseShadows == 1;
    object->LoadPathAndCollision(model);
    return object;
}

