#include "game/play/CityCamera.h"

#include <algorithm>
#include <utility>

#include "engine/core/IniFile.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/Renderer.h"
#include "game/core/MapIniFile.h"
#include "game/map/tiles/TileEngine.h"

bool CityCameraBounds(float* minX, float* minZ, float* maxX, float* maxZ)
{
    if (gTileEngine == nullptr)
        return false;
    const float width = static_cast<float>(std::max(gTileEngine->mWidth, 0)) * 5.0f;
    const float height = static_cast<float>(std::max(gTileEngine->mHeight, 0)) * 5.0f;
    const float border =
        gMapIniFile != nullptr ? gMapIniFile->GetFloatValue("Misc", "CameraBorderSize", 5.0f) : 5.0f;
    *minX = border;
    *minZ = border;
    *maxX = width - border;
    *maxZ = height - border;
    return true;
}

void FitCameraToBounds(RtsCamera& camera, float minX, float minZ, float maxX, float maxZ, const ViewInsets& insets)
{
    int left = 0, top = 0, width = 0, height = 0;
    if (!VX::GetViewArea(&left, &top, &width, &height) && gRenderer != nullptr)
        gRenderer->GetSurfaceSize(&width, &height);
    if (width <= 0 || height <= 0)
        return;

    // Where the middles of the view's sides and near line, its two near
    // corners and the middle of its far line meet the ground, measured from
    // the point the limits hold. The lines lie the insets in from the
    // screen's edges. The top edge itself is left out: looking at a slant it
    // reaches far towards the horizon, and holding it in would pin the camera
    // to the city's middle; the strip above the far line may show the dark
    // past the city's far side.
    const int sideLeft = left + static_cast<int>(insets.side * static_cast<float>(width));
    const int sideRight = left + width - 1 - static_cast<int>(insets.side * static_cast<float>(width));
    const int farRow = top + static_cast<int>(insets.top * static_cast<float>(height));
    const int nearRow = top + height - 1 - static_cast<int>(insets.bottom * static_cast<float>(height));
    const VX::Vec3f pivot = camera.GetPointAtHeight(1.0f);
    const VX::Vec3f eye = camera.mPosition;
    const VX::Vec2i points[] = {{left + width / 2, farRow},   {sideLeft, top + height / 2},
                                {sideRight, top + height / 2}, {sideLeft, nearRow},
                                {sideRight, nearRow},         {left + width / 2, nearRow}};
    float lowX = 0.0f, highX = 0.0f, lowZ = 0.0f, highZ = 0.0f;
    for (const VX::Vec2i& point : points)
    {
        const VX::Vec3f ray = camera.Pick(point);
        // A ray that hardly descends meets the ground far off; it counts at
        // the distance of a slope of one in twenty.
        const float down = std::min(ray.y, -0.05f);
        const float t = -eye.y / down;
        const float x = eye.x + ray.x * t - pivot.x;
        const float z = eye.z + ray.z * t - pivot.z;
        lowX = std::min(lowX, x);
        highX = std::max(highX, x);
        lowZ = std::min(lowZ, z);
        highZ = std::max(highZ, z);
    }

    // A view wider than the city along an axis cannot keep both its sides
    // over the ground: it then goes from the place where its far side meets
    // the city's near edge to the one where its near side meets the far edge,
    // so each of the city's edges still comes onto the screen's edge and every
    // corner of the city can be brought into view (the lower corners of a
    // slanted view see less of the ground than its sides).
    float fitMinX = minX - lowX, fitMaxX = maxX - highX;
    float fitMinZ = minZ - lowZ, fitMaxZ = maxZ - highZ;
    if (fitMinX > fitMaxX)
        std::swap(fitMinX, fitMaxX);
    if (fitMinZ > fitMaxZ)
        std::swap(fitMinZ, fitMaxZ);
    camera.SetLimits(fitMinX, fitMinZ, fitMaxX, fitMaxZ);
    camera.Clamp(true);
}

void KeepCameraOverCity(RtsCamera& camera)
{
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    // The HUD's columns stand along the screen's sides, its minimap and
    // portrait at the top, its telephone and unit panel at the bottom.
    ViewInsets hud;
    hud.side = 0.14f;
    hud.top = 0.42f;
    hud.bottom = 0.24f;
    if (CityCameraBounds(&minX, &minZ, &maxX, &maxZ))
        FitCameraToBounds(camera, minX, minZ, maxX, maxZ, hud);
}
