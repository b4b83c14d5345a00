#pragma once

#include <string>

class Font;

// Finds the .vxf file for a (name, size, bold, italic) request, loads it once
// and hands out Font copies sharing the loaded data and texture.
class FontManager
{
public:
    static void SetBasePath(const std::string& path);
    static const std::string& GetBasePath();
    static void SetTextScale(float scale);
    static float GetTextScale();

    // Null after a console line when the file is missing or unusable.
    static Font* GetFont(const std::string& name, int size, bool bold, bool italic);
    // Null allowed.
    static void ReleaseFont(Font* font);

    // The path GetFont reads for a request: every space removed.
    static std::string GetFontPath(const std::string& name, int size, bool bold, bool italic);
    // Number of loaded (registered) fonts.
    static int GetLoadedFontCount();

private:
    friend class Font;

    static Font* LoadFont(const std::string& path);
    static bool GetWarnMissing();
};
