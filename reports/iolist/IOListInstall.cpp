/*
 * Wraps IOListGenerator in the IIOList interface and registers a factory for it, so code holding
 * that interface gets lists without including the generator.
 */
#include "reports/iolist/IOListInstall.h"

#include "app/core/IOListSource.h"
#include "reports/iolist/IOListGenerator.h"

namespace {

class GeneratedIOList final : public IIOList {
public:
    GeneratedIOList(const TImplScadaGroupsList& groups, const IOListDevices& devices) : generator(groups, devices) {}

    void Build() override { generator.Build(); }
    bool WriteTextReport(QString& text) override { return generator.WriteTextReport(text); }
    bool ExportToExcel(ExcelAutomation& session) override { return generator.ExportToExcel(session); }

private:
    IOListGenerator generator;
};

} // namespace

void InstallIOListGenerator()
{
    // The lambda captures nothing, so it stays usable after this function returns.
    InstallIOListFactory([](const TImplScadaGroupsList& groups, const IOListDevices& devices) {
        return std::make_unique<GeneratedIOList>(groups, devices);
    });
}
