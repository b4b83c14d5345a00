#include "game/map/helpers/HelperManager.h"

HelperManager* gHelperManager = nullptr;

HelperLayer* HelperManager::FindLayer(const std::string& name)
{
    for (HelperLayer& layer : mLayers)
    {
        if (layer.mName == name)
            return &layer;
    }
    return nullptr;
}

HelperLayer& HelperManager::AddLayer(const std::string& name)
{
    mLayers.push_back(HelperLayer{name, {}});
    return mLayers.back();
}
