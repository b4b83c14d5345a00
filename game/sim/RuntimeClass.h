#pragma once

class Archive;
class Serializable;

// The description of one saved class: the name that archives carry, the schema
// number written next to it, how to make an empty object of it, and its base.
// One static record per class; every record is added to the class list by a
// static initialiser (see TW_IMPLEMENT_SERIAL) and stays there for the whole run.
class RuntimeClass
{
public:
    typedef Serializable* (*CreateFunction)();

    constexpr RuntimeClass(const char* className, unsigned int schema, CreateFunction createObject,
                           const RuntimeClass* baseClass)
        : mClassName(className), mSchema(schema), mCreateObject(createObject), mBaseClass(baseClass)
    {
    }

    static void AddClassToList(const RuntimeClass* record);

    // Writes the class record: u16 name length, u16 schema, the name bytes.
    void Store(Archive& archive) const;
    // Reads a class record from a loading archive and returns the first registered
    // class of exactly that name, or null. The schema read is handed back.
    static const RuntimeClass* Load(Archive& archive, unsigned int& schema);

    const char* mClassName;
    unsigned int mSchema;
    CreateFunction mCreateObject;
    const RuntimeClass* mBaseClass;

private:
    static const RuntimeClass* const* GetClassList(int& count);
};

// The members every saved class declares, named after the class:
// Name::className, Name::CreateObject, Name::GetBaseClass, Name::GetRuntimeClass.
#define TW_DECLARE_SERIAL(Name)                                        \
public:                                                                \
    static const RuntimeClass class##Name;                             \
    static Serializable* CreateObject();                               \
    const RuntimeClass* GetRuntimeClass() const override;              \
                                                                       \
protected:                                                             \
    static const RuntimeClass* GetBaseClass();                         \
                                                                       \
public:

// The definitions that go with TW_DECLARE_SERIAL, in the class's .cpp file.
// Base is the registered base class (Serializable for most).
#define TW_IMPLEMENT_SERIAL(Name, Base, Schema)                                         \
    const RuntimeClass Name::class##Name(#Name, Schema, &Name::CreateObject,            \
                                         &Base::class##Base);                           \
    Serializable* Name::CreateObject() { return new Name(); }                           \
    const RuntimeClass* Name::GetRuntimeClass() const { return &Name::class##Name; }    \
    const RuntimeClass* Name::GetBaseClass() { return &Base::class##Base; }             \
    static const bool sRegistered##Name = (RuntimeClass::AddClassToList(&Name::class##Name), true);

// As TW_IMPLEMENT_SERIAL for a class that archives may name but never create
// (an abstract base): its record has no creation function.
#define TW_IMPLEMENT_SERIAL_ABSTRACT(Name, Base, Schema)                                \
    const RuntimeClass Name::class##Name(#Name, Schema, nullptr, &Base::class##Base);   \
    Serializable* Name::CreateObject() { return nullptr; }                              \
    const RuntimeClass* Name::GetRuntimeClass() const { return &Name::class##Name; }    \
    const RuntimeClass* Name::GetBaseClass() { return &Base::class##Base; }             \
    static const bool sRegistered##Name = (RuntimeClass::AddClassToList(&Name::class##Name), true);
