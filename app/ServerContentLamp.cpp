/*
 * Accepts a server node and a number, and builds nothing.
 */
#include "app/ServerContent.h"

void TServerContentBuilder::BuildLampApplication(TNodeServer&, std::uint32_t) {}
