#pragma once

#include <functional>
#include <string>
#include <vector>

namespace TestSupport
{

// A line-based TCP server on 127.0.0.1 (a free port) that a test scripts as
// an IRC server: it takes one client, collects the client's lines and
// writes what the test tells it to. Nothing runs on its own thread: Pump
// accepts and reads, so a test drives the client and the server in one loop.
class ScriptedIrcServer
{
public:
    // Called by Pump for each line the client sent, without its line end.
    typedef std::function<void(const std::string& line)> Responder;

    ScriptedIrcServer();
    ~ScriptedIrcServer();
    ScriptedIrcServer(const ScriptedIrcServer&) = delete;
    ScriptedIrcServer& operator=(const ScriptedIrcServer&) = delete;

    int Port() const { return mPort; }
    // "127.0.0.1:port", as the chat's server setting takes it.
    std::string Address() const;

    void SetResponder(const Responder& responder) { mResponder = responder; }
    // Accepts a waiting client and reads what it sent.
    void Pump();
    // Writes one line, adding "\r\n".
    void Send(const std::string& line);
    // Closes the client's connection, as a server that goes away.
    void Drop();
    bool HasClient() const { return mClient >= 0; }

    // Runs the client's step and Pump in turn until done answers true;
    // false when it has not after the given seconds.
    bool RunUntil(const std::function<void()>& client, const std::function<bool()>& done, int seconds = 10);

    const std::vector<std::string>& Lines() const { return mLines; }
    // How many received lines start with the text.
    int CountStartingWith(const std::string& start) const;

private:
    int mListener = -1;
    int mClient = -1;
    int mPort = 0;
    std::string mPending;
    std::vector<std::string> mLines;
    Responder mResponder;
};

} // namespace TestSupport
