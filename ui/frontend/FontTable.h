#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/RenderColor.h"

class Label;

// A named text style: the font and its pixel size.
struct FontStyle
{
    std::string name;
    int size;
};

// The interface's font styles, read once from an ini file: each property is a
// style under the key "Section*Property" with the value "<size> <font name>".
// Screens name styles instead of fonts, so the look changes in one file.
class FontTable
{
public:
    // Reads the file; a missing or empty file gives an empty table.
    static FontTable* Load(const char* fileName);

    // The stored style, or "Arial" at 16 with a console line for a key the
    // table does not hold.
    FontStyle GetFont(const char* key);
    void ApplyFont(Label* label, const char* key, int outlineWidth, VX::RenderColor outlineColour);

private:
    FontTable();

    std::unordered_map<std::string, FontStyle> mStyles;
};

// Created by the launcher before any screen is built.
extern FontTable* gFontTable;

// The style through gFontTable; "Arial" at 16 while there is no table.
void ApplyFontStyle(Label* label, const char* key, int outlineWidth, VX::RenderColor outlineColour);
