#include "app/core/GridColumnWidths.h"

#include "app/core/SettingsRegistry.h"

#include <QtEndian>

namespace {

constexpr char WidthsFormatVersion = 1;
constexpr int RecordSize = 8;

QString ValueName(int n)
{
    return QStringLiteral("GridColWidths") + QString::number(n);
}

} // namespace

void SaveGridColumnWidths(std::int32_t formId, int n, const IGridColumnWidths& grid)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenFormSettingsKey(registry, formId, true))
        return;
    QByteArray value(1 + RecordSize * grid.ColumnCount(), '\0');
    value[0] = WidthsFormatVersion;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
        char* record = value.data() + 1 + RecordSize * i;
        qToLittleEndian<std::int32_t>(grid.ColumnIdentifier(i), record);
        qToLittleEndian<std::int32_t>(grid.ColumnWidth(i), record + 4);
    }
    registry->WriteBinaryData(ValueName(n), value);
    registry->CloseKey();
}

void LoadGridColumnWidths(std::int32_t formId, int n, IGridColumnWidths& grid)
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenFormSettingsKey(registry, formId, false))
        return;
    // A value of another type counts as absent: a damaged setting must not stop the form.
    const QString name = ValueName(n);
    const QByteArray value =
        registry->GetDataType(name) == sys::RegDataType::Binary ? registry->ReadBinaryData(name) : QByteArray();
    registry->CloseKey();
    if (value.isEmpty() || value[0] != WidthsFormatVersion)
        return;
    const int records = static_cast<int>((value.size() - 1) / RecordSize);
    for (int i = 0; i < records; ++i) {
        const char* record = value.constData() + 1 + RecordSize * i;
        grid.SetColumnWidthByIdentifier(qFromLittleEndian<std::int32_t>(record),
                                        qFromLittleEndian<std::int32_t>(record + 4));
    }
}
