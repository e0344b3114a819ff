#pragma once
#include "platform/picture/Metafile.h"

#include <QString>

// The sentence a window tells a decoder's own failure with, in the user's language; empty for a
// refusal that is the picture's.
QString DecoderFailureText(picture::TRefusal refusal);
