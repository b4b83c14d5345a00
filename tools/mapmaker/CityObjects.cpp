#include "tools/mapmaker/CityObjects.h"

CityObjects::CityObjects(const std::string& accessories)
{
    gTileObjectCatalog = &mCatalog;
    mCatalog.LoadMapCatalogs(accessories, "", "", "");
    gTileEngine = &mEngine;
    gHelperManager = &mHelpers;
}

CityObjects::~CityObjects()
{
    // The globals go first, so nothing finds the catalogue's objects through
    // them once it has let go of them.
    gHelperManager = nullptr;
    gTileEngine = nullptr;
    mCatalog.Free();
    gTileObjectCatalog = nullptr;
}
