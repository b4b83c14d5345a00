#pragma once
// The real editor started on the null renderer, on a map ini of the test's own
// whose area catalogue holds the accessories that the editing cases need; each
// test makes the map it works on.
#include <gtest/gtest.h>

#include <string>

#include "editor/EditorDocument.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorPicker.h"
#include "editor/EditorViewport.h"
#include "tests/editor/EditorEngineFixture.h"
#include "tests/support/TempFolder.h"

namespace EditorTest
{
// Ids of the shared catalogues and of the area catalogue (3000 on).
enum
{
    EDIT_SHOP_FRONT = 0,
    EDIT_SHOP_BACK = 1,
    EDIT_KIOSK = 2000,
    EDIT_STREET = 5000,
    EDIT_PAVEMENT = 5001,
    // A kiosk with two random children that stand in for it.
    EDIT_PARENT = 3000,
    EDIT_CHILD_1 = 3001,
    EDIT_CHILD_2 = 3002,
    // Listed with "_mirror"; a nameless entry; a second kiosk.
    EDIT_MIRRORED = 3003,
    EDIT_NAMELESS = 3004,
    EDIT_SECOND = 3005
};

class EditorEditingFixture : public EditorEngineFixture
{
protected:
    explicit EditorEditingFixture(const char* folder = "editorediting") : EditorEngineFixture(folder) {}

    void SetUp() override
    {
        EditorEngineFixture::SetUp();
        TestSupport::WriteFile("config/user.ini", "[Startup]\nMapIniFile=edit.ini\n");
        TestSupport::WriteFile("edit.ini", "[TileObjects]\nStreetAccessoriesArea=area.ini\n");
        TestSupport::WriteFile("area.ini", "[0]\nFilename=data/models/kiosk.vxo\nRandomChildren=1 2\n"
                                           "[1]\nFilename=data/models/kiosk.vxo\n"
                                           "[2]\nFilename=data/models/kiosk.vxo\n"
                                           "[3]\nFilename=data/models/kiosk.vxo\nMirror=1\n"
                                           "[4]\nType=default\n"
                                           "[5]\nFilename=data/models/kiosk.vxo\n");
        ASSERT_TRUE(StartEditor());
        viewport = EditorViewport::Get();
        ASSERT_NE(nullptr, viewport);
    }

    // A pick straight down onto the point, as the viewport's frame makes one.
    void PickDownAt(float x, float z, bool groundMode = false)
    {
        gEditorPicker->Pick(VX::Vec3f(x, 40.0f, z), VX::Vec3f(0.0f, -1.0f, 0.0f), viewport->GetMode(), groundMode,
                            nullptr);
    }

    // A key pressed well after the one before, so the repeat limit never holds it.
    void Key(int key, bool shift = false, bool control = false, bool alt = false)
    {
        sClock += 1.0;
        viewport->OnKeyDown(key, shift, control, alt);
    }

    EditorViewport* viewport = nullptr;
};
} // namespace EditorTest
