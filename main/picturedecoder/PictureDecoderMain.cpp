#include "platform/picture/DecoderProcess.h"

// The program the station starts for each picture it is handed from outside: it decodes one
// picture under the limits the station set and ends.
int main(int argc, char** argv)
{
    return picture::RunPictureDecoder(argc, argv);
}
