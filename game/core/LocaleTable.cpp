/*
 * Reads a language's records into per-category maps, looks texts up by their English key and
 * writes the maps back to the language's file. Keys and texts are held in the file's form, with
 * each line feed as a backslash and an n, because a raw line feed would split a record.
 * SetLanguage goes through Load, which first saves edited tables under the language that is still
 * current, then replaces them. FormatChecked stands apart from the tables: it runs a text as a
 * printf format only as far as its conversions fit the arguments given.
 */
#include "game/core/LocaleTable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/File.h"
#include "engine/core/FileManager.h"
#include "engine/core/System.h"

namespace
{

// The closing slash is needed: file names are appended directly, and ListLanguages skips exactly
// this many characters to reach the language name.
const char* const kLocaleFolder = "data/locale/";
const char* const kLocaleExtension = ".lcl";

// The names are those of the .lcl files and of the scripts' rk.localize; the
// last one has always been in the files and is kept so that they still read.
const char* const kCategoryNames[LocaleTable::CATEGORY_COUNT] = {
    "filename",      "npcbossdialog", "internationaldialog",     "onscreenmessage", "helptext",
    "charactertype", "weapontype",    "preplayui",               "ingameui",        "mapdescription",
    "ingametalk",    "splashscreen",  "vehicletype",             "missionshortdescription",
    "hint",          "objective",     "ressourcetype",           "credits",         "buildingtype",
    "savepoint",     "bossname",      "DUMMY - THIS CATEGORY SHOULDN'T BE HERE!",
};

// The search goes on in the source text after each hit, so replacements are not searched again and
// cannot cause endless growth. The string to find must not be empty, since pos would then never
// advance.
std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    std::string result;
    size_t pos = 0;
    while (true)
    {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos)
            break;
        result.append(text, pos, hit - pos);
        result += to;
        pos = hit + from.size();
    }
    result.append(text, pos, std::string::npos);
    return result;
}

std::string EscapeLineFeeds(const std::string& text)
{
    return ReplaceAll(text, "\n", "\\n");
}

std::string UnescapeLineFeeds(const std::string& text)
{
    return ReplaceAll(text, "\\n", "\n");
}

// Only blanks count; a key of blanks alone is kept as it is.
std::string TrimBlanks(const std::string& key)
{
    size_t first = key.find_first_not_of(' ');
    if (first == std::string::npos)
        return key;
    size_t last = key.find_last_not_of(' ');
    // "  Go " has its first non-blank at 2 and its last at 3, so 3 - 2 + 1 = 2 characters are
    // kept.
    return key.substr(first, last - first + 1);
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string LocaleFileName(const std::string& language)
{
    return std::string(kLocaleFolder) + language + kLocaleExtension;
}

} // namespace

LocaleTable& LocaleTable::Get()
{
    // The table is allocated once and never deleted, so it can still be used while other static
    // objects are being destroyed at exit.
    static LocaleTable* table = new LocaleTable();
    return *table;
}

LocaleTable::LocaleTable()
{
    ListLanguages();
    for (const std::string& language : mLanguages)
    {
        // The nameless language comes from a file called just ".lcl", for which ListLanguages
        // stores an empty string.
        if (language.empty())
        {
            Load(language);
            break;
        }
    }
    mCurrentLanguage.clear();
}

std::string LocaleTable::GetText(const std::string& key, int category)
{
    if (key.empty())
        return key;
    // This stands before the lookup so that no keys are collected while there is no language file
    // to save them to.
    if (mCurrentLanguage.empty())
        return "Missing";
    CategoryTable& table = FindOrCreateCategory(category);
    auto it = table.find(key);
    // Stored keys have their line feeds escaped, so a key with a real line feed is found only on
    // this second try.
    if (it == table.end())
        it = table.find(EscapeLineFeeds(key));
    if (it == table.end())
    {
        // Adding the key does not set mChanged, so looking up unknown texts does not by itself
        // make Load or Clear write the file.
        AddText(key, std::string(), category);
        return UnescapeLineFeeds(key);
    }
    // An empty text marks an entry still without a translation; the key stands in for it.
    if (it->second.empty())
        return UnescapeLineFeeds(key);
    return it->second;
}

bool LocaleTable::SetLanguage(const std::string& language)
{
    // The folder is listed again so that language files added since the last call are found.
    ListLanguages();
    bool listed = false;
    for (const std::string& entry : mLanguages)
    {
        if (SameIgnoringCase(entry, language))
        {
            // The listed spelling is loaded, not the caller's, since it is the one the file has on
            // disk. Load must also run before mCurrentLanguage changes: its save of edited tables
            // goes to the file of the language that is current at that moment.
            Load(entry);
            listed = true;
            break;
        }
    }
    mCurrentLanguage = language;
    return listed;
}

void LocaleTable::Load(const std::string& language)
{
    // The flag is dropped only once Save has succeeded. With no current language Save returns true
    // without writing, which clears the flag as well.
    if (mChanged && Save())
        mChanged = false;
    mCategories.clear();
    ReadFile(language);
}

// Adds the file's records to the tables without clearing them first; Load does that. Reading stops
// at the first unknown category name or at a name without a key, and the records read up to there
// stay.
void LocaleTable::ReadFile(const std::string& language)
{
    VX::File* file = VX::OpenFile(LocaleFileName(language), false);
    if (!file)
        return;
    std::string bytes(static_cast<size_t>(file->GetSize()), '\0');
    // The empty case is kept apart so that no read is asked for on a file of size zero. A short
    // read shrinks the buffer below, and a failed one leaves it empty.
    int got = bytes.empty() ? 0 : file->Read(&bytes[0], file->GetSize());
    delete file;
    bytes.resize(static_cast<size_t>(got > 0 ? got : 0));
    // The table has always been read as one zero-terminated text: a zero byte ends it.
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);

    size_t pos = 0;
    // The next line of at least one byte, skipping empty lines; false at the end.
    auto nextToken = [&](std::string& token) {
        while (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
        if (pos >= bytes.size())
            return false;
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        token.assign(bytes, pos, end - pos);
        // pos stays on the line feed that ended the token; the check for an empty text line relies
        // on this.
        pos = end;
        return true;
    };

    std::string categoryName, key, text;
    while (nextToken(categoryName))
    {
        int category = GetCategoryIndex(categoryName);
        if (category < 0)
            break;
        if (!nextToken(key))
            break;
        // pos is at the key's line feed (or the end): an empty next line means no text.
        text.clear();
        // In "hint\nRun\n\n\nhint", pos is on the feed after "Run" and the byte after it is
        // another feed, so the text stays empty. Calling nextToken here regardless would skip the
        // blank lines and take the next record's "hint" as the text.
        if (pos + 1 < bytes.size() && bytes[pos + 1] != '\n')
            nextToken(text);
        AddText(key, text, category);
    }
}

// The whole content is built in memory and written to a temporary file, which then takes the
// target's name. The old file is thus replaced only by a complete new one.
bool LocaleTable::Save()
{
    if (mCurrentLanguage.empty())
        return true;
    std::string bytes;
    for (const auto& category : mCategories)
    {
        // A category without a name could not be read back; worse, its record
        // would end the reading and lose every category after it.
        std::string name = GetCategoryName(category.first);
        if (name.empty())
            continue;
        for (const auto& entry : category.second)
        {
            bytes += name;
            bytes += '\n';
            bytes += entry.first;
            bytes += '\n';
            bytes += entry.second;
            // The second line feed makes the blank line between records. With an empty text, three
            // feeds follow the key, which ReadFile recognises.
            bytes += "\n\n";
        }
    }

    std::string target = VX::ResolveLoosePath(LocaleFileName(mCurrentLanguage));
    CreateDirectoryPath(target);
    std::string temporary = target + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    bool written = out != nullptr;
    if (out)
    {
        written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // Buffered bytes may reach the disk only on closing, so a failing fclose counts as a
        // failed write. It comes first in the condition so that the file is closed even after a
        // short write.
        written = std::fclose(out) == 0 && written;
    }
    std::error_code ec;
    if (written)
        std::filesystem::rename(temporary, target, ec);
    if (!written || ec)
    {
        std::filesystem::remove(temporary, ec);
        VX::System::CPrint("LocaleTable::Save(): could not write '%s'", target.c_str());
        return false;
    }
    return true;
}

void LocaleTable::AddText(const std::string& key, const std::string& text, int category)
{
    CategoryTable& table = FindOrCreateCategory(category);
    // Escaping comes before trimming, so only blanks at the ends are removed and a line feed at an
    // end survives as its escaped pair.
    std::string storedKey = TrimBlanks(EscapeLineFeeds(key));
    // emplace leaves an existing entry alone, so of two records with the same key in a file the
    // first one counts.
    table.emplace(storedKey, EscapeLineFeeds(text));
}

void LocaleTable::ListLanguages()
{
    mLanguages.clear();
    std::vector<std::string> files;
    // A path such as "data/locale/german.lcl" yields "german". The folder is searched for anywhere
    // in the path, so a leading part before it does no harm.
    FileManager::GetFileList(kLocaleFolder, files, false);
    for (const std::string& path : files)
    {
        size_t folder = path.find(kLocaleFolder);
        if (folder == std::string::npos)
            continue;
        size_t start = folder + std::strlen(kLocaleFolder);
        size_t extension = path.find(kLocaleExtension, start);
        if (extension == std::string::npos)
            continue;
        mLanguages.push_back(path.substr(start, extension - start));
    }
}

void LocaleTable::Clear()
{
    if (mChanged && Save())
        mChanged = false;
    mCategories.clear();
}

// The comparison is exact, including case; ReadFile takes the -1 as the end of usable records.
int LocaleTable::GetCategoryIndex(const std::string& name)
{
    for (int i = 0; i < CATEGORY_COUNT; ++i)
        if (name == kCategoryNames[i])
            return i;
    return -1;
}

std::string LocaleTable::GetCategoryName(int index)
{
    if (index < 0 || index >= CATEGORY_COUNT)
        return std::string();
    return kCategoryNames[index];
}

// Any number gets a table, even one outside the named categories; such a table works in memory but
// Save leaves it out.
LocaleTable::CategoryTable& LocaleTable::FindOrCreateCategory(int category)
{
    return mCategories[category];
}

// Copies plain text and handles one conversion per turn, taking the arguments in order. Any
// mismatch drops the partial result and returns the text untouched, so a wrong translation shows
// its raw form instead of reading arguments that do not exist.
std::string LocaleTable::FormatChecked(const std::string& text, const FormatArgument* arguments, int count)
{
    std::string result;
    int used = 0;
    bool matches = true;
    size_t pos = 0;
    while (matches && pos < text.size())
    {
        size_t percent = text.find('%', pos);
        if (percent == std::string::npos)
        {
            result.append(text, pos, std::string::npos);
            break;
        }
        result.append(text, pos, percent - pos);
        size_t at = percent + 1;
        if (at < text.size() && text[at] == '%')
        {
            result += '%';
            pos = at + 1;
            continue;
        }
        // Flags, width and precision as digits only; length modifiers are accepted
        // and replaced by our own, since each argument's size is known here.
        std::string spec = "%";
        while (at < text.size() && std::strchr("-+ #0", text[at]))
            spec += text[at++];
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            spec += text[at++];
        if (at < text.size() && text[at] == '.')
        {
            spec += text[at++];
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
                spec += text[at++];
        }
        while (at < text.size() && std::strchr("hlLqjzt", text[at]))
            ++at;
        // Refuses a text that ends inside a conversion, such as "50%", a spec of more than 16
        // characters, and a conversion for which no argument is left.
        if (at >= text.size() || spec.size() > 16 || used >= count)
        {
            matches = false;
            break;
        }
        char conversion = text[at];
        const FormatArgument& argument = arguments[used++];
        char buffer[512];
        int length = -1;
        // A conversion that no branch accepts leaves length at -1 and so counts as a mismatch;
        // this is how %n and the '*' of a width are turned away.
        if (std::strchr("diuxXoc", conversion) && argument.mKind == FormatArgument::INTEGER)
        {
            if (conversion == 'c')
                length = std::snprintf(buffer, sizeof buffer, (spec + 'c').c_str(),
                                       static_cast<int>(static_cast<unsigned char>(argument.mInteger)));
            else
                length = std::snprintf(buffer, sizeof buffer, (spec + "ll" + conversion).c_str(), argument.mInteger);
        }
        else if (std::strchr("feEgGaA", conversion) && argument.mKind == FormatArgument::REAL)
        {
            length = std::snprintf(buffer, sizeof buffer, (spec + conversion).c_str(), argument.mReal);
        }
        else if (conversion == 's' && argument.mKind == FormatArgument::TEXT)
        {
            // Strings may be longer than any buffer: pad or cut them here.
            std::string value = argument.mText ? argument.mText : "(null)";
            std::string probe = spec + 's';
            int needed = std::snprintf(nullptr, 0, probe.c_str(), value.c_str());
            if (needed >= 0)
            {
                // One byte more than needed gives snprintf room for its terminator, which the
                // resize then cuts off.
                std::string formatted(static_cast<size_t>(needed) + 1, '\0');
                std::snprintf(&formatted[0], formatted.size(), probe.c_str(), value.c_str());
                formatted.resize(static_cast<size_t>(needed));
                result += formatted;
                pos = at + 1;
                continue;
            }
        }
        if (length < 0)
        {
            matches = false;
            break;
        }
        // snprintf returns the length it wanted, not what it stored, so a wide number such as
        // "%600d" is cut to the 511 characters in the buffer.
        result.append(buffer, static_cast<size_t>(std::min<int>(length, int(sizeof buffer) - 1)));
        pos = at + 1;
    }
    // Arguments left over are a mismatch too: "Wave" with one argument is reported and returned as
    // it is.
    if (matches && used == count)
        return result;
    // Named after LocaleTable::Format, the call that asked, on purpose.
    VX::System::CPrint("LocaleTable::Format(): text '%s' does not match its %d argument(s)", text.c_str(), count);
    return text;
}
