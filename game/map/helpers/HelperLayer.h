#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Archive;
class HelperObject;

// A layer of helpers: start positions, newspaper-boy posts, the vehicle graph...
class HelperLayer
{
public:
    explicit HelperLayer(int layerIndex) : mLayerIndex(layerIndex) {}
    virtual ~HelperLayer() = default;
    HelperLayer(const HelperLayer&) = delete;
    HelperLayer& operator=(const HelperLayer&) = delete;

    virtual std::vector<HelperObject*>& GetObjects() = 0;
    virtual void RemoveObject(HelperObject* helper) = 0;
    virtual void AddObject(const HelperObject& helper) = 0;
    virtual void Render() = 0;
    virtual void Store(Archive& ar) = 0;
    // False when the data runs past the end of the file or names what no table
    // holds; the layer is then left empty.
    virtual bool Load(Archive& ar) = 0;
    virtual int GetKind() const = 0;
    virtual void Offset(const VX::Vec2f& offset) = 0;
    virtual void Crop(const VX::Vec2f& minimum, const VX::Vec2f& maximum) = 0;
    virtual void RemoveInTiles(const VX::Vec2i& first, const VX::Vec2i& last) = 0;
    virtual void Update() {}

    // A string as the helper block stores it (a count and the bytes); false when
    // the count runs past the end.
    static bool ReadString(Archive& ar, std::string& out);

    int mLayerIndex;
    std::string mName;
};
