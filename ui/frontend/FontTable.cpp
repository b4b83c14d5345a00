/*
 * Reads named text styles from an ini file into a map and puts them on labels. Load parses each
 * property through ParseStyle and stores it under section, star and property; ApplyFontStyle is
 * the way in for screens and goes through gFontTable to GetFont. An unknown key or an absent table
 * ends in Arial 16, so a label still gets a font.
 */
#include "ui/frontend/FontTable.h"

#include <sstream>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/ui/Label.h"

FontTable* gFontTable = nullptr;

namespace
{
// "<size> <word> [<word> ...]": the words joined by single blanks. False when
// the size or the name is missing.
bool ParseStyle(const std::string& value, FontStyle& style)
{
    std::istringstream stream(value);
    int size = 0;
    if (!(stream >> size))
        return false;
    std::string word;
    std::string name;
    while (stream >> word)
    {
        if (!name.empty())
            name += ' ';
        name += word;
    }
    if (name.empty())
        return false;
    // Written only once both parts are there, so a failed parse leaves style untouched. A value of
    // 16 Times New Roman gives size 16 and the name Times New Roman.
    style.name = name;
    style.size = size;
    return true;
}
} // namespace

FontTable::FontTable()
{
    mStyles.reserve(100);
}

// The result is never null, and the caller owns it.
FontTable* FontTable::Load(const char* fileName)
{
    FontTable* table = new FontTable();
    VX::IniFile* ini = VX::IniFile::Open(fileName ? fileName : "", false);
    if (!ini)
        return table;
    ini->SetupSectionIteration();
    for (std::string section = ini->NextSection(); !section.empty(); section = ini->NextSection())
    {
        ini->SetupPropertyIteration(section);
        for (std::string property = ini->NextProperty(); !property.empty(); property = ini->NextProperty())
        {
            std::string value = ini->GetValue(section, property, "");
            FontStyle style;
            if (value.empty() || !ParseStyle(value, style))
                continue;
            // The last definition in the file wins.
            table->mStyles[section + "*" + property] = style;
        }
    }
    VX::IniFile::Close(ini);
    return table;
}

FontStyle FontTable::GetFont(const char* key)
{
    std::string name = key ? key : "";
    // Looked up without inserting, so a missing key prints its line at each request.
    auto it = mStyles.find(name);
    if (it != mStyles.end())
        return it->second;
    VX::System::CPrintUser("No font info found for %s", name.c_str());
    return FontStyle{"Arial", 16};
}

void FontTable::ApplyFont(Label* label, const char* key, int outlineWidth, VX::RenderColor outlineColour)
{
    // Looked up before the label check, so a missing key is reported even for a null label.
    FontStyle style = GetFont(key);
    if (label)
        label->SetFont(style.name, style.size, outlineWidth, outlineColour);
}

void ApplyFontStyle(Label* label, const char* key, int outlineWidth, VX::RenderColor outlineColour)
{
    if (gFontTable)
    {
        gFontTable->ApplyFont(label, key, outlineWidth, outlineColour);
        return;
    }
    if (label)
        label->SetFont("Arial", 16, outlineWidth, outlineColour);
}
