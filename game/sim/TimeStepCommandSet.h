#pragma once

#include <cstdint>
#include <list>


class Message;

// The orders of one step as the host combined them.
class TimeStepCommandSet
{

public:
    TimeStepCommandSet() = default;
    explicit TimeStepCommandSet(int32_t step) : mStep(step) {}
    // Frees the list only: the World deletes the messages as it executes them.
    ~TimeStepCommandSet() = default;


    int32_t mStep = 0;
    std::list<Message*> mMessages;
    bool mArrived = false;
    int32_t mLag = 0;
    int32_t mCommandDelay = 0;
};
