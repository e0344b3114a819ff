#pragma once
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ExcelAutomation;
class TImplScadaGroupsList;

// The IO list of one terminal as the set-up window's "Generate IO list" task uses it: gathered
// once, then written as a text report or into a workbook session.
class IIOList {
public:
    virtual ~IIOList() = default;
    virtual void Build() = 0;
    // Appends the text report.
    virtual bool WriteTextReport(QString& text) = 0;
    // Fills the session's open workbook; false when no workbook could be reached.
    virtual bool ExportToExcel(ExcelAutomation& session) = 0;
};

// (bus address, device type) of every device of the terminal.
using IOListDevices = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
using IOListFactory =
    std::function<std::unique_ptr<IIOList>(const TImplScadaGroupsList& groups, const IOListDevices& devices)>;

// Installed once at start-up by the module that builds the lists.
void InstallIOListFactory(IOListFactory factory);
// The terminal's IO list; none while no factory is installed. The groups must outlive it.
std::unique_ptr<IIOList> CreateIOList(const TImplScadaGroupsList& groups, const IOListDevices& devices);
