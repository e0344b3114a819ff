#pragma once

// Registers every view, control application, device tool, node kind and session unit of the
// program, and the views' descriptions: the whole registry the program starts with.
void RegisterProgramViews();
