/*
 * Turns keyframes of float positions into the bytes of an animation: the scale first, then for
 * each keyframe its number, time, vertex count and three 16-bit integers per vertex, all
 * little-endian. ChooseScale derives a scale from the largest coordinate, Check tells whether the
 * keyframes and a scale fit the format, and Write encodes them. Write does not call Check, so a
 * caller that wants a refusal rather than clamped values has to ask first.
 */
#include "engine/render/VertexAnimationWriter.h"

#include "engine/core/VXMath.h"
#include "engine/render/Vec3f.h"
#include "platform/os/ByteOrder.h"

namespace VX
{

using OS::ByteOrder;

namespace
{

float Largest(const std::vector<VertexAnimationWriter::Keyframe>& keyframes)
{
    float largest = 0.0f;
    for (const VertexAnimationWriter::Keyframe& keyframe : keyframes)
        for (const Vec3f& p : keyframe.mPositions)
            for (float value : {p.x, p.y, p.z})
            {
                float size = value < 0.0f ? -value : value;
                if (size > largest)
                    largest = size;
            }
    return largest;
}

} // namespace

float VertexAnimationWriter::ChooseScale() const
{
    float largest = Largest(mKeyframes);
    // A largest coordinate of 327.67 gives 0.01, so -1.5 is stored as -150. Zero must not be
    // returned, since Write divides by the scale.
    return largest > 0.0f ? largest / 32767.0f : 1.0f;
}

bool VertexAnimationWriter::Check(float scale, std::string& reason) const
{
    if (mKeyframes.empty())
    {
        reason = "an animation needs at least one keyframe";
        return false;
    }
    for (size_t i = 0; i < mKeyframes.size(); ++i)
    {
        if (mKeyframes[i].mPositions.size() != mKeyframes[0].mPositions.size())
        {
            reason = "every keyframe must hold the same number of vertices";
            return false;
        }
        if (i > 0 && mKeyframes[i].mTime < mKeyframes[i - 1].mTime)
        {
            reason = "keyframe times must not go backwards";
            return false;
        }
    }
    // The negated test also refuses a NaN scale. The extra half leaves room for float error in a
    // scale from ChooseScale.
    if (!(scale > 0.0f) || Largest(mKeyframes) / scale > 32767.5f)
    {
        reason = "the scale cannot hold every coordinate in 16 bits";
        return false;
    }
    return true;
}

std::vector<uint8_t> VertexAnimationWriter::Write(float scale) const
{
    std::vector<uint8_t> out;
    ByteOrder::PutLEFloat(out, scale);
    for (const Keyframe& keyframe : mKeyframes)
    {
        ByteOrder::PutLE32(out, uint32_t(keyframe.mFrameNumber));
        ByteOrder::PutLEFloat(out, keyframe.mTime);
        ByteOrder::PutLE32(out, uint32_t(keyframe.mPositions.size()));
        for (const Vec3f& p : keyframe.mPositions)
            for (float value : {p.x, p.y, p.z})
            {
                float stored = Round(value / scale);
                // Only NaN differs from itself; it becomes 0 because the clamp below would let it
                // through to the integer cast.
                if (stored != stored)
                    stored = 0.0f;
                stored = stored > 32767.0f ? 32767.0f : stored < -32768.0f ? -32768.0f : stored;
                ByteOrder::PutLE16(out, uint16_t(int16_t(stored)));
            }
    }
    return out;
}

} // namespace VX
