#include "game/missions/InternationalConnectionsManager.h"

#include "engine/core/System.h"
#include "game/core/World.h"
#include "game/core/WorldPanels.h"

bool InternationalConnectionsManager::Parse(const std::string& fileName)
{
    VX::System::CPrint("InternationalConnectionsManager::Parse(): contract definitions are not supported yet, %s not read",
                       fileName.c_str());
    return false;
}

void InternationalConnectionsManager::AddInfoLine(int family, const std::string& text, const std::string& secondText,
                                                  const std::string& source)
{
    if (family < 0 || family >= 8)
        return;
    InfoLine line;
    line.mFamily = family;
    line.mText = text;
    line.mSecondText = secondText;
    line.mSource = source;
    mInfoLines.push_back(line);
    if (g_pWorld != nullptr && g_pWorld->GetLocalPlayerNumber() == family && gWorldPanels != nullptr)
    {
        gWorldPanels->ShowTelephoneView(true);
        gWorldPanels->UpdateTelephoneView();
    }
}

InternationalConnectionsManager& InternationalConnectionsManager::UpdateTaskLines(int)
{
    for (std::string& line : mTaskLines)
        line.clear();
    return *this;
}
