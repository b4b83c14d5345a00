/*
 * Draws a street piece together with its animated water. The constructor loads the layer settings,
 * which all water objects share, and wraps each water mesh of the model in a surface part that
 * this object owns. Render lets the street piece draw itself first, then queues those parts in the
 * pass their layer's settings select.
 */
#include "game/map/objects/WaterObject.h"

#include <string>

#include "engine/core/IniFile.h"
#include "engine/render/RenderObject.h"
#include "engine/render/VXO.h"
#include "game/map/objects/WaterSurfaceObject.h"

namespace
{
WaterLayerSettings gWaterSettings[WaterObject::NUM_WATER_LAYERS];
bool gWaterSettingsRead = false;
}

WaterObject::WaterObject(VX::VXO& model) : StreetObject(model)
{
    LoadWaterSettings();
    bool any = false;
    for (int i = 0; i < NUM_WATER_LAYERS; ++i)
    {
        std::string name = "water" + std::to_string(i);
        // Layer numbers may have gaps: a model with only "water0" and "water3" fills slots 0 and
        // 3, and the other slots stay null.
        if (VX::RenderObject* layer = model.MakeRenderObject(name.c_str(), nullptr))
        {
            mWaterParts[i] = new WaterSurfaceObject(layer, i);
            any = true;
        }
    }
    if (!any)
        if (VX::RenderObject* layer = model.MakeRenderObject("object", nullptr))
            mWaterParts[0] = new WaterSurfaceObject(layer, 0);
}

WaterObject::~WaterObject()
{
    // Empty slots are null, which delete accepts.
    for (WaterSurfaceObject* part : mWaterParts)
        delete part;
}

void WaterObject::Render(const VX::Matrix& world, Tile* owner, bool shadowPass)
{
    // Returning before the base class call keeps the street piece out of the shadow pass as well
    // as the water.
    if (shadowPass)
        return;
    StreetObject::Render(world, owner, shadowPass);
    for (WaterSurfaceObject* part : mWaterParts)
        if (part)
            Queue(part, world, GetLayerSettings(part->mLayerNumber).GetPass(), false, false);
}

SceneObject* WaterObject::GetBoundsObject()
{
    // The lowest-numbered layer present stands for the whole object; the result is null when the
    // model gave no water part.
    for (WaterSurfaceObject* part : mWaterParts)
        if (part)
            return part;
    return nullptr;
}

void WaterObject::LoadWaterSettings()
{
    if (gWaterSettingsRead)
        return;
    // Set before the file is opened, so a missing file is not tried again for each new object; the
    // settings then keep their defaults.
    gWaterSettingsRead = true;
    VX::IniFile* file = VX::IniFile::Open("data/maps/tileobjects/water.ini", false);
    if (!file)
        return;
    for (int i = 0; i < NUM_WATER_LAYERS; ++i)
    {
        const std::string section = std::to_string(i);
        WaterLayerSettings& s = gWaterSettings[i];
        // The fallbacks here equal the member defaults of WaterLayerSettings, so a missing key
        // gives the same value as a missing file. Change both together.
        s.mDuDx = file->GetFloatValue(section, "dudx", 0.2f);
        s.mDvDz = file->GetFloatValue(section, "dvdz", 0.2f);
        s.mDuDt = file->GetFloatValue(section, "dudt", 0.01f);
        s.mDvDt = file->GetFloatValue(section, "dvdt", 0.01f);
        s.mAu = file->GetFloatValue(section, "au", 0.1f);
        s.mAv = file->GetFloatValue(section, "av", 0.1f);
        s.mDwDxU = file->GetFloatValue(section, "dwdxu", 0.8f);
        s.mDwDzV = file->GetFloatValue(section, "dwdzv", 0.9f);
        s.mDwDtU = file->GetFloatValue(section, "dwdtu", 0.5f);
        s.mDwDtV = file->GetFloatValue(section, "dwdtv", 0.7f);
        s.mAy = file->GetFloatValue(section, "ay", 0.1f);
        s.mTransparent = file->GetIntValue(section, "transparent", 0);
    }
    VX::IniFile::Close(file);
}

const WaterLayerSettings& WaterObject::GetLayerSettings(int layerNumber)
{
    if (layerNumber < 0 || layerNumber >= NUM_WATER_LAYERS)
        layerNumber = 0;
    return gWaterSettings[layerNumber];
}
