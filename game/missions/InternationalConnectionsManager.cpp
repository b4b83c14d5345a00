#include "game/missions/InternationalConnectionsManager.h"

#include "engine/core/System.h"

bool InternationalConnectionsManager::Parse(const std::string& fileName)
{
    VX::System::CPrint("InternationalConnectionsManager::Parse(): contract definitions are not supported yet, %s not read",
                       fileName.c_str());
    return false;
}
