#pragma once
#include <cstdint>
#include <memory>

class TGroupPerFormRecord;
class TGroupsPerFormList;
class TParPerFormRecord;
class TParsPerFormList;
class TVuskClient;

namespace lamp {
struct TFormTemplate;
}

// The group and parameter lists of a lamp form, taken from the groups the server reports for the
// lamp controller's terminal. The lists are local: they belong to the form and talk to no server.

// No row filter for BuildGroupsPerForm.
constexpr std::int32_t NoRowParameter = -1;

// The groups of the terminal whose segment function matches the template, in the order of their
// instance number (lamp groups, segment function 3/3, by their parameter 57 when it is set). With a
// row parameter, a group that defines it belongs only to the row of its value. None when no group
// qualifies.
std::unique_ptr<TGroupsPerFormList> BuildGroupsPerForm(TVuskClient& session, const lamp::TFormTemplate& form,
                                                       std::int32_t formID, std::int32_t rowValue,
                                                       std::int32_t rowParameter, std::uint32_t terminal);
// Every definition parameter of the listed groups once (with the group that lists it first),
// ordered by parameter number, then mask.
std::unique_ptr<TParsPerFormList> BuildParsPerForm(TVuskClient& session, std::int32_t formID,
                                                   const TGroupsPerFormList& groups);

// Sort orders: the order as an unsigned 16-bit number; PN, then Mask.
int CompareGroupOrder(const TGroupPerFormRecord& a, const TGroupPerFormRecord& b);
int CompareParOrder(const TParPerFormRecord& a, const TParPerFormRecord& b);
