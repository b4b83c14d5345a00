#pragma once

class Command;

// Whatever takes orders through the lockstep: characters and the drivable
// vehicles.
class Commandable
{
public:
    virtual ~Commandable() = default;
    // True when the order was taken.
    virtual bool DispatchCommand(Command& command) = 0;
};
