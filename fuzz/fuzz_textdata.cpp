// Text data the game reads through ini files, from outside. The first byte
// picks the reader, the rest is the file: 'h' the helper definitions (objects
// and layers), 't' a tile-object catalog file, 'f' the interface's font table,
// 'p' a speech event's file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/IniFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/SpeechEventManager.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "ui/frontend/FontTable.h"

namespace
{
// Looks helpers up by index, then by name, including indices and names that may match nothing.
void ReadHelpers()
{
    HelperManager helpers;
    // Runs one past each end: with 3 layers it asks for -1, 0, 1, 2 and 3.
    for (int layer = -1; layer <= helpers.GetLayerCount(); ++layer)
    {
        helpers.GetLayer(layer);
        helpers.GetLayerInfo(layer);
        // The index found goes straight into GetHelperModel, so the model lookup also meets
        // whatever a missing layer or variant yields.
        for (int variant = -1; variant < 4; ++variant)
            helpers.GetHelperModel(helpers.GetHelperDefinitionIndex(layer, variant));
    }
    for (const char* name : {"StartingPosition", "VehicleGraph", "TilesBlocked", ""})
    {
        helpers.FindLayer(name);
        int variant = 0;
        helpers.FindHelperDefinitionIndex(name, variant);
        helpers.CycleVariant(variant, true);
        helpers.CycleVariant(variant, false);
    }
}

// Tries ids 0 to 999, skipping those without a definition, then the two just outside the table.
void ReadCatalog()
{
    // The catalog reads its fixed files when it is made; the input is the first.
    TileObjectCatalog catalog;
    for (int id = 0; id < 1000; ++id)
    {
        if (catalog.GetDefinition(id) == nullptr)
            continue;
        // Release follows only a successful acquire, so the two stay paired.
        if (catalog.AcquireObject(id))
            catalog.ReleaseObject(id);
    }
    catalog.GetDefinition(-1);
    catalog.GetDefinition(TileObjectCatalog::NUM_DEFINITIONS);
}

void ReadFonts(const std::string& file)
{
    FontTable* table = FontTable::Load(file.c_str());
    if (table == nullptr)
        return;
    // Covers a star in the middle, alone and twice, and an empty key.
    for (const char* key : {"MainMenu*Button", "Console*Text", "*", "", "a*b*c"})
        table->GetFont(key);
    delete table;
}

// Event 1 is the one whose file the 'p' case has just written. Its sections are walked directly
// first, then through ChooseSpeech.
void ReadSpeech()
{
    SpeechEventManager speech;
    speech.Init();
    VX::IniFile* file = speech.GetEventFile(1);
    if (file == nullptr)
        return;
    speech.GetDefinition(1);
    file->SetupSectionIteration();
    // An empty section name marks the end of the iteration.
    for (std::string section = file->NextSection(); !section.empty(); section = file->NextSection())
    {
        // Fixed numbers instead of a generator keep a run repeatable; the first and last are the
        // ends of the 32-bit range.
        for (unsigned random : {0u, 1u, 7u, 0xFFFFFFFFu})
        {
            std::string key;
            // Must come before GetSampleLength, which is asked about the key and sample chosen
            // here.
            const std::string sample = speech.ChooseSample(file, section, random, key);
            speech.GetSampleLength(file, section, key, sample);
            speech.ChooseText(file, section, random);
        }
    }
    // The cast lets -1 through, so ChooseSpeech also meets a negative type.
    for (int type = -1; type < 12; ++type)
    {
        SpeechChoice choice;
        speech.ChooseSpeech(1, static_cast<ECharacterType>(type), choice);
    }
}
} // namespace

// Enters the scratch folder once per process, on the first call; each input then writes its text
// there before the matching reader runs, and a failed write skips that reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The readers find their files relative to the working folder.
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_textdata");
        return true;
    }();
    (void)ready;
    // The lower bound protects the read of data[0]; the upper one stops at 262144 bytes.
    if (size < 1 || size > (1u << 18))
        return 0;
    const uint8_t* text = data + 1;
    const size_t length = size - 1;
    switch (data[0])
    {
    case 'h':
        // Both files get the same text, so one input reaches the object and the layer definitions
        // alike.
        if (FuzzSupport::WriteFile(HelperManager::kHelperObjectsFile, text, length) &&
            FuzzSupport::WriteFile(HelperManager::kHelperLayersFile, text, length))
            ReadHelpers();
        break;
    case 't':
        if (FuzzSupport::WriteFile("data/maps/tileobjects/buildings.ini", text, length))
            ReadCatalog();
        break;
    case 'f':
        if (FuzzSupport::WriteFile("data/user_interface/fonts.ini", text, length))
            ReadFonts("data/user_interface/fonts.ini");
        break;
    case 'p':
        if (FuzzSupport::WriteFile(SpeechEventManager::GetEventFileName(1), text, length))
            ReadSpeech();
        break;
    default:
        break;
    }
    return 0;
}
