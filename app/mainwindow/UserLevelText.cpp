/*
 * Maps a level to a text id by whole tens.
 */
#include "app/mainwindow/UserLevelText.h"

std::int32_t UserLevelTextID(std::int32_t level)
{
    if (level < 0 || level > 50)
        return 0;
    // Integer division: level 39 gives 3 + 124 = 127.
    return level / 10 + 124;
}
