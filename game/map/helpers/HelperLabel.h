#pragma once

#include <string>

#include "engine/render/Matrix.h"
#include "engine/render/SceneObject.h"
#include "engine/render/Vec3f.h"

// The number of a helper, drawn at the helper in the editor's view.
class HelperLabel : public SceneObject
{
public:
    HelperLabel() = default;

    void SetNumber(int number);
    // Hands the label to the scene renderer at the position, for the text pass.
    void Queue(const VX::Vec3f& position);
    void Render(SceneRenderContext& context) override;

    std::string mText;

private:
    VX::Matrix mMatrix{true};
    VX::Vec3f mPosition;
};
