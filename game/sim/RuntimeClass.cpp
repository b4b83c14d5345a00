/*
 * Keeps one list of class records, which static initialisers fill, and uses it to turn a class
 * name in an archive back into its record. Store writes the lengths and name that Load reads back
 * in the same order, and Load then searches the list from the front.
 */
#include "game/sim/RuntimeClass.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "game/sim/Archive.h"

namespace
{
// Created on first use, so that static initialisers in any order may register,
// and never freed: records are read until the program ends.
std::vector<const RuntimeClass*>& ClassList()
{
    static std::vector<const RuntimeClass*>* list = new std::vector<const RuntimeClass*>();
    return *list;
}
} // namespace

void RuntimeClass::AddClassToList(const RuntimeClass* record)
{
    if (record)
        ClassList().push_back(record);
}

const RuntimeClass* const* RuntimeClass::GetClassList(int& count)
{
    std::vector<const RuntimeClass*>& list = ClassList();
    count = static_cast<int>(list.size());
    // This points into the vector's own storage, so a later registration may invalidate it.
    return list.data();
}

void RuntimeClass::Store(Archive& archive) const
{
    size_t length = mClassName ? std::strlen(mClassName) : 0;
    if (length > 0xFFFF)
        length = 0xFFFF;
    // Both numbers travel as 16 bits, so a schema of 0x10002 is written as 2.
    archive << static_cast<unsigned short>(length) << static_cast<unsigned short>(mSchema & 0xFFFF);
    archive.Write(mClassName, static_cast<int>(length));
}

const RuntimeClass* RuntimeClass::Load(Archive& archive, unsigned int& schema)
{
    VX::File* file = archive.GetLoadFile();
    if (!file)
        return nullptr;
    int length = file->ReadShort();
    schema = file->ReadShort();
    // The schema is already set by now, so the caller gets it even when null is returned; a name
    // longer than the remaining data is never read.
    if (length > archive.GetBytesLeft())
        return nullptr;
    std::string name(static_cast<size_t>(length), '\0');
    if (length > 0)
        file->Read(&name[0], length);

    int count = 0;
    const RuntimeClass* const* list = GetClassList(count);
    for (int i = 0; i < count; ++i)
    {
        const char* candidate = list[i]->mClassName;
        if (candidate && std::strlen(candidate) == name.size() && name.compare(candidate) == 0)
            return list[i];
    }
    return nullptr;
}
