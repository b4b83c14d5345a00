/*
 * Owns the two script engines and guards every way a script can start. Init creates both engines,
 * hooks in their libraries and reads the list of scripts an order may start; until then, and after
 * Destroy, the calls that need an engine do nothing or report failure. Names are checked before
 * they reach an engine. A start by order travels from SendStartDeterministicScript through the
 * world's message queue, and ExecuteMessage unpacks it, checks the name against the list and
 * starts the script in the deterministic engine.
 */
#include "game/missions/ScriptManager.h"

#include <string>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "game/sim/Command.h"
#include "game/sim/Message.h"
#include "game/sim/World.h"
#include "game/sim/orders/OrderReader.h"
#include "game/sim/orders/OrderWriter.h"
#include "game/sim/orders/ScriptOrders.h"
#include "game/core/session/SessionProtocol.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/ScriptLibraries.h"

ScriptManager gScriptManager;

namespace
{
const char* const kScriptsStartableByOrderList = "data/lua/kind5scripts.txt";
// A longer list is not cut but ignored whole, which leaves no script startable by order.
const int kMaxListBytes = 64 * 1024;

// Names from a map or a peer: a relative path inside the game folder, no ".."
// step. Anything else is not there as far as the game is concerned.
bool IsScriptName(const std::string& name)
{
    return LuaEngine::IsInsideGameFolder(name);
}

void PrintNotFound(const std::string& name)
{
    VX::System::CPrint("Lua::StartScript:\nfile %s not found", name.c_str());
}
} // namespace

// The mission graphs may outlive it at the program's end and kill their
// scripts then: the engines are gone and their pointers with them.
ScriptManager::~ScriptManager()
{
    Destroy();
}

void ScriptManager::Init()
{
    // A repeated Init must first stop the running scripts and free the old engines, whose pointers
    // are overwritten next.
    Destroy();
    mDeterministicEngine = new LuaEngine();
    mLocalEngine = new LuaEngine();
    // The libraries are hooked in before any script can start, because a state receives them when
    // it is created.
    mLocalEngine->AddLibrary(RegisterLocalScriptLibraries);
    mDeterministicEngine->AddLibrary(RegisterDeterministicScriptLibraries);
    ReadScriptsStartableByOrder();
}

void ScriptManager::ReadScriptsStartableByOrder()
{
    // Cleared before the file is opened, so a missing file leaves an empty list and not the
    // previous one.
    mScriptsStartableByOrder.clear();
    VX::File* file = VX::OpenFile(kScriptsStartableByOrderList);
    if (!file)
    {
        VX::System::CPrint("ScriptManager::ReadScriptsStartableByOrder(): %s not found; no script starts by order",
                           kScriptsStartableByOrderList);
        return;
    }
    int size = file->GetSize();
    std::string text;
    if (size > 0 && size <= kMaxListBytes)
    {
        text.resize(static_cast<size_t>(size));
        int got = file->Read(&text[0], size);
        // Read may deliver less than asked for; the text shrinks to what arrived, so no padding
        // zeros end up in a name.
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    delete file;
    std::string line;
    // The loop runs one step past the end, where a made-up line break completes a last line that
    // has none of its own.
    for (size_t i = 0; i <= text.size(); ++i)
    {
        char c = i < text.size() ? text[i] : '\n';
        // Both characters end a line, so a CR LF pair yields one extra empty line, which is
        // skipped below.
        if (c == '\n' || c == '\r')
        {
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            // Lines starting with # are remarks. A name that leaves the game folder is dropped
            // here and can never match an order.
            if (!line.empty() && line[0] != '#' && IsScriptName(line))
                mScriptsStartableByOrder.push_back(line);
            line.clear();
        }
        else if (!(line.empty() && (c == ' ' || c == '\t')))
        {
            line += c;
        }
    }
}

void ScriptManager::Destroy()
{
    // Scripts of both engines are stopped while both engines still exist; neither is deleted
    // before that.
    if (mDeterministicEngine)
        mDeterministicEngine->StopAllScripts();
    if (mLocalEngine)
        mLocalEngine->StopAllScripts();
    delete mDeterministicEngine;
    delete mLocalEngine;
    // With null pointers, a late KillScript or IsScriptAlive finds no engine and does nothing or
    // answers false, and a second Destroy is harmless.
    mDeterministicEngine = nullptr;
    mLocalEngine = nullptr;
}

void ScriptManager::Update()
{
    if (mDeterministicEngine)
        mDeterministicEngine->Update();
    if (mLocalEngine)
        mLocalEngine->Update();
}

void ScriptManager::StartLocalScript(const std::string& name, const std::vector<std::string>& arguments)
{
    if (!mLocalEngine)
    {
        VX::System::CPrint("ScriptManager::StartLocalScript(): no local script engine runs, '%s' does not start",
                           name.c_str());
        return;
    }
    if (!IsScriptName(name))
    {
        PrintNotFound(name);
        return;
    }
    // The local engine's id is not passed on, so KillScript and IsScriptAlive, which ask the
    // deterministic engine, must not be used for local scripts.
    mLocalEngine->StartScript(name, arguments);
}

int ScriptManager::StartDeterministicScript(const std::string& name, const std::vector<std::string>& arguments,
                                            LuaLibraryFunc extraLibrary)
{
    // -1 tells the caller that nothing started, here and for a refused name.
    if (!mDeterministicEngine)
        return -1;
    if (!IsScriptName(name))
    {
        PrintNotFound(name);
        return -1;
    }
    return mDeterministicEngine->StartScript(name, arguments, extraLibrary);
}

std::vector<std::string> ScriptManager::CallScript(const std::string& name, const std::vector<std::string>& arguments,
                                                   LuaLibraryFunc extraLibrary)
{
    if (!mDeterministicEngine)
        return {};
    if (!IsScriptName(name))
    {
        VX::System::CPrint("LuaEngine::RunOneShotScript():\nError: Script '%s' - file not found.", name.c_str());
        return {};
    }
    return mDeterministicEngine->RunOneShotScript(name, arguments, extraLibrary);
}

void ScriptManager::KillScript(int id)
{
    if (mDeterministicEngine)
        mDeterministicEngine->KillScript(id);
}

bool ScriptManager::IsScriptAlive(int id) const
{
    return mDeterministicEngine && mDeterministicEngine->IsScriptAlive(id);
}

bool ScriptManager::IsStartableByOrder(const std::string& name) const
{
    for (const std::string& listed : mScriptsStartableByOrder)
    {
        // The match is exact, so an order must spell the path just as the list does, case and
        // slashes included.
        if (listed == name)
            return true;
    }
    return false;
}

bool ScriptManager::ExecuteMessage(Message& message)
{
    // The host passes on a client's orders only for the client's own family,
    // so the issuing family needs no check here; the bytes are a peer's.
    if (!message.mCommand)
        return true;
    OrderReader order(ScriptOrders::Table(), message.mCommand->mPayload);
    std::string name;
    std::vector<std::string> arguments;
    // Name first, then arguments, the order in which the sender writes them. Nothing starts unless
    // both were read in full.
    if (!order.Text(name) || !order.Texts(arguments))
    {
        VX::System::CPrint("ScriptManager::ExecuteMessage(): a script start of family %d runs past its %d bytes; "
                           "nothing started",
                           message.mFamily, message.mCommand->mPayload.GetSize());
        return true;
    }
    // The name comes from a peer, so being a valid path is not enough: it must also be on this
    // machine's list.
    if (!IsStartableByOrder(name))
    {
        VX::System::CPrint("ScriptManager::ExecuteMessage(): '%s' is no script an order may start; nothing started",
                           name.c_str());
        return true;
    }
    StartDeterministicScript(name, arguments, nullptr);
    return true;
}

void ScriptManager::SendStartDeterministicScript(const std::string& name, const std::vector<std::string>& arguments)
{
    // Every length travels in 16 bits and the whole order in one record of at
    // most 255 bytes: a longer start would arrive cut, or not at all.
    size_t bytes = 2 + name.size() + 2;
    for (const std::string& argument : arguments)
        bytes += 2 + argument.size();
    if (bytes > static_cast<size_t>(SessionProtocol::kMaxPayload))
    {
        VX::System::CPrint("ScriptManager::SendStartDeterministicScript(): the start of '%s' takes %d bytes, more "
                           "than the %d an order carries; not sent",
                           name.c_str(), static_cast<int>(bytes), SessionProtocol::kMaxPayload);
        return;
    }
    Command* command = OrderWriter(ScriptOrders::Table(), ScriptOrders::START_DETERMINISTIC_SCRIPT)
                           .Text(name)
                           .Texts(arguments)
                           .Take();
    if (!command)
        return;
    int family = GetLocalScriptFamily();
    // A machine without a family sends kNoFamilyScriptId in place of -1.
    Message* message = new Message(Message::KIND_SCRIPT, 0, family >= 0 ? family : kNoFamilyScriptId, command);
    if (!g_pWorld)
    {
        // Without a world there is no queue to hand the message to, so it is deleted here.
        delete message;
        return;
    }
    g_pWorld->QueueMessage(message, false);
}
