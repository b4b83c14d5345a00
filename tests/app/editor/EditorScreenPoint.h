#pragma once
// Where on the screen a person puts the mouse to point at a cell: the pixel
// whose ray, as the editor projects the view between its bars, meets the
// ground nearest the cell's centre (or any point at some height).
#include "editor/EditorLauncher.h"
#include "engine/render/CameraMatrices.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec2i.h"
#include "engine/ui/Container.h"

namespace EditorTest
{
inline bool ScreenPointOverGround(float cx, float cz, int& outX, int& outY, float atHeight = 0.0f)
{
    RtsCamera* camera = EditorLauncher::GetCamera();
    if (camera == nullptr || gRootContainer == nullptr)
        return false;
    int width = 0, height = 0;
    gRootContainer->GetSize(&width, &height);
    VX::SetViewArea(0, 48, width, height - 183);
    const VX::Vec3f eye = camera->GetPosition();
    float best = 1e9f;
    for (int y = 60; y < height - 150; y += 2)
        for (int x = 10; x < width - 10; x += 2)
        {
            const VX::Vec3f d = camera->Pick(VX::Vec2i(x, y));
            if (!(d.y < 0.0f))
                continue;
            const float t = (atHeight - eye.y) / d.y;
            const float gx = eye.x + t * d.x, gz = eye.z + t * d.z;
            const float off = (gx - cx) * (gx - cx) + (gz - cz) * (gz - cz);
            if (off < best)
            {
                best = off;
                outX = x;
                outY = y;
            }
        }
    VX::ClearViewArea();
    return best < 1.0f;
}

inline bool ScreenPointOverCell(const VX::Vec2i& cell, int& outX, int& outY)
{
    return ScreenPointOverGround(5.0f * float(cell.x) + 2.5f, 5.0f * float(cell.y) + 2.5f, outX, outY);
}
} // namespace EditorTest
