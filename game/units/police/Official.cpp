/*
 * Adds an empty Official section to the debug list after Character's entries.
 */
#include "game/units/police/Official.h"

Official::~Official() = default;

void Official::GetDebugProperties(DebugPropertyList& list)
{
    Character::GetDebugProperties(list);
    list.emplace_back("{", "Official");
    list.emplace_back("}", "Official");
}
