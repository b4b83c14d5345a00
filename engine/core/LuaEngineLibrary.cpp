#include "engine/core/LuaEngineLibrary.h"

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/LuaEngine.h"
#include "engine/core/Network.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Container.h"

// The argument checks of the Lua library leave these functions with a long
// jump, so every check comes before the first C++ object with a destructor.

namespace
{

// The text of one value as the print functions write it; pushed on the stack.
void PushValueText(lua_State* state, int index)
{
    switch (lua_type(state, index))
    {
    case LUA_TSTRING:
    case LUA_TNUMBER:
        lua_pushvalue(state, index);
        lua_tostring(state, -1);
        break;
    case LUA_TNIL:
        lua_pushliteral(state, "nil");
        break;
    case LUA_TBOOLEAN:
        lua_pushstring(state, lua_toboolean(state, index) ? "true" : "false");
        break;
    default:
        lua_pushfstring(state, "%s:%p", luaL_typename(state, index), lua_topointer(state, index));
        break;
    }
}

// Joins every argument's text with tabs; leaves the line on the stack top.
const char* ArgumentsText(lua_State* state)
{
    int count = lua_gettop(state);
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (int i = 1; i <= count; ++i)
    {
        if (i > 1)
            luaL_addchar(&buffer, '\t');
        PushValueText(state, i);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    return lua_tostring(state, -1);
}

int VxCPrint(lua_State* state)
{
    VX::System::CPrint("%s", ArgumentsText(state));
    return 0;
}

int VxCPrintUser(lua_State* state)
{
    VX::System::CPrintUser("%s", ArgumentsText(state));
    return 0;
}

int VxCDebug(lua_State*)
{
    VX::ResetFPU();
    return 0;
}

int VxGetTime(lua_State* state)
{
    lua_pushnumber(state, VX::gTimer ? VX::gTimer->GetTime() : 0.0);
    return 1;
}

int VxConsoleCommand(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    if (!VX::gSystem)
        return 0;
    // A sandboxed script's line runs sandboxed: the commands that run code hand
    // the sandbox on.
    if (LuaEngine::GetStateTrust(state) == SCRIPT_TRUSTED)
        VX::gSystem->ExecuteCommand(std::string(text, length));
    else
        VX::gSystem->ExecuteSandboxedCommand(std::string(text, length));
    return 0;
}

int VxChatMessage(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    if (VX::gNetwork)
        VX::gNetwork->SendToAll(VX::Network::MT_CHAT, text, static_cast<unsigned int>(length), false, 0);
    return 0;
}

int VxWait(lua_State* state)
{
    lua_settop(state, 0);
    lua_pushboolean(state, 1);
    return lua_yield(state, 1);
}

int VxStartScript(lua_State* state)
{
    luaL_checkstring(state, 1);
    if (!gConsoleLuaEngine)
        return 0;
    // Every further value as the print functions write it.
    int count = lua_gettop(state);
    for (int i = 2; i <= count; ++i)
    {
        PushValueText(state, i);
        lua_replace(state, i);
    }
    std::vector<std::string> arguments;
    for (int i = 2; i <= count; ++i)
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, i, &length);
        arguments.push_back(std::string(text, length));
    }
    // Whatever the file, a sandboxed caller starts only sandboxed scripts.
    gConsoleLuaEngine->StartScript(lua_tostring(state, 1), arguments, nullptr, LuaEngine::GetStateTrust(state));
    return 0;
}

int VxInclude(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    LuaEngine::IncludeScript(state, name);
    return 0;
}

// A place on the screen: a number outside any screen (1e308, NaN) is an
// error of the script, not an int.
int ScreenCoordinate(lua_State* state, int index)
{
    const lua_Number value = luaL_checknumber(state, index);
    if (!(value > -1.0e6 && value < 1.0e6))
        luaL_argerror(state, index, "a place on the screen lies within 1e6");
    return int(value);
}

// Pressing the interface and moving the pointer act for the person at this
// machine: a script that did not come with the game, nor from them at the
// console, does neither.
bool RefusedInSandbox(lua_State* state, const char* function)
{
    if (LuaEngine::ReachesInterface(state))
        return false;
    luaL_error(state, "vx.%s: sandboxed scripts cannot press the interface or move the pointer", function);
    return true;
}

void Click(lua_State* state, int button)
{
    if (RefusedInSandbox(state, button == 0 ? "leftclick" : "rightclick"))
        return;
    int x = ScreenCoordinate(state, 1);
    int y = ScreenCoordinate(state, 2);
    if (!gRootContainer)
        return;
    gRootContainer->OnMouseDown(button, x, y);
    gRootContainer->OnMouseUp(button, x, y);
}

int VxLeftClick(lua_State* state)
{
    Click(state, 0);
    return 0;
}

int VxRightClick(lua_State* state)
{
    Click(state, 1);
    return 0;
}

int VxGetScreenSize(lua_State* state)
{
    int width = 0;
    int height = 0;
    if (gRenderer)
        gRenderer->GetScreenSize(&width, &height);
    lua_pushnumber(state, width);
    lua_pushnumber(state, height);
    return 2;
}

int VxGetMousePos(lua_State* state)
{
    lua_pushnumber(state, gInput ? int(gInput->mMouseX) : 0);
    lua_pushnumber(state, gInput ? int(gInput->mMouseY) : 0);
    return 2;
}

int VxSetMousePos(lua_State* state)
{
    if (RefusedInSandbox(state, "setmousepos"))
        return 0;
    int x = ScreenCoordinate(state, 1);
    int y = ScreenCoordinate(state, 2);
    if (gInput)
        gInput->SetMousePosition(x, y);
    return 0;
}

int VxLeftMousePressed(lua_State* state)
{
    lua_pushboolean(state, gInput && (gInput->mMouseButtons & 1));
    return 1;
}

int VxRightMousePressed(lua_State* state)
{
    lua_pushboolean(state, gInput && (gInput->mMouseButtons & 2));
    return 1;
}

int VxNotYetImplemented(lua_State* state)
{
    return luaL_error(state, "Not yet implemented");
}

const luaL_Reg kEngineLibrary[] = {
    {"cprint", VxCPrint},
    {"cprintuser", VxCPrintUser},
    {"cdebug", VxCDebug},
    {"gettime", VxGetTime},
    {"consolecommand", VxConsoleCommand},
    {"chatmessage", VxChatMessage},
    {"wait", VxWait},
    {"startscript", VxStartScript},
    {"include", VxInclude},
    {"leftclick", VxLeftClick},
    {"rightclick", VxRightClick},
    {"getscreensize", VxGetScreenSize},
    {"getmousepos", VxGetMousePos},
    {"setmousepos", VxSetMousePos},
    {"leftmousepressed", VxLeftMousePressed},
    {"rightmousepressed", VxRightMousePressed},
    {"presskey", VxNotYetImplemented},
    {"keypressed", VxNotYetImplemented},
    {"showdialog", VxNotYetImplemented},
    {nullptr, nullptr},
};

} // namespace

void OpenEngineLibrary(lua_State* state)
{
    luaL_register(state, "vx", kEngineLibrary);
    lua_pop(state, 1);
    lua_pushcfunction(state, VxCPrint);
    lua_setglobal(state, "print");
}
