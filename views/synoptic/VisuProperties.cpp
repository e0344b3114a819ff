#include "views/synoptic/VisuProperties.h"

#include <stdexcept>

const TVisuPropInfo* TVisuPropList::Find(const QString& name) const
{
    for (const TVisuPropInfo& info : props)
        if (info.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &info;
    return nullptr;
}

TVisuPropInfo& TVisuPropList::Existing(const QString& name)
{
    for (TVisuPropInfo& info : props)
        if (info.Name.compare(name, Qt::CaseInsensitive) == 0)
            return info;
    throw std::logic_error("property declared again without a base entry: " + name.toStdString());
}

const QStringList& TVisuPropList::BooleanNames()
{
    // Stored layouts hold booleans in lower case.
    static const QStringList names{QStringLiteral("false"), QStringLiteral("true")};
    return names;
}
