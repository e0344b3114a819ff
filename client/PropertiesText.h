#pragma once
#include "platform/rtl/StringList.h"

#include <QString>

// Takes a record's properties from comma text: a text that differs from the held one marks the
// record changed, and a changed record (now or from before) takes the text.
inline void StorePropertiesText(rtl::TStringList& properties, bool& changed, const QString& commaText)
{
    if (commaText != properties.CommaText())
        changed = true;
    if (changed)
        properties.SetCommaText(commaText);
}
