/*
 * Reads a model file, takes one layer out of it, uploads that and wraps it in a SceneObject. Both
 * loaders pass through Wrap, so a missing file and a missing layer alike end in null; the caller
 * gives the result back through Free.
 */
#include "game/objects/SharedSceneModel.h"

#include <memory>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"

namespace
{
SceneObject* Wrap(VX::RenderObject* object)
{
    if (object == nullptr)
        return nullptr;
    object->Upload(false, false);
    return new SceneObject(object, nullptr);
}
} // namespace

SceneObject* SharedSceneModel::Load(const char* file)
{
    // The file's data is dropped on return, while the layer's render object lives on in the
    // wrapper.
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(file, nullptr));
    return model != nullptr ? Wrap(model->MakeRenderObject(0, nullptr)) : nullptr;
}

SceneObject* SharedSceneModel::LoadLayer(const char* file, const char* layer)
{
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(file, nullptr));
    return model != nullptr ? Wrap(model->MakeRenderObject(layer, nullptr)) : nullptr;
}

void SharedSceneModel::Free(SceneObject*& model)
{
    delete model;
    model = nullptr;
}

float SharedSceneModel::Radius(SceneObject* model)
{
    if (model == nullptr)
        return 0.0f;
    float radius = 0.0f;
    model->CalcBoundingSphere(nullptr, &radius);
    return radius;
}
