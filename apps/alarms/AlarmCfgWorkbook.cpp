// A terminal's alarm lines as a new workbook that the desktop opens for the user to inspect and
// save: one sheet "Alarmen", a header row and a row per line, hidden lines included.
#include "apps/alarms/AlarmCfgControl.h"

#include "client/ExBaseDevice.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/xlsx/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

using bkv::parvalue::TParValue3;

namespace {

const QString SheetName = QStringLiteral("Alarmen");
// The position in this array is the workbook column. WriteSheet walks it with a fixed count of 10,
// so a new caption needs that bound, and the column numbers used there, changed as well.
const char* const Headers[] = {"Object", "SF", "ObjectId", "Code", "Caption", "Level", "Delay", "Pendel",
                               "PendelDelay", "Memo"};
// Workbook column (from 0) and the group parameter it shows.
constexpr std::pair<std::uint16_t, int> ValueColumns[] = {{5, 3}, {6, 6}, {7, 7}, {8, 8}};

// Creates the file to reserve a unique name and, with automatic removal off, leaves it on disk
// when the object goes. The result is empty when the file cannot be created.
QString TemporaryWorkbookName()
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("Alarmen_XXXXXX.xlsx")));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

// Reads item.Group without a test, so the caller checks it first. An invalid value or a missing
// definition gives an empty text.
QString FormattedValue(const TAlarmConfigItem& item, int parameter)
{
    const TParValue3 value = item.Group->GetParValue(static_cast<std::uint32_t>(parameter));
    const TDefParameter* definition = item.Group->GetDefParameter(static_cast<std::uint32_t>(parameter));
    if (!TParValue3::is_valid(&value) || !definition)
        return {};
    TValueDisplayFormat format;
    definition->GetViewDisplayFormat(format);
    return bkv::parvalue::FormatParValueWithUnit(&value, format);
}

// Null when the line has no group, the group no list, or the list no matching application group;
// the sheet then leaves columns 0 and 2 blank.
const TDefAppGroup* AppGroupOfItem(const TAlarmConfigItem& item)
{
    TScadaGroupsList* groups = item.Group ? item.Group->GetGroupsList() : nullptr;
    const IAppGroupList* appGroups = groups ? groups->AppGroups.get() : nullptr;
    return appGroups ? dynamic_cast<const TDefAppGroup*>(appGroups->FindAppGroup(0, item.TargetSegmentFunction()))
                     : nullptr;
}

// Writes the header into row 0 and the lines from row 1 on, and gives up at the first write that
// fails. The caller then gets the reason from the workbook.
bool WriteSheet(const TAlarmConfigItems& items, xlsx::Workbook& book)
{
    for (std::uint16_t column = 0; column < 10; ++column)
        if (!book.WriteString(0, column, QLatin1String(Headers[column])))
            return false;
    std::uint32_t row = 1;
    for (const auto& entry : items) {
        const TAlarmConfigItem& item = *entry;
        const std::uint16_t sf = item.TargetSegmentFunction();
        const TDefAppGroup* appGroup = AppGroupOfItem(item);
        // Each later write is chained behind this flag, so after a failure the remaining cells of
        // the row are not attempted.
        bool ok = true;
        if (appGroup)
            ok = ok && book.WriteString(row, 0, appGroup->Caption);
        // High and low byte are shown as two decimal numbers: 0x0205 becomes "2.5".
        ok = ok && book.WriteString(row, 1, QStringLiteral("%1.%2").arg(sf >> 8).arg(sf & 0xFF));
        if (appGroup)
            ok = ok && book.WriteNumber(row, 2, appGroup->FK_GroupID);
        ok = ok && book.WriteNumber(row, 3, item.Code) && book.WriteString(row, 4, item.Caption);
        // A line without a group or with no displayable value leaves the cell blank, which is not
        // an error. The values go in as text because they carry their unit.
        for (const auto& [column, parameter] : ValueColumns)
            if (const QString text = item.Group ? FormattedValue(item, parameter) : QString(); !text.isEmpty())
                ok = ok && book.WriteString(row, column, text);
        ok = ok && book.WriteString(row, 9, item.Memo);
        if (!ok)
            return false;
        ++row;
    }
    return true;
}

} // namespace

// Reports failure by exception and removes the temporary file before it throws. After success the
// file has to stay, because the program that opened it works on it.
void ExportAlarmConfigToExcel(const TAlarmConfigItems& items)
{
    const QString target = TemporaryWorkbookName();
    if (target.isEmpty())
        throw rtl::Exception("No temporary file could be made for the workbook.");
    xlsx::Workbook book;
    // The conditions run from left to right, so Commit is reached only when the sheet has been
    // written completely.
    if (!book.Open(target, SheetName) || !WriteSheet(items, book) || !book.Commit()) {
        // The reason is copied before Discard, so the message does not depend on what the workbook
        // keeps afterwards.
        const QString reason = book.Error();
        book.Discard();
        QFile::remove(target);
        throw rtl::Exception(reason.toStdString());
    }
    sys::IDocumentOpener* opener = sys::DocumentOpener();
    if (!opener || !opener->Open(target)) {
        // Nobody will look at it: the workbook goes with the message.
        QFile::remove(target);
        throw rtl::Exception("The workbook could not be opened: no program on this machine takes it.");
    }
}
