#pragma once

#include "engine/render/RenderColor.h"

namespace VX
{
class RenderObject;
}
class SceneObject;
class RageEffect;
class ShadowBlobObject;

// The shared models of the markers drawn around and above characters: rings,
// floating signs, the blob shadow, the stun stars and the rage halo. A model
// that fails to load leaves its marker null and that marker is not drawn.
class CharacterMarkerModels
{
public:
    // Colours of the team rings: 0 to 7 by family colour index, 8 and 9 for
    // mafiosi of the two groups without a family.
    static const int kNumColours = 10;
    static const int kRingsPerSet = 2 * kNumColours;
    static const VX::RenderColor kColours[kNumColours];
    enum ERingSet
    {
        RINGS_PLAIN,
        RINGS_NPC_BOSS,
        RINGS_WORKERS,
        NUM_RING_SETS
    };

    // Loads the whole set; always true (failures only leave markers out).
    static bool Load();
    static void Unload();

    // The ring of colour k: the dark one (entry 2k) outside a building, the
    // full one (2k + 1) inside. Null for a colour outside 0 to 9.
    static SceneObject* Ring(int set, int colour, bool full);

    static ShadowBlobObject* sShadow;
    static SceneObject* sHighlightOwn;
    static SceneObject* sHighlightNeutral;
    static SceneObject* sHighlightEnemy;
    static SceneObject* sForHire;
    static RageEffect* sRage;
    static SceneObject* sContract;
    static SceneObject* sFavour;
    static SceneObject* sStunStars;
    static SceneObject* sTeamRings[NUM_RING_SETS][kRingsPerSet];
    static SceneObject* sTrophy;
    static SceneObject* sBribedEye;
    static SceneObject* sSpeech;
    static SceneObject* sProspectEye;
    // Owned here, drawn by the dying characters' engine objects.
    static VX::RenderObject* sBlood;
};
