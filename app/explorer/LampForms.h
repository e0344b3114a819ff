#pragma once
#include <cstdint>

class TBaseNode;
class TKPTNode;
class TNodeServer;

namespace lamp {
struct TFormTemplate;
}

// The forms of the lamp application, which the server does not store: made by the explorer from the
// application's layout for the lamp controller's terminal, kept in the server node's local forms
// (numbered from the server node's next local form ID) and shown below the System Forms host group
// `host`: the dashboard, then a service folder with the service forms and a folder of one form per
// lamp row.
void BuildLampForms(TNodeServer& server, const TKPTNode& layout, TBaseNode* host, std::uint32_t terminal);
// The row forms of a row-split template into `folder`, one per value of the split parameter that a
// group of the terminal holds, in ascending order, each captioned against the first group of its row.
void BuildRowForms(TNodeServer& server, const lamp::TFormTemplate& rows, TBaseNode* folder, std::uint32_t terminal);
