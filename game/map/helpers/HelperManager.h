#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec3f.h"

// One helper object of a map: a marked point with a rotation.
struct HelperObject
{
    VX::Vec3f mPosition;
    float mRotation = 0.0f;
};

// A named layer of helper objects.
struct HelperLayer
{
    std::string mName;
    std::vector<HelperObject> mHelpers;
};

// The map's helper layers. This holds the layers and their lookup by name;
// loading, storing and drawing come with the city map's helpers.
class HelperManager
{
public:
    // Null when the map has no layer of that name.
    HelperLayer* FindLayer(const std::string& name);
    HelperLayer& AddLayer(const std::string& name);

private:
    std::vector<HelperLayer> mLayers;
};

// Null while no map is loaded.
extern HelperManager* gHelperManager;
