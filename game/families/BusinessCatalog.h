#pragma once

#include "game/sim/TypeNames.h"

class Business;

// The business of each building type: its front and back business types, the
// kind it is built on, and the three queries the concrete business answers.
struct BusinessClassRow
{
    enum EBase
    {
        BASE_GENERAL,
        BASE_POLICESTATION,
        BASE_ARMSDEALER,
        BASE_BANK,
        BASE_CHURCH,
        BASE_DEMOLISHED,
        BASE_FACTORY,
        BASE_MUSEUM,
        BASE_RESIDENTIAL,
        BASE_RESTAURANT,
        BASE_SAFEHOUSE,
    };

    EBuildingType mBuildingType;
    EBusinessType mFront;
    EBusinessType mBack;
    EBase mBase;
    bool mSeparateBack;
    ECharacterType mWorkerType;
    bool mKeepsRoof;
};

class BusinessCatalog
{
public:
    // The row of a building type from 2 to 38; null for any other.
    static const BusinessClassRow* Find(EBuildingType type);
    // A new business of the type (2 to 38; others make RESIDENTIAL_TRASHY's).
    static Business* Create(EBuildingType type);
};
