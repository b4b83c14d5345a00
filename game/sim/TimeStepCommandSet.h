#pragma once

#include <cstdint>
#include <list>

#include "game/sim/Serializable.h"

class Message;

// The orders of one step as the host combined them.
class TimeStepCommandSet : public Serializable
{
    TW_DECLARE_SERIAL(TimeStepCommandSet)

public:
    TimeStepCommandSet() = default;
    explicit TimeStepCommandSet(int32_t step) : mStep(step) {}
    // Frees the list only: the World deletes the messages as it executes them.
    ~TimeStepCommandSet() override = default;

    // int32 lag, bool arrived, int32 command delay, int32 step, int32 count,
    // then each message as an object.
    void Serialize(Archive& archive) override;
    void DeSerialize(Archive& archive) override;

    int32_t mStep = 0;
    std::list<Message*> mMessages;
    bool mArrived = false;
    int32_t mLag = 0;
    int32_t mCommandDelay = 0;
};
