#pragma once
#include "protocol/ScadaReply.h"

class TKPTObject;

// Reads the tree that rides along with a message in its stream section into `tree`; false when
// there is none or it cannot be read.
bool LoadStreamTree(const TScadaReply* reply, TKPTObject& tree);

// The same, only when payload bytes 2-5 give the stream's size.
bool LoadAttachedTree(const TScadaReply* reply, TKPTObject& tree);
