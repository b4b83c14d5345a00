/*
 * Loads keyframed vertex positions and writes an interpolated pose into a render object's
 * positions. Load checks the whole file up front, so the playback code can index keyframes without
 * further tests. Apply and ApplyBlend both ask FindKeyframes for two keyframes and a fraction, mix
 * their 16-bit positions with the scale folded into the weights, and repeat each result by its
 * clone count. Stored vertices are therefore distinct positions, while the target holds all their
 * copies.
 */
#include "engine/render/VertexAnimation.h"

#include <algorithm>
#include <memory>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/RenderObject.h"

namespace
{

// Frame number, time and vertex count, four bytes each; the positions follow as three 16-bit
// values per vertex.
const int kKeyframeHeaderBytes = 3 * 4;
const int kPositionBytes = 3 * 2;

// Models and animations are read value by value; reading them from memory keeps
// that cheap for loose files too.
VX::File* ReadIntoMemory(VX::File* file)
{
    // Takes over the file passed in and deletes it, so the caller keeps only the returned one.
    if (!file)
        return nullptr;
    int size = file->GetSize();
    // The extra byte keeps the array non-empty for a size of zero or less.
    unsigned char* bytes = new unsigned char[size_t(size > 0 ? size : 0) + 1];
    int read = file->Read(bytes, size);
    delete file;
    // The length is what was really read, so a short read shows up as missing data in the checks
    // in Load.
    return new VX::File(bytes, read > 0 ? read : 0, false, true);
}

int Remaining(const VX::File& file)
{
    return file.GetSize() - file.Tell();
}

} // namespace

VertexAnimation::~VertexAnimation()
{
    Free();
}

void VertexAnimation::Free()
{
    // Clearing alone keeps the capacity; shrink_to_fit asks for the memory back. With no keyframes
    // left, Apply and ApplyBlend return false.
    mKeyframes.clear();
    mKeyframes.shrink_to_fit();
    mCloneCounts.clear();
    mCloneCounts.shrink_to_fit();
    mNumVertices = 0;
}

// The caller owns the result. A null clonePath means one copy per vertex, but a clone path that is
// given and cannot be opened fails the load.
VertexAnimation* VertexAnimation::Load(const char* path, const char* clonePath)
{
    if (!path)
        return nullptr;
    std::unique_ptr<VX::File> file(ReadIntoMemory(VX::OpenFile(path, false)));
    if (!file)
        return nullptr;
    std::unique_ptr<VX::File> clones;
    if (clonePath)
    {
        if (*clonePath)
            clones.reset(ReadIntoMemory(VX::OpenFile(clonePath, false)));
        if (!clones)
            return nullptr;
    }

    // Every keyframe must be whole and of the first one's vertex count, and there
    // must be at least one: anything else is not an animation we can play.
    std::unique_ptr<VertexAnimation> animation(new VertexAnimation);
    if (Remaining(*file) < 4)
        return nullptr;
    animation->mScale = file->ReadFloat();
    while (Remaining(*file) > 0)
    {
        if (Remaining(*file) < kKeyframeHeaderBytes)
            return nullptr;
        Keyframe keyframe;
        keyframe.mFrameNumber = int(file->ReadInt());
        keyframe.mTime = file->ReadFloat();
        int count = int(file->ReadInt());
        // The product is taken in 64 bits because a damaged count such as 1,000,000,000 times 6
        // overflows an int. Testing before the resize also keeps such a count from causing a huge
        // allocation.
        if (count < 0 || int64_t(count) * kPositionBytes > int64_t(Remaining(*file)))
            return nullptr;
        // Playback reads two keyframes with one vertex index, so a shorter one would be read past
        // its end.
        if (!animation->mKeyframes.empty() && count != animation->mNumVertices)
            return nullptr;
        animation->mNumVertices = count;
        keyframe.mPositions.resize(size_t(count) * 3);
        for (int16_t& value : keyframe.mPositions)
            value = int16_t(file->ReadShort());
        animation->mKeyframes.push_back(std::move(keyframe));
    }
    if (animation->mKeyframes.empty())
        return nullptr;

    const int n = animation->mNumVertices;
    // One copy each is the default, and it stays in force when the clone file does not match; that
    // case only warns and the load still succeeds.
    animation->mCloneCounts.assign(size_t(n), 1);
    if (clones)
    {
        // A count comes first, then one byte per stored vertex. Fewer than four bytes gives -1,
        // which can never equal n.
        int groups = Remaining(*clones) >= 4 ? int(clones->ReadInt()) : -1;
        if (groups == n && Remaining(*clones) >= n)
            clones->Read(animation->mCloneCounts.data(), n);
        else
            VX::System::CPrint("Warning: Clone file doesn't match vta file");
    }
    return animation.release();
}

float VertexAnimation::GetDuration() const
{
    if (mKeyframes.empty())
        return 0.0f;
    return mKeyframes.back().mTime - mKeyframes.front().mTime;
}

float VertexAnimation::GetFrameRate() const
{
    if (mKeyframes.empty())
        return 0.0f;
    // Frame numbers 10 to 40 over 1.5 units of time give 20 frames per unit.
    return float(mKeyframes.back().mFrameNumber - mKeyframes.front().mFrameNumber) / GetDuration();
}

// Needs at least one keyframe, which both callers test first. The pose is a at u = 0 and b at u =
// 1. Clamped times outside the range return the end keyframe as both a and b.
void VertexAnimation::FindKeyframes(float t, bool clamp, const Keyframe*& a, const Keyframe*& b, float& u) const
{
    const Keyframe& first = mKeyframes.front();
    const Keyframe& last = mKeyframes.back();
    const float t0 = first.mTime, t1 = last.mTime;
    u = 0.0f;
    // Wraps t into the animation's span. Adding ten durations keeps the argument positive for
    // times up to ten durations before the start: with t0 = 1 and t1 = 3, t = 0 becomes 20 - 1 =
    // 19, remainder 1, so t = 2.
    if (!clamp)
        t = t0 + VX::Fmod((t1 - t0) * 10.0f + t - t0, t1 - t0);
    else if (t > t1)
    {
        a = b = &last;
        return;
    }
    else if (t < t0)
    {
        a = b = &first;
        return;
    }
    size_t count = mKeyframes.size();
    size_t e = 0;
    while (e < count && !(mKeyframes[e].mTime >= t))
        ++e;
    // At t equal to t0 the search stops at 0, giving a = last and b = first; u is then (t0 - t1) /
    // (t0 - t1) = 1, which is exactly the first keyframe. A single keyframe ends up as both a and
    // b, and the test below avoids dividing by zero.
    a = e == 0 ? &last : &mKeyframes[e - 1];
    b = e == count ? &first : &mKeyframes[e];
    if (a != b)
        u = (t - a->mTime) / (b->mTime - a->mTime);
}

bool VertexAnimation::Apply(VX::RenderObject* target, float time, bool clamp)
{
    if (!target || mKeyframes.empty())
        return false;
    const Keyframe* a = nullptr;
    const Keyframe* b = nullptr;
    float u = 0.0f;
    FindKeyframes(time, clamp, a, b, u);
    // Folding the scale into both weights saves a multiplication per coordinate.
    const float sa = (1.0f - u) * mScale;
    const float sb = u * mScale;

    VX::Vec3f* positions = target->mPositions;
    // The target may have fewer vertices than the clone counts add up to; both loops stop at its
    // capacity.
    const int capacity = target->GetNumVertices();
    int written = 0;
    for (int i = 0; i < mNumVertices && written < capacity; ++i)
    {
        const int16_t* pa = &a->mPositions[size_t(i) * 3];
        const int16_t* pb = &b->mPositions[size_t(i) * 3];
        VX::Vec3f pose;
        if (a == b)
            pose = VX::Vec3f(pa[0] * mScale, pa[1] * mScale, pa[2] * mScale);
        else
            pose = VX::Vec3f(pb[0] * sb + pa[0] * sa, pb[1] * sb + pa[1] * sa, pb[2] * sb + pa[2] * sa);
        // Counts 1 and 3 put stored vertex 0 at position 0 and stored vertex 1 at positions 1 to
        // 3. A count of 0 writes nothing.
        for (int copy = mCloneCounts[size_t(i)]; copy > 0 && written < capacity; --copy)
            positions[written++] = pose;
    }
    target->VerticesModified(0, written);
    return true;
}

// A weight of 1 shows only this animation and 0 only the partner, for vertices that both have.
// Without a usable partner the weight is ignored and this becomes a plain Apply.
bool VertexAnimation::ApplyBlend(VX::RenderObject* target, float time, bool clamp, float weight,
                                 VertexAnimation* other, float otherTime, bool otherClamp)
{
    if (!target || mKeyframes.empty())
        return false;
    if (!other || other->mKeyframes.empty())
        return Apply(target, time, clamp);
    const float w = std::min(std::max(weight, 0.0f), 1.0f);
    const Keyframe *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    float h = 0.0f, o = 0.0f;
    // Each animation is sampled at its own time and with its own clamping, so the two may differ
    // in length and keyframe count.
    FindKeyframes(time, clamp, a, b, h);
    other->FindKeyframes(otherTime, otherClamp, c, d, o);
    const float s = mScale, s2 = other->mScale;
    // Leaving out the scales, the four factors add up to 1: w = 0.75 and h = 0.5 give 0.375 for
    // each of a and b, and c and d share the remaining 0.25.
    const float fb = h * s * w, fa = (1.0f - h) * s * w;
    const float fd = o * s2 * (1.0f - w), fc = (1.0f - o) * s2 * (1.0f - w);
    // Distinct vertices the partner lacks take this animation's pose alone.
    const float ownB = h * s, ownA = (1.0f - h) * s;

    VX::Vec3f* positions = target->mPositions;
    const int capacity = target->GetNumVertices();
    // Bounds the reads from the partner's keyframes; any further vertices it has are ignored.
    const int shared = std::min(mNumVertices, other->mNumVertices);
    int written = 0;
    for (int i = 0; i < mNumVertices && written < capacity; ++i)
    {
        const int16_t* pa = &a->mPositions[size_t(i) * 3];
        const int16_t* pb = &b->mPositions[size_t(i) * 3];
        VX::Vec3f pose;
        if (i < shared)
        {
            const int16_t* pc = &c->mPositions[size_t(i) * 3];
            const int16_t* pd = &d->mPositions[size_t(i) * 3];
            pose = VX::Vec3f(pb[0] * fb + pa[0] * fa + pd[0] * fd + pc[0] * fc,
                             pb[1] * fb + pa[1] * fa + pd[1] * fd + pc[1] * fc,
                             pb[2] * fb + pa[2] * fa + pd[2] * fd + pc[2] * fc);
        }
        else
            pose = VX::Vec3f(pb[0] * ownB + pa[0] * ownA, pb[1] * ownB + pa[1] * ownA, pb[2] * ownB + pa[2] * ownA);
        // The copies follow this animation's clone counts; the partner's are not consulted, so its
        // stored vertices must be in the same order to blend sensibly.
        for (int copy = mCloneCounts[size_t(i)]; copy > 0 && written < capacity; --copy)
            positions[written++] = pose;
    }
    target->VerticesModified(0, written);
    return true;
}
