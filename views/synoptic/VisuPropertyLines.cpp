#include "views/synoptic/VisuPropertyLines.h"

#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuBase.h"

namespace {

[[noreturn]] void ConversionFails(const QString& name, const QString& value)
{
    throw EPropertyValueError(name, value);
}

std::int32_t WholeNumber(const QString& name, const QString& value)
{
    bool ok = false;
    const std::int32_t number = value.toInt(&ok, 10);
    if (!ok)
        ConversionFails(name, value);
    return number;
}

void SetEnumeration(TVisuBase& object, const TVisuPropInfo& info, const QString& value)
{
    for (int index = 0; index < info.EnumNames.size(); ++index)
        if (info.EnumNames[index].compare(value, Qt::CaseInsensitive) == 0) {
            info.SetOrd(object, index);
            return;
        }
    // A layout may hold the ordinal 0 for an enumeration it never meant to set.
    bool ok = false;
    if (value.toInt(&ok, 10) == 0 && ok)
        return;
    ConversionFails(info.Name, value);
}

void SetConverted(TVisuBase& object, const TVisuPropInfo& property, const QString& value);

} // namespace

EPropertyValueError::EPropertyValueError(const QString& property, const QString& value)
    : rtl::EConvertError(QStringLiteral("'%1' is not a valid value for %2").arg(value, property).toStdString()),
      Property(property)
{
}

QString GetPropertyText(const TVisuBase& object, const TVisuPropInfo& info)
{
    if (info.IsString())
        return info.GetStr ? info.GetStr(object) : QString();
    if (!info.IsOrdinal() || !info.GetOrd)
        return {};
    const std::int32_t ordinal = info.GetOrd(object);
    if (info.Kind == tkEnumeration && ordinal >= 0 && ordinal < info.EnumNames.size())
        return info.EnumNames[ordinal];
    return QString::number(ordinal);
}

void SetPropertyFromText(TVisuBase& object, const QString& name, const QString& value)
{
    const TVisuPropInfo* info = object.PublishedProperties().Find(name);
    if (!info || !info->Writable())
        return;
    try {
        SetConverted(object, *info, value);
    } catch (const EPropertyValueError&) {
        throw;
    } catch (const std::exception&) {
        // A setter that refuses the value (an alignment a box cannot take) fails the same way.
        ConversionFails(info->Name, value);
    }
}

namespace {

void SetConverted(TVisuBase& object, const TVisuPropInfo& property, const QString& value)
{
    const TVisuPropInfo* info = &property;
    switch (info->Kind) {
    case tkInteger:
    case tkChar:
    case tkSet:
        info->SetOrd(object, WholeNumber(info->Name, value));
        break;
    case tkEnumeration:
        SetEnumeration(object, *info, value);
        break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        info->SetStr(object, value);
        break;
    default:
        break;
    }
}

} // namespace

void ApplyPropertyLines(TVisuBase& control, const QString& commaText)
{
    rtl::TStringList lines;
    lines.SetCommaText(commaText);
    bool scadaGroupApplied = false;
    for (int i = 0; i < lines.Count(); ++i) {
        QString name = lines.Names(i);
        TVisuBase* target = &control;
        bool skip = false;
        for (int dot = static_cast<int>(name.indexOf(QLatin1Char('.'))); dot >= 0 && !skip;
             dot = static_cast<int>(name.indexOf(QLatin1Char('.')))) {
            const TVisuPropInfo* holder = target->PublishedProperties().Find(name.left(dot));
            if (holder && holder->Kind == tkClass && holder->GetObject) {
                target = holder->GetObject(*target);
                skip = target == nullptr;
            }
            name = name.mid(dot + 1);
        }
        if (skip)
            continue;
        if (name.compare(QLatin1String("CanID"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("TerminalID");
        if (name.compare(QLatin1String("ScadaGroupID"), Qt::CaseInsensitive) == 0)
            scadaGroupApplied = true;
        if (name.compare(QLatin1String("SysGroupID"), Qt::CaseInsensitive) == 0 && scadaGroupApplied)
            continue;
        SetPropertyFromText(*target, name, lines.ValueFromIndex(i));
    }
}
