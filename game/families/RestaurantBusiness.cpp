/*
 * Lets a restaurant switch its liquor sale by order and doubles the back's civilian revenue for a
 * visit the owner can supply with liquor.
 */
#include "game/families/RestaurantBusiness.h"

#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/Message.h"
#include "game/sim/orders/BuildingOrders.h"
#include "game/families/Building.h"
#include "game/families/Family.h"

namespace
{
const int kLiquor = 3;
}

bool RestaurantBusiness::HandleCommand(Message& message)
{
    if (message.mCommand == nullptr)
        return false;
    DataPacker& payload = message.mCommand->mPayload;
    const int start = payload.GetReadPos();
    // Nine bytes cover the int, byte and int read below; a shorter payload goes to the base class
    // unread.
    if (payload.GetBytesLeft() >= 9)
    {
        const int opcode = payload.ReadInt();
        payload.ReadByte();
        payload.ReadInt();
        if (opcode == BuildingOrders::ENABLE_LIQUOR)
        {
            mLiquorEnabled = !mLiquorEnabled;
            return true;
        }
    }
    // The base class must see the payload from where it stood on entry, not behind the fields read
    // here.
    payload.SetReadPos(start);
    return Business::HandleCommand(message);
}

int RestaurantBusiness::GetCivilianRevenue(bool back)
{
    const int revenue = Business::GetCivilianRevenue(back);
    const Building* building = GetBuilding();
    if (!back || building == nullptr || !building->IsBackBuilt() || !mLiquorEnabled)
        return revenue;
    Family* owner = building->GetOwner();
    // Take comes last, so a visit that fails an earlier test uses up no liquor.
    if (owner == nullptr || !owner->mResources.Take(kLiquor, kLiquorPerVisit))
        return revenue;
    return revenue * 2;
}

