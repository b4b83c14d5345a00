#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/saveload/SaveVersion.h"
#include "game/sim/Archive.h"


// How one saved value is stored: ints and floats are 32 bits little-endian,
// a flag and a char one byte, a text a 32-bit length and its bytes.
enum class SavedType
{
    INT32,
    UINT32,
    FLOAT,
    FLAG,
    CHAR,
    TEXT
};

const char* SavedTypeName(SavedType type);
// The bytes a value takes; a text's length word alone.
int SavedTypeSize(SavedType type);

// One field of a kind's record, as a reader of any version sees it.
struct SavedFieldInfo
{
    std::string name;
    SavedType type = SavedType::INT32;
    // Values in a row (an array of the record's struct); 1 for a single value.
    int count = 1;
    uint32_t added = SaveVersion::kFirst;
    uint32_t removed = SaveVersion::kNever;
    // Held only by some records of the kind (a unit's type rows).
    bool conditional = false;
    // Read only when the record's section still has room for it; otherwise it
    // keeps its default (a value that rode in the padding of older files).
    bool toSectionEnd = false;

    bool Holds(uint32_t version) const { return version >= added && version < removed; }
};

// The record of one saved kind: its fields in stream order, each with its
// type and the versions that hold it, over a struct V of the kind's saved
// values. The kind fills a V from the object and the layout writes it; the
// layout reads a V of a file's version and the kind applies it. A field the
// file's version does not hold keeps the default V gives it.
template <class V>
class RecordLayout
{
public:
    struct Field
    {
        SavedFieldInfo info;
        // The first value of the field inside a V.
        std::function<void*(V&)> at;
        // Whether a record holds the field, from the values before it (or
        // the context the kind puts into V); empty for every record.
        std::function<bool(const V&)> when;
    };

    // What a read ended with.
    struct ReadResult
    {
        enum Kind
        {
            WHOLE,
            // The data ended before a field the record holds.
            SHORT,
            // A text's length leaves no room for the fields after it.
            BAD_LENGTH
        };
        Kind kind = WHOLE;
        // The field the read stopped at.
        std::string field;
        bool IsWhole() const { return kind == WHOLE; }
    };

    explicit RecordLayout(const char* kind = "") : mKind(kind) {}

    // A layout over V that starts with every field of a base struct's layout.
    template <class B>
    static RecordLayout Extending(const RecordLayout<B>& base, const char* kind)
    {
        static_assert(std::is_base_of<B, V>::value, "the extended values derive from the base's");
        RecordLayout layout(kind);
        for (const typename RecordLayout<B>::Field& from : base.GetFields())
        {
            Field field;
            field.info = from.info;
            auto at = from.at;
            field.at = [at](V& values) { return at(static_cast<B&>(values)); };
            if (from.when)
            {
                auto when = from.when;
                field.when = [when](const V& values) { return when(static_cast<const B&>(values)); };
            }
            layout.mFields.push_back(field);
        }
        return layout;
    }

    template <class T>
    RecordLayout& Add(const char* name, T V::*member, uint32_t added = SaveVersion::kFirst,
                      uint32_t removed = SaveVersion::kNever)
    {
        Field field;
        field.info.name = name;
        field.info.type = TypeOf<T>();
        field.info.count = 1;
        field.info.added = added;
        field.info.removed = removed;
        field.at = [member](V& values) -> void* { return &(values.*member); };
        mFields.push_back(field);
        return *this;
    }
    template <class T, size_t N>
    RecordLayout& Add(const char* name, T (V::*member)[N], uint32_t added = SaveVersion::kFirst,
                      uint32_t removed = SaveVersion::kNever)
    {
        Field field;
        field.info.name = name;
        field.info.type = TypeOf<T>();
        field.info.count = static_cast<int>(N);
        field.info.added = added;
        field.info.removed = removed;
        field.at = [member](V& values) -> void* { return &(values.*member)[0]; };
        mFields.push_back(field);
        return *this;
    }
    // The field added last is held only by the records the test accepts.
    RecordLayout& When(bool (*test)(const V&))
    {
        mFields.back().info.conditional = true;
        mFields.back().when = test;
        return *this;
    }
    RecordLayout& ToSectionEnd()
    {
        mFields.back().info.toSectionEnd = true;
        return *this;
    }

    const char* GetKind() const { return mKind; }
    const std::vector<Field>& GetFields() const { return mFields; }
    std::vector<SavedFieldInfo> Describe() const
    {
        std::vector<SavedFieldInfo> infos;
        for (const Field& field : mFields)
            infos.push_back(field.info);
        return infos;
    }

    // Writes the fields a file of the version holds.
    void Write(Archive& archive, const V& values, uint32_t version = SaveVersion::kCurrent) const
    {
        V& source = const_cast<V&>(values);
        for (const Field& field : mFields)
        {
            if (!IsHeld(field, values, version))
                continue;
            const uint8_t* first = static_cast<const uint8_t*>(field.at(source));
            for (int i = 0; i < field.info.count; ++i)
                WriteValue(archive, field.info.type, first + size_t(i) * ValueBytes(field.info.type));
        }
    }

    // Reads the fields a file of the version holds, at most limit bytes (the
    // record's section; a negative limit is what the archive has left). A
    // short or refused read stops at its field, which keeps its default, as
    // do the fields after it.
    ReadResult Read(Archive& archive, V& values, uint32_t version = SaveVersion::kCurrent, int limit = -1) const
    {
        ReadResult result;
        int left = limit < 0 || limit > archive.GetBytesLeft() ? archive.GetBytesLeft() : limit;
        for (size_t index = 0; index < mFields.size(); ++index)
        {
            const Field& field = mFields[index];
            if (!IsHeld(field, values, version))
                continue;
            const int bytes = SavedTypeSize(field.info.type) * field.info.count;
            if (bytes > left)
            {
                if (field.info.toSectionEnd)
                    continue;
                result.kind = ReadResult::SHORT;
                result.field = field.info.name;
                return result;
            }
            uint8_t* first = static_cast<uint8_t*>(field.at(values));
            if (field.info.type == SavedType::TEXT)
            {
                // A text leaves room for the fixed fields after it.
                const int length = archive.ReadInt();
                left -= 4;
                if (length < 0 || length > left - FixedBytesAfter(index, values, version))
                {
                    result.kind = ReadResult::BAD_LENGTH;
                    result.field = field.info.name;
                    return result;
                }
                std::string& text = *reinterpret_cast<std::string*>(first);
                text.assign(static_cast<size_t>(length), '\0');
                if (length > 0)
                    archive.Read(&text[0], length);
                left -= length;
                continue;
            }
            for (int i = 0; i < field.info.count; ++i)
                ReadValue(archive, field.info.type, first + size_t(i) * ValueBytes(field.info.type));
            left -= bytes;
        }
        return result;
    }

private:
    template <class T>
    static constexpr SavedType TypeOf()
    {
        if constexpr (std::is_same<T, bool>::value)
            return SavedType::FLAG;
        else if constexpr (std::is_same<T, char>::value)
            return SavedType::CHAR;
        else if constexpr (std::is_same<T, float>::value)
            return SavedType::FLOAT;
        else if constexpr (std::is_same<T, uint32_t>::value)
            return SavedType::UINT32;
        else if constexpr (std::is_same<T, int32_t>::value)
            return SavedType::INT32;
        else
        {
            static_assert(std::is_same<T, std::string>::value, "a saved field is an int, a float, a flag, a char or a text");
            return SavedType::TEXT;
        }
    }
    // The bytes one value takes inside V.
    static size_t ValueBytes(SavedType type)
    {
        switch (type)
        {
        case SavedType::FLAG:
            return sizeof(bool);
        case SavedType::CHAR:
            return sizeof(char);
        case SavedType::TEXT:
            return sizeof(std::string);
        default:
            return 4;
        }
    }
    static void WriteValue(Archive& archive, SavedType type, const uint8_t* value)
    {
        switch (type)
        {
        case SavedType::INT32:
            archive << *reinterpret_cast<const int32_t*>(value);
            break;
        case SavedType::UINT32:
            archive << *reinterpret_cast<const uint32_t*>(value);
            break;
        case SavedType::FLOAT:
            archive << *reinterpret_cast<const float*>(value);
            break;
        case SavedType::FLAG:
            archive << *reinterpret_cast<const bool*>(value);
            break;
        case SavedType::CHAR:
            archive << *reinterpret_cast<const char*>(value);
            break;
        case SavedType::TEXT:
            archive << *reinterpret_cast<const std::string*>(value);
            break;
        }
    }
    static void ReadValue(Archive& archive, SavedType type, uint8_t* value)
    {
        switch (type)
        {
        case SavedType::INT32:
            *reinterpret_cast<int32_t*>(value) = archive.ReadInt();
            break;
        case SavedType::UINT32:
            *reinterpret_cast<uint32_t*>(value) = static_cast<uint32_t>(archive.ReadInt());
            break;
        case SavedType::FLOAT:
            *reinterpret_cast<float*>(value) = archive.ReadFloat();
            break;
        case SavedType::FLAG:
            *reinterpret_cast<bool*>(value) = archive.ReadFlag();
            break;
        case SavedType::CHAR:
        {
            char byte = 0;
            archive.Read(&byte, 1);
            *reinterpret_cast<char*>(value) = byte;
            break;
        }
        case SavedType::TEXT:
            break;
        }
    }
    bool IsHeld(const Field& field, const V& values, uint32_t version) const
    {
        return field.info.Holds(version) && (!field.when || field.when(values));
    }
    // The bytes of the fields after the index that every record of the
    // version holds: a text may not take their room. Those riding to the
    // section's end and other texts are left out.
    int FixedBytesAfter(size_t index, const V& values, uint32_t version) const
    {
        int bytes = 0;
        for (size_t next = index + 1; next < mFields.size(); ++next)
        {
            const Field& field = mFields[next];
            if (!IsHeld(field, values, version) || field.info.toSectionEnd || field.info.type == SavedType::TEXT)
                continue;
            bytes += SavedTypeSize(field.info.type) * field.info.count;
        }
        return bytes;
    }

    const char* mKind;
    std::vector<Field> mFields;
};
