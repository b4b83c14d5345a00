/*
 * Tags a Mafioso as a blood relative and adds an empty section of its own to the inherited debug
 * list.
 */
#include "game/units/family/BloodFamily.h"

BloodFamily::BloodFamily(ECharacterType type) : Mafioso(type, EMafiosoType::Bloodfamily) {}

BloodFamily::~BloodFamily() = default;


void BloodFamily::GetDebugProperties(DebugPropertyList& list)
{
    Mafioso::GetDebugProperties(list);
    list.emplace_back("{", "BloodFamily");
    list.emplace_back("}", "BloodFamily");
}
