#pragma once
#include "client/LogExportDataTask.h"

class TDefParameter;
class TScadaGroupItem;

// One exported column: a logged parameter of one group, with the group item and definition it
// was made from (neither owned).
struct TLogExportColumn : TLogParameterItem {
    TScadaGroupItem* GroupItem = nullptr;
    const TDefParameter* Definition = nullptr;
};

// Fetches the logged values of chosen columns over a period and, once all have arrived, lets the
// user choose a file and writes the workbook or the text file. Owned as its base says: the
// creator sets `FromTime`, `ToTime` and `Interval`, adds columns and calls `Start`.
class TLogExportDataExTask : public TLogExportDataTask {
public:
    // Aggregation kinds.
    static constexpr std::uint8_t KindSample = 2;

    explicit TLogExportDataExTask(TScadaConnection* connection);

    // A column of kind sample; false when none was added.
    bool AddColumn(TScadaGroupItem* group, const TDefParameter* definition);
    // A column of `kind` (0-5); any kind but sample clears `AllItemsKind2`, added or not.
    bool AddColumnOfKind(TScadaGroupItem* group, const TDefParameter* definition, std::uint8_t kind);
    const TLogExportColumn& Column(std::size_t index) const { return static_cast<const TLogExportColumn&>(*Items[index]); }

    // Asks for the file and writes it; cancelled or failed, the data open in a temporary
    // workbook instead. True when the data were written or shown.
    bool ExportToFile();

protected:
    void Completed() override;
    std::unique_ptr<TLogParameterItem> NewParameterItem() override { return std::make_unique<TLogExportColumn>(); }
    void FillLegacyDescriptor(const TLogParameterItem& item, std::uint8_t* destination) override;

private:
    bool WriteChosenFile(const QString& fileName);
};
