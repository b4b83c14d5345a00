#pragma once

#include <string>

class Building;
class Business;
class Family;

// How the interface and the family's notices name a business: the name its
// type's first level gives, in this machine's language; empty for a business
// whose type has no record.
std::string BusinessShownName(const Business* business);

// What the help line says of a building under the mouse, seen by the family
// viewer (null for none): its kind and who holds it, as "Pawn Shop - yours",
// "Pawn Shop - pays you protection", "Pawn Shop - owned by Carlo", "Pawn Shop
// - pays Carlo protection" or "Pawn Shop - free to take"; the city's own
// buildings, which no family can take, by their kind alone. Empty for a
// building without a named business.
std::string BuildingHelpText(const Building* building, const Family* viewer);
