/*
 * Defines and registers the root class record, whose null base ends every chain of base records
 * that reaches it.
 */
#include "game/sim/Serializable.h"

const RuntimeClass Serializable::classSerializable("Serializable", 1, nullptr, nullptr);

static const bool sRegisteredSerializable = (RuntimeClass::AddClassToList(&Serializable::classSerializable), true);

const RuntimeClass* Serializable::GetRuntimeClass() const
{
    return &Serializable::classSerializable;
}
