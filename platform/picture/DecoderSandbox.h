#pragma once

namespace picture {

// What the kernel holds a decoder process to once it has loaded what decoding needs.
struct TDecoderSandbox {
    // The Landlock version the rules were made for; 0 on a kernel without it.
    int LandlockAbi = 0;
    // True when the system-call filter is in place.
    bool Filtered = false;
};

// From here on the calling process changes no file and waits on no file's lock, while it may
// still read any file it could: so it loads its plug-ins and fonts, and a font cache found stale
// is scanned, not rewritten under another program's lock. Irreversible; EnterDecoderSandbox
// narrows it further.
TDecoderSandbox KeepFilesUnchanged();

// From here on the calling process opens nothing but the fonts, and those only to read, makes no
// connection, and changes no file: no truncation, no mode, times or attributes, no new process.
// Every right the running kernel knows is handled; a kernel without Landlock or without a
// system-call filter leaves the process held by what it does have. Irreversible.
TDecoderSandbox EnterDecoderSandbox();

} // namespace picture
