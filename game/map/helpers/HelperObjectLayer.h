#pragma once

#include "game/map/helpers/HelperLayer.h"

class HelperLabel;

// A layer of plain markers, optionally numbered in the editor's view.
class HelperObjectLayer : public HelperLayer
{
public:
    HelperObjectLayer(int layerIndex, bool showNumbers);
    ~HelperObjectLayer() override;

    std::vector<HelperObject*>& GetObjects() override { return mHelpers; }
    void RemoveObject(HelperObject* helper) override;
    // A copy replaces the first helper closer than 0.7 (squared distance).
    void AddObject(const HelperObject& helper) override;
    void Render() override;
    void Store(Archive& ar) override;
    bool Load(Archive& ar) override;
    int GetKind() const override { return 1; }
    void Offset(const VX::Vec2f& offset) override;
    void Crop(const VX::Vec2f& minimum, const VX::Vec2f& maximum) override;
    void RemoveInTiles(const VX::Vec2i& first, const VX::Vec2i& last) override;

    void DeleteHelpers();

    // Owned, in insertion order.
    std::vector<HelperObject*> mHelpers;
    std::vector<HelperLabel*> mLabels;
    bool mShowNumbers;

private:
    void DeleteLabels();
    template <class Pred>
    void RemoveIf(Pred pred);
};
