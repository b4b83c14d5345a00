#pragma once

class SceneObject;

// The models dynamic objects of a kind share: one layer of a model file,
// uploaded once and wrapped as a scene object, freed at shut-down.
namespace SharedSceneModel
{
// Layer 0 of the file; null when the file or the layer does not load.
SceneObject* Load(const char* file);
// The named layer; null when it is missing.
SceneObject* LoadLayer(const char* file, const char* layer);
// Deletes the object and its render object, and empties the reference.
void Free(SceneObject*& model);
// The radius of the object's bounding sphere; 0 without an object.
float Radius(SceneObject* model);
} // namespace SharedSceneModel
