#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace VX
{

// Text settings files: sections of key/value properties, optionally signed with
// a trailing check value. Every Open reads the file anew; SetValue rewrites it.
class IniFile
{
public:
    static IniFile* Open(const std::string& fileName, bool requireSignature = false);
    static void Close(IniFile* file);

    std::string GetValue(const std::string& section, const std::string& key, const char* defaultValue = nullptr);
    int GetIntValue(const std::string& section, const std::string& key, int defaultValue);
    float GetFloatValue(const std::string& section, const std::string& key, float defaultValue);
    std::string GetSubValue(const std::string& section, const std::string& key, const std::string& name,
                            const char* defaultValue = nullptr);

    bool SetValue(const std::string& section, const std::string& key, const std::string& value);
    bool SetValue(const std::string& section, const std::string& key, const char* value);
    bool SetValue(const std::string& section, const std::string& key, int value);
    bool SetValue(const std::string& section, const std::string& key, float value);
    bool DeleteSection(const std::string& section);

    const std::string& GetFileName() const { return mFileName; }

    void SetupSectionIteration();
    std::string NextSection();
    void SetupPropertyIteration(const std::string& section);
    std::string NextProperty();

    static std::string GetDefaultValue(const std::string& fileSectionKey);
    static bool HasBeenAccessed(const std::string& fileSectionKey);
    static void Sign(const std::string& fileName);
    // Forgets the diagnostics switches and the recorded defaults, so that the next
    // Open reads "config/system.ini" again (for tests that change the switches).
    static void ResetDiagnostics();

    // Byte-wise equality and the common string hash (h = 5h + c) of the tables.
    struct eqstr { bool operator()(const std::string& a, const std::string& b) const; };
    struct strhash { size_t operator()(const std::string& s) const; };

private:
    struct IniProperty
    {
        std::string mValue;
        bool mAccessed = false;
    };
    struct IniSection
    {
        std::string mName;
        std::unordered_map<std::string, IniProperty, strhash, eqstr> mProperties;
    };
    struct PropertySnapshot
    {
        std::string mKey;
        std::string mValue;
        bool mAccessed;
    };

    IniFile(const std::string& fileName, bool isSigned);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The longest line a file may hold; a longer one is left out.
    static constexpr size_t kMaxLineLength = 64 * 1024;

    void Parse(const char* text, size_t length);
    int GetSection(const std::string& name, bool create);
    const std::string* InternalGetValue(const std::string& section, const std::string& key);
    void StoreDefaultValue(const std::string& section, const std::string& key, const std::string& defaultText);
    bool Write();
    void WriteUnreadLog() const;

    std::string mFileName;
    bool mSigned;
    std::vector<IniSection> mSections;
    std::unordered_map<std::string, int, strhash, eqstr> mSectionIndex;
    size_t mSectionCursor = 0;
    std::vector<PropertySnapshot> mPropertyList;
    uint32_t mPropertyCursor = 0xFFFFFFFFu;

    static std::unordered_map<std::string, std::string, strhash, eqstr> mDefaultValues;
};

// The check value of a signed ini text.
uint32_t CalcSign(const unsigned char* bytes, size_t length);

} // namespace VX
