/*
 * Shifts the minor number up 16 bits and ORs in the build: 3 and 5 give 0x00030005.
 */
#include "app/ClientVersionWord.h"

#include "app/CoreGlobals.h"

std::uint32_t ClientVersionWord()
{
    return (std::uint32_t(ProgramVersion.Minor) << 16) | ProgramVersion.Build;
}
