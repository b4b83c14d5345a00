#pragma once

#include "engine/render/SceneObject.h"

// The settings of one water layer number, from "data/maps/tileobjects/water.ini".
struct WaterLayerSettings
{
    float mDuDx = 0.2f;
    float mDvDz = 0.2f;
    float mDuDt = 0.01f;
    float mDvDt = 0.01f;
    float mAu = 0.1f;
    float mAv = 0.1f;
    float mDwDxU = 0.8f;
    float mDwDzV = 0.9f;
    float mDwDtU = 0.5f;
    float mDwDtV = 0.7f;
    float mAy = 0.1f;
    int mTransparent = 0;

    // 1 lit transparent (4), 2 lit with shadows (2), anything else lit (1).
    int GetPass() const { return mTransparent == 1 ? 4 : mTransparent == 2 ? 2 : 1; }
};

// One animated water layer. Its texture coordinates follow the world position of
// each vertex, so neighbouring pieces join without seams; it is drawn from its
// own vertex data every frame and never uploaded. Drawing only: nothing of the
// simulation reads it.
class WaterSurfaceObject : public SceneObject
{
public:
    WaterSurfaceObject(VX::RenderObject* renderObject, int layerNumber);

    void Render(SceneRenderContext& context) override;

    int mLayerNumber;
};
