#pragma once
#include "platform/rtl/Color.h"

#include <QString>

#include <cstdint>

// The installation settings file "ZurArovoViewer.xml" beside the executable, or, when there is
// none, in the machine settings folder (that of the machine's registry file): a root element
// "ZurArovoViewer" (or none: the sections then stand at the top level), one element per section,
// one per key, the key's value as its text. The viewer only reads it, anew for every key.

// The folder looked in first: the executable's unless set (tests); empty restores it.
void SetXmlSettingsFolder(const QString& folder);

// The text of a key; empty when the file, the section, the key or its text is missing or the file
// cannot be parsed. Valid UTF-8 is read as UTF-8, anything else as the system code page.
QString ReadXmlSetting(const QString& section, const QString& key);

// The boolean rule of the file: "true", "waar" or "1". Most keys trim blanks and control
// characters and ignore case; some readers do neither.
bool XmlBoolean(const QString& text, bool trim = true, bool ignoreCase = true);
bool ReadXmlBoolean(const QString& section, const QString& key, bool trim = true, bool ignoreCase = true);
// An integer key; its default when the text is no integer.
std::int32_t ReadXmlInteger(const QString& section, const QString& key, std::int32_t defaultValue);
// A colour written as 0xRRGGBB, given as a colour value (0x00BBGGRR); 0 when missing.
rtl::TColor ReadXmlColor(const QString& section, const QString& key);
// TableView/HatchStyle: 3 when missing, no number, or above 52.
std::int32_t ReadXmlHatchStyle();
