#pragma once

#include <string>

// The news of a family's household that the other players read on their
// telephones: deaths, births and the end of a boss's rule. Every player of
// the world but the family's own gets the line.
namespace FamilyNews
{
// The localised notice text (category 2) of the key.
std::string Text(const char* key);
void TellOtherPlayers(int familyIndex, const std::string& text);
} // namespace FamilyNews
