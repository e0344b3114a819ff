#pragma once
#include <cstdint>

// Brings what Qt and the date formatter name by themselves (the buttons and file choosers of
// Qt's own dialogs, month and day names) into the language the user chose for the program.
// Separators and the order of day, month and year stay those of the machine's regional
// settings. A locale id without a Qt locale changes nothing.
void ApplyInterfaceLanguage(std::uint32_t lcid);
