#pragma once

class Command;

// Makes the orders of one family for one kind of target. An order either
// travels through the lockstep (Post) or runs at once on this machine
// (ExecuteNow), which only code that runs alike on every machine may use.
class MessageSender
{
public:
    MessageSender(int family, int kind);
    virtual ~MessageSender();

    // Queues the order in the World's message queue: urgent ones at the front.
    // A null command (one its writer refused) posts nothing.
    void Post(int targetId, Command* command, bool urgent);
    void ExecuteNow(int targetId, Command* command);

    int GetFamily() const { return mFamily; }
    void SetFamily(int family) { mFamily = family; }
    int GetKind() const { return mKind; }

protected:
    int mKind;
    int mFamily;
};
