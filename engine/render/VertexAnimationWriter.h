#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX
{
class Vec3f;

// Writes vertex-animation files byte for byte as VertexAnimation::Load reads them.
class VertexAnimationWriter
{
public:
    struct Keyframe
    {
        int mFrameNumber = 0;
        float mTime = 0.0f;
        // One position per distinct vertex, in model units.
        std::vector<Vec3f> mPositions;
    };

    std::vector<Keyframe> mKeyframes;

    // The smallest scale that lets every coordinate fit a 16-bit integer (1 for a
    // still, all-zero animation).
    float ChooseScale() const;
    // False (and the reason) without keyframes, with keyframes of differing
    // vertex counts or times that go backwards, or with a coordinate the scale
    // cannot hold.
    bool Check(float scale, std::string& reason) const;
    // Positions are stored as round(value / scale).
    std::vector<uint8_t> Write(float scale) const;
};

} // namespace VX
