#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VX
{
class RenderObject;
}

// Whole-mesh keyframes of a one-layer model: every keyframe holds the position of
// each distinct vertex as 16-bit integers, and the model's clone counts fan each
// distinct vertex out to its copies in the render object.
class VertexAnimation
{
public:
    struct Keyframe
    {
        int mFrameNumber = 0;
        float mTime = 0.0f;
        // x, y, z per distinct vertex.
        std::vector<int16_t> mPositions;
    };

    // Null when the file (or a given clone file) cannot be opened, or when the file
    // is not a whole animation.
    static VertexAnimation* Load(const char* path, const char* clonePath);
    ~VertexAnimation();
    VertexAnimation(const VertexAnimation&) = delete;
    VertexAnimation& operator=(const VertexAnimation&) = delete;

    void Free();
    float GetDuration() const;
    float GetFrameRate() const;

    // Writes the pose at time into the target's positions (looped, or held at the
    // ends with clamp). Never writes past the target's vertex count.
    bool Apply(VX::RenderObject* target, float time, bool clamp);
    // weight x this pose + (1 - weight) x other's pose.
    bool ApplyBlend(VX::RenderObject* target, float time, bool clamp, float weight, VertexAnimation* other,
                    float otherTime, bool otherClamp);

    int GetNumVertices() const { return mNumVertices; }
    int GetNumKeyframes() const { return int(mKeyframes.size()); }
    float GetScale() const { return mScale; }
    const std::vector<uint8_t>& GetCloneCounts() const { return mCloneCounts; }
    const Keyframe& GetKeyframe(int index) const { return mKeyframes[size_t(index)]; }

private:
    VertexAnimation() = default;
    // The two keyframes around time and the weight u of the second one.
    void FindKeyframes(float time, bool clamp, const Keyframe*& a, const Keyframe*& b, float& u) const;

    float mScale = 1.0f;
    std::vector<uint8_t> mCloneCounts;
    std::vector<Keyframe> mKeyframes;
    int mNumVertices = 0;
};
