#include "views/synoptic/VisuProperties.h"

const TVisuPropInfo* TVisuPropList::Find(const QString& name) const
{
    for (const TVisuPropInfo& info : props)
        if (info.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &info;
    return nullptr;
}

const QStringList& TVisuPropList::BooleanNames()
{
    // Stored layouts hold booleans in lower case.
    static const QStringList names{QStringLiteral("false"), QStringLiteral("true")};
    return names;
}
