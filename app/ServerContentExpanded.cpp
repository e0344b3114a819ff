/*
 * Neither recording nor loading expanded nodes has any effect here.
 */
#include "app/ServerContent.h"

void TServerContentBuilder::RecordExpansionChanged(TNodeServer&, std::int32_t, TBaseNode*) {}

void TServerContentBuilder::LoadExpandedNodes(TNodeServer&) {}
