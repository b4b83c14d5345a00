/*
 * Loads animation sets from ini files, keeps one per character type, and builds the drawable body
 * and shadow of a character from a set. GetCharacterAnim is the lazy way in: it returns the loaded
 * set, else reads the character list through LoadCharacterArray, else falls back to the GUNMAN
 * set. The constructor reads one character.ini from top to bottom, loads each state's animation
 * and has MeasureState take bounds, camera position and socket height from a shared pose.
 * MakeCharacterEngineObject later uses the models, texture counts and socket rotations gathered
 * then. The registry owns the sets, so pointers to them end with FreeCharacterArray,
 * DeinitCharacters or InitCharacters.
 */
#include "game/characters/CharacterAnim.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"
#include "engine/render/VertexAnimation.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/CharacterProperties.h"

// One owned slot per character type; null means not loaded at present, which is not the same as
// known to be missing.
CharacterAnim* CharacterAnim::mCharacters[CHARACTER_TYPE_COUNT] = {};

namespace
{
const char* const kCharactersIni = "data/characters/characters.ini";

// The states whose socket height aims the shots.
const char* const kAimedStates[] = {
    "ATTACK", "SHOOTHANDGUN", "SHOOTMACHINEGUN", "SHOOT2MACHINEGUN", "SHOOT2HANDGUN", "HANDS", "BAT", "THROW",
    "THROW_SITTING", "ATTACK_SITTING", "SHOOTHANDGUN_SITTING", "SHOOT2HANDGUN_SITTING", "SHOOTMACHINEGUN_SITTING",
    "SHOOT2MACHINEGUN_SITTING", "ATTACK_DETERIORATED", "SHOOTHANDGUN_DETERIORATED", "SHOOTMACHINEGUN_DETERIORATED",
    "ATTACK_SITTING_DETERIORATED", "SHOOTHANDGUN_SITTING_DETERIORATED", "SHOOTMACHINEGUN_SITTING_DETERIORATED"};

bool IsAimedState(int id)
{
    // The names are resolved again at each call, which happens once per loaded state and not per
    // frame.
    for (const char* name : kAimedStates)
        if (GetAnimationState(name) == id)
            return true;
    return false;
}

// The measuring poses need positions only: no texture is loaded for them.
std::string NoTexture(const std::string&)
{
    return "notexturetest";
}

// The weapon registry's name lookup: case-sensitive, 0 for an unknown name.
int ResolveWeapon(const std::string& name)
{
    int index = GetWeaponIDByName(name);
    if (index >= 0)
        return index;
    VX::System::CPrint("Unknown weapon '%s'?", name.c_str());
    return 0;
}

// A file name of a state: "data/..." as written, anything else under animpath.
std::string StateFile(const std::string& animPath, const std::string& file)
{
    // The two parts are joined without a separator, so animpath must end in a slash. An empty name
    // stays empty, because the constructor takes an empty shadow file name to mean that the state
    // has no shadow animation.
    if (file.empty() || file.compare(0, 5, "data/") == 0)
        return file;
    return animPath + file;
}

// The corner of a triangle closest to a right angle: 0 a, 2 b, 1 c.
int RightAngleCorner(const VX::Vec3f& a, const VX::Vec3f& b, const VX::Vec3f& c)
{
    // The absolute dot product of the two edges leaving a corner is 0 at a right angle. For a
    // (0,0,0), b (3,0,0), c (0,4,0) the values are 0, 9 and 16, so the answer is 0. The products
    // are not divided by the edge lengths, and a tie goes to a first, then to b.
    auto dot = [](const VX::Vec3f& p, const VX::Vec3f& q, const VX::Vec3f& r) {
        // (q - p) . (r - p)
        return std::fabs((q.x - p.x) * (r.x - p.x) + (q.y - p.y) * (r.y - p.y) + (q.z - p.z) * (r.z - p.z));
    };
    float da = dot(a, b, c), db = dot(b, c, a), dc = dot(c, a, b);
    if (da <= db && da <= dc)
        return 0;
    if (db <= da && db <= dc)
        return 2;
    return 1;
}

// Back to the model's own positions, so every state is measured from the same start.
void ResetPose(VX::RenderObject* object, const VX::VXO* model)
{
    // The loop stops at the shorter of the two vertex lists, so a render object and a layer of
    // different sizes cannot run past either end.
    const VX::VXO::Layer& layer = model->GetLayer(0);
    VX::Vec3f* p = object->GetPositions();
    for (int i = 0; i < object->GetNumVertices() && i < int(layer.mVertices.size()); ++i)
        p[i] = layer.mVertices[size_t(i)].mPosition;
}

// The variant suffix the texture-name callback puts in; one at a time.
std::string sTextureSuffix;

// "dir/man_coat.png" with suffix "01" is "dir/man_01_coat.png"; a name
// without "_" stays as it is.
std::string VariantTextureName(const std::string& name)
{
    // The suffix comes from a static because the callback receives the name alone;
    // MakeCharacterEngineObject must fill it before it builds the object.
    size_t last = name.rfind('_');
    if (last == std::string::npos)
        return name;
    return name.substr(0, last) + "_" + sTextureSuffix + name.substr(last);
}

// The corners in the orders of the socket fix-up.
void Rotate(VX::RenderObjectFace& face, bool toSecond)
{
    // Both orders are cyclic, so the triangle keeps its winding and its facing. Corners (4,7,9)
    // become (7,9,4) with toSecond and (9,4,7) without: the old b or the old c moves to the front.
    VX::RenderObjectFace old = face;
    if (toSecond)
        face = VX::RenderObjectFace(old.b, old.c, old.a);
    else
        face = VX::RenderObjectFace(old.c, old.a, old.b);
}

// Corner numbers come from the model file and are used as indices into the positions, so a
// triangle naming a vertex beyond the end has to be skipped before its corners are read.
bool FaceInside(const VX::RenderObjectFace& face, int numVertices)
{
    return face.a < numVertices && face.b < numVertices && face.c < numVertices;
}
} // namespace

namespace
{
// The types that the character list names no animation set for, so that
// their every activation does not read the list again. What it remembers
// holds for one list: the same file in the same folder, unchanged.
class MissingSets
{
public:
    bool IsKnownMissing(int type)
    {
        // The flag is tested first, so the disk is asked about the list just for types already
        // marked as missing.
        return mMissing[type] && IsSameList();
    }
    void Remember(int type)
    {
        // A finding made under another list says nothing about this one, so all flags are dropped
        // before the new identity is stored. When the identity cannot be read nothing is marked,
        // and the next request tries the list again.
        if (!IsSameList())
        {
            Forget();
            if (!ReadIdentity(mFolder, mTime, mSize))
                return;
        }
        mMissing[type] = true;
    }
    void Forget()
    {
        for (bool& missing : mMissing)
            missing = false;
        // An empty folder marks that no list is remembered; IsSameList then answers false without
        // touching the disk.
        mFolder.clear();
    }

private:
    // The list's path is relative, so the same path names another file once the working folder
    // changes; that is why the folder is part of the identity. The error_code overloads report a
    // missing file through the return value instead of throwing.
    static bool ReadIdentity(std::filesystem::path& folder, std::filesystem::file_time_type& time, uintmax_t& size)
    {
        std::error_code error;
        folder = std::filesystem::current_path(error);
        if (error)
            return false;
        time = std::filesystem::last_write_time(kCharactersIni, error);
        if (error)
            return false;
        size = std::filesystem::file_size(kCharactersIni, error);
        return !error;
    }
    bool IsSameList() const
    {
        std::filesystem::path folder;
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        return !mFolder.empty() && ReadIdentity(folder, time, size) && folder == mFolder && time == mTime &&
               size == mSize;
    }

    bool mMissing[CHARACTER_TYPE_COUNT] = {};
    std::filesystem::path mFolder;
    std::filesystem::file_time_type mTime;
    uintmax_t mSize = 0;
};
MissingSets sMissingSets;

// Sets loaded on first use by a program that never shuts the launcher down
// (a tool, a test) go with the program.
struct RegistryAtExit
{
    // This object must stay declared after sMissingSets: statics of one source file are destroyed
    // in reverse order, and DeinitCharacters still calls Forget on it.
    ~RegistryAtExit() { CharacterAnim::DeinitCharacters(); }
} sRegistryAtExit;
} // namespace

// Loads nothing itself; sets arrive through LoadBasicTypes, LoadCharacterArray or the first
// GetCharacterAnim that needs them.
bool CharacterAnim::InitCharacters()
{
    // Starting again frees what an earlier start loaded.
    DeinitCharacters();
    return true;
}

// Clears each slot after deleting its set, so a second call, such as the one at program exit,
// finds nulls and does nothing. The missing flags go too, so the next request reads the list
// afresh.
void CharacterAnim::DeinitCharacters()
{
    sMissingSets.Forget();
    for (CharacterAnim*& set : mCharacters)
    {
        delete set;
        set = nullptr;
    }
}

// False means that at least one of these types has no entry in the list; the others are loaded all
// the same.
bool CharacterAnim::LoadBasicTypes()
{
    ECharacterType types[] = {CIVILIAN_MALE,   CIVILIAN_FEMALE, STREETCOP, HOODLUMLEADER, NPCSTOREMANAGER,
                              NEWSPAPERBOY,    GUNMAN,          STREETGIRL, BOUNCER,      HENCHMAN};
    return LoadCharacterArray(types, int(sizeof(types) / sizeof(types[0])));
}

// One bad entry makes the result false but does not stop the loop. True says that each type has a
// path in the list, not that its character.ini could be opened.
bool CharacterAnim::LoadCharacterArray(ECharacterType* types, int count)
{
    VX::IniFile* ini = VX::IniFile::Open(kCharactersIni);
    bool result = true;
    for (int i = 0; i < count; ++i)
    {
        int type = int(types[i]);
        if (type < 0 || type >= CHARACTER_TYPE_COUNT)
        {
            result = false;
            continue;
        }
        std::string section = GetCharacterTypeName(types[i]);
        std::string name = ini ? ini->GetValue(section, "name", "") : std::string();
        (void)name;
        std::string path = ini ? ini->GetValue(section, "path", "") : std::string();
        if (path.empty())
        {
            // A type is marked as missing when the list was read and gives it no path. If the list
            // itself could not be opened nothing is marked, so a later call can still succeed.
            if (ini)
                sMissingSets.Remember(type);
            result = false;
            continue;
        }
        // A loaded set is kept, since replacing it would leave pointers handed out earlier
        // dangling.
        if (mCharacters[type])
            continue;
        // The path is joined directly to the file name and must end in a slash. The slot is filled
        // even if that file cannot be opened, so the load is not tried again until the set is
        // freed.
        mCharacters[type] = new CharacterAnim((path + "character.ini").c_str());
    }
    if (ini)
        VX::IniFile::Close(ini);
    return result;
}

// Whoever still holds one of these sets must let go of it first. Freeing does not mark the type as
// missing, so the next GetCharacterAnim loads it again.
void CharacterAnim::FreeCharacterArray(ECharacterType* types, int count)
{
    for (int i = 0; i < count; ++i)
    {
        int type = int(types[i]);
        if (type < 0 || type >= CHARACTER_TYPE_COUNT)
            continue;
        delete mCharacters[type];
        mCharacters[type] = nullptr;
    }
}

// Does not load and does not fall back to another type: null for a type out of range or not yet
// loaded.
CharacterAnim* CharacterAnim::GetLoaded(int type)
{
    return type >= 0 && type < CHARACTER_TYPE_COUNT ? mCharacters[type] : nullptr;
}

// May read files on the first request for a type. An unknown type, or one without a set, gets the
// GUNMAN set, and null is left for the case where that cannot be had either.
CharacterAnim* CharacterAnim::GetCharacterAnim(int type)
{
    if (type >= 0 && type < CHARACTER_TYPE_COUNT)
    {
        if (!mCharacters[type] && !sMissingSets.IsKnownMissing(type))
        {
            ECharacterType wanted = ECharacterType(type);
            LoadCharacterArray(&wanted, 1);
        }
        if (mCharacters[type])
            return mCharacters[type];
    }
    if (!mCharacters[GUNMAN] && !sMissingSets.IsKnownMissing(GUNMAN))
    {
        ECharacterType fallback = GUNMAN;
        LoadCharacterArray(&fallback, 1);
    }
    return mCharacters[GUNMAN];
}

// Turns ids outside the state table into -1 as well, so a result of 0 or more can index mStates
// and mStateNames directly.
int CharacterAnim::GetStateID(const std::string& name)
{
    int id = GetAnimationState(name);
    return id >= 0 && id < kNumStates ? id : -1;
}

CharacterAnim::CharacterAnim(const char* path)
{
    std::string iniPath = path ? path : "";
    VX::IniFile* ini = VX::IniFile::Open(iniPath);
    if (!ini)
        return;
    std::string animPath;
    std::string explodeFile;
    // One render object serves every state's measuring poses.
    std::unique_ptr<VX::RenderObject> pose;
    ini->SetupSectionIteration();
    // Sections are handled in file order, and states use animPath, explodeFile and the pose that
    // GENERAL sets. GENERAL therefore has to come first: a state ahead of it would be looked up
    // without the path and measured without a pose.
    for (std::string section = ini->NextSection(); !section.empty(); section = ini->NextSection())
    {
        if (section == "GENERAL")
        {
            animPath = ini->GetValue(section, "animpath", "");
            std::string objectFile = ini->GetValue(section, "objectfile", "");
            explodeFile = ini->GetValue(section, "explodefile", "");
            std::string shadowFile = ini->GetValue(section, "shadowfile", "");
            mSwapSockets = ini->GetIntValue(section, "swapsockets", 0) != 0;
            mWeaponFire = ResolveWeapon(ini->GetValue(section, "weaponfire", "NONE"));
            mNumTextures = ini->GetIntValue(section, "numtextures", 1);
            mNumPoorTextures = ini->GetIntValue(section, "numpoortextures", 0);
            // A second GENERAL section replaces the models rather than leaking them.
            delete mShadowModel;
            mShadowModel = shadowFile.empty() ? nullptr : VX::VXO::Load(shadowFile.c_str(), nullptr);
            delete mBodyModel;
            mBodyModel = VX::VXO::Load(objectFile.c_str(), explodeFile.empty() ? nullptr : explodeFile.c_str());
            // Needs the body model just loaded, and has to run again whenever that model is
            // replaced.
            DetermineSocketRotation();
            pose.reset(mBodyModel ? mBodyModel->MakeRenderObject(0, NoTexture) : nullptr);
            continue;
        }
        int id = GetStateID(section);
        if (id < 0)
        {
            VX::System::CPrint("unrecognized state in character.ini %s: %s", iniPath.c_str(), section.c_str());
            continue;
        }
        // The name is recorded before the animation is loaded, so an id can have a name and still
        // have no state; HasState is the test for a usable one.
        mStateNames[id] = section;
        std::string file = StateFile(animPath, ini->GetValue(section, "file", ""));
        std::string shadowFile = StateFile(animPath, ini->GetValue(section, "shadowfile", ""));
        float fps = ini->GetFloatValue(section, "fps", 24.0f);
        bool looping = ini->GetIntValue(section, "looping", 1) != 0;
        int cycles = ini->GetIntValue(section, "cycles", -1);
        int startFrame = ini->GetIntValue(section, "startframe", 0);
        std::string attackFrames = ini->GetValue(section, "attackframes", "");
        int socketStart = ini->GetIntValue(section, "socketstartframe", -10000);
        int socketEnd = ini->GetIntValue(section, "socketendframe", 10000);
        std::string weapon = ini->GetValue(section, "weapon", "NONE");

        // Each attack frame ends in a semicolon and the semicolons are counted: "12;20;" gives two
        // entries, 12 and 20. A last number without one is not counted.
        int numAttacks = 0;
        for (char c : attackFrames)
            numAttacks += c == ';';
        // The unique_ptr frees the state on each early continue below; the table takes it over
        // once everything has succeeded.
        std::unique_ptr<CharacterAnimState> state(new CharacterAnimState(numAttacks));
        state->mAnimation =
            VertexAnimation::Load(file.c_str(), explodeFile.empty() ? nullptr : explodeFile.c_str());
        if (!state->mAnimation)
        {
            VX::System::CPrintUser("Could not open animation file: %s", file.c_str());
            continue;
        }
        // A shadow animation is optional: a failed load is reported and the state is kept without
        // it, unlike a failed main animation, which drops the state.
        if (!shadowFile.empty())
        {
            state->mShadowAnimation = VertexAnimation::Load(shadowFile.c_str(), nullptr);
            if (!state->mShadowAnimation)
                VX::System::CPrintUser("Could not open shadow animation file: %s", shadowFile.c_str());
        }
        state->mSocketStartFrame = float(socketStart);
        state->mSocketEndFrame = float(socketEnd);
        state->mStartFrame = startFrame;
        state->mLooping = looping;
        state->mCycles = cycles;
        const char* rest = attackFrames.c_str();
        for (int i = 0; i < numAttacks; ++i)
        {
            // As atoi reads it, but a number beyond int saturates instead of being undefined.
            long value = std::strtol(rest, nullptr, 10);
            state->mAttackFrames[size_t(i)] = int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
            const char* semicolon = std::strchr(rest, ';');
            rest = semicolon ? semicolon + 1 : rest + std::strlen(rest);
        }
        state->mWeapon = ResolveWeapon(weapon);
        // The later section takes the id. The earlier state is deleted here, before the rate is
        // checked, so it is gone even when the new one is then left out.
        if (mStates[id])
        {
            VX::System::CPrintUser("CharacterAnim: Duplicate state found in %s : '%s'", iniPath.c_str(),
                                   section.c_str());
            delete mStates[id];
            mStates[id] = nullptr;
        }
        state->mSockets = ini->GetIntValue(section, "sockets", 0);
        state->mAttackOffset = ini->GetIntValue(section, "attackoffset", 0);
        // The x value is negated on reading: bloodx 0.5 is stored as -0.5, while bloodz keeps its
        // sign.
        state->mBloodOffset = VX::Vec3f(-ini->GetFloatValue(section, "bloodx", 0.0f), 0.0f,
                                        ini->GetFloatValue(section, "bloodz", -1.2f));
        state->mBloodFrame = ini->GetIntValue(section, "bloodframe", 50);
        float morphTime = ini->GetFloatValue(section, "morphtime", 0.1f);
        // Converts to thousandths: 0.1 becomes 100. The limit of 2.0e6 keeps the product within
        // 2,000,000,000, which fits an int; a larger, infinite or NaN value becomes 0, as
        // converting it would be undefined.
        state->mBlendTime = int(std::isfinite(morphTime) && std::fabs(morphTime) < 2.0e6f ? morphTime * 1000.0f : 0.0f);
        std::string camera = ini->GetValue(section, "crwcampos", "");
        // Without a usable rate every time would be infinite: the state is left out.
        if (!state->ComputeTimes(fps))
        {
            VX::System::CPrintUser("CharacterAnim: state '%s' in %s needs a positive fps", section.c_str(),
                                   iniPath.c_str());
            continue;
        }
        MeasureState(id, state.get(), camera, pose.get());
        mStates[id] = state.release();
    }
    VX::IniFile::Close(ini);
}

CharacterAnim::~CharacterAnim()
{
    // The states and both models belong to the set and go with it.
    for (CharacterAnimState*& state : mStates)
    {
        delete state;
        state = nullptr;
    }
    delete mBodyModel;
    delete mShadowModel;
}

// Fills the measured fields of a state that it does not own. The pose is shared by all states and
// is left changed, so each measurement starts with ResetPose. Without a pose the top vertex and
// the socket height are not touched.
void CharacterAnim::MeasureState(int id, CharacterAnimState* state, const std::string& cameraText,
                                 VX::RenderObject* pose)
{
    VX::Vec3f min, max;
    const int die = GetAnimationState("DIE"), dieSitting = GetAnimationState("DIE_SITTING");
    if (pose)
    {
        ResetPose(pose, mBodyModel);
        // The two dying states are posed with 1000000 where the others take 100; their bounds,
        // default camera and top vertex all come from that pose.
        state->Apply(pose, id == die || id == dieSitting ? 1000000 : 100, 0, 1.0f, nullptr, 0);
        pose->CalcAABB(min, max);
    }
    state->mBoundsMin = min;
    state->mBoundsMax = max;
    // Half extents give the centre and the radius of a sphere through the box corners. A box from
    // (-1,0,-0.5) to (1,4,0.5) has half (1,2,0.5), centre (0,2,0) and radius sqrt(5.25), about
    // 2.29.
    VX::Vec3f half((max.x - min.x) / 2, (max.y - min.y) / 2, (max.z - min.z) / 2);
    state->mBoundsCenter = VX::Vec3f(min.x + half.x, min.y + half.y, min.z + half.z);
    state->mBoundsRadius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
    // The default camera sits at 81 percent of the box height and 1.6 in front of the middle
    // depth: a box 4 high and centred on z 0 gives (0, 3.24, 1.6). The height is not offset by
    // min.y.
    state->mCameraPos = VX::Vec3f(0.0f, (max.y - min.y) * 0.81f, (max.z + min.z) * 0.5f + 1.6f);
    if (!cameraText.empty())
    {
        float x = 0, y = 0, z = 0;
        // All three numbers must parse; with fewer the default camera position stays.
        if (std::sscanf(cameraText.c_str(), "%f %f %f", &x, &y, &z) == 3)
            state->mCameraPos = VX::Vec3f(x, y, z);
    }
    if (!pose)
        return;
    // The top vertex from the reference pose, before the socket pose replaces it.
    float top = -10000.0f;
    const VX::Vec3f* positions = pose->GetPositions();
    // The strict comparison keeps the first of several equally high vertices. What is stored is
    // the vertex number, not its height.
    for (int i = 0; i < pose->GetNumVertices(); ++i)
        if (positions[i].y > top)
        {
            top = positions[i].y;
            state->mTopVertex = i;
        }
    if (IsAimedState(id))
    {
        ResetPose(pose, mBodyModel);
        state->Apply(pose, 0, 0, 1.0f, nullptr, 0);
        const VX::RenderObjectSurface* sockets = FindSocketSurface(pose);
        const VX::Vec3f* p = pose->GetPositions();
        const int n = pose->GetNumVertices();
        float sum = 0.0f;
        int corners = 0;
        if (sockets)
            for (const VX::RenderObjectFace& face : sockets->mFaces)
            {
                // Skipped triangles add neither height nor corners, so they do not pull the
                // average down.
                if (!FaceInside(face, n))
                    continue;
                sum += p[face.a].y + p[face.b].y + p[face.c].y;
                corners += 3;
            }
        // The average height over triangle corners: one triangle at 1.2, 1.2 and 1.5 gives 1.3. A
        // vertex shared by two triangles counts twice, and a body without usable sockets gets 0.
        state->mSocketHeight = corners > 0 ? sum / float(corners) : 0.0f;
    }
}

// The sockets are recognised as the first surface that names no texture. The result points into
// the object and ends with it.
VX::RenderObjectSurface* CharacterAnim::FindSocketSurface(VX::RenderObject* object)
{
    if (!object)
        return nullptr;
    for (VX::RenderObjectSurface* surface : object->GetSurfaces())
        if (!surface->mNamesTexture)
            return surface;
    return nullptr;
}

// Works on a temporary object made from the body model, so the codes describe the model's own
// triangle order. Both start at 0, meaning no rotation, and stay so without a model or sockets.
void CharacterAnim::DetermineSocketRotation()
{
    mSocketRotation[0] = mSocketRotation[1] = 0;
    if (!mBodyModel)
        return;
    std::unique_ptr<VX::RenderObject> object(mBodyModel->MakeRenderObject(0, NoTexture));
    VX::RenderObjectSurface* sockets = FindSocketSurface(object.get());
    if (!sockets)
        return;
    const VX::Vec3f* p = object->GetPositions();
    bool first = true;
    for (const VX::RenderObjectFace& face : sockets->mFaces)
    {
        if (!FaceInside(face, object->GetNumVertices()))
            continue;
        // The first usable triangle sets entry 0; each later one writes entry 1, so with more than
        // two the last counts.
        mSocketRotation[first ? 0 : 1] = RightAngleCorner(p[face.a], p[face.b], p[face.c]);
        first = false;
    }
}

// A state the set lacks is replaced by the existing one with the lowest id, so callers get
// something to play; null means the set has no states at all. Use HasState to learn whether the
// exact state exists.
CharacterAnimState* CharacterAnim::GetState(int id) const
{
    if (HasState(id))
        return mStates[id];
    for (CharacterAnimState* state : mStates)
        if (state)
            return state;
    return nullptr;
}

bool CharacterAnim::HasState(int id) const
{
    return id >= 0 && id < kNumStates && mStates[id] != nullptr;
}

// The same variant gives the same suffix as long as the counts stay the same. A poor character in
// a set without poor textures is treated like any other, and a negative variant gets no suffix.
std::string CharacterAnim::TextureSuffix(int variant, bool poor) const
{
    char text[32] = "";
    if (poor && variant >= 0 && mNumPoorTextures > 0)
    {
        // Widened to long long so that a large variant times 19 cannot overflow. Variant 3 with 5
        // poor textures gives 57 % 5 = 2, "poor_02"; index 0 is written out here, as "poor_00".
        int c = int((long long)(variant) * 19 % mNumPoorTextures);
        std::snprintf(text, sizeof(text), c < 10 ? "poor_0%d" : "poor_%d", c);
    }
    else if (mNumTextures >= 2 && variant >= 0)
    {
        // The count includes the unsuffixed texture, which is index 0. With 4 textures variant 3
        // gives 57 % 4 = 1, "01", and variant 4 gives 0 and an empty suffix.
        int c = int((long long)(variant) * 19 % mNumTextures);
        if (c != 0)
            std::snprintf(text, sizeof(text), c < 10 ? "0%d" : "%d", c);
    }
    return text;
}

// Returns a new object for the caller, or null without a body model or when the render object
// cannot be made.
CharacterEngineObject* CharacterAnim::MakeCharacterEngineObject(int variant, bool poor) const
{
    if (!mBodyModel)
        return nullptr;
    // Set before the object is built, because the callback reads it. With an empty suffix no
    // callback is passed; it would otherwise turn "man_coat.png" into "man__coat.png".
    sTextureSuffix = TextureSuffix(variant, poor);
    VX::RenderObject* object =
        mBodyModel->MakeRenderObject(0, sTextureSuffix.empty() ? nullptr : VariantTextureName);
    if (!object)
        return nullptr;
    VX::RenderObjectSurface* sockets = FindSocketSurface(object);
    if (sockets && (mSwapSockets || mSocketRotation[0] != 0 || mSocketRotation[1] != 0))
    {
        // The rotations come before the swap because their codes were measured in the model's own
        // order; after a swap they would meet the wrong triangles.
        std::vector<VX::RenderObjectFace>& faces = sockets->mFaces;
        // Every fix-up looks only at triangles the model has.
        if (!faces.empty() && mSocketRotation[0] != 0)
            Rotate(faces[0], mSocketRotation[0] == 2);
        if (faces.size() >= 2 && mSocketRotation[1] != 0)
            Rotate(faces[1], mSocketRotation[0] == 1);
        if (faces.size() >= 2 && mSwapSockets)
            std::swap(faces[0], faces[1]);
    }
    ShadowVolume* volume = nullptr;
    if (mShadowModel)
    {
        // This object is freed at the end of the block, so the ShadowVolume constructor has to
        // take what it needs from it. If it cannot be made the volume stays null; the body is used
        // for the shadow just when the set has no shadow model.
        std::unique_ptr<VX::RenderObject> shadow(mShadowModel->MakeRenderObject(0, NoTexture));
        if (shadow)
            volume = new ShadowVolume(shadow.get());
    }
    else
        volume = new ShadowVolume(object);
    return new CharacterEngineObject(object, volume);
}
