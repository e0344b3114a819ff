#include "localdb/DefApplication.h"

#include "model/KPTObject.h"

TDefApplication::TDefApplication() = default;
TDefApplication::~TDefApplication() = default;

