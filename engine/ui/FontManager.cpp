/*
 * Loads font files on demand and counts how many users each has. GetFont looks a request up by its
 * lower-cased path, calls LoadFont on a miss, and returns a new Font that shares the registered
 * one's glyph data. ReleaseFont finds the registry entry again through the id both carry, and
 * drops the registered font with its last copy. The base path, text scale and warning switch are
 * global to all fonts.
 */
#include "engine/ui/FontManager.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/render/TextureManager.h"
#include "engine/ui/Font.h"
#include "engine/ui/VxfFile.h"

namespace
{

// The registry owns font and does not hand it out; references counts the copies given to callers
// and not yet released.
struct RegisteredFont
{
    Font* font;
    int references;
    int id;
};

std::string gBasePath = "data/fonts/ansi";
float gTextScale = 1.0f;
bool gWarnMissing = false;

// Widgets hold fonts, and some widgets belong to objects of static duration
// (the game's dialogs). A program ended by exit() - the X library ends it so
// when the display goes away - destroys those after this file's objects, so
// the registry is never destroyed: a font released that late still finds it.
std::map<std::string, RegisteredFont>& Fonts()
{
    static auto* fonts = new std::map<std::string, RegisteredFont>;
    return *fonts;
}
// Rises with each successful load and is not reused, so a font loaded again after its release gets
// a new id.
int gNextFontId = 0;

std::string ToLower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool ReadWarnMissing()
{
    VX::IniFile* ini = VX::IniFile::Open("config/system.ini");
    if (!ini)
        return false;
    bool warn = ini->GetIntValue("Fonts", "WarnMissing", 0) >= 1;
    VX::IniFile::Close(ini);
    return warn;
}

} // namespace

void FontManager::SetBasePath(const std::string& path)
{
    gBasePath = path;
}

const std::string& FontManager::GetBasePath()
{
    return gBasePath;
}

// The scale is applied whenever text is measured or drawn, not at load time, so a change also
// affects fonts already handed out. Sizes that widgets have stored stay as they are until computed
// again.
void FontManager::SetTextScale(float scale)
{
    gTextScale = scale;
}

float FontManager::GetTextScale()
{
    return gTextScale;
}

bool FontManager::GetWarnMissing()
{
    return gWarnMissing;
}

int FontManager::GetLoadedFontCount()
{
    return int(Fonts().size());
}

std::string FontManager::GetFontPath(const std::string& name, int size, bool bold, bool italic)
{
    std::string path = gBasePath + "/" + name + (bold ? "Bold" : "") + (italic ? "Italic" : "") + "/" +
                       std::to_string(size) + ".vxf";
    // Runs over the whole path, so spaces in the base path go as well. With the default base path,
    // "Times New" at size 12 in bold gives data/fonts/ansi/TimesNewBold/12.vxf.
    path.erase(std::remove(path.begin(), path.end(), ' '), path.end());
    return path;
}

Font* FontManager::GetFont(const std::string& name, int size, bool bold, bool italic)
{
    std::string path = GetFontPath(name, size, bold, italic);
    // Requests that differ only in case share one entry, while the file itself is opened with the
    // spelling of the first request. The base path is part of the key, so changing it makes later
    // requests load anew.
    std::string key = ToLower(path);
    std::map<std::string, RegisteredFont>& fonts = Fonts();
    auto found = fonts.find(key);
    if (found == fonts.end())
    {
        Font* loaded = LoadFont(path);
        if (!loaded)
            return nullptr;
        loaded->mId = gNextFontId++;
        // Starts at 0 references because the increment below counts this request like any later
        // one.
        found = fonts.emplace(key, RegisteredFont{loaded, 0, loaded->mId}).first;
    }
    RegisteredFont& entry = found->second;
    entry.references++;

    const Font* source = entry.font;
    // The caller gets its own Font, so SetOutline on it does not affect other users. The outline
    // is not copied and starts at width 0.
    Font* copy = new Font;
    copy->mName = source->mName;
    copy->mTexture = VX::gTextureManager ? VX::gTextureManager->CopyTexture(source->mTexture) : nullptr;
    copy->mLineHeight = source->mLineHeight;
    copy->mSpaceWidth = source->mSpaceWidth;
    copy->mGlyphs = source->mGlyphs;
    copy->mId = source->mId;
    copy->mGlyphCount = source->mGlyphCount;
    return copy;
}

void FontManager::ReleaseFont(Font* font)
{
    if (!font)
        return;
    std::map<std::string, RegisteredFont>& fonts = Fonts();
    // Compares ids, not pointers, since the caller holds a copy and the registry holds the source.
    // This has to happen before the delete, which takes the id with it.
    auto found = std::find_if(fonts.begin(), fonts.end(),
                              [font](const auto& entry) { return entry.second.id == font->mId; });
    if (found == fonts.end())
        return;
    delete font;
    if (--found->second.references > 0)
        return;
    // The last copy is gone, so the registered font goes too, and the next request for this path
    // reads the file again.
    delete found->second.font;
    fonts.erase(found);
}

Font* FontManager::LoadFont(const std::string& path)
{
    std::unique_ptr<VX::File> file(VX::OpenFile(path, false));
    if (!file)
    {
        VX::System::CPrint("Error loading font '%s' - file not found", path.c_str());
        return nullptr;
    }
    VxfFile vxf;
    if (vxf.Read(*file) != VxfFile::VXF_OK)
    {
        VX::System::CPrint("Error loading font '%s' - not a valid VXF1 font", path.c_str());
        return nullptr;
    }
    file.reset();

    // The glyph image is white; the font's alpha goes into the alpha channel.
    std::vector<uint32_t> pixels(vxf.mAlpha.size());
    // Coverage moves to the top byte over white, so the vertex colour can tint the glyph: an alpha
    // of 0x80 becomes 0x80FFFFFF.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (uint32_t(vxf.mAlpha[i]) << 24) | 0x00FFFFFFu;
    VX::Texture* texture = VX::gTextureManager
        ? VX::gTextureManager->CreateTexture(pixels.data(), VX::TDF_ARGB, vxf.mWidth, vxf.mHeight, "<" + path + ">")
        : nullptr;
    if (!texture)
    {
        VX::System::CPrint("Error loading font '%s' - could not create texture", path.c_str());
        return nullptr;
    }

    auto glyphs = std::make_shared<Font::GlyphData>();
    glyphs->rects.reserve(vxf.mGlyphs.size() * 4);
    for (const VxfFile::Glyph& glyph : vxf.mGlyphs)
    {
        glyphs->rects.insert(glyphs->rects.end(), {glyph.left, glyph.top, glyph.right, glyph.bottom});
        glyphs->present.push_back(glyph.present != 0);
        glyphs->advances.push_back(glyph.advance);
    }
    if (vxf.mHasExtra)
    {
        // Read again for each font that has the extra block, and the result applies to every font,
        // not just this one.
        gWarnMissing = ReadWarnMissing();
        // A later entry for the same code wins.
        for (const auto& entry : vxf.mCharacterMap)
            glyphs->characterMap[entry.first] = entry.second;
    }

    Font* font = new Font;
    font->mName = path;
    font->mTexture = texture;
    font->mLineHeight = vxf.mLineHeight;
    font->mSpaceWidth = vxf.mSpaceWidth;
    font->mGlyphs = glyphs;
    font->mGlyphCount = int(vxf.mGlyphs.size());
    return font;
}
