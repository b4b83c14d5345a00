#pragma once

#include "game/map/objects/StreetObject.h"

class WaterSurfaceObject;
struct WaterLayerSettings;

// A street piece with up to ten animated water layers ("water0" to "water9"),
// or its body animated as layer 0 when it has none.
class WaterObject : public StreetObject
{
public:
    enum
    {
        NUM_WATER_LAYERS = 10
    };

    explicit WaterObject(VX::VXO& model);
    ~WaterObject() override;

    void Render(const VX::Matrix& world, Tile* owner, bool shadowPass) override;
    SceneObject* GetBoundsObject() override;

    // Reads water.ini the first time only: the settings hold for the whole run.
    static void LoadWaterSettings();
    // Numbers outside 0 to 9 get layer 0's settings.
    static const WaterLayerSettings& GetLayerSettings(int layerNumber);

    WaterSurfaceObject* mWaterParts[NUM_WATER_LAYERS] = {};
};
