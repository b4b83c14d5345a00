#pragma once

#include <string>
#include <vector>

// The lines the game shows this machine's player on the in-game message list.
// The interface lives above the game and installs its list here when it
// builds its panels; while none is installed the lines go to the console and
// are kept, so a headless game still tells what its player would have read.
class OnScreenMessages
{
public:
    virtual ~OnScreenMessages() = default;

    virtual void AddMessage(const std::string& text) = 0;

    // To the installed list, else to the console and the kept lines.
    static void Add(const std::string& text);
    // The lines no list took, oldest first, and their end.
    static const std::vector<std::string>& GetUnshownLines();
    static void ClearUnshownLines();
};

// Null while no in-game interface is built.
extern OnScreenMessages* gOnScreenMessages;
