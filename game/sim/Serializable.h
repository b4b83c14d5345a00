#pragma once

#include "game/sim/RuntimeClass.h"

class Archive;

// The base of every object that is saved, loaded or sent as data. Serialize and
// DeSerialize write and read the object's fields in the same order.
class Serializable
{
public:
    Serializable() = default;
    Serializable(const Serializable&) = default;
    Serializable& operator=(const Serializable&) = default;
    virtual ~Serializable() = default;

    virtual void Serialize(Archive& archive) = 0;
    virtual void DeSerialize(Archive& archive) = 0;
    virtual const RuntimeClass* GetRuntimeClass() const;

    static const RuntimeClass classSerializable;
};
