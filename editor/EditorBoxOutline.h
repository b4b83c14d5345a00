#pragma once

#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"

// A box drawn as its twelve edges in one colour: the editor's outline around
// the object under the mouse and around the selected one.
class EditorBoxOutline : public SceneObject
{
public:
    EditorBoxOutline() = default;

    void SetBox(const VX::Vec3f& minimum, const VX::Vec3f& maximum);
    void SetColour(const VX::RenderColor& colour) { mColour = colour; }
    const VX::Vec3f& GetMinimum() const { return mMinimum; }
    const VX::Vec3f& GetMaximum() const { return mMaximum; }
    const VX::RenderColor& GetColour() const { return mColour; }

    VX::Vec3f GetCenter() override;
    void Render(SceneRenderContext& context) override;
    void CalcBoundingSphere(VX::Vec3f* centre, float* radius) override;

private:
    VX::Vec3f mMinimum;
    VX::Vec3f mMaximum;
    VX::RenderColor mColour{0, 0, 0, 0};
};
