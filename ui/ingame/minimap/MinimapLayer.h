#pragma once

#include "engine/ui/Widget.h"

// One of the minimap's three discs (buildings, characters, fog): a fan of
// triangles of radius 95 that shows the part of its image within 64 texels
// of the texture centre, turned by the rotation. The fog disc multiplies the
// screen by its image, so fogged ground darkens what lies under it.
class MinimapLayer : public VX::Widget
{
public:
    static const int kTriangles = 40;

    MinimapLayer(Container* parent, bool fog);
    ~MinimapLayer() override;
    void Draw(int x, int y) override;

    void SetRotation(float rotation) { mRotation = rotation; }
    float GetRotation() const { return mRotation; }
    void SetTextureCentre(float u, float v)
    {
        mCentreU = u;
        mCentreV = v;
    }
    float GetCentreU() const { return mCentreU; }
    float GetCentreV() const { return mCentreV; }
    bool IsFog() const { return mFog; }

private:
    bool mFog;
    float mRotation;
    float mCentreU;
    float mCentreV;
};
