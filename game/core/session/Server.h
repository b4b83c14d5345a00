#pragma once

// The host's session object; it exists only on the machine that hosts. This
// holds what the World reads of it; the host's step collection comes with the
// session.
class Server
{
public:
    bool IsSinglePlayerGame() const { return mSinglePlayer; }

    bool mSinglePlayer = false;
};

// Null on every machine but the host.
extern Server* gServer;
