#pragma once
// One frame of the editor as the OpenGL module drew it, read back for a
// screenshot test: pixels counted by a test in a rectangle and the picture
// kept as a PNG.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "tests/support/FramePng.h"
#include "tests/support/GlScreenshot.h"

namespace EditorTest
{
struct ScreenFrame
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<unsigned char> mRgba; // bottom row first, as GL reads it

    bool Read()
    {
        gRenderer->GetScreenSize(&mWidth, &mHeight);
        mRgba.resize(size_t(mWidth) * size_t(mHeight) * 4);
        return TestSupport::GlScreenshot::ReadCurrentFrame(mWidth, mHeight, mRgba.data());
    }
    // y counts from the top of the screen.
    const unsigned char* At(int x, int y) const
    {
        return &mRgba[(size_t(mHeight - 1 - y) * size_t(mWidth) + size_t(x)) * 4];
    }
    // Pixels in the rectangle (top-left inclusive, bottom-right exclusive,
    // clipped to the screen) that pass.
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const
    {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(mHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(mWidth, x1); ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }
    bool WritePng(const std::string& path, const char* software) const
    {
        return TestSupport::WriteFramePng(path, mWidth, mHeight, mRgba, software);
    }
};
} // namespace EditorTest
