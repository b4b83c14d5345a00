#pragma once

#include <string>

// One group room of the chat service, as the room listing reports it.
struct ChatGroup
{
    int groupId = 0;
    std::string name;
    int waiting = 0;
    int maxWaiting = 0;
    int games = 0;
    int playing = 0;
};
