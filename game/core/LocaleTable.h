#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <vector>

// The texts of the current language, one table per category, keyed by the
// English text. Tables come from "data/locale/<language>.lcl": records of a
// category name, a key and a text, each on its own line feed-terminated line,
// followed by an empty line (the text line is empty for an empty text). Carriage
// returns are ordinary bytes there. A key the table lacks is shown as it is and
// remembered with an empty text.
class LocaleTable
{
public:
    enum { CATEGORY_COUNT = 22 };

    // The program's table, made on first use. The entry point must not touch it
    // before VX::System::Initialize, which makes the program's folder current:
    // the languages are listed from the working folder when the table is made.
    static LocaleTable& Get();

    // Lists the languages and loads the nameless one (a file "data/locale/.lcl")
    // when there is one; no language is current afterwards.
    LocaleTable();
    LocaleTable(const LocaleTable&) = delete;
    LocaleTable& operator=(const LocaleTable&) = delete;

    // The text of the key in the category; "Missing" while no language is chosen.
    // A key the table lacks is added with an empty text and returned, with each
    // backslash-n pair turned into a line feed. Texts are returned as they stand:
    // they are never printf formats on their own (see Format).
    std::string GetText(const std::string& key, int category);
    // Loads the language when it is one of the listed files (compared without
    // regard to case) and makes it current in every case; false when not listed.
    bool SetLanguage(const std::string& language);
    // Writes the tables first while they are marked changed, frees them and reads
    // "data/locale/<language>.lcl"; a file that does not open leaves them empty.
    void Load(const std::string& language);
    // Writes the tables to the current language's file; nothing to do (true) while
    // no language is current. False, with a console line, when the file could not
    // be written; the file on disk is then unchanged.
    bool Save();
    // Adds an entry unless its key is present already (the first text stays).
    void AddText(const std::string& key, const std::string& text, int category);
    void ListLanguages();
    // Writes the tables first while they are marked changed, then frees them.
    void Clear();

    static int GetCategoryIndex(const std::string& name);
    // "" for an index outside 0 to 21.
    static std::string GetCategoryName(int index);

    const std::vector<std::string>& GetLanguages() const { return mLanguages; }
    const std::string& GetLanguage() const { return mCurrentLanguage; }
    // Set by whoever edits the tables (a translation tool); the launcher clears it.
    void SetChanged(bool changed) { mChanged = changed; }
    bool IsChanged() const { return mChanged; }

    // A localised text used as a printf format. The text comes from a data file,
    // so its conversions are checked against the arguments first: each %d/%i/%u/
    // %x/%X/%o/%c needs an integer, each %f/%e/%g/%E/%G/%a a floating-point number,
    // each %s a string, in order and in number. A text that does not match (or
    // asks for %n or a '*' width) is printed to the console and returned unformatted.
    template <class... Args>
    static std::string Format(const std::string& text, const Args&... args)
    {
        const FormatArgument list[] = {MakeArgument(args)..., FormatArgument()};
        return FormatChecked(text, list, static_cast<int>(sizeof...(Args)));
    }

private:
    struct FormatArgument
    {
        enum EKind { NONE, INTEGER, REAL, TEXT } mKind = NONE;
        long long mInteger = 0;
        double mReal = 0.0;
        const char* mText = nullptr;
    };

    template <class T>
    static FormatArgument MakeArgument(const T& value)
    {
        FormatArgument argument;
        if constexpr (std::is_floating_point<T>::value)
        {
            argument.mKind = FormatArgument::REAL;
            argument.mReal = static_cast<double>(value);
        }
        else if constexpr (std::is_integral<T>::value || std::is_enum<T>::value)
        {
            argument.mKind = FormatArgument::INTEGER;
            argument.mInteger = static_cast<long long>(value);
        }
        else if constexpr (std::is_same<T, std::string>::value)
        {
            argument.mKind = FormatArgument::TEXT;
            argument.mText = value.c_str();
        }
        else
        {
            static_assert(std::is_convertible<T, const char*>::value, "LocaleTable::Format: unsupported argument");
            argument.mKind = FormatArgument::TEXT;
            argument.mText = value;
        }
        return argument;
    }

    static std::string FormatChecked(const std::string& text, const FormatArgument* arguments, int count);

    typedef std::map<std::string, std::string> CategoryTable;

    CategoryTable& FindOrCreateCategory(int category);
    void ReadFile(const std::string& language);

    std::vector<std::string> mLanguages;
    std::map<int, CategoryTable> mCategories;
    std::string mCurrentLanguage;
    bool mChanged = false;
};
