#pragma once

#include "engine/render/Vec2f.h"

// One step of clipping a convex polygon of (x, z) points against a directed edge.
class PolygonClipper
{
public:
    enum
    {
        MAX_POINTS = 10
    };

    virtual ~PolygonClipper() = default;

    // Keeps the part of the polygon on the inner side of a to b (points on the
    // edge count as inside). Writes at most MAX_POINTS points.
    void ClipToEdge(const VX::Vec2f* input, VX::Vec2f* output, int inputCount, int& outputCount, const VX::Vec2f& a,
                    const VX::Vec2f& b) const;
};
