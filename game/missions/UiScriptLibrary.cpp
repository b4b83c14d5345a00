/*
 * Lets local scripts read and steer this machine's view. A call checks its arguments, then works
 * on gRtsCamera, the selection list or a character's visual, or passes a minimap or timer request
 * to ScriptRequests. Results are pushed in the order the script receives them, and the returned
 * number says how many there are. Camera functions do without a camera: setters then change
 * nothing, and getters give stand-by values or no result.
 */
#include "game/missions/UiScriptLibrary.h"

#include "engine/core/ScriptApi.h"
#include "engine/core/Input.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/Vec3f.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/World.h"
#include "game/missions/ScriptArguments.h"
#include "game/missions/ScriptIds.h"
#include "game/missions/ScriptRequests.h"

namespace
{
// Returns a checked number for the camera and minimap functions; ArgError raises a script error,
// so a bad value does not get past it.
float NumberArgument(lua_State* state, int index)
{
    if (!ScriptApi::IsNumber(state, index))
        ScriptApi::ArgError(state, index, "Type mismatch. Parameter must be a number.");
    // Places, distances and angles of the view: a number past any of them
    // (1e308, NaN) would leave the camera where no view can be drawn.
    const double value = ScriptApi::ToNumber(state, index);
    // Written as a negated "inside" test because NaN fails both comparisons and is refused too. It
    // runs on the double, before the cast, since 1e308 does not fit a float.
    if (!(value >= -ScriptArguments::kFarthestCoordinate && value <= ScriptArguments::kFarthestCoordinate))
        ScriptApi::ArgError(state, index, "Number out of range. A place, distance or angle of the view lies within 1e6.");
    return static_cast<float>(value);
}

int UiGetUiPlayer(lua_State* state)
{
    int family = GetLocalScriptFamily();
    // A negative family means this machine leads none; the script still gets one value, the id
    // kNoFamilyScriptId.
    PushFamilyID(state, family >= 0 ? family : kNoFamilyScriptId);
    return 1;
}

int UiGetSelectedCharacters(lua_State* state)
{
    // Must be read before NewTable: the new table also counts as a stack entry, so a call without
    // a filter would look filtered afterwards.
    const bool filtered = ScriptApi::GetArgCount(state) >= 1;
    if (filtered && !ScriptApi::IsFunction(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a function.");
    // A filter may change the selection: the list is read afresh at each step.
    ScriptApi::NewTable(state);
    // The table was pushed last, so the count is its stack index: 1 without a filter, 2 with one
    // alone.
    const int result = ScriptApi::GetArgCount(state);
    int kept = 0;
    for (size_t i = 0; i < gSelectedCharacters.size(); ++i)
    {
        Character* character = gSelectedCharacters[i];
        // Empty entries are passed over before their id is asked for.
        if (!character)
            continue;
        uint32_t id = MakeScriptId(SCRIPTID_CHARACTER, static_cast<uint32_t>(character->GetID()));
        if (filtered && !ScriptApi::CallFilter(state, 1, id))
            continue;
        ScriptApi::PushTaggedValue(state, id);
        // Keys start at 0 and go up only for characters that are kept: if the filter refuses the
        // first of three, the other two get keys 0 and 1.
        ScriptApi::SetIndex(state, result, kept++);
    }
    return 1;
}

// Turns argument 1 into a character, or null when the id is not valid. The check must come before
// the table access, because a negative id cast to size_t would become a huge index.
Character* CheckedCharacter(lua_State* state)
{
    int id = GetCharacterID(state, 1);
    if (!CheckValidCharacter(state, id))
        return nullptr;
    return gCharacterTable[static_cast<size_t>(id)];
}

// Works on the character's visual; this function does not itself add to gSelectedCharacters, the
// list getselectedcharacters reads.
int UiSelectCharacter(lua_State* state)
{
    if (Character* character = CheckedCharacter(state))
        character->GetVisual().Show(true);
    return 0;
}

int UiDeselectCharacter(lua_State* state)
{
    if (Character* character = CheckedCharacter(state))
        character->GetVisual().Show(false);
    return 0;
}

int UiSetViewAngle(lua_State* state)
{
    // Both numbers are read before the camera is tested, so a wrong argument raises an error even
    // when there is no camera.
    float yaw = NumberArgument(state, 1);
    float pitch = NumberArgument(state, 2);
    if (gRtsCamera)
    {
        // Position, roll and zoom are handed back as they are, so just the two angles change.
        gRtsCamera->Set(gRtsCamera->mPosition, yaw, pitch, gRtsCamera->mRoll, gRtsCamera->mZoom);
        // The target is set along with the yaw, so no older target is left differing from the
        // angle just asked for.
        gRtsCamera->mYawTarget = yaw;
    }
    return 0;
}

int UiLookAt(lua_State* state)
{
    float x = NumberArgument(state, 1);
    float z = NumberArgument(state, 2);
    // Scripts give a place on the map; the point looked at is put at height 0.
    if (gRtsCamera)
        gRtsCamera->LookAt(VX::Vec3f(x, 0.0f, z));
    return 0;
}

int UiSetZoom(lua_State* state)
{
    float distance = NumberArgument(state, 1);
    if (gRtsCamera)
    {
        gRtsCamera->mZoom = distance;
        // Zoom and target get the same distance, and both must be set before Update runs on them.
        gRtsCamera->mZoomTarget = distance;
        gRtsCamera->Update();
    }
    return 0;
}

int UiGetCameraTarget(lua_State* state)
{
    CheckRequiredParams(state, 1);
    float height = NumberArgument(state, 1);
    // Without a camera the point is 0, height, 0, so the script still gets its three numbers.
    VX::Vec3f point = gRtsCamera ? gRtsCamera->GetPointAtHeight(height) : VX::Vec3f(0.0f, height, 0.0f);
    ScriptApi::PushNumber(state, point.x);
    ScriptApi::PushNumber(state, point.y);
    ScriptApi::PushNumber(state, point.z);
    return 3;
}

int UiGetCameraHeading(lua_State* state)
{
    // The current yaw, not mYawTarget; 0 without a camera.
    ScriptApi::PushNumber(state, gRtsCamera ? gRtsCamera->mYaw : 0.0f);
    return 1;
}

int UiGetCameraPitch(lua_State* state)
{
    ScriptApi::PushNumber(state, gRtsCamera ? gRtsCamera->mPitch : 0.0f);
    return 1;
}

// The eye and the zoom, for a local script that watches the view.
int UiGetCameraPosition(lua_State* state)
{
    const VX::Vec3f eye = gRtsCamera ? gRtsCamera->mPosition : VX::Vec3f();
    ScriptApi::PushNumber(state, eye.x);
    ScriptApi::PushNumber(state, eye.y);
    ScriptApi::PushNumber(state, eye.z);
    ScriptApi::PushNumber(state, gRtsCamera ? gRtsCamera->mZoom : 0.0f);
    return 4;
}

// Where the ray through the pointer meets the ground (y 0); nothing when it
// points above the horizon.
int UiGetGroundAtPointer(lua_State* state)
{
    if (gRtsCamera == nullptr || gInput == nullptr)
        return 0;
    const VX::Vec3f ray = gRtsCamera->Pick(VX::Vec2i(int(gInput->mMouseX), int(gInput->mMouseY)));
    // Also refuses rays that are level or dip by less than 0.01, which keeps the division below
    // away from zero and the point from lying extremely far off.
    if (ray.y > -0.01f)
        return 0;
    const VX::Vec3f eye = gRtsCamera->mPosition;
    // Solves eye.y + ray.y * t = 0. With the eye at height 20 and ray.y -0.5, t is 40, and the
    // ground point lies 40 ray lengths along x and z.
    const float t = -eye.y / ray.y;
    ScriptApi::PushNumber(state, eye.x + ray.x * t);
    ScriptApi::PushNumber(state, eye.z + ray.z * t);
    return 2;
}

int UiAddBlueAlert(lua_State* state)
{
    float x = NumberArgument(state, 1);
    float z = NumberArgument(state, 2);
    ScriptRequests::AddMinimapAlert(x, z);
    return 0;
}

int UiStartVisualTimer(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsNumber(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a number (timeamount - in ms)");
    // An absent mode stays 0. The mode is checked before the request is made, so a wrong one
    // raises an error with no timer started.
    int mode = 0;
    if (!ScriptApi::IsAbsent(state, 2))
    {
        if (!ScriptApi::IsNumber(state, 2))
            return ScriptApi::ArgError(state, 2,
                                       "Type mismatch. Parameter must be a number (timermode - default is TM_COUNTDOWN)");
        mode = ScriptArguments::TruncatedInt(ScriptApi::ToNumber(state, 2));
    }
    ScriptRequests::StartVisualTimer(ScriptArguments::TruncatedInt(ScriptApi::ToNumber(state, 1)), mode);
    return 0;
}

int UiStopVisualTimer(lua_State*)
{
    ScriptRequests::StopVisualTimer();
    return 0;
}

int UiShowMinimap(lua_State* state)
{
    CheckRequiredParams(state, 1);
    if (!ScriptApi::IsNumber(state, 1))
        return ScriptApi::ArgError(state, 1, "Type mismatch. Parameter must be a number (0 or 1).");
    // Any number other than 0 shows the minimap, so 0.5 and -1 count as 1 does.
    ScriptRequests::ShowMinimap(ScriptApi::ToNumber(state, 1) != 0.0);
    return 0;
}

const ScriptFunctionEntry kTable[] = {
    {"getuiplayer", UiGetUiPlayer},
    {"getselectedcharacters", UiGetSelectedCharacters},
    {"selectcharacter", UiSelectCharacter},
    {"deselectcharacter", UiDeselectCharacter},
    {"setviewangle", UiSetViewAngle},
    {"lookat", UiLookAt},
    {"setzoom", UiSetZoom},
    {"getcameratarget", UiGetCameraTarget},
    {"getcameraheading", UiGetCameraHeading},
    {"getcamerapitch", UiGetCameraPitch},
    {"getcameraposition", UiGetCameraPosition},
    {"getgroundatpointer", UiGetGroundAtPointer},
    {"addbluealert", UiAddBlueAlert},
    {"startvisualtimer", UiStartVisualTimer},
    {"stopvisualtimer", UiStopVisualTimer},
    {"showminimap", UiShowMinimap},
    {nullptr, nullptr},
};
} // namespace

// The functions read the camera, pointer and selection of this machine, which differ from one
// machine to the next; a script in the deterministic engine would drift apart on their answers.
void RegisterUiScriptLibrary(lua_State* state)
{
    ScriptApi::RegisterLibrary(state, "ui", kTable);
}
