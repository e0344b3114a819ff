#pragma once
#include <QString>

#include <cstdint>
#include <vector>

class TDefApplication;
class TDefinitionExportRun;
class TDefinitionXmlWriter;
struct TXmlSourceRow;

// The export of one application to a definition file: a definitions database (".sqlite") with
// its row, application groups, alarms (the common ones too), groups and parameters and what they
// name, or an XML document ("SysDB") with the same nested under the application and the
// enumerations, units and quantities beside it. The file is written beside the chosen one and put
// in its place only once whole; the application's export date is stamped with it and put back
// when nothing was written.
class TApplicationExport {
public:
    explicit TApplicationExport(TDefApplication& application);

    // The command: asks for the file (proposing the application's name), then exports to it.
    void ExportApplication();
    // Exports to `path` in the form its extension names; true when the file was written. A name
    // of neither form, or a failure, writes and stamps nothing and tells the user.
    bool ExportToFile(const QString& path);

    // The writers; they raise on failure, leaving the chosen path as it was.
    void ExportToAbs(const QString& path);
    void ExportToXml(const QString& path);

    // The enumerations and units the parameters of the XML form name, in the order met.
    std::vector<std::int32_t> EnumIDs;
    std::vector<std::int32_t> UnitIDs;

private:
    void OnApplicationRowToXml(TDefinitionXmlWriter& writer, const TXmlSourceRow& values);
    void OnGroupRowToXml(TDefinitionXmlWriter& writer, const TXmlSourceRow& values);
    void OnParameterRowToXml(TDefinitionXmlWriter& writer, const TXmlSourceRow& values);
    void OnAppGroupRowToXml(const TXmlSourceRow& values);
    void StepMain() const;

    TDefApplication& application;
    TDefinitionExportRun* run = nullptr;
};
