/*
 * Routes building queries to one installed implementation, and to a stateless fallback with
 * neutral answers while none is installed. Callers fetch the current one through Get and so need
 * no null check of their own.
 */
#include "game/map/logic/BuildingAccess.h"

namespace
{
// A program without the families has no building: no id names one, and the
// other questions are only asked about a building.
class NoBuildings : public BuildingAccess
{
public:
    Building* GetBuilding(int) const override { return nullptr; }
    // Matches GetBuilding above: -1 is the id that stands for no building.
    int GetId(const Building*) const override { return -1; }
    EBuildingType GetBuildingType(const Building*) const override { return EBuildingType::NONE; }
    EBusinessKind GetBusinessKind(const Building*) const override { return EBusinessKind::DEMOLISHED; }
    VX::Vec2i GetRootTile(const Building*) const override { return VX::Vec2i(0, 0); }
    int GetRotation(const Building*) const override { return 0; }
    int GetCornerType(const Building*) const override { return 0; }
    void GetSizes(const Building*, VX::Vec2i& front, VX::Vec2i& back) const override
    {
        // Both outputs are written even here, so a caller never reads uninitialized sizes.
        front = VX::Vec2i(0, 0);
        back = VX::Vec2i(0, 0);
    }
    void GetFootprint(const Building*, VX::Vec2i& out) const override { out = VX::Vec2i(0, 0); }
    // Local and world coordinates coincide, which agrees with the root tile (0, 0) and rotation 0
    // above and keeps this the inverse of WorldToLocal.
    VX::Vec2f LocalToWorld(const Building*, const VX::Vec2f& local) const override { return local; }
    void LocalTileToWorldTile(const Building*, VX::Vec2i& out, const VX::Vec2i& local) const override { out = local; }
    void GetDoorSegment(const Building*, VX::Vec2f& a, VX::Vec2f& b) const override
    {
        a = VX::Vec2f(0.0f, 0.0f);
        b = a;
    }
    bool IsPointOutside(const Building*, const VX::Vec2f&) const override { return true; }
    void Demolish(Building*) const override {}
    void DestroyBusinessDoor(Building*) const override {}
    void Deselect(const Building*) const override {}
    Family* GetOwner(const Building*) const override { return nullptr; }
    Family* GetExtortioner(const Building*) const override { return nullptr; }
    Building* GetBusinessBuilding(const Business*) const override { return nullptr; }
    bool IsOutsideDoor(const Building*, const VX::Vec2f&) const override { return true; }
    bool IsBusinessDoorClosed(const Building*) const override { return false; }
    VX::Vec2f WorldToLocal(const Building*, const VX::Vec2f& world) const override { return world; }
    // On false the level and type are left as the caller set them, so they mean nothing unless the
    // result is true.
    bool FindByTileID(int, int&, EBusinessType&) const override { return false; }
    Building* MakeBuilding(EBuildingType, const VX::Vec2i&) const override { return nullptr; }
    bool HasSeparateBack(const Building*) const override { return false; }
    // Adds nobody to the list, and the matching restore below ignores its list, so the pair can be
    // called in sequence without effect.
    void WithdrawFamilySight(std::vector<Character*>&) const override {}
    void RestoreFamilySight(Map*, const std::vector<Character*>&) const override {}
    Business* GetBusiness(const Building*) const override { return nullptr; }
    bool IsInteriorHidden(const Building*) const override { return true; }
    EBusinessKind GetBusinessKind(const Business*) const override { return EBusinessKind::DEMOLISHED; }
};

const NoBuildings kNoBuildings;
// Not owned: nothing here deletes it, so the installed object must outlive every use made through
// Get.
const BuildingAccess* sInstalled = nullptr;
} // namespace

const BuildingAccess& BuildingAccess::Get()
{
    // Chosen on each call. A reference kept from before an Install goes on naming the earlier
    // object, so fetch it again instead of storing it.
    return sInstalled != nullptr ? *sInstalled : kNoBuildings;
}

void BuildingAccess::Install(const BuildingAccess* queries)
{
    // Replaces the earlier implementation without any locking; passing null brings the fallback
    // back.
    sInstalled = queries;
}
