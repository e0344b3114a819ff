#pragma once
#include <QString>

#include <cstdint>

// What a built-in level group is called where an operator picks or reads it (the groups table
// gives those groups no name): everybody, a level and up by the level's own name, or the holders
// of a right by the right's name.
QString LevelGroupCaption(std::uint32_t groupID);
