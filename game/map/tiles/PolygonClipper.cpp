/*
 * Clips a convex polygon against one directed line by walking its edges and writing out the kept
 * corners and the crossing points; to clip against a whole outline, call it once per edge and feed
 * each result into the next call.
 */
#include "game/map/tiles/PolygonClipper.h"

void PolygonClipper::ClipToEdge(const VX::Vec2f* input, VX::Vec2f* output, int inputCount, int& outputCount,
                                const VX::Vec2f& a, const VX::Vec2f& b) const
{
    outputCount = 0;
    if (inputCount <= 0)
        return;
    float nx = b.y - a.y;
    float ny = -(b.x - a.x);
    auto side = [&](const VX::Vec2f& p) { return nx * (p.x - a.x) + ny * (p.y - a.y); };
    auto emit = [&](const VX::Vec2f& p) {
        if (outputCount < MAX_POINTS)
            output[outputCount++] = p;
    };
    VX::Vec2f prev = input[inputCount - 1];
    for (int i = 0; i < inputCount; ++i)
    {
        VX::Vec2f cur = input[i];
        bool curIn = side(cur) <= 0.0f;
        bool prevIn = side(prev) <= 0.0f;
        if (curIn != prevIn)
        {
            float dx = cur.x - prev.x, dy = cur.y - prev.y;
            // The fraction of the way from prev to cur: sides of 2 and -2 give 0.5.
            float t = -side(prev) / (nx * dx + ny * dy);
            emit(VX::Vec2f(prev.x + dx * t, prev.y + dy * t));
        }
        if (curIn)
            emit(cur);
        prev = cur;
    }
}
