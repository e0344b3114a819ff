// The strategy control's export of the current strategy to a text file and its import back.
#include "app/core/ExportFileDialog.h"
#include "app/core/ImportFileDialog.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/StrategyTextFile.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/ClientCore.h"
#include "foundation/DefinitionsServices.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "localdb/TableQuantities.h"
#include "platform/rtl/Exceptions.h"

#include <QFileInfo>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::int32_t ImportErrorsTextID = 196;
// The error names come as two comma-separated texts, which ReportImportErrors joins into one list.
constexpr std::int32_t ErrorNamesTextID = 3419;
constexpr std::int32_t MoreErrorNamesTextID = 3420;
// Export and import both start their dialogs from this setting; ExportStrategy writes it after a
// file was chosen.
const QString FolderSetting = QStringLiteral("ImportExportStrategyPath");
constexpr std::int32_t ProgramForm = 0;

// A file that cannot be written or read is told to the user; nothing else happens.
void ReportFileError(const rtl::Exception& error)
{
    ShowClientPopup(QString::fromStdString(error.Message()), IClientCore::PopupError);
}

// The strategy a file's parameter data names: the first whose target parameter and value type match.
TStrategy* MatchingStrategy(const std::vector<TStrategy*>& strategies, const TStrategyTextFile& file)
{
    // All three of FK, ParID and value type must agree, so a file written for the same parameter
    // but with another value type finds nothing. Strategies without an implementation or target
    // parameter are passed over.
    for (TStrategy* s : strategies) {
        const TDefParameter* target = s->Implementation ? s->Implementation->TargetParameter : nullptr;
        if (target && static_cast<int>(target->FK) == file.FK && static_cast<int>(target->ParID) == file.ParID &&
            s->ParDataType == file.ParType)
            return s;
    }
    return nullptr;
}

void ReportImportErrors(const TStrategyTextFile& file)
{
    // The comma after each text keeps the last name of the first from running into the first name
    // of the second: "a,b" and "c" give a, b, c and an empty last entry.
    const QStringList names =
        (ClientText(ErrorNamesTextID) + QLatin1Char(',') + ClientText(MoreErrorNamesTextID) + QLatin1Char(','))
            .split(QLatin1Char(','));
    // Error codes count from 1 and the list from 0, so code 1 shows names[0]. A code outside the
    // list is shown as a number on the same zero-based count, for example 500 as 499.
    const int code = file.GetLastError();
    const QString last = code >= 1 && code <= names.size() ? names[code - 1]
                                                            : QStringLiteral("Error code =") + QString::number(code - 1);
    ShowClientPopup(ClientText(ImportErrorsTextID)
                        .replace(QStringLiteral("%s1"), file.GetErrorLines())
                        .replace(QStringLiteral("%s2"), last),
                    IClientCore::PopupError);
}
} // namespace

// Writes the points of the current strategy together with its parameter, type, clock, run mode and
// day count. The parameter data is what ImportStrategy later matches on, so without a target
// parameter there is nothing to export and the call returns silently.
void TStrategyControl::ExportStrategy()
{
    TStrategy* strategy = CurrentStrategy();
    TZuzudEdirStrategy* implementation = strategy ? strategy->Implementation : nullptr;
    const TDefParameter* target = implementation ? implementation->TargetParameter : nullptr;
    if (!target)
        return;
    ExportFileDialog dialog(ExportFileDialog::TextOnly);
    dialog.SetInitialDirFromSetting(FolderSetting, QString());
    dialog.SetDefaultFileName(DefParameterCaption(*target), rtl::Date());
    if (!dialog.Execute())
        return;
    // A file in the root of the file system leaves the remembered folder as it was.
    QString folder = QFileInfo(dialog.GetFileName()).absolutePath();
    // absolutePath() has no trailing slash except at a root, so "C:/Data" becomes "C:/Data/" while
    // "C:/" stays three characters long and fails the length test below.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (folder.length() > 3)
        if (IClientCore* core = ClientCore())
            core->WriteFormSetting(ProgramForm, FolderSetting, folder);
    TStrategyTextFile file;
    file.SetHeader();
    file.SetParameterData(static_cast<int>(target->FK), static_cast<int>(target->ParID), strategy->ParDataType);
    file.SetStrategyData(strategy->Type, strategy->ClockIdx, strategy->RunMode, strategy->DayCount);
    const int dayOffset = strategy->Type == TStrategy::Week ? 1 : 0;
    for (int i = 0; i < strategy->GetPointCount(); ++i) {
        const TStrategyPoint& point = *strategy->GetPoint(i);
        // The file carries each value as a double, so points with non-numeric content are left out
        // and the file can hold fewer points than the strategy.
        if (!bkv::parvalue::ContentTypeIsNumeric(point.Value.content_type))
            continue;
        const double number = TParValue3::as_double(&point.Value);
        // A variant value has its own quantity, which must go into the file with the number; the
        // other values are written without one.
        if (point.Value.flags & bkv::parvalue::pvf_variant)
            file.AddVariantPoint(point.Minutes, bkv::parvalue::QuantityOf(&point.Value), dayOffset, point.DayTo,
                                 point.DayFrom, number);
        else
            file.AddNumberPoint(point.Minutes, point.DayFrom, dayOffset, point.DayTo, number);
    }
    QStringList lines;
    WriteStrategyText(file, &lines, -1.0);
    try {
        dialog.SaveLines(&lines);
    } catch (const rtl::Exception& error) {
        ReportFileError(error);
    }
}

// Loads and checks the whole file before touching the strategy: reading, matching, then the limits
// of each point. Every early return comes before ClearPoints, so a refused file leaves the
// existing points as they were. The file decides which strategy is filled, and that need not be
// the current one.
void TStrategyControl::ImportStrategy()
{
    if (!Editable)
        return;
    ImportFileDialog dialog;
    dialog.SetInitialDirFromSetting(FolderSetting, QString());
    if (!dialog.Execute())
        return;
    try {
        dialog.LoadLines();
    } catch (const rtl::Exception& error) {
        ReportFileError(error);
        return;
    }
    const QStringList& lines = dialog.Lines;
    if (lines.isEmpty())
        return;
    TStrategyTextFile file;
    file.SetMaxQuantity(SysDB && SysDB->Quantities ? SysDB->Quantities->MaxQuantityID : 127);
    const bool read = file.Read(lines);
    TStrategy* target = nullptr;
    // The match is also tried after a failed read, provided the parameter line itself had no
    // errors, so that a missing strategy is reported together with the file's other errors.
    if (read || file.GetLineErrors(TStrategyTextFile::ParameterLine, 0).empty()) {
        target = MatchingStrategy(Strategies, file);
        if (!target)
            file.MarkNoStrategy();
    }
    if (!read || !target) {
        ReportImportErrors(file);
        return;
    }
    const TDefParameter* definition = target->Implementation->TargetParameter;
    bool inRange = true;
    for (int i = 0; i < file.GetPointCount(); ++i) {
        // A negative quantity counts as 0 here; cast directly, -1 would turn into 65535.
        const auto quantity = static_cast<std::uint16_t>(std::max(0, file.GetPointQuantity(i)));
        const double low = target->Implementation->GetLevelLimit(0, quantity);
        const double high = target->Implementation->GetLevelLimit(1, quantity);
        // The check stands left of && so that it runs for every point. The other way round, the
        // first failure would short-circuit the rest and their errors would not be collected.
        inRange = file.CheckPointRange(i, low, high) && inRange;
    }
    if (!inRange) {
        ReportImportErrors(file);
        return;
    }
    // From here on the old points are gone; nothing below refuses the file any more.
    target->ClearPoints();
    const auto stamp = bkv::parvalue::CurrentParStamp();
    const unsigned type = static_cast<unsigned>(DefinitionsServices() ? DefinitionsServices()->GetContentType(*definition)
                                                                      : target->DefaultValue.content_type);
    const double factor = definition->GetFactor();
    for (int i = 0; i < file.GetPointCount(); ++i) {
        TParValue3 value{};
        TParValue3::create_numeric(type, definition->ResolveUnitID(0), stamp, &value, factor, file.GetPointValue(i));
        const auto minutes = static_cast<std::uint16_t>(file.GetPointMinutes(i));
        // A one-day strategy takes only the minute; the other types also need the day range from
        // the file.
        if (target->Type == TStrategy::OneDay) {
            target->AddPoint(minutes, value);
        } else {
            int from = 0;
            int to = 0;
            file.GetPointDays(i, from, to);
            target->AddPointWithDays(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to), false, value, minutes);
        }
    }
    target->Modified = true;
    RebuildSeries(target);
    // The axis is rescaled only when the values span a range. If all points hold 20, minimum and
    // maximum are equal and the strategy keeps its former range. SetRange takes the upper bound
    // before the lower.
    if (file.GetMinPointValue() != file.GetMaxPointValue()) {
        target->SetRange(factor, file.GetMaxPointValue(), file.GetMinPointValue());
        UpdateValueAxis(target);
    }
    RefreshGridIfCurrent(target);
    InvalidateGraph();
}
