#pragma once

#include "game/map/helpers/HelperLayer.h"

class VehicleGraphConnection;
class VehicleGraphWaypoint;

// The directed graph of the city's vehicle lanes that the editor builds from
// direction indicators (one per tile) and then edits by hand.
class VehicleGraph : public HelperLayer
{
public:
    enum
    {
        NUM_SLOTS = 1000
    };

    explicit VehicleGraph(int layerIndex);
    ~VehicleGraph() override;

    std::vector<HelperObject*>& GetObjects() override;
    void RemoveObject(HelperObject* helper) override;
    void AddObject(const HelperObject& helper) override;
    void Render() override;
    void Store(Archive& ar) override;
    bool Load(Archive& ar) override;
    int GetKind() const override { return 0; }
    void Offset(const VX::Vec2f& offset) override;
    void Crop(const VX::Vec2f&, const VX::Vec2f&) override {}
    void RemoveInTiles(const VX::Vec2i&, const VX::Vec2i&) override {}
    // Applies a pending change of a connection's end once a waypoint is picked.
    void Update() override;

    void Reset();
    void Clear();
    VehicleGraphConnection* AddConnection(int from, int to);
    bool Calculate(VX::Vec2i& firstTile, VX::Vec2i& lastTile);
    bool InsertWaypoint(VehicleGraphConnection* connection);
    bool JoinAtWaypoint(VehicleGraphWaypoint* waypoint);
    bool NewConnectionFrom(VehicleGraphWaypoint* waypoint);
    bool Flip(VehicleGraphConnection* connection);
    void BeginEndChange(VehicleGraphConnection* connection, bool start);
    void AddIndicator(const HelperObject& helper);
    void RemoveIndicator(HelperObject* helper);
    void RemoveWaypoint(VehicleGraphWaypoint* waypoint);
    void RemoveConnection(VehicleGraphConnection* connection);

    VehicleGraphWaypoint* GetWaypoint(int id) const;
    VehicleGraphConnection* GetConnection(int id) const;
    // The tile one step from (x, y) in a direction 0 to 3.
    static VX::Vec2i NextTile(const VX::Vec2i& tile, int direction);

    std::vector<HelperObject*> mIndicators;
    std::vector<VehicleGraphWaypoint*> mWaypoints;
    std::vector<int> mFreeWaypointIds;
    std::vector<VehicleGraphConnection*> mConnections;
    std::vector<int> mFreeConnectionIds;
    std::vector<HelperObject*> mObjectList;
    int mRenderMode = 4;
    int mListMode = 4;
    VehicleGraphConnection* mPendingConnection = nullptr;
    bool mPendingStart = false;
    // The helper the editor has selected (Update reads it); the editor sets it.
    HelperObject* mSelected = nullptr;

private:
    void DeleteGraph();
    bool LoadChecked(Archive& ar);
    bool CheckLinks() const;
    int IndicatorSlot(const HelperObject& helper) const;
    void ShowStatus(const char* text);
};

// The graph the connections find their waypoints in: the last one created by the
// layer definitions; null once it is deleted.
extern VehicleGraph* gVehicleGraph;
