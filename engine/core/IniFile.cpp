#include "engine/core/IniFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "engine/core/File.h"
#include "engine/core/SignedIniCheck.h"
#include "engine/core/System.h"
#include "engine/core/UnwritableFiles.h"
#include "platform/input/TextEncoding.h"
#include "platform/os/ByteOrder.h"

namespace VX
{

std::unordered_map<std::string, std::string, IniFile::strhash, IniFile::eqstr> IniFile::mDefaultValues(100);

namespace
{

// Our signature's constants. They are part of the signed-file format: changing
// any of them invalidates every signed file (player profiles) already written.
const uint32_t SIGN_START = 0x54574B31u;      // "TWK1"
const uint32_t SIGN_MULTIPLIER = 0x01000193u; // an odd multiplier that mixes well (FNV prime)
const uint32_t SIGN_ADDEND = 0x9E3779B9u;     // golden-ratio constant, keeps the weights from settling

const char TRAILER_TAG[4] = {'S', 'I', 'G', 'N'};
const size_t TRAILER_SIZE = 8;

struct DiagnosticsSwitches
{
    bool read = false;
    bool testProperties = false;
    bool testSections = false;
    bool logDefaultValues = false;
};
DiagnosticsSwitches gSwitches;

bool IsSeparator(char c)
{
    return c == '\t' || c == ' ' || c == '=';
}

bool HasTrailerTag(const std::string& bytes, size_t at)
{
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, TRAILER_TAG, 4) == 0;
}

void AppendTrailer(std::string& bytes, uint32_t sign)
{
    bytes.append(TRAILER_TAG, 4);
    OS::ByteOrder::PutBE32(bytes, sign);
}

uint32_t StoredSign(const std::string& bytes, size_t at)
{
    return OS::ByteOrder::GetBE32(bytes.data() + at);
}

uint32_t SignOf(const std::string& bytes, size_t length)
{
    return CalcSign(reinterpret_cast<const unsigned char*>(bytes.data()), length);
}

// True when the bytes end in a trailer whose check value is that of the text before it.
bool TrailerMatches(const std::string& bytes)
{
    if (bytes.size() <= TRAILER_SIZE)
        return false;
    const size_t at = bytes.size() - TRAILER_SIZE;
    return HasTrailerTag(bytes, at) && SignOf(bytes, at) == StoredSign(bytes, at + 4);
}

// No settings file of the game comes near this; a larger one is read only
// this far, so a file grown by someone or something costs no more memory.
constexpr int kMaxFileSize = 4 * 1024 * 1024;

// Reads a data file through the file manager, at most kMaxFileSize bytes of
// it; false when it exists nowhere. A longer file is read up to its last
// whole line within the bound, with a line said; what follows is left out
// (and a trailing check value with it, so a signed file that long does not
// pass as signed).
bool ReadWholeFile(const std::string& name, std::string& bytes)
{
    File* file = OpenFile(name, false);
    if (!file)
        return false;
    const int size = file->GetSize();
    const bool cut = size > kMaxFileSize;
    const int wanted = std::clamp(size, 0, kMaxFileSize);
    bytes.resize(static_cast<size_t>(wanted));
    int got = bytes.empty() ? 0 : file->Read(&bytes[0], wanted);
    bytes.resize(static_cast<size_t>(std::clamp(got, 0, wanted)));
    delete file;
    if (cut)
    {
        const size_t lastLine = bytes.rfind('\n');
        bytes.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
        System::CPrint("IniFile::Open(): '%s' is %d bytes long, beyond %d; only its first %zu bytes are read",
                       name.c_str(), size, kMaxFileSize, bytes.size());
    }
    return true;
}

// Replaces a loose file with new content. The bytes go to a temporary file in the
// same folder first and are renamed over the target, so a crash mid-write leaves
// either the old settings or the new ones, never a truncated file.
bool ReplaceFile(const std::string& target, const std::string& bytes)
{
    CreateDirectoryPath(target);
    std::string temporary = target + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
    {
        ReportUnwritableFile(target, errno);
        return false;
    }
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = (std::fflush(out) == 0) && written;
    written = (std::fclose(out) == 0) && written;
    std::error_code ec;
    if (written)
        std::filesystem::rename(temporary, target, ec);
    if (!written || ec)
    {
        ReportUnwritableFile(target, ec ? ec.value() : errno);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// The default of a float getter as recorded: four significant digits, trailing
// zeros dropped, exponent form below 0.1 and from 10000 up in magnitude.
std::string FormatFloatDefault(float value)
{
    char buffer[64];
    double v = value;
    double magnitude = std::fabs(v);
    if (v != 0.0 && std::isfinite(v) && (magnitude < 0.1 || magnitude >= 10000.0))
    {
        std::snprintf(buffer, sizeof buffer, "%.3e", v);
        std::string text = buffer;
        size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        if (mantissa.find('.') != std::string::npos)
        {
            mantissa.erase(mantissa.find_last_not_of('0') + 1);
            if (!mantissa.empty() && mantissa.back() == '.')
                mantissa.pop_back();
        }
        return mantissa + text.substr(e);
    }
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

void ReadSwitches()
{
    if (gSwitches.read)
        return;
    // Marked first: the nested open of system.ini below must not come back here.
    gSwitches.read = true;
    IniFile* system = IniFile::Open("config/system.ini", false);
    gSwitches.testProperties = system->GetIntValue("Inifile", "TestProperties", 0) != 0;
    gSwitches.testSections = system->GetIntValue("Inifile", "TestSections", 0) != 0;
    gSwitches.logDefaultValues = system->GetIntValue("Inifile", "LogDefaultValues", 0) != 0;
    if (gSwitches.testProperties || gSwitches.testSections)
    {
        std::FILE* log = std::fopen("IniFile.log", "wb");
        if (log)
            std::fclose(log);
    }
    IniFile::Close(system);
}

} // namespace

uint32_t CalcSign(const unsigned char* bytes, size_t length)
{
    uint32_t sum = SIGN_START;
    uint32_t weight = 1;
    for (size_t i = 0; i < length; ++i)
    {
        uint32_t b = bytes[i];
        // Control bytes do not count, so converting line ends keeps a file valid.
        if (b < 32)
            continue;
        sum += weight * b;
        weight = weight * SIGN_MULTIPLIER + SIGN_ADDEND;
    }
    return sum;
}

bool IniFile::eqstr::operator()(const std::string& a, const std::string& b) const
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

size_t IniFile::strhash::operator()(const std::string& s) const
{
    size_t h = 0;
    for (char c : s)
        h = 5 * h + static_cast<size_t>(static_cast<long>(static_cast<signed char>(c)));
    return h;
}

IniFile::IniFile(const std::string& fileName, bool isSigned)
    : mFileName(fileName), mSigned(isSigned), mSectionIndex(100)
{
}

IniFile::~IniFile()
{
    WriteUnreadLog();
}

IniFile* IniFile::Open(const std::string& fileName, bool requireSignature)
{
    try
    {
        ReadSwitches();
        std::string bytes;
        if (!ReadWholeFile(fileName, bytes))
            return new IniFile(fileName, requireSignature);

        IniFile* ini = new IniFile(fileName, requireSignature);
        size_t textLength = bytes.size();
        if (requireSignature)
        {
            textLength = TrailerMatches(bytes) ? bytes.size() - TRAILER_SIZE : 0;
        }
        else if (bytes.size() >= TRAILER_SIZE && HasTrailerTag(bytes, bytes.size() - TRAILER_SIZE))
        {
            ini->mSigned = true;
            textLength = bytes.size() - TRAILER_SIZE;
        }
        ini->Parse(bytes.data(), textLength);
        return ini;
    }
    catch (const std::bad_alloc&)
    {
        System::CPrint("IniFile::Open(): '%s' does not fit in memory", fileName.c_str());
        return nullptr;
    }
}

bool IsUnreadableSignedFile(const std::string& fileName)
{
    std::string bytes;
    try
    {
        if (!ReadWholeFile(fileName, bytes))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        return true;
    }
    return !TrailerMatches(bytes);
}

void IniFile::Close(IniFile* file)
{
    delete file;
}

void IniFile::Parse(const char* text, size_t length)
{
    int section = -1;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < length)
    {
        while (pos < length && (text[pos] == '\n' || text[pos] == '\r'))
            ++pos;
        size_t end = pos;
        while (end < length && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end == pos)
            break;
        const char* line = text + pos;
        size_t lineLength = end - pos;
        pos = end;
        ++lineNumber;
        // No setting of the game needs a line this long; one that someone
        // or something wrote into the file is left out, so the next write
        // of the file does not carry it on.
        if (lineLength > kMaxLineLength)
        {
            System::CPrint("IniFile::Open(): '%s' line %d is %zu bytes long, beyond %zu; it is left out",
                           mFileName.c_str(), lineNumber, lineLength, kMaxLineLength);
            // The keys after a section name left out belong to no section.
            if (line[0] == '[')
                section = -1;
            continue;
        }

        if (line[0] == '[')
        {
            const char* close = static_cast<const char*>(std::memchr(line + 1, ']', lineLength - 1));
            size_t nameLength = close ? size_t(close - line - 1) : lineLength - 1;
            section = GetSection(std::string(line + 1, nameLength), true);
            continue;
        }
        size_t keyEnd = 0;
        while (keyEnd < lineLength && !IsSeparator(line[keyEnd]))
            ++keyEnd;
        if (keyEnd == lineLength || section < 0)
            continue;
        size_t valueStart = keyEnd;
        while (valueStart < lineLength && IsSeparator(line[valueStart]))
            ++valueStart;
        IniProperty& property = mSections[size_t(section)].mProperties[std::string(line, keyEnd)];
        // Values are written as UTF-8 for the people who read the files;
        // files written before hold the game's own code page and stay so.
        property.mValue = PlatformInput::Cp1252FromStoredText(std::string(line + valueStart, lineLength - valueStart));
        property.mAccessed = false;
    }
}

int IniFile::GetSection(const std::string& name, bool create)
{
    auto it = mSectionIndex.find(name);
    if (it != mSectionIndex.end())
        return it->second;
    if (!create)
        return -1;
    IniSection section;
    section.mName = name;
    section.mProperties = decltype(section.mProperties)(100);
    mSections.push_back(std::move(section));
    int index = static_cast<int>(mSections.size() - 1);
    mSectionIndex[name] = index;
    return index;
}

const std::string* IniFile::InternalGetValue(const std::string& section, const std::string& key)
{
    int index = GetSection(section, false);
    if (index < 0)
        return nullptr;
    auto& properties = mSections[size_t(index)].mProperties;
    auto it = properties.find(key);
    if (it == properties.end())
        return nullptr;
    it->second.mAccessed = true;
    return &it->second.mValue;
}

void IniFile::StoreDefaultValue(const std::string& section, const std::string& key, const std::string& defaultText)
{
    if (!gSwitches.logDefaultValues)
        return;
    mDefaultValues[mFileName + ":" + section + ":" + key] = defaultText;
}

std::string IniFile::GetValue(const std::string& section, const std::string& key, const char* defaultValue)
{
    if (defaultValue)
        StoreDefaultValue(section, key, defaultValue);
    const std::string* value = InternalGetValue(section, key);
    if (value)
        return *value;
    return defaultValue ? std::string(defaultValue) : std::string();
}

int IniFile::GetIntValue(const std::string& section, const std::string& key, int defaultValue)
{
    StoreDefaultValue(section, key, std::to_string(defaultValue));
    const std::string* value = InternalGetValue(section, key);
    if (!value)
        return defaultValue;
    const char* start = value->c_str();
    char* end = nullptr;
    long number = std::strtol(start, &end, 10);
    if (end == start)
        return defaultValue;
    // strtol saturates at the long range; keep the result within int the same way.
    return static_cast<int>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
}

float IniFile::GetFloatValue(const std::string& section, const std::string& key, float defaultValue)
{
    StoreDefaultValue(section, key, FormatFloatDefault(defaultValue));
    const std::string* value = InternalGetValue(section, key);
    if (!value)
        return defaultValue;
    const char* start = value->c_str();
    char* end = nullptr;
    double number = std::strtod(start, &end);
    if (end == start)
        return defaultValue;
    return static_cast<float>(number);
}

std::string IniFile::GetSubValue(const std::string& section, const std::string& key, const std::string& name,
                                 const char* defaultValue)
{
    std::string fallback = defaultValue ? defaultValue : "";
    const std::string* value = InternalGetValue(section, key);
    if (!value)
        return fallback;
    std::vector<std::string> tokens;
    size_t pos = 0;
    const char* cuts = "(),= ";
    while (pos < value->size())
    {
        size_t start = value->find_first_not_of(cuts, pos);
        if (start == std::string::npos)
            break;
        size_t end = value->find_first_of(cuts, start);
        if (end == std::string::npos)
            end = value->size();
        tokens.push_back(value->substr(start, end - start));
        pos = end;
    }
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& token = tokens[i];
        bool same = token.size() == name.size();
        for (size_t c = 0; same && c < token.size(); ++c)
        {
            unsigned char a = static_cast<unsigned char>(token[c]);
            unsigned char b = static_cast<unsigned char>(name[c]);
            if (a >= 'A' && a <= 'Z')
                a = static_cast<unsigned char>(a + 32);
            if (b >= 'A' && b <= 'Z')
                b = static_cast<unsigned char>(b + 32);
            same = a == b;
        }
        if (same)
        {
            // A name at the very end has no value of its own: the default stands.
            return i + 1 < tokens.size() ? tokens[i + 1] : fallback;
        }
    }
    return fallback;
}

bool IniFile::SetValue(const std::string& section, const std::string& key, const std::string& value)
{
    int index = GetSection(section, true);
    IniProperty& property = mSections[size_t(index)].mProperties[key];
    property.mValue = value;
    property.mAccessed = true;
    return Write();
}

bool IniFile::SetValue(const std::string& section, const std::string& key, const char* value)
{
    return SetValue(section, key, std::string(value ? value : ""));
}

bool IniFile::SetValue(const std::string& section, const std::string& key, int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return SetValue(section, key, std::string(buffer));
}

bool IniFile::SetValue(const std::string& section, const std::string& key, float value)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    return SetValue(section, key, std::string(buffer));
}

bool IniFile::DeleteSection(const std::string& section)
{
    for (size_t i = 0; i < mSections.size(); ++i)
    {
        if (mSections[i].mName != section)
            continue;
        mSections.erase(mSections.begin() + static_cast<std::ptrdiff_t>(i));
        mSectionIndex.erase(section);
        for (auto& entry : mSectionIndex)
            if (entry.second > static_cast<int>(i))
                --entry.second;
        break;
    }
    return Write();
}

bool IniFile::Write()
{
    std::string text;
    for (const IniSection& section : mSections)
    {
        text += "[";
        text += section.mName;
        text += "]\n";
        std::vector<const std::string*> keys;
        keys.reserve(section.mProperties.size());
        for (const auto& property : section.mProperties)
            keys.push_back(&property.first);
        // std::string compares as unsigned bytes, a prefix first.
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        for (const std::string* key : keys)
        {
            text += *key;
            text += " = ";
            text += PlatformInput::Utf8FromCp1252(section.mProperties.at(*key).mValue);
            text += "\n";
        }
        text += "\n";
    }
    if (mSigned)
        AppendTrailer(text, SignOf(text, text.size()));
    // The file that readers find, in its own spelling, is the one replaced.
    return ReplaceFile(ResolveLoosePath(mFileName), text);
}

void IniFile::SetupSectionIteration()
{
    mSectionCursor = 0;
}

std::string IniFile::NextSection()
{
    if (mSectionCursor >= mSections.size())
        return std::string();
    return mSections[mSectionCursor++].mName;
}

void IniFile::SetupPropertyIteration(const std::string& section)
{
    mPropertyList.clear();
    int index = GetSection(section, false);
    if (index < 0)
    {
        mPropertyCursor = 0xFFFFFFFFu;
        return;
    }
    for (const auto& property : mSections[size_t(index)].mProperties)
        mPropertyList.push_back({property.first, property.second.mValue, property.second.mAccessed});
    std::sort(mPropertyList.begin(), mPropertyList.end(),
              [](const PropertySnapshot& a, const PropertySnapshot& b) { return a.mKey < b.mKey; });
    mPropertyCursor = 0;
}

std::string IniFile::NextProperty()
{
    if (mPropertyCursor == 0xFFFFFFFFu || mPropertyCursor >= mPropertyList.size())
        return std::string();
    return mPropertyList[mPropertyCursor++].mKey;
}

std::string IniFile::GetDefaultValue(const std::string& fileSectionKey)
{
    auto it = mDefaultValues.find(fileSectionKey);
    return it == mDefaultValues.end() ? std::string() : it->second;
}

bool IniFile::HasBeenAccessed(const std::string& fileSectionKey)
{
    return mDefaultValues.find(fileSectionKey) != mDefaultValues.end();
}

void IniFile::WriteUnreadLog() const
{
    if (!gSwitches.testProperties && !gSwitches.testSections)
        return;
    for (const IniSection& section : mSections)
    {
        bool anyRead = gSwitches.testSections;
        std::vector<const std::string*> unread;
        for (const auto& property : section.mProperties)
        {
            anyRead = anyRead || property.second.mAccessed;
            const std::string& key = property.first;
            if (!property.second.mAccessed && !key.empty() && key[0] != '/' && key[0] != '#')
                unread.push_back(&key);
        }
        if (!anyRead)
            continue;
        // Sorted only so that two runs give the same log.
        std::sort(unread.begin(), unread.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        for (const std::string* key : unread)
        {
            std::FILE* log = std::fopen("IniFile.log", "ab");
            if (!log)
                return;
            std::string line = mFileName + " [" + section.mName + "] " + *key + "\n";
            std::fwrite(line.data(), 1, line.size(), log);
            std::fclose(log);
        }
    }
}

void IniFile::Sign(const std::string& fileName)
{
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
    {
        System::CPrint("couldn't open file");
        return;
    }
    size_t textLength = bytes.size();
    for (size_t back = 4; back <= 11; ++back)
    {
        if (back > bytes.size())
            break;
        if (HasTrailerTag(bytes, bytes.size() - back))
        {
            textLength = bytes.size() - back;
            break;
        }
    }
    uint32_t sign = SignOf(bytes, textLength);
    std::string signedBytes = bytes.substr(0, textLength);
    AppendTrailer(signedBytes, sign);
    if (!ReplaceFile(ResolveLoosePath(fileName), signedBytes))
    {
        System::CPrint("Failed to create file '%s'", fileName.c_str());
        return;
    }
    System::CPrint("Signed %s with %u", fileName.c_str(), sign);
}

void IniFile::ResetDiagnostics()
{
    gSwitches = DiagnosticsSwitches();
    mDefaultValues.clear();
}

} // namespace VX
