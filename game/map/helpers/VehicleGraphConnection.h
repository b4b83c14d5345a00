#pragma once

#include "game/map/helpers/HelperObject.h"

// A directed edge of the vehicle graph between two waypoints; an end may be free
// (-1) and then lies at its free position.
class VehicleGraphConnection : public HelperObject
{
public:
    enum
    {
        CONNECTION_BYTES = RECORD_BYTES + 3 * 4 + 6 * 4
    };

    explicit VehicleGraphConnection(int id);

    void Render() override;
    // The model's X axis runs from the start to the end, scaled by the length.
    void GetMatrix(VX::Matrix& out) const override;
    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;
    void DetachEnd(bool atStart, const VX::Vec3f& position);

    int mFrom;
    int mTo;
    int mId;
    VX::Vec3f mFreeStart;
    VX::Vec3f mFreeEnd;
};
