#pragma once

class QFont;
struct StringFormat;

// The fonts the whole program draws and measures with, in points. Null until
// `CreateSharedFonts`; the main window makes them at its creation and frees them at its end.
// Controls never free them (see `TBrakvelControl::IsSharedFont`).
extern QFont* G_Font8;      // "Arial" 8.2
extern QFont* G_Font8Bold;  // "Arial" 8 bold
extern QFont* G_Font12;     // "Arial" 12
extern QFont* G_Font12Bold; // "Arial" 12 bold
extern StringFormat* G_StringFormat; // no wrap, ellipsis trimming
extern int G_TextHeight8;            // the line height of "jX" in G_Font8 on a 96-dpi surface

void CreateSharedFonts();
void FreeSharedFonts();
