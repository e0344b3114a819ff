#include "foundation/LogUtils.h"

void LogText(const QString&) {}

SimpleLogger::~SimpleLogger() = default;
