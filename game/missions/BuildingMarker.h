#pragma once

#include "engine/render/Vec2f.h"
#include "game/objects/Dynamic.h"

class Building;
class Family;
class SceneObject;

// The marker a mission shows one family's player over a building: a pulsing
// model above the door and a minimap alert there every second step. Markers
// of other families exist on every machine but show nothing there. The World
// deletes one at its next update once it is removed.
class BuildingMarker : public Dynamic
{

public:
    BuildingMarker();
    BuildingMarker(Building* building, Family* family);
    ~BuildingMarker() override;
    BuildingMarker(const BuildingMarker&) = delete;
    BuildingMarker& operator=(const BuildingMarker&) = delete;

    bool IsFinished() const override { return mRemoved; }
    // The minimap alert, for the local player's own family only.
    void Update() override;
    // The model over the door, pulsing by real time so it goes on in a pause.
    void Render() override;


    // The model's size at t seconds of real time: 0.9 to 1.3.
    static float PulseAt(double seconds);
    // The turn of the model for the building's corner kind, before the tile's.
    static float BaseTurn(int cornerType);

    bool mRemoved = false;
    SceneObject* mModel = nullptr;
    // None while hidden: a hidden marker shows nothing and keeps its slot.
    Building* mBuilding = nullptr;
    Family* mFamily = nullptr;
    int mLastAlertStep = -1;

private:
    bool IsShownHere() const;
};
