#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Archive;
class Font;
class HelperLayer;
class HelperObject;
class TileObject;

// One helper model: the editor's list name and the model file that draws it.
struct HelperDefinition
{
    std::string mFileName;
    std::string mNameInList = "default";
};

// One layer definition: its section name and the definition index per variant.
struct HelperLayerInfo
{
    std::string mName;
    std::vector<int> mVariants;
};

// The helpers a map carries (start positions, newspaper-boy posts, the vehicle
// graph and the other layers the definitions list), stored with the tile map.
class HelperManager
{
public:
    // The definitions files read by the constructor.
    static const char* const kHelperObjectsFile;
    static const char* const kHelperLayersFile;

    HelperManager();
    ~HelperManager();
    HelperManager(const HelperManager&) = delete;
    HelperManager& operator=(const HelperManager&) = delete;

    void Clear();
    void ReadHelperDefinitions(const std::string& fileName);
    void ReadLayerDefinitions(const std::string& fileName);
    // Appends one layer definition and the layer its name asks for; the reader
    // calls it per section.
    HelperLayer* AddLayerDefinition(const std::string& name, const std::vector<int>& variants);

    HelperLayer* FindLayer(const std::string& name) const;
    HelperLayer* GetLayer(int index) const;
    const HelperLayerInfo* GetLayerInfo(int index) const;
    int GetLayerCount() const { return static_cast<int>(mLayers.size()); }
    TileObject* GetHelperModel(int definitionIndex) const;
    int GetHelperDefinitionIndex(int layerIndex, int variant) const;
    int FindHelperDefinitionIndex(const std::string& name, int variant) const;
    int CycleVariant(int& variant, bool forward) const;

    void Render();
    void Store(Archive& ar);
    // False when the block is cut short, out of step or of a kind no layer has;
    // the reader then must not read on (the timestamp after it is lost too).
    bool Load(Archive& ar);

    void OffsetAll(const VX::Vec2f& offset);
    void CropAll(const VX::Vec2f& minimum, const VX::Vec2f& maximum, bool enabled);
    void RemoveInTilesOfCurrentLayer(const VX::Vec2i& first, const VX::Vec2i& last);
    void AddToCurrentLayer(const HelperObject& helper);
    void RemoveFromCurrentLayer(HelperObject* helper);
    std::vector<HelperObject*>* GetCurrentLayerObjects() const;
    void UpdateCurrentLayer();

    // The variant list of a HelperID value: white-space separated words as atoi
    // reads them (a word that is no number gives 0).
    static std::vector<int> ParseVariants(const std::string& text);

    std::vector<HelperLayerInfo> mLayerInfos;
    std::vector<HelperLayer*> mLayers;
    std::vector<HelperDefinition> mHelperDefinitions;
    std::vector<TileObject*> mHelperModels;
    int mCurrentLayer = 0;
    bool mModelsBuilt = false;
    bool mVisible = false;
    Font* mLabelFont = nullptr;

private:
    void BuildModels();
    static HelperLayer* CreateLayer(int kind, int layerIndex);
};

// The instance of the running game or editor; null while none exists.
extern HelperManager* gHelperManager;
