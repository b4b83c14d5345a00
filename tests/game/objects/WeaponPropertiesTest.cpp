/*
 * Tests how weapon settings travel from files on disk to what is drawn. Each test that loads
 * weapons first writes .vxo models and .ini texts, then calls LoadWeaponProperties, which fills
 * the global gWeaponProperties table; WeaponRegistry hands out models and flash objects from that
 * table. The table, gSceneRenderer, gRenderOptions and CharacterEngineObject::sWeaponModel are
 * global, so whatever a test changes there has to be put back before the next one runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXOWriter.h"
#include "game/characters/CharacterEngineObject.h"
#include "game/characters/SprayEmitter.h"
#include "game/core/RenderOptions.h"
#include "game/sim/TypeNames.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/WeaponAttackModelObject.h"
#include "game/objects/WeaponProperties.h"
#include "game/objects/WeaponRegistry.h"
#include "tests/support/TempFolder.h"

namespace
{
// A model file with the named layers, one triangle each.
void WriteModel(const std::string& name, const std::vector<std::string>& layers)
{
    VX::VXOWriter writer;
    VX::VXOWriter::Material material;
    material.mName = "m";
    writer.mMaterials.push_back(material);
    for (const std::string& layerName : layers)
    {
        VX::VXOWriter::Layer layer;
        layer.mName = layerName;
        // Vertex 0 keeps its default position, and the other two are each moved along an axis of
        // their own, so the corners don't coincide.
        layer.mVertices.resize(3);
        layer.mVertices[1].mX = 1.0f;
        layer.mVertices[2].mZ = 1.0f;
        VX::VXOWriter::Face face;
        face.mA = 0;
        face.mB = 1;
        face.mC = 2;
        layer.mFaces.push_back(face);
        layer.mCloneGroups = {1, 1, 1};
        writer.mLayers.push_back(layer);
    }
    // A failed ASSERT returns only from this helper, and the calling test runs on; the macro also
    // requires the function to return void.
    ASSERT_TRUE(VX::VXOWriter::SaveFile("data/models/general/items/" + name, writer.WriteModel()));
}

class WeaponPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override { mFolder.reset(new TestSupport::TempFolder("weapons")); }
    void TearDown() override
    {
        // Frees before the records are overwritten, because assigning a fresh record would drop
        // the pointers that are needed to free the models and ini files.
        FreeWeaponProperties();
        // Freeing clears the pointers; this also resets plain values such as names and damage,
        // which would otherwise leak into the next test.
        for (WeaponProperties& record : gWeaponProperties)
            record = WeaponProperties();
        mFolder.reset();
    }
    void Weapon(const char* name, const std::string& text)
    {
        // No separator is added here, so gWeaponPropertiesFolder has to end with one.
        TestSupport::WriteFile(gWeaponPropertiesFolder + name + ".ini", text);
    }
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};
} // namespace

TEST_F(WeaponPropertiesTest, FilesBecomeRecordsWithTheirDefaultsKindsModelsAndTexts)
{
    WriteModel("gun.vxo", {"weapon", "attack"});
    WriteModel("shop.vxo", {"weapon"});
    // HANDGUN: every key; SHOTGUN: no display model of its own; TOMMYGUN: a
    // lower-case kind; UZI has no file at all.
    Weapon("HANDGUN", "[Properties]\nAccuracy=10\nDamage=14\nRange=250\nWeaponType=BULLET\nAmmoPool=2\n"
                      "AmmoUsage=3\nCost=150\nCycles=8\nAttackState=SHOOTHANDGUN\nAmmoIcon=ammo\nObject=gun.vxo\n"
                      "[Display]\nName=\"Six Shooter\"\nDescName=Plain\nUsedBy=\"Gunmen, capos\"\nAccuracy=Fair\n"
                      "Range=Short\nCategory=1\nObject=shop.vxo\n");
    Weapon("SHOTGUN", "[Properties]\nObject=gun.vxo\n");
    Weapon("TOMMYGUN", "[Properties]\nWeaponType=hit_Paralyze\n");
    // Has to come after the files are written, since the records are filled from them here.
    LoadWeaponProperties();

    const WeaponProperties& handgun = gWeaponProperties[WEAPON_HANDGUN];
    // Accuracy and Range stand in both sections of the file; the numbers come from Properties, and
    // the words under Display must not replace them.
    EXPECT_EQ(handgun.mAccuracy, 10.0f);
    EXPECT_EQ(handgun.mDamage, 14.0f);
    EXPECT_EQ(handgun.mRange, 250.0f);
    EXPECT_EQ(handgun.mAmmoPool, 2);
    EXPECT_EQ(handgun.mAmmoUsage, 3);
    EXPECT_EQ(handgun.mCost, 150);
    EXPECT_EQ(handgun.mCycles, 8);
    // Compared through the same name lookup, so the test doesn't depend on the state's number.
    EXPECT_EQ(handgun.mAttackState, GetAnimationState("SHOOTHANDGUN"));
    EXPECT_EQ(handgun.mAmmoIcon, "ammo");
    EXPECT_EQ(handgun.mName, "Six Shooter");
    // The quotes are stripped, but the comma inside them doesn't cut the text short.
    EXPECT_EQ(handgun.mUsedBy, "Gunmen, capos");
    EXPECT_EQ(handgun.mDescName, "Plain");
    EXPECT_EQ(handgun.mCategory, 1);
    ASSERT_NE(handgun.mWeaponModel, nullptr);
    ASSERT_NE(handgun.mAttackModel, nullptr);
    ASSERT_NE(handgun.mDisplayModel, nullptr);
    // shop.vxo is a separate file, so the display model must be an object of its own.
    EXPECT_NE(handgun.mDisplayModel, handgun.mWeaponModel);

    // Without Display/Object the shop shows the hand-held model's file.
    EXPECT_NE(gWeaponProperties[WEAPON_SHOTGUN].mDisplayModel, nullptr);
    EXPECT_EQ(gWeaponProperties[WEAPON_TOMMYGUN].mWeaponType, WEAPONTYPE_HIT_PARALYZE);

    struct Case
    {
        EWeapon weapon;
        const char* what;
    };
    // Both ways of having no keys must give the same defaults. The kind is left out of the loop
    // because TOMMYGUN sets its own; UZI's is checked after it.
    const Case defaults[] = {{WEAPON_TOMMYGUN, "a file without the keys"}, {WEAPON_UZI, "no file"}};
    for (const Case& c : defaults)
    {
        const WeaponProperties& record = gWeaponProperties[c.weapon];
        EXPECT_EQ(record.mAccuracy, 0.0f) << c.what;
        EXPECT_EQ(record.mDamage, 10.0f) << c.what;
        EXPECT_EQ(record.mRange, 100.0f) << c.what;
        EXPECT_EQ(record.mAmmoPool, 0) << c.what;
        EXPECT_EQ(record.mAmmoUsage, 1) << c.what;
        EXPECT_EQ(record.mCycles, 6) << c.what;
        EXPECT_EQ(record.mCost, 0) << c.what;
        EXPECT_EQ(record.mAttackState, GetAnimationState("ATTACK")) << c.what;
        EXPECT_EQ(record.mName, "N/A") << c.what;
        EXPECT_EQ(record.mWeaponModel, nullptr) << c.what;
    }
    EXPECT_EQ(gWeaponProperties[WEAPON_UZI].mWeaponType, WEAPONTYPE_BULLET);

    // NONE is never read: a bullet weapon of no damage and no models.
    EXPECT_EQ(gWeaponProperties[WEAPON_NONE].mWeaponType, WEAPONTYPE_BULLET);
    // Tells NONE from a weapon whose file is absent, which would get the default damage of 10.
    EXPECT_EQ(gWeaponProperties[WEAPON_NONE].mDamage, 0.0f);
    EXPECT_EQ(gWeaponProperties[WEAPON_NONE].mIniFile, nullptr);

    // TearDown calls this again, so a second call must cope with pointers that are already null.
    FreeWeaponProperties();
    EXPECT_EQ(gWeaponProperties[WEAPON_HANDGUN].mWeaponModel, nullptr);
    EXPECT_EQ(gWeaponProperties[WEAPON_HANDGUN].mIniFile, nullptr);
}

TEST_F(WeaponPropertiesTest, KindsAreFoundInAnyCaseButWeaponsOnlyAsWritten)
{
    struct Case
    {
        const char* name;
        EWeaponType type;
    };
    // An unknown kind such as ROCKET falls back to BULLET, not to NONE, which has to be asked for
    // by name.
    const Case kinds[] = {
        {"BULLET", WEAPONTYPE_BULLET},       {"grenade", WEAPONTYPE_GRENADE}, {"GasGrenade", WEAPONTYPE_GASGRENADE},
        {"none", WEAPONTYPE_NONE},           {"ROCKET", WEAPONTYPE_BULLET},   {"", WEAPONTYPE_BULLET},
        {"hit_poison", WEAPONTYPE_HIT_POISON},
    };
    for (const Case& c : kinds)
        EXPECT_EQ(GetWeaponType(c.name), c.type) << c.name;

    EXPECT_EQ(WeaponRegistry::GetWeapon("NONE"), WEAPON_NONE);
    EXPECT_EQ(WeaponRegistry::GetWeapon("KNIFE"), WEAPON_KNIFE);
    EXPECT_EQ(WeaponRegistry::GetWeapon("BASEBALLBATSPIKED_STUN"), WEAPON_BASEBALLBATSPIKED_STUN);
    // WEAPON_NONE is also the answer for a name that isn't found, so a caller can't tell a
    // misspelt weapon from "NONE".
    EXPECT_EQ(WeaponRegistry::GetWeapon("handgun"), WEAPON_NONE);
    EXPECT_EQ(WeaponRegistry::GetWeapon("HANDGUN "), WEAPON_NONE);
    // WEAPON_COUNT is no weapon, yet the result is an empty text and not null, so it can be
    // printed as it is.
    EXPECT_STREQ(GetWeaponName(WEAPON_COUNT), "");
}

TEST_F(WeaponPropertiesTest, OnlyWeaponsWithAnAttackModelFlashAndTheFlashLastsUnderTwentyMilliseconds)
{
    WriteModel("gun.vxo", {"weapon", "attack"});
    WriteModel("bat.vxo", {"weapon"});
    Weapon("HANDGUN", "[Properties]\nObject=gun.vxo\n");
    Weapon("BASEBALLBAT", "[Properties]\nObject=bat.vxo\n");
    LoadWeaponProperties();

    // A bat has no flash; the sprays without an attack model blow a cloud instead.
    const EWeapon none[] = {WEAPON_BASEBALLBAT, WEAPON_NONE, WEAPON_KNIFE};
    for (EWeapon weapon : none)
        EXPECT_EQ(WeaponRegistry::CreateAttackModelObject(weapon), nullptr) << GetWeaponName(weapon);
    // Neither spray has a file in this test, so the emitter can't depend on a loaded model.
    for (EWeapon weapon : {WEAPON_PEPPERSPRAY, WEAPON_ACIDSPRAY})
    {
        std::unique_ptr<WeaponAttackModelObject> spray(WeaponRegistry::CreateAttackModelObject(weapon));
        // The cast gives null both for a missing object and for one of another type, so this one
        // check covers both.
        EXPECT_NE(dynamic_cast<SprayEmitter*>(spray.get()), nullptr) << GetWeaponName(weapon);
    }
    EXPECT_EQ(WeaponRegistry::GetWeaponModel(WEAPON_BASEBALLBAT), gWeaponProperties[WEAPON_BASEBALLBAT].mWeaponModel);

    WeaponAttackModelObject* flash = WeaponRegistry::CreateAttackModelObject(WEAPON_HANDGUN);
    ASSERT_NE(flash, nullptr);
    // The flash points at the record's own model and not at a copy, which is why the records must
    // outlive it.
    EXPECT_EQ(flash->GetRenderObject(), gWeaponProperties[WEAPON_HANDGUN].mAttackModel);

    SceneRenderer scene;
    VX::Matrix view(true);
    view.Translate(0.0f, 0.0f, -20.0f);
    scene.SetCamera(view, 0.5f, 1.0f, 1000.0f);
    // Set only after the ASSERT above, so an early return can't leave the global pointing at a
    // destroyed local scene.
    gSceneRenderer = &scene;
    VX::Matrix hand(true);
    hand.Translate(1.0f, 0.0f, 2.0f);
    flash->SetShot(1, 1000, hand, 7);
    // The flash lights its surroundings only while the shots' lighting is on.
    struct Case
    {
        int now;
        bool shotsLighting;
        bool shows;
        bool lights;
    };
    // The shot is at 1000: at 1019 it is 19 old and still shows, at 1020 it is 20 old and doesn't.
    // The last two rows go back in time, so the answer must come from the time passed in and not
    // from an earlier call having ended the flash.
    const Case cases[] = {{1000, true, true, true},    {1019, true, true, true},   {1020, true, false, false},
                          {1500, true, false, false},  {1000, false, true, false}, {1019, false, true, false}};
    for (const Case& c : cases)
    {
        gRenderOptions.SetShotsLighting(c.shotsLighting);
        // Empties the scene for each case; without it the second row would count two entries
        // instead of one.
        scene.BeginFrame();
        EXPECT_EQ(flash->QueueIfFlashing(c.now), c.shows) << c.now;
        EXPECT_EQ(scene.GetEntries().size(), c.shows ? 1u : 0u) << c.now;
        EXPECT_EQ(scene.GetLights().size(), c.lights ? 1u : 0u) << c.now << " lighting " << c.shotsLighting;
    }
    gRenderOptions.SetShotsLighting(true);
    // Cleared before the local scene goes out of scope, or the global would dangle.
    gSceneRenderer = nullptr;
    // Deleting the flash leaves the weapon's model alone.
    delete flash;
    // Reads the model through the record, which holds it until FreeWeaponProperties.
    EXPECT_NE(gWeaponProperties[WEAPON_HANDGUN].mAttackModel->GetNumVertices(), 0);
}

TEST_F(WeaponPropertiesTest, CharactersDrawTheLoadedModelsInTheirHandsOnlyWhileTheRegistryIsUp)
{
    WriteModel("bat.vxo", {"weapon"});
    Weapon("BASEBALLBAT", "[Properties]\nObject=bat.vxo\n");
    LoadWeaponProperties();
    // Without this, the comparison below would also pass with null on both sides.
    ASSERT_NE(gWeaponProperties[WEAPON_BASEBALLBAT].mWeaponModel, nullptr);

    WeaponRegistry::Initialize();
    // Stops the test here if no function was installed, because the next lines call through the
    // pointer.
    ASSERT_NE(CharacterEngineObject::sWeaponModel, nullptr);
    EXPECT_EQ(CharacterEngineObject::sWeaponModel(WEAPON_BASEBALLBAT), gWeaponProperties[WEAPON_BASEBALLBAT].mWeaponModel);
    EXPECT_EQ(CharacterEngineObject::sWeaponModel(WEAPON_HANDGUN), nullptr);
    // A number outside the table must give null instead of reading in front of the array.
    EXPECT_EQ(CharacterEngineObject::sWeaponModel(-1), nullptr);

    // Once the records are freed no character may reach into them.
    WeaponRegistry::Deinitialize();
    // The pointer itself becomes null, so code that uses it has to test it before calling.
    EXPECT_EQ(CharacterEngineObject::sWeaponModel, nullptr);
}
