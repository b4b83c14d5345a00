/*
 * Drives the tile object catalog from the outside: small INI files and models are written into the
 * test's folder, read in over an id range, and the resulting definitions and objects are compared
 * with fixed values. A section number plus the first id of its range gives the id, so [12] read
 * from 2000 becomes 2012. Reading gives definitions, while a model is loaded when an id is
 * acquired and dropped when its last reference goes. The later tests cover that counting, the
 * queue that bridges a map change, and the emptying of the whole catalog.
 */
#include <cstdio>
#include <typeinfo>

#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/map/objects/AdditiveObject.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/objects/LightPostObject.h"
#include "game/map/objects/StreetGratingObject.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/objects/WaterObject.h"
#include "tests/game/map/TileObjectFixture.h"

using namespace TileObjectFixtures;

namespace
{

class TileObjectCatalogTest : public TileObjectFixture
{
protected:
    // A plain model with a body, a path and a collision layer.
    std::string PlainModel(const std::string& path)
    {
        // The collision floor lies off centre, x and z from 1 to 2, while the two squares are
        // centred on the origin. The path comes back unchanged, so a caller can put it straight
        // into a catalog entry.
        ModelBuilder model;
        model.Square("object").Square("path").Floor("collision", 1.0f, 1.0f, 2.0f, 2.0f, 0.5f);
        return model.Save(path);
    }
};

} // namespace

// Walks through the parsing rules on one file in which a section is repeated, a type word has the
// wrong case and a section name is no number.
TEST_F(TileObjectCatalogTest, ReadsSectionsIntoDefinitionsWithTheirTraps)
{
    // Section [15] stands behind [GroupNames] on purpose: it shows that a name that is no number
    // is passed over without ending the read.
    TestSupport::WriteFile("general.ini",
                           "[12]\nFilename=data/a.vxo\nType=shop\nShopSize=3\nTopOffset=250\nScaleFactor=30\n"
                           "TopWallItalianIDs=4 5\nRandomChildren=1\n"
                           "[012]\nType=street\nTopWallItalianIDs=6\nCost=7\n"
                           "[13]\nType=Shop\nShadow=none\nMirror=1\n"
                           "[14]\nShadow=full\nShopSize=4 6\n"
                           "[GroupNames]\nA=1\n"
                           "[15]\nType=water\n");
    // The same text is read twice, once straight into 2000 and once as the fourth map catalog,
    // which lands at 7000. The loop then expects the same results from both ways in.
    mCatalog->ReadCatalogFile("general.ini", 2000, 3000);
    mCatalog->LoadMapCatalogs("", "", "", "general.ini");

    for (int base : {2000, 7000})
    {
        SCOPED_TRACE(base);
        const TileObjectDef* twelve = mCatalog->GetDefinition(base + 12);
        ASSERT_NE(twelve, nullptr);
        // "012" names entry 12 again: scalars overwritten, lists appended.
        EXPECT_EQ(twelve->mType, TileObjectDef::TYPE_STREET);
        // A key missing from the repeated section still overwrites: [012] has no Filename, so the
        // one from [12] is lost.
        EXPECT_EQ(twelve->mFileName, "");
        // Lists behave the other way round: 4 and 5 from [12] stay and 6 from [012] is added
        // behind them.
        EXPECT_EQ(twelve->mTopWallItalianIds, (std::vector<int>{4, 5, 6}));
        EXPECT_EQ(twelve->mCost, 7);
        // The second section had no ShopSize: 2 by 2 over the single-token width.
        EXPECT_EQ(twelve->mShopSizeWidth, 2);
        EXPECT_EQ(twelve->mShopSizeHeight, 2);
        // The 2.5 that [12] gave is gone as well. 3.0 is what a section without TopOffset leaves,
        // just as 0.0 below is for a missing ScaleFactor.
        EXPECT_FLOAT_EQ(twelve->mTopOffset, 3.0f);
        EXPECT_FLOAT_EQ(twelve->mScaleFactor, 0.0f);
        // Child numbers are moved by the base like section numbers, so RandomChildren=1 means 2001
        // in the first pass and 7001 in the second.
        EXPECT_EQ(twelve->mRandomChildren, (std::vector<int>{base + 1}));

        const TileObjectDef* thirteen = mCatalog->GetDefinition(base + 13);
        ASSERT_NE(thirteen, nullptr);
        // "Shop" with a capital letter matches no type word, and the entry falls back to the
        // default type instead of being refused.
        EXPECT_EQ(thirteen->mType, TileObjectDef::TYPE_DEFAULT);
        EXPECT_EQ(thirteen->mShadowMode, 0);
        EXPECT_EQ(thirteen->mMirror, 1);
        // This value and the two after it come from keys that [13] doesn't have, so they pin the
        // defaults: -1, 1 and -2.
        EXPECT_EQ(thirteen->mBackId, -1);
        EXPECT_EQ(thirteen->mRemoveWithTop, 1);
        EXPECT_EQ(thirteen->mCost, -2);

        const TileObjectDef* fourteen = mCatalog->GetDefinition(base + 14);
        ASSERT_NE(fourteen, nullptr);
        EXPECT_EQ(fourteen->mShadowMode, 2);
        EXPECT_EQ(fourteen->mShopSizeWidth, 4);
        EXPECT_EQ(fourteen->mShopSizeHeight, 6);
        EXPECT_EQ(mCatalog->GetDefinition(base + 15)->mType, TileObjectDef::TYPE_WATER);
        // Had the word been turned into the number 0, a definition would now stand at the base id
        // itself.
        EXPECT_EQ(mCatalog->GetDefinition(base), nullptr) << "GroupNames is skipped";
    }
    // The table holds ids 0 to 7999. An id on either side of it gives null, so a caller may ask
    // without a range check of its own.
    EXPECT_EQ(mCatalog->GetDefinition(-1), nullptr);
    EXPECT_EQ(mCatalog->GetDefinition(8000), nullptr);
}

TEST_F(TileObjectCatalogTest, SingleShopSizeTokenKeepsTheHeightAndHundredthsAreScaled)
{
    // The entry is new here, unlike the repeated one in the test before, so what a single ShopSize
    // token leaves untouched can be seen.
    TestSupport::WriteFile("shops.ini", "[1]\nShopSize=3\nTopOffset=250\nScaleFactor=30\n");
    mCatalog->ReadCatalogFile("shops.ini", 0, 1000);
    const TileObjectDef* shop = mCatalog->GetDefinition(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->mShopSizeWidth, 3);
    // With one token the width becomes 3 and the height stays at 0. The 2 by 2 size belongs to
    // sections without the key.
    EXPECT_EQ(shop->mShopSizeHeight, 0);
    // Both keys are written in hundredths: 250 / 100 = 2.5 and 30 / 100 = 0.3.
    EXPECT_FLOAT_EQ(shop->mTopOffset, 2.5f);
    EXPECT_FLOAT_EQ(shop->mScaleFactor, 0.3f);
}

TEST_F(TileObjectCatalogTest, RandomChildrenTakeTheirParentUnlessItIsTheLastSection)
{
    // Entry 4 names a type of its own and entry 5 names nothing, yet both must end up with the
    // type, cost and minimap id of entry 1. A child's own type doesn't win over its parent's.
    TestSupport::WriteFile("children.ini", "[1]\nType=tree\nCost=9\nMiniMapID=3\nRandomChildren=4 5\n"
                                           "[4]\nType=alpha\n[5]\n"
                                           "[6]\nType=sign\nCost=1\nRandomChildren=7\n[7]\n"
                                           "[8]\nType=lightpost\nRandomChildren=9\n[9]\nType=alpha\n");
    // Entry 8's own number is not the last (9 is), but a last section that is a
    // parent keeps its children untouched.
    TestSupport::WriteFile("lastparent.ini", "[9]\nType=alpha\n[8]\nType=tree\nRandomChildren=9\n");
    // The two files go into separate ranges, 2000 and 5000, so that entry 9 of one can't overwrite
    // entry 9 of the other.
    mCatalog->ReadCatalogFile("children.ini", 2000, 3000);
    mCatalog->ReadCatalogFile("lastparent.ini", 5000, 6000);

    // Each row holds a child id and what it should have after the read. 2007 and 2009 also take
    // over defaults, -1 and -2, where the parent had no such key. 5009 keeps its alpha type and
    // has no parent, because its parent was the last section.
    struct Case
    {
        int mId;
        int mType;
        int mCost;
        int mMiniMap;
        int mParent;
    } cases[] = {
        {2004, TileObjectDef::TYPE_TREE, 9, 3, 2001},   {2005, TileObjectDef::TYPE_TREE, 9, 3, 2001},
        {2007, TileObjectDef::TYPE_SIGN, 1, -1, 2006},  {2009, TileObjectDef::TYPE_LIGHTPOST, -2, -1, 2008},
        {5009, TileObjectDef::TYPE_ALPHA, -2, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mId);
        const TileObjectDef* child = mCatalog->GetDefinition(c.mId);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->mType, c.mType);
        EXPECT_EQ(child->mCost, c.mCost);
        EXPECT_EQ(child->mMiniMapId, c.mMiniMap);
        EXPECT_EQ(child->mRandomParent, c.mParent);
    }
}

TEST_F(TileObjectCatalogTest, NumbersOutsideTheTableAreDroppedWithTheMessage)
{
    // Read from 3000, the numbers become 4500, -6000, one that can't be formed, 7999, 8000, 3002
    // and 3001. They therefore fall outside the file's range, outside the table, or on its last
    // id.
    TestSupport::WriteFile("wild.ini", "[1500]\nType=tree\n"              // past its range: kept in 3500
                                       "[-9000]\nType=tree\n"             // below the table
                                       "[99999999999999]\nType=tree\n"   // does not fit an int
                                       "[4999]\nType=tree\n"              // 7999: the last id
                                       "[5000]\nType=tree\nRandomChildren=-3000 99999 1\n"
                                       "[2]\nRandomChildren=-4000 99999999999 1\n"
                                       "[1]\nType=shop\n"
                                       "[999999]\n");                     // last section far past the table
    // The messages go to standard output, so the capture has to be open during the read and closed
    // before anything is compared.
    testing::internal::CaptureStdout();
    mCatalog->ReadCatalogFile("wild.ini", 3000, 4000);
    std::string out = testing::internal::GetCapturedStdout();
    // A number past the file's own range is reported but still stored, as the definition found at
    // 4500 below shows. Being outside the table is what drops an entry.
    EXPECT_NE(out.find("ERROR IN TILEOBJECT INIFILE: wild.ini, (tileobject number: 4500 out of range [3000,4000])"),
              std::string::npos);
    EXPECT_NE(out.find("(tileobject number: -6000 out of range"), std::string::npos);
    EXPECT_NE(out.find("(tileobject number: 8000 out of range"), std::string::npos);
    ASSERT_NE(mCatalog->GetDefinition(4500), nullptr);
    ASSERT_NE(mCatalog->GetDefinition(7999), nullptr);
    const TileObjectDef* two = mCatalog->GetDefinition(3002);
    ASSERT_NE(two, nullptr);
    // The other two children vanish without harm to the list: -4000 + 3000 = -1 lies below the
    // table and 99999999999 doesn't fit an int.
    EXPECT_EQ(two->mRandomChildren, (std::vector<int>{3001}));
    // 3002 is a parent below the last section: its one child in the table follows it.
    EXPECT_EQ(mCatalog->GetDefinition(3001)->mRandomParent, 3002);
    // Section [1] asked for a shop, but it is a child of 3002, which has no Type, so the parent's
    // default type replaces it.
    EXPECT_EQ(mCatalog->GetDefinition(3001)->mType, TileObjectDef::TYPE_DEFAULT);
}

TEST_F(TileObjectCatalogTest, TypeWordsChooseTheClass)
{
    // One model serves the eight types. It has body, shadow and water layers but neither "post"
    // nor "no_light", which the lamp post check further down relies on.
    ModelBuilder model;
    model.Square("object").Square("outside shadow").Square("water0", 5.0f, 0.2f);
    model.Save("data/piece.vxo");
    std::string ini;
    // The position in this list is also the section number and, read from 0, the object id. A new
    // word in the middle would shift the ids used in the checks below.
    const char* words[] = {"default", "shop", "street", "streetgrating", "water", "Shop", "lightpost", "additive"};
    for (int i = 0; i < 8; ++i)
        ini += "[" + std::to_string(i) + "]\nFilename=data/piece.vxo\nType=" + words[i] + "\n";
    TestSupport::WriteFile("types.ini", ini);
    mCatalog->ReadCatalogFile("types.ini", 0, 1000);

    for (int id = 0; id < 8; ++id)
        ASSERT_TRUE(mCatalog->AcquireObject(id)) << words[id];
    // The sample pointer is null and lends nothing but its type to the cast. This form also
    // accepts a derived class, while the typeid comparisons demand the exact one.
    auto is = [&](int id, auto* sample) { return dynamic_cast<decltype(sample)>(mCatalog->GetObject(id)) != nullptr; };
    // Taken first: typeid of a call would make the call's side effects an operand.
    TileObject* objects[8];
    for (int id = 0; id < 8; ++id)
        objects[id] = mCatalog->GetObject(id);
    EXPECT_EQ(typeid(*objects[0]), typeid(TileObject));
    EXPECT_TRUE(is(1, (BuildingObject*)nullptr));
    EXPECT_EQ(typeid(*objects[2]), typeid(StreetObject));
    EXPECT_TRUE(is(3, (StreetGratingObject*)nullptr));
    EXPECT_TRUE(is(4, (WaterObject*)nullptr));
    EXPECT_EQ(typeid(*objects[5]), typeid(TileObject)) << "type words are case-sensitive";
    // A lamp post without "post" and "no_light" layers has nothing to draw.
    EXPECT_EQ(typeid(*objects[6]), typeid(LightPostObject));
    // The post still loads without its layers. It is just left with a null part, so drawing code
    // has to expect that.
    EXPECT_EQ(static_cast<LightPostObject*>(objects[6])->mUnlitPart, nullptr);
    EXPECT_EQ(typeid(*objects[7]), typeid(AdditiveObject));
    EXPECT_NE(static_cast<AdditiveObject*>(objects[7])->mGlowPart, nullptr);
}

TEST_F(TileObjectCatalogTest, MirrorsTheModelButTheBuildingMirrorsItsOwnCopy)
{
    ModelBuilder model;
    // The collision floor lies wholly at positive x, from 1 to 2, so a flip in x shows in the sign
    // of its bounds.
    model.Square("object").Floor("collision", 1.0f, 1.0f, 2.0f, 2.0f, 0.5f);
    // A door in the x = 2 plane, faces on both sides.
    model.Triangle("door closed", Vec3f(2, 0, 1), Vec3f(2, 2, 1), Vec3f(2, 0, 2));
    model.Triangle("door closed", Vec3f(2, 2, 1), Vec3f(2, 2, 2), Vec3f(2, 0, 2));
    model.Square("door open");
    model.Save("data/mirror.vxo");
    // The four entries share one file and differ in type and Mirror: plain, plain mirrored, shop,
    // shop mirrored. A flip that leaked into shared data would show up in a neighbour.
    TestSupport::WriteFile("mirror.ini", "[0]\nFilename=data/mirror.vxo\n[1]\nFilename=data/mirror.vxo\nMirror=1\n"
                                         "[2]\nFilename=data/mirror.vxo\nType=shop\n"
                                         "[3]\nFilename=data/mirror.vxo\nType=shop\nMirror=1\n");
    mCatalog->ReadCatalogFile("mirror.ini", 0, 1000);
    for (int id = 0; id < 4; ++id)
        ASSERT_TRUE(mCatalog->AcquireObject(id));

    VX::Vec3f min, max;
    mCatalog->GetObject(0)->mCollisionObject->CalcAABB(min, max);
    EXPECT_FLOAT_EQ(min.x, 1.0f);
    mCatalog->GetObject(1)->mCollisionObject->CalcAABB(min, max);
    // Negating x swaps the ends of the interval: 1 to 2 becomes -2 to -1, so the old maximum is
    // the new minimum.
    EXPECT_FLOAT_EQ(min.x, -2.0f);
    EXPECT_FLOAT_EQ(max.x, -1.0f);
    // Mirrored faces keep their winding: a ray from above still hits the floor.
    float t = 0;
    EXPECT_TRUE(mCatalog->GetObject(1)->mCollisionObject->HitTriangles(Vec3f(-1.5f, 10, 1.5f), Vec3f(0, -1, 0), &t,
                                                                         -1e20f, 1e20f));
    // The ray starts at height 10 and the floor lies at 0.5, hence 9.5.
    EXPECT_FLOAT_EQ(t, 9.5f);

    VX::Vec3f direction, position, mirroredDirection, mirroredPosition;
    static_cast<BuildingObject*>(mCatalog->GetObject(2))->GetDoor(direction, position);
    static_cast<BuildingObject*>(mCatalog->GetObject(3))->GetDoor(mirroredDirection, mirroredPosition);
    // The unmirrored shop already reports the door, modelled at x = 2, at -2. With Mirror=1 it
    // comes out at 2, while z must stay the same.
    EXPECT_FLOAT_EQ(position.x, -2.0f);
    EXPECT_FLOAT_EQ(mirroredPosition.x, 2.0f) << "mirrored once, not twice";
    EXPECT_FLOAT_EQ(mirroredPosition.z, position.z);
}

TEST_F(TileObjectCatalogTest, CountsUsersAndRegistersObjects)
{
    PlainModel("data/plain.vxo");
    TestSupport::WriteFile("plain.ini", "[0]\nFilename=data/plain.vxo\n[1]\nFilename=data/missing.vxo\n[2]\nType=shop\n");
    mCatalog->ReadCatalogFile("plain.ini", 0, 1000);

    // Two acquires need two releases. The object stays the same one in between and goes with the
    // second release.
    EXPECT_TRUE(mCatalog->AcquireObject(0));
    TileObject* first = mCatalog->GetObject(0);
    EXPECT_TRUE(mCatalog->AcquireObject(0));
    EXPECT_EQ(mCatalog->GetObject(0), first);
    mCatalog->ReleaseObject(0);
    EXPECT_EQ(mCatalog->GetObject(0), first);
    mCatalog->ReleaseObject(0);
    EXPECT_EQ(mCatalog->GetObject(0), nullptr);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(mCatalog->AcquireObject(1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not open building file: data/missing.vxo"),
              std::string::npos);
    // A failed load must leave the slot unloaded, or a later lookup could take it for a usable
    // object.
    EXPECT_FALSE(mCatalog->GetSlot(1)->mLoaded);
    EXPECT_FALSE(mCatalog->AcquireObject(2)) << "no file name";
    EXPECT_FALSE(mCatalog->AcquireObject(5)) << "no entry";

    // Ids outside the slot table name nothing.
    for (int id : {-1, 8000, 123456})
    {
        // The three calls have to put up with such ids, release included, although nothing was
        // acquired before it.
        EXPECT_FALSE(mCatalog->AcquireObject(id));
        EXPECT_EQ(mCatalog->GetObject(id), nullptr);
        mCatalog->ReleaseObject(id);
    }

    // Registered objects get ids right behind the 8000 definitions, counting up. That is why 8000
    // named nothing in the loop above and does now.
    EXPECT_EQ(mCatalog->AddObject(new TileObject()), 8000);
    EXPECT_EQ(mCatalog->AddObject(new TileObject()), 8001);
    mCatalog->QueueReleaseAll();
    EXPECT_TRUE(mCatalog->GetPendingReleases().empty()) << "registered objects are never queued";
    EXPECT_NE(mCatalog->GetObject(8001), nullptr);
}

// Plays a map change in its real order: queue, release the old map, load catalogs, acquire for the
// new map, then let the queue go.
TEST_F(TileObjectCatalogTest, DeferredReleaseKeepsSharedObjectsAcrossAMapChange)
{
    PlainModel("data/plain.vxo");
    TestSupport::WriteFile("plain.ini", "[0]\nFilename=data/plain.vxo\n[1]\nFilename=data/plain.vxo\n");
    TestSupport::WriteFile("ground.ini", "[3]\nFilename=data/plain.vxo\n");
    mCatalog->ReadCatalogFile("plain.ini", 0, 1000);
    mCatalog->LoadMapCatalogs("", "", "", "ground.ini");

    // The old map uses 0, 1 and 7003.
    for (int id : {0, 1, 7003})
        ASSERT_TRUE(mCatalog->AcquireObject(id));
    // The addresses are kept to prove that the objects survive the change, rather than being
    // dropped and built again.
    TileObject* shared = mCatalog->GetObject(0);
    TileObject* ground = mCatalog->GetObject(7003);
    // Queueing takes an extra reference, so the count of entry 0 goes from 1 to 2 here and back to
    // 1 with the release below. Queueing after the releases would come too late to keep anything.
    mCatalog->QueueReleaseAll();
    for (int id : {0, 1, 7003})
        mCatalog->ReleaseObject(id);
    EXPECT_EQ(mCatalog->GetObject(1) != nullptr, true) << "held by the queue";

    // The new map has the same ground file and uses 0 and 7003 again.
    mCatalog->LoadMapCatalogs("", "", "", "ground.ini");
    ASSERT_TRUE(mCatalog->AcquireObject(0));
    ASSERT_TRUE(mCatalog->AcquireObject(7003));
    // Must follow the new map's acquires. Entry 0 drops from 2 to 1 and stays, while entry 1,
    // which nobody took again, drops from 1 to 0 and is deleted.
    mCatalog->ReleaseQueued();
    EXPECT_EQ(mCatalog->GetObject(0), shared);
    EXPECT_EQ(mCatalog->GetObject(7003), ground);
    EXPECT_EQ(mCatalog->GetObject(1), nullptr);
    EXPECT_EQ(mCatalog->GetSlot(0)->mUseCount, 1);

    // A different ground file drops the range's queued references at once.
    mCatalog->QueueReleaseAll();
    // The map gives up its own reference, so the queue alone still holds 7003 when the ground file
    // changes.
    mCatalog->ReleaseObject(7003);
    TestSupport::WriteFile("ground2.ini", "[4]\nFilename=data/plain.vxo\n");
    mCatalog->LoadMapCatalogs("", "", "", "ground2.ini");
    EXPECT_EQ(mCatalog->GetObject(7003), nullptr);
    EXPECT_EQ(mCatalog->GetDefinition(7003), nullptr);
    EXPECT_NE(mCatalog->GetDefinition(7004), nullptr);
    // Entry 0 lies outside the replaced range, so its place in the queue is kept until the release
    // below brings its count back to 1.
    EXPECT_EQ(mCatalog->GetPendingReleases(), (std::deque<int>{0}));
    mCatalog->ReleaseQueued();
    EXPECT_EQ(mCatalog->GetSlot(0)->mUseCount, 1);
}

TEST_F(TileObjectCatalogTest, UnchangedMapCatalogNamesOpenNoFile)
{
    TestSupport::WriteFile("area.ini", "[1]\nType=tree\n");
    // One name is used for two ranges, 3000 and 6000. Each range remembers its name separately, so
    // the last part of the test can empty one and leave the other.
    mCatalog->LoadMapCatalogs("area.ini", "", "area.ini", "");
    ASSERT_NE(mCatalog->GetDefinition(3001), nullptr);
    ASSERT_NE(mCatalog->GetDefinition(6001), nullptr);
    std::remove("area.ini");
    // Reopening would find no file and leave the ranges empty.
    mCatalog->LoadMapCatalogs("area.ini", "", "area.ini", "");
    EXPECT_NE(mCatalog->GetDefinition(3001), nullptr);
    EXPECT_NE(mCatalog->GetDefinition(6001), nullptr);
    EXPECT_EQ(mCatalog->GetMapFileName(0), "area.ini");
    EXPECT_EQ(mCatalog->GetMapFileName(1), "");
    // Arguments keep their order: area, map, ground area, ground map.
    mCatalog->LoadMapCatalogs("", "", "area.ini", "");
    // An empty name counts as a change and clears its range. The third name is still the same, so
    // 6001 stays although its file is gone.
    EXPECT_EQ(mCatalog->GetDefinition(3001), nullptr);
    EXPECT_NE(mCatalog->GetDefinition(6001), nullptr);
}

TEST_F(TileObjectCatalogTest, ReloadKeepsTheCountAndFreeEmptiesEverything)
{
    PlainModel("data/plain.vxo");
    TestSupport::WriteFile("plain.ini", "[0]\nFilename=data/plain.vxo\n");
    mCatalog->ReadCatalogFile("plain.ini", 0, 1000);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mCatalog->AcquireObject(0));
    // The reload replaces the object under its three users, so the count has to stay at 3 or their
    // releases would no longer add up.
    mCatalog->ReloadObject(0);
    EXPECT_NE(mCatalog->GetObject(0), nullptr);
    EXPECT_EQ(mCatalog->GetSlot(0)->mUseCount, 3);
    mCatalog->ReloadObject(1); // not loaded: nothing happens
    EXPECT_EQ(mCatalog->GetObject(1), nullptr);

    // Before the catalog is freed it holds a loaded model, a registered object and a queued
    // reference, so all three kinds have to be cleared.
    mCatalog->AddObject(new TileObject());
    mCatalog->QueueReleaseAll();
    mCatalog->Free();
    EXPECT_EQ(mCatalog->GetNumSlots(), 0);
    EXPECT_EQ(mCatalog->GetObject(0), nullptr);
    EXPECT_EQ(mCatalog->GetDefinition(0), nullptr);
    // After Free there are no slots left, and acquiring has to fail quietly instead of reaching
    // into the emptied table.
    EXPECT_FALSE(mCatalog->AcquireObject(0));
}

TEST_F(TileObjectCatalogTest, ReadsTheFixedFilesOfTheGameFolder)
{
    // Our own catalog: every entry with a model builds.
    std::filesystem::current_path(TARNWICK_GAME_DIR);
    // Created after the change of folder, because no read call follows: the constructor itself
    // reads the catalog files, relative to the working folder.
    TileObjectCatalog catalog;
    int built = 0;
    for (int id = 0; id < TileObjectCatalog::NUM_DEFINITIONS; ++id)
    {
        const TileObjectDef* definition = catalog.GetDefinition(id);
        if (!definition || definition->mFileName.empty())
            continue;
        // A failed entry is noted without leaving the test, so the loop goes on and the working
        // folder is still put back at the end.
        EXPECT_TRUE(catalog.AcquireObject(id)) << id << " " << definition->mFileName;
        ++built;
    }
    // Without a lower limit the test would pass on an empty catalog, since the loop would then
    // check nothing.
    EXPECT_GE(built, 6);
    catalog.Free();
    // The working folder belongs to the whole process, so it goes back to the test's own folder
    // before teardown.
    std::filesystem::current_path(mFolder.Path());
}
