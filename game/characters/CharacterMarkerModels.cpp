/*
 * Loads the marker models into shared static pointers and frees them again. LoadLayer takes one
 * layer out of a model file; Plain and LoadRings then colour it, upload it and wrap it in a scene
 * object. A file that fails leaves its pointer null, so users must check before drawing. Load
 * doesn't free what the pointers already hold, so Unload has to come before a second Load. The
 * blood model is also lent to CharacterEngineObject, and Unload withdraws it.
 */
#include "game/characters/CharacterMarkerModels.h"

#include <string>

#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/VXO.h"
#include "engine/render/BlendStateObject.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/RageEffect.h"
#include "game/characters/ShadowBlobObject.h"

const VX::RenderColor CharacterMarkerModels::kColours[kNumColours] = {
    {194, 2, 2, 255},   {0, 50, 194, 255},   {193, 104, 11, 255}, {25, 146, 0, 255},  {96, 145, 184, 255},
    {64, 0, 98, 255},   {176, 174, 132, 255}, {174, 69, 135, 255}, {0, 0, 0, 255},     {255, 255, 255, 255},
};

ShadowBlobObject* CharacterMarkerModels::sShadow = nullptr;
SceneObject* CharacterMarkerModels::sHighlightOwn = nullptr;
SceneObject* CharacterMarkerModels::sHighlightNeutral = nullptr;
SceneObject* CharacterMarkerModels::sHighlightEnemy = nullptr;
SceneObject* CharacterMarkerModels::sForHire = nullptr;
RageEffect* CharacterMarkerModels::sRage = nullptr;
SceneObject* CharacterMarkerModels::sContract = nullptr;
SceneObject* CharacterMarkerModels::sFavour = nullptr;
SceneObject* CharacterMarkerModels::sStunStars = nullptr;
SceneObject* CharacterMarkerModels::sTeamRings[NUM_RING_SETS][kRingsPerSet] = {};
SceneObject* CharacterMarkerModels::sTrophy = nullptr;
SceneObject* CharacterMarkerModels::sBribedEye = nullptr;
SceneObject* CharacterMarkerModels::sSpeech = nullptr;
SceneObject* CharacterMarkerModels::sProspectEye = nullptr;
VX::RenderObject* CharacterMarkerModels::sBlood = nullptr;

namespace
{
const char* const kFolder = "data/models/general/";
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kHighlight(255, 255, 255, 70);

// The layer of a model file as a render object, not yet uploaded; null when
// the file or the layer is missing.
VX::RenderObject* LoadLayer(const char* file, const char* layer)
{
    const std::string path = std::string(kFolder) + file;
    VX::VXO* model = VX::VXO::Load(path.c_str(), nullptr);
    if (!model)
        return nullptr;
    // Without a layer name the layer is taken by index, the one numbered 0.
    VX::RenderObject* object = layer ? model->MakeRenderObject(layer, nullptr) : model->MakeRenderObject(0, nullptr);
    // The render object outlives the model it was made from, so the caller has only the object to
    // look after.
    delete model;
    return object;
}

// The marker's colour is its first surface's third colour. The markers drawn
// unlit take it as their first colour too: the OpenGL module draws an unlit
// surface in its first colour, and a ring or sign would otherwise show the
// model's colour (or black) whatever the family.
void SetUnlitColour(VX::RenderObjectSurface* surface, const VX::RenderColor& colour)
{
    surface->mColor3 = colour;
    surface->mColor1 = colour;
}

void SetColour3(VX::RenderObject* object, const VX::RenderColor& colour)
{
    if (object && !object->GetSurfaces().empty())
        SetUnlitColour(object->GetSurfaces()[0], colour);
}

// A marker drawn as it is, in one colour on its first surface.
SceneObject* Plain(const char* file, const char* layer, const VX::RenderColor& colour)
{
    VX::RenderObject* object = LoadLayer(file, layer);
    if (!object)
        return nullptr;
    // The colour goes in before the upload, which isn't asked to keep a local copy the way the
    // blood pool's is.
    SetColour3(object, colour);
    object->Upload(false, false);
    return new SceneObject(object, nullptr);
}

void LoadRings(SceneObject** rings, const char* file)
{
    // The colour is written into the object's own surface, so two rings can't share one object:
    // the file is loaded again for each of the 20 entries.
    for (int k = 0; k < CharacterMarkerModels::kNumColours; ++k)
    {
        const VX::RenderColor c = CharacterMarkerModels::kColours[k];
        for (int full = 0; full < 2; ++full)
        {
            VX::RenderObject* object = LoadLayer(file, nullptr);
            // The entry stays null, and Ring hands that null on to its caller.
            if (!object)
                continue;
            if (!object->GetSurfaces().empty())
            {
                VX::RenderObjectSurface* surface = object->GetSurfaces()[0];
                // Full inside a building (unlit), dark outside (lit: the first
                // colour is the lit one, the third the ambient share).
                if (full)
                    SetUnlitColour(surface, c);
                else
                {
                    // The two shares add up to about the full colour. Colour 1 (0, 50, 194) gets
                    // 0, 16, 64 here and 0, 33, 129 as the lit part; the products are worked out
                    // as int, so doubling 194 doesn't wrap before the division.
                    surface->mColor3 = VX::RenderColor(uint8_t(c.r / 3), uint8_t(c.g / 3), uint8_t(c.b / 3), 255);
                    surface->mColor1 =
                        VX::RenderColor(uint8_t(c.r * 2 / 3), uint8_t(c.g * 2 / 3), uint8_t(c.b * 2 / 3), 255);
                }
            }
            object->Upload(false, false);
            rings[2 * k + full] = new SceneObject(object, nullptr);
        }
    }
}

// Takes the pointer by reference so that the static itself becomes null, which makes a repeated
// Unload harmless. T must be a complete type for its destructor to run, so the headers of the
// marker classes have to stay included above.
template <typename T> void Free(T*& object)
{
    delete object;
    object = nullptr;
}
} // namespace

bool CharacterMarkerModels::Load()
{
    if (VX::RenderObject* blob = LoadLayer("characters/character_shadow/character_shadow.vxo", nullptr))
    {
        blob->Upload(false, false);
        sShadow = new ShadowBlobObject(blob, nullptr);
    }
    const char* selection = "characters/character_selection/character_selection.vxo";
    sHighlightOwn = Plain(selection, "own", kHighlight);
    sHighlightNeutral = Plain(selection, "npc", kHighlight);
    sHighlightEnemy = Plain(selection, "enemy", kHighlight);
    sForHire = Plain("characters/for_hire/for_hire.vxo", nullptr, kWhite);
    sRage = new RageEffect();
    // Its alpha follows the pool's growth every frame: the local copy stays.
    sBlood = LoadLayer("effects/blood/blood.vxo", nullptr);
    if (sBlood)
        sBlood->Upload(false, true);
    // Lent only: Unload still frees it. If the file failed this passes on null, and no pool is
    // drawn.
    CharacterEngineObject::sBloodModel = sBlood;
    sContract = Plain("characters/Contract_out/Contract_out.vxo", nullptr, kWhite);
    sFavour = Plain("characters/Favour/Favour.vxo", nullptr, kWhite);
    if (VX::RenderObject* stars = LoadLayer("effects/Stun_star/Stun_stars.vxo", nullptr))
    {
        stars->Upload(false, false);
        // The stars get a scene object class of their own instead of the plain one, so they can't
        // go through Plain.
        sStunStars = new BlendStateObject(stars);
    }
    else
        VX::System::CPrint("Error loading Stun_stars.vxo");
    LoadRings(sTeamRings[RINGS_PLAIN], "characters/team_color/team_color.vxo");
    LoadRings(sTeamRings[RINGS_NPC_BOSS], "characters/team_color/team_color_s.vxo");
    LoadRings(sTeamRings[RINGS_WORKERS], "characters/team_color/team_color_s2.vxo");
    sTrophy = Plain("Characters/trophy/trophy.vxo", nullptr, kWhite);
    sBribedEye = Plain("Characters/eye/eye.vxo", nullptr, kWhite);
    sSpeech = Plain("Characters/speak/speak.vxo", nullptr, kWhite);
    // The same file as the bribed eye, loaded a second time: Unload frees both pointers, so a
    // shared object would be deleted twice.
    sProspectEye = Plain("Characters/eye/eye.vxo", nullptr, kWhite);
    return true;
}

void CharacterMarkerModels::Unload()
{
    Free(sShadow);
    Free(sHighlightOwn);
    Free(sHighlightNeutral);
    Free(sHighlightEnemy);
    Free(sForHire);
    Free(sRage);
    // This must come before the blood model is freed. Free sets sBlood to null, after which the
    // comparison would fail and the engine objects would keep a dangling pointer. A model
    // installed by someone else is left in place.
    if (CharacterEngineObject::sBloodModel == sBlood)
        CharacterEngineObject::sBloodModel = nullptr;
    Free(sBlood);
    Free(sContract);
    Free(sFavour);
    Free(sStunStars);
    // Both loops go by reference, so Free clears the table's entries and not copies of them.
    for (auto& set : sTeamRings)
        for (SceneObject*& ring : set)
            Free(ring);
    Free(sTrophy);
    Free(sBribedEye);
    Free(sSpeech);
    Free(sProspectEye);
}

// The range checks come first because both values index the table directly. Colour 3 gives entry 6
// for the dark ring and 7 for the full one. An entry whose model failed to load also comes back
// null.
SceneObject* CharacterMarkerModels::Ring(int set, int colour, bool full)
{
    if (set < 0 || set >= NUM_RING_SETS || colour < 0 || colour >= kNumColours)
        return nullptr;
    return sTeamRings[set][2 * colour + (full ? 1 : 0)];
}
