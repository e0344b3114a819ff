#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TVisuBase;

// The run-time type kinds of the published properties, numbered as the property editor and the
// stored layouts know them.
enum TTypeKind : std::uint8_t {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3,
    tkFloat = 4,
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
    tkArray = 13,
    tkRecord = 14,
    tkInterface = 15,
    tkInt64 = 16,
    tkDynArray = 17,
    tkUString = 18
};

// One published property of a synoptic control class: its name, kind and type name, and typed
// access. Ordinal kinds (integers, chars, enumerations, sets) read and write a signed 32-bit
// ordinal; string kinds a text; a class-typed property hands out the object it holds.
struct TVisuPropInfo {
    QString Name;
    TTypeKind Kind = tkInteger;
    QString TypeName;
    // The names of an enumeration's values, by ordinal.
    QStringList EnumNames;
    std::function<std::int32_t(const TVisuBase&)> GetOrd;
    std::function<void(TVisuBase&, std::int32_t)> SetOrd;
    std::function<QString(const TVisuBase&)> GetStr;
    std::function<void(TVisuBase&, const QString&)> SetStr;
    std::function<TVisuBase*(const TVisuBase&)> GetObject;

    bool IsOrdinal() const { return Kind == tkInteger || Kind == tkChar || Kind == tkEnumeration || Kind == tkSet; }
    bool IsString() const { return Kind == tkString || Kind == tkLString || Kind == tkWString || Kind == tkUString; }
    bool Writable() const { return IsOrdinal() ? bool(SetOrd) : IsString() ? bool(SetStr) : false; }
};

// The published properties of one class, base class entries first, in declaration order. Names
// are found without regard to case.
class TVisuPropList {
public:
    // A derived class's list starts as a copy of its base's.

    const TVisuPropInfo* Find(const QString& name) const;
    int Count() const { return static_cast<int>(props.size()); }
    const TVisuPropInfo& At(int index) const { return props[static_cast<std::size_t>(index)]; }

    // Typed additions: `T` is the class that publishes the property.
    template <typename T>
    TVisuPropList& Integer(const QString& name, const QString& typeName, std::int32_t (T::*get)() const,
                           void (T::*set)(std::int32_t) = nullptr)
    {
        return AddOrdinal<T>(name, tkInteger, typeName, {}, get, set);
    }
    template <typename T>
    TVisuPropList& Boolean(const QString& name, bool (T::*get)() const, void (T::*set)(bool) = nullptr)
    {
        TVisuPropInfo info{name, tkEnumeration, QStringLiteral("Boolean"), BooleanNames(), {}, {}, {}, {}, {}};
        info.GetOrd = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)() ? 1 : 0; };
        if (set)
            info.SetOrd = [set](TVisuBase& o, std::int32_t v) { (static_cast<T&>(o).*set)(v != 0); };
        props.push_back(std::move(info));
        return *this;
    }
    template <typename T>
    TVisuPropList& Enumeration(const QString& name, const QString& typeName, const QStringList& names,
                               std::int32_t (T::*get)() const, void (T::*set)(std::int32_t) = nullptr)
    {
        return AddOrdinal<T>(name, tkEnumeration, typeName, names, get, set);
    }
    template <typename T>
    TVisuPropList& Char(const QString& name, std::int32_t (T::*get)() const)
    {
        return AddOrdinal<T>(name, tkChar, QStringLiteral("Char"), {}, get, nullptr);
    }
    template <typename T>
    TVisuPropList& Text(const QString& name, TTypeKind kind, const QString& typeName, QString (T::*get)() const,
                        void (T::*set)(const QString&) = nullptr)
    {
        TVisuPropInfo info{name, kind, typeName, {}, {}, {}, {}, {}, {}};
        info.GetStr = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)(); };
        if (set)
            info.SetStr = [set](TVisuBase& o, const QString& v) { (static_cast<T&>(o).*set)(v); };
        props.push_back(std::move(info));
        return *this;
    }
    template <typename T>
    TVisuPropList& Object(const QString& name, const QString& typeName, TVisuBase* (T::*get)() const)
    {
        TVisuPropInfo info{name, tkClass, typeName, {}, {}, {}, {}, {}, {}};
        info.GetObject = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)(); };
        props.push_back(std::move(info));
        return *this;
    }

    // A property a derived class declares again: same name, kind and type, its own accessors.
    template <typename T>
    TVisuPropList& Replace(const QString& name, std::int32_t (T::*get)() const, void (T::*set)(std::int32_t))
    {
        TVisuPropInfo& info = Existing(name);
        info.GetOrd = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)(); };
        info.SetOrd = [set](TVisuBase& o, std::int32_t v) { (static_cast<T&>(o).*set)(v); };
        return *this;
    }
    template <typename T>
    TVisuPropList& Replace(const QString& name, bool (T::*get)() const, void (T::*set)(bool))
    {
        TVisuPropInfo& info = Existing(name);
        info.GetOrd = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)() ? 1 : 0; };
        info.SetOrd = [set](TVisuBase& o, std::int32_t v) { (static_cast<T&>(o).*set)(v != 0); };
        return *this;
    }
    template <typename T>
    TVisuPropList& Replace(const QString& name, QString (T::*get)() const, void (T::*set)(const QString&))
    {
        TVisuPropInfo& info = Existing(name);
        info.GetStr = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)(); };
        info.SetStr = [set](TVisuBase& o, const QString& v) { (static_cast<T&>(o).*set)(v); };
        return *this;
    }

    static const QStringList& BooleanNames();

private:
    // The entry of that name; declaring again a property the base does not publish is a slip.
    TVisuPropInfo& Existing(const QString& name);

    template <typename T>
    TVisuPropList& AddOrdinal(const QString& name, TTypeKind kind, const QString& typeName, const QStringList& names,
                              std::int32_t (T::*get)() const, void (T::*set)(std::int32_t))
    {
        TVisuPropInfo info{name, kind, typeName, names, {}, {}, {}, {}, {}};
        info.GetOrd = [get](const TVisuBase& o) { return (static_cast<const T&>(o).*get)(); };
        if (set)
            info.SetOrd = [set](TVisuBase& o, std::int32_t v) { (static_cast<T&>(o).*set)(v); };
        props.push_back(std::move(info));
        return *this;
    }

    std::vector<TVisuPropInfo> props;
};
