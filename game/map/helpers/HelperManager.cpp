/*
 * Keeps the helper layers of a map and the models that draw them, set up from two definition
 * files. Each layer definition lists variants, and each variant is an index into the helper
 * definitions, whose models are built on the first visible Render. mLayers runs parallel to
 * mLayerInfos, and mHelperModels to mHelperDefinitions, so an entry must never be added to or
 * skipped in one list alone. Editing, drawing and updating go to the layer at mCurrentLayer and do
 * nothing when that index is out of range, while Store, Load, OffsetAll and CropAll work across
 * the layers.
 */
#include "game/map/helpers/HelperManager.h"

#include <cstdlib>
#include <sstream>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "engine/ui/FontManager.h"
#include "game/map/EditorView.h"
#include "game/sim/Archive.h"
#include "game/sim/World.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/HelperObjectLayer.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/objects/TileObject.h"

HelperManager* gHelperManager = nullptr;

const char* const HelperManager::kHelperObjectsFile = "data/maps/tileobjects/editor/editor_helperobjects.ini";
const char* const HelperManager::kHelperLayersFile = "data/maps/tileobjects/editor/editor_helperlayers.ini";

HelperManager::HelperManager()
{
    ReadHelperDefinitions(kHelperObjectsFile);
    ReadLayerDefinitions(kHelperLayersFile);
    mLabelFont = FontManager::GetFont("Palatino Linotype", 28, false, false);
}

HelperManager::~HelperManager()
{
    Clear();
}

// Deletes the layers and models the manager owns and gives the font back. Nulling the font and
// emptying the lists makes a second call harmless, as when the destructor follows an explicit
// Clear. Reading the definitions again does not fetch the font, so labels stay undrawn after this.
void HelperManager::Clear()
{
    for (HelperLayer* layer : mLayers)
        delete layer;
    mLayers.clear();
    mLayerInfos.clear();
    mHelperDefinitions.clear();
    for (TileObject* model : mHelperModels)
        delete model;
    mHelperModels.clear();
    mModelsBuilt = false;
    if (mLabelFont != nullptr)
        FontManager::ReleaseFont(mLabelFont);
    mLabelFont = nullptr;
}

// Appends to the list, unlike ReadLayerDefinitions, which replaces its own. A section without a
// Filename still takes a slot, because variants refer to definitions by position.
void HelperManager::ReadHelperDefinitions(const std::string& fileName)
{
    VX::IniFile* file = VX::IniFile::Open(fileName);
    if (file == nullptr)
        return;
    file->SetupSectionIteration();
    for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
    {
        HelperDefinition definition;
        definition.mNameInList = file->GetValue(section, "NameInList", "default");
        definition.mFileName = file->GetValue(section, "Filename", "");
        mHelperDefinitions.push_back(definition);
    }
    VX::IniFile::Close(file);
}

std::vector<int> HelperManager::ParseVariants(const std::string& text)
{
    std::vector<int> variants;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
        variants.push_back(std::atoi(word.c_str()));
    return variants;
}

// Picks the class by stored kind for the throwaway layers of Load. It does not assign
// gVehicleGraph itself, as AddLayerDefinition does for a defined graph.
HelperLayer* HelperManager::CreateLayer(int kind, int layerIndex)
{
    if (kind == 0)
        return new VehicleGraph(layerIndex);
    return new HelperObjectLayer(layerIndex, true);
}

HelperLayer* HelperManager::AddLayerDefinition(const std::string& name, const std::vector<int>& variants)
{
    // The size before the push is the position that both the definition and its layer will have.
    int index = static_cast<int>(mLayerInfos.size());
    mLayerInfos.push_back(HelperLayerInfo{name, variants});
    HelperLayer* layer = nullptr;
    // The names are matched as substrings and the first hit decides, so a section called
    // "VehicleGraph_2" still makes a graph.
    if (name.find("NewspaperboyPositions") != std::string::npos)
        layer = new HelperObjectLayer(index, true);
    else if (name.find("VehicleGraph") != std::string::npos)
    {
        VehicleGraph* graph = new VehicleGraph(index);
        // The last graph defined is the one connections find their waypoints in.
        gVehicleGraph = graph;
        layer = graph;
    }
    else if (name.find("TilesBlocked") != std::string::npos)
        layer = new HelperObjectLayer(index, false);
    else
        layer = new HelperObjectLayer(index, true);
    mLayers.push_back(layer);
    return layer;
}

void HelperManager::ReadLayerDefinitions(const std::string& fileName)
{
    // The old layers go before the file is opened, so a missing file leaves no layers at all.
    // Pointers from GetLayer or FindLayer are invalid afterwards.
    for (HelperLayer* layer : mLayers)
        delete layer;
    mLayers.clear();
    mLayerInfos.clear();
    VX::IniFile* file = VX::IniFile::Open(fileName);
    if (file == nullptr)
        return;
    file->SetupSectionIteration();
    for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
        AddLayerDefinition(section, ParseVariants(file->GetValue(section, "HelperID", "")));
    VX::IniFile::Close(file);
}

HelperLayer* HelperManager::FindLayer(const std::string& name) const
{
    // An empty string is found in every name, so without this check the first layer would be
    // returned.
    if (name.empty())
        return nullptr;
    for (size_t i = 0; i < mLayers.size() && i < mLayerInfos.size(); ++i)
    {
        if (mLayerInfos[i].mName.find(name) != std::string::npos ||
            mLayers[i]->mName.find(name) != std::string::npos)
            return mLayers[i];
    }
    return nullptr;
}

HelperLayer* HelperManager::GetLayer(int index) const
{
    return index >= 0 && index < static_cast<int>(mLayers.size()) ? mLayers[static_cast<size_t>(index)] : nullptr;
}

// Points into the vector, so the result must not be kept across AddLayerDefinition, which may move
// the entries.
const HelperLayerInfo* HelperManager::GetLayerInfo(int index) const
{
    return index >= 0 && index < static_cast<int>(mLayerInfos.size()) ? &mLayerInfos[static_cast<size_t>(index)]
                                                                       : nullptr;
}

// Null for a bad index, before the first BuildModels, and for a definition whose file gave no
// model.
TileObject* HelperManager::GetHelperModel(int definitionIndex) const
{
    if (definitionIndex < 0 || definitionIndex >= static_cast<int>(mHelperModels.size()))
        return nullptr;
    return mHelperModels[static_cast<size_t>(definitionIndex)];
}

int HelperManager::GetHelperDefinitionIndex(int layerIndex, int variant) const
{
    const HelperLayerInfo* info = GetLayerInfo(layerIndex);
    if (info == nullptr || variant < 0 || variant >= static_cast<int>(info->mVariants.size()))
        return -1;
    return info->mVariants[static_cast<size_t>(variant)];
}

// A layer whose name matches but whose list is too short does not end the search: for variant 2, a
// match with two entries is passed over and a later match with three is used.
int HelperManager::FindHelperDefinitionIndex(const std::string& name, int variant) const
{
    if (name.empty() || variant < 0)
        return -1;
    for (const HelperLayerInfo& info : mLayerInfos)
    {
        if (info.mName.find(name) != std::string::npos && variant < static_cast<int>(info.mVariants.size()))
            return info.mVariants[static_cast<size_t>(variant)];
    }
    return -1;
}

// Steps within the current layer's list, writes the new position back to the caller's variant and
// returns its definition index. With no variants it returns -1 and leaves the variant as it was.
int HelperManager::CycleVariant(int& variant, bool forward) const
{
    const HelperLayerInfo* info = GetLayerInfo(mCurrentLayer);
    int n = info != nullptr ? static_cast<int>(info->mVariants.size()) : 0;
    // An empty list has no variant to step to.
    if (n == 0)
        return -1;
    int candidate = forward ? variant + 1 : variant - 1;
    // The ends wrap: with n = 3, variant 2 forward gives 3 and then 0, and variant 0 backward
    // gives -1 and then 2. A variant left over from a longer list also lands in range: 7 forward
    // gives 8 and then 2. Adding n before the second remainder is needed because % keeps the sign
    // of a negative number.
    candidate = candidate == -1 ? n - 1 : ((candidate % n) + n) % n;
    variant = candidate;
    return info->mVariants[static_cast<size_t>(candidate)];
}

void HelperManager::BuildModels()
{
    // Set before the loop, so files that fail to load are not tried again on each frame.
    mModelsBuilt = true;
    for (const HelperDefinition& definition : mHelperDefinitions)
    {
        TileObject* model = nullptr;
        VX::VXO* file = VX::VXO::Load(definition.mFileName.c_str(), nullptr);
        if (file == nullptr)
            VX::System::CPrint("Could not open helperobject file: %s", definition.mFileName.c_str());
        else
        {
            // A model may have either part or both; each is asked for only if the file knows its
            // name.
            VX::RenderObject* body = file->NameToID("object") >= 0 ? file->MakeRenderObject("object", nullptr) : nullptr;
            VX::RenderObject* glass = file->NameToID("glass") >= 0 ? file->MakeRenderObject("glass", nullptr) : nullptr;
            delete file;
            for (VX::RenderObject* part : {body, glass})
            {
                if (part != nullptr && gRenderer != nullptr)
                    part->Upload(false, false);
            }
            if (body != nullptr || glass != nullptr)
                model = new TileObject(body != nullptr ? new SceneObject(body, nullptr) : nullptr,
                                       glass != nullptr ? new SceneObject(glass, nullptr) : nullptr);
        }
        // Null is pushed too: leaving it out would shift every later model away from its
        // definition index.
        mHelperModels.push_back(model);
    }
}

void HelperManager::Render()
{
    if (!mVisible)
        return;
    // Loading waits until the helpers are first shown, so a manager that stays hidden reads no
    // model files.
    if (!mModelsBuilt)
        BuildModels();
    if (HelperLayer* layer = GetLayer(mCurrentLayer))
        layer->Render();
}

// Writes the layer count, then for each layer its name, its kind, its own data and a balance mark
// carrying its position. Load reads in this same order, so a change here needs the same change
// there.
void HelperManager::Store(Archive& ar)
{
    int count = static_cast<int>(mLayers.size());
    ar << count;
    for (int i = 0; i < count; ++i)
    {
        HelperLayer* layer = mLayers[static_cast<size_t>(i)];
        int kind = layer->GetKind();
        ar << mLayerInfos[static_cast<size_t>(i)].mName << kind;
        layer->Store(ar);
        World::WriteBalanceMark(ar, i);
    }
}

// Reads the layers back and matches them to the defined ones by name, so the definitions may have
// been reordered since saving. Nothing is rolled back on failure: layers filled before the broken
// one keep their new data.
bool HelperManager::Load(Archive& ar)
{
    if (ar.GetBytesLeft() < 4)
    {
        VX::System::CPrint("HelperManager::Load(): the file ends before the helper block");
        return false;
    }
    // The count is bounded before the loop: with 30 bytes left, 30 / 12 allows at most two layers.
    int count = ar.ReadInt();
    // Every stored layer takes at least a name count, a kind and a marker.
    if (count < 0 || count > ar.GetBytesLeft() / 12)
    {
        VX::System::CPrint("HelperManager::Load(): %d helper layers do not fit into the file", count);
        return false;
    }
    for (int s = 0; s < count; ++s)
    {
        std::string storedName;
        if (!HelperLayer::ReadString(ar, storedName) || ar.GetBytesLeft() < 4)
        {
            VX::System::CPrint("HelperManager::Load(): helper layer %d is cut short", s);
            return false;
        }
        int kind = ar.ReadInt();
        if (kind != 0 && kind != 1)
        {
            // The data of an unknown kind cannot be skipped: the rest is out of step.
            VX::System::CPrint("HelperManager::Load(): helper layer '%s' is of the unknown kind %d", storedName.c_str(),
                               kind);
            return false;
        }
        HelperLayer* target = nullptr;
        for (size_t i = 0; i < mLayerInfos.size() && i < mLayers.size(); ++i)
        {
            // The test runs the opposite way to FindLayer: here the stored name must contain the
            // defined one. The first such definition wins.
            if (storedName.find(mLayerInfos[i].mName) != std::string::npos)
            {
                target = mLayers[i];
                break;
            }
        }
        // A layer of another kind would read the data as what it is not.
        bool temporary = target == nullptr || target->GetKind() != kind;
        // A layer with no matching target is still parsed, since only its own Load knows how long
        // its data is. The temporary object moves the archive on to the balance mark and is then
        // discarded.
        if (temporary)
            target = CreateLayer(kind, 0);
        bool good = target->Load(ar);
        // Deleted before the result is checked, so the failure return below does not leak it.
        if (temporary)
            delete target;
        if (!good)
        {
            VX::System::CPrint("HelperManager::Load(): the data of helper layer '%s' is broken", storedName.c_str());
            return false;
        }
        if (ar.GetBytesLeft() < 4)
        {
            VX::System::CPrint("HelperManager::Load(): helper layer '%s' is cut short", storedName.c_str());
            return false;
        }
        World::CheckBalanceMark(ar, s);
    }
    return true;
}

void HelperManager::OffsetAll(const VX::Vec2f& offset)
{
    for (HelperLayer* layer : mLayers)
        layer->Offset(offset);
}

// The enabled flag lets a caller pass its choice straight through; when false, no layer is
// touched.
void HelperManager::CropAll(const VX::Vec2f& minimum, const VX::Vec2f& maximum, bool enabled)
{
    if (!enabled)
        return;
    for (HelperLayer* layer : mLayers)
        layer->Crop(minimum, maximum);
}

void HelperManager::RemoveInTilesOfCurrentLayer(const VX::Vec2i& first, const VX::Vec2i& last)
{
    if (HelperLayer* layer = GetLayer(mCurrentLayer))
        layer->RemoveInTiles(first, last);
}

// The editor is told of a change even when no current layer exists to take the helper.
void HelperManager::AddToCurrentLayer(const HelperObject& helper)
{
    if (HelperLayer* layer = GetLayer(mCurrentLayer))
        layer->AddObject(helper);
    gEditorView.PostModified();
}

void HelperManager::RemoveFromCurrentLayer(HelperObject* helper)
{
    if (HelperLayer* layer = GetLayer(mCurrentLayer))
        layer->RemoveObject(helper);
    gEditorView.PostModified();
}

// Gives the layer's own list rather than a copy, so it is valid only while that layer lives.
std::vector<HelperObject*>* HelperManager::GetCurrentLayerObjects() const
{
    HelperLayer* layer = GetLayer(mCurrentLayer);
    return layer != nullptr ? &layer->GetObjects() : nullptr;
}

void HelperManager::UpdateCurrentLayer()
{
    if (HelperLayer* layer = GetLayer(mCurrentLayer))
        layer->Update();
}
