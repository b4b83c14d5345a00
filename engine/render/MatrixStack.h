#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/Matrix.h"

// The matrix in force while scene objects draw. Callers that draw sub-objects
// Push, multiply a local matrix into the top, draw and Pop.
class MatrixStack
{
public:
    // The top is the identity when true; false leaves it unset.
    explicit MatrixStack(bool identity = true);

    // Saves the top and continues with a copy of it.
    void Push();
    // Back to the most recently saved top; without one the top stays as it is.
    void Pop();
    // The top becomes the renderer's world matrix.
    void Apply() const;

    VX::Matrix& GetTop() { return mTop; }
    const VX::Matrix& GetTop() const { return mTop; }
    size_t GetDepth() const { return mSaved.size(); }

    VX::Matrix mTop;
    std::vector<VX::Matrix> mSaved; // most recent at the back
};
