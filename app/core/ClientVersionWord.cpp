/*
 * Places the minor number above bit 15 and the build below: 2 and 7 give 0x00020007.
 */
#include "app/core/ClientVersionWord.h"

#include "app/core/CoreGlobals.h"

std::uint32_t ClientVersionWord()
{
    return (std::uint32_t(ProgramVersion.Minor) << 16) | ProgramVersion.Build;
}
