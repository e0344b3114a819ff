#pragma once

namespace picture {

// The decoder process's exit codes the station tells apart.
enum TDecoderExit : int {
    DecoderDone = 0,
    DecoderNoRequest = 2, // the request did not come whole: nothing was decoded
    DecoderOutOfMemory = 3, // the picture needed more memory than a decode may take
    DecoderNoThreads = 4, // a thread could not be started (few processes left to the user)
    DecoderNotAProgram = 124, // the file is no program this system runs (cut short, of another kind)
    DecoderMissing = 125, // there is no program of the name the station runs
    DecoderNotExecutable = 126, // the file is there, but the user may not run it
    DecoderNotStarted = 127, // the program could not be run
};

// The body of the decoder process (the program installed beside the station): from its start it
// changes no file, then it limits what it may still open, says it is ready on its standard input,
// which is a socket to the station, reads one request there, decodes it and answers there.
int RunPictureDecoder(int argc, char** argv);

} // namespace picture
