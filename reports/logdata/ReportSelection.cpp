/*
 * Keeps the selection in arrays indexed directly by kind number. Setters ignore a kind outside 1
 * to 15, and getters answer it with 0 or the shared empty list, so no call indexes out of range.
 * Instances must be added before their sub-instances, which are attached by the place of the
 * instance in its list.
 */
#include "reports/logdata/ReportSelection.h"

#include <algorithm>

void ReportSelection::SetTerminalAll(std::int32_t terminal)
{
    for (std::int32_t kind = 1; kind <= 15; ++kind)
        terminals[static_cast<std::size_t>(kind)] = terminal;
}

void ReportSelection::SetTerminal(std::int32_t kind, std::int32_t terminal)
{
    if (Valid(kind))
        terminals[static_cast<std::size_t>(kind)] = terminal;
}

void ReportSelection::AddInstance(std::int32_t kind, std::int32_t instance)
{
    if (!Valid(kind))
        return;
    // Both lists grow together: the place Find returns for an instance also indexes its
    // sub-instance list.
    instances[static_cast<std::size_t>(kind)].push_back(instance);
    subInstances[static_cast<std::size_t>(kind)].emplace_back();
}

void ReportSelection::AddSubInstance(std::int32_t kind, std::int32_t instance, std::int32_t subInstance)
{
    // With instances {5, 7, 5}, a sub-instance for 5 goes to place 0, and GetSubInstances reads
    // place 0 as well; the list at place 2 stays empty.
    const std::int32_t at = Find(kind, instance);
    if (at >= 0)
        subInstances[static_cast<std::size_t>(kind)][static_cast<std::size_t>(at)].push_back(subInstance);
}

void ReportSelection::AddParId(std::int32_t kind, std::int32_t parId)
{
    if (Valid(kind))
        parIds[static_cast<std::size_t>(kind)].push_back(parId);
}

std::int32_t ReportSelection::GetTerminal(std::int32_t kind) const
{
    return Valid(kind) ? terminals[static_cast<std::size_t>(kind)] : 0;
}

const ReportSelection::IdList& ReportSelection::GetInstances(std::int32_t kind) const
{
    return Valid(kind) ? instances[static_cast<std::size_t>(kind)] : empty;
}

// The reference points into a vector that AddInstance extends, so it may dangle once another
// instance of the kind is added.
const ReportSelection::IdList& ReportSelection::GetSubInstances(std::int32_t kind, std::int32_t instance) const
{
    const std::int32_t at = Find(kind, instance);
    return at >= 0 ? subInstances[static_cast<std::size_t>(kind)][static_cast<std::size_t>(at)] : empty;
}

const ReportSelection::IdList& ReportSelection::GetParIds(std::int32_t kind) const
{
    return Valid(kind) ? parIds[static_cast<std::size_t>(kind)] : empty;
}

std::int32_t ReportSelection::Find(std::int32_t kind, std::int32_t instance) const
{
    if (!Valid(kind))
        return -1;
    const IdList& list = instances[static_cast<std::size_t>(kind)];
    const auto found = std::find(list.begin(), list.end(), instance);
    return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
}
