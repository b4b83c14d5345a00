#pragma once

#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
}
class Archive;

// One placed marker of a helper layer: a point with a rotation.
class HelperObject
{
public:
    enum
    {
        RECORD_BYTES = 24
    };

    explicit HelperObject(int variant = 0);
    virtual ~HelperObject() = default;
    HelperObject(const HelperObject&) = default;
    HelperObject& operator=(const HelperObject&) = default;

    virtual void Render();
    virtual void GetMatrix(VX::Matrix& out) const;
    virtual void Store(Archive& ar) const;
    // Reads the 24-byte record; the definition index is left alone.
    virtual void Load(Archive& ar);

    // y is the height, (x, z) the ground point.
    VX::Vec3f mPosition;
    float mRotation;
    int mDefinition;
    // 0 plain marker, 1 vehicle-graph connection, 2 vehicle-graph waypoint.
    int mKind;
    int mVariant;
};
