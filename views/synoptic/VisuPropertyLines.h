#pragma once
#include "platform/rtl/Exceptions.h"

#include <QString>

class TVisuBase;
struct TVisuPropInfo;

// A stored value that does not convert to its property; names the property.
class EPropertyValueError : public rtl::EConvertError {
public:
    EPropertyValueError(const QString& property, const QString& value);
    const QString Property;
};

// The stored Name=Value form of published properties: integers in signed decimal, enumerations
// by name (booleans "true" and "false"), texts as they are.
QString GetPropertyText(const TVisuBase& object, const TVisuPropInfo& info);

// Sets one published property of `object` from its stored text; a name the object does not
// publish, and a property of another kind than ordinal or string, is passed over. A value that
// does not convert raises EPropertyValueError.
void SetPropertyFromText(TVisuBase& object, const QString& name, const QString& value);

// Applies Name=Value comma text to a control line by line. A dotted name walks through the
// object-valued properties ("C0.Caption"); a prefix that names none falls back to the control
// itself ("Parameter.ParID"). "CanID" stands for "TerminalID"; "SysGroupID" is passed over once
// "ScadaGroupID" was applied. A conversion error ends the lines of that text and goes up.
void ApplyPropertyLines(TVisuBase& control, const QString& commaText);
