#pragma once

#include <vector>

#include "game/map/helpers/HelperObject.h"

// A node of the vehicle graph: a point with a direction and its connections.
class VehicleGraphWaypoint : public HelperObject
{
public:
    // With a source, its position, rotation and the direction of that rotation.
    VehicleGraphWaypoint(const HelperObject* source, int id);

    void Store(Archive& ar) const override;
    void Load(Archive& ar) override;
    // False when the record runs past the end of the file or lists more ids than
    // it holds; the lists are then empty.
    bool LoadChecked(Archive& ar);

    // 0 to 3 by the quarter the rotation lies in; the boundaries give 0.
    static int DirectionFromRotation(float rotation);

    int mId;
    int mDirection;
    std::vector<int> mIncoming;
    std::vector<int> mOutgoing;
};
