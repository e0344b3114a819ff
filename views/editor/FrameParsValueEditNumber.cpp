// The number editor: the value in its display unit with the unit box, the limits beside it, the
// increment for several parameters, the named special values, and the live check of the entry.
#include "views/editor/FrameParsValueEdit.h"

#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterInfoList.h"
#include "controls/VuskComboBox.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "model/ParValueText.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/ChoiceListItems.h"
#include "views/editor/ParEditLimits.h"
#include "views/editor/ValueEntryHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
// ShowValueInTemperatureUnit applies a unit's Bias and Factor when its FK_QuantityID equals this;
// with another unit, or none selected, the number is shown as it came in.
constexpr std::uint16_t TemperatureQuantity = 43;
// Together with a non-empty EnumSelection this Typedef bit makes SetupNumericEditor lay the choice
// of special values around the value box.
constexpr std::uint16_t ParCodeTypedefBit = 0x10;
// This text takes three arguments: the lower limit, the upper limit and the value that will be
// sent. The one for several parameters takes just the two limits, since the sent values differ per
// parameter.
constexpr std::int32_t ClampedValueTextID = 125005;
constexpr std::int32_t ClampedValuesTextID = 125006;

// An entry of another class, or an empty one, comes out as null, so callers test the result. The
// index is not checked here and must lie below the list's Count().
template <class T>
T* ItemAt(const rtl::TList& list, int index)
{
    return dynamic_cast<T*>(static_cast<rtl::TObject*>(list.Get(index)));
}

// The answer is passed on to ConvertUnitValue; a missing definition counts as no difference.
bool IsDifferenceClass(const TDefParameter* def)
{
    return def && def->IsRelTemperature();
}

// The normal colour comes from the application's palette, not from the box: a box that is already
// red could not give its old colour back.
void SetBoxColor(QLineEdit* box, bool rejected)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, rejected ? QColor(255, 128, 128) : QApplication::palette().color(QPalette::Base));
    box->setPalette(palette);
}

// For these content types SetupNumericEditor replaces the formatted text at the end with the
// number at two decimals.
bool IsTemperatureType(unsigned contentType)
{
    return contentType == bkv::parvalue::pvst_temp_val16 || contentType == bkv::parvalue::pvst_temp_dif16;
}
} // namespace

// The steps depend on each other: the value box is placed first because the unit box, unit label,
// choice and limits are laid out from its edges, and the limits and FUnit are set before
// ShowLimitsInUnit turns them into text. entry.Parameter must not be null.
void TfrmParsValueEdit::SetupNumericEditor(const TParameterInfo& entry)
{
    // ConfirmEntryWithinLimits lets an entry pass unchecked while this is false.
    FNumberEntry = true;
    const TDefParameter* def = entry.Parameter;
    txtValue->move(txtValue->x(), labWaarde->y() - 2);
    labMessage->show();
    QString unitText;
    const QString valueText = GetValueAndUnitText(FValue, entry, unitText);
    // The view unit goes before the system unit. Both may be missing, and then neither the unit
    // box nor the unit label is laid out here.
    const TDefUnit* unit = def->GetViewUnit() ? def->GetViewUnit() : def->SystemUnit;
    const int valueRight = txtValue->x() + txtValue->width();
    if (unit && unit->FK_QuantityID != 0) {
        cboQuantities->move(valueRight + 12, txtValue->y());
        FillUnitChoice(unit, unitText);
        cboQuantities->show();
    }
    // Both limits are held in the parameter's system unit; what the user sees is converted by
    // LimitInUnitText at the moment of display.
    GetParEditLimits(FSession, entry.Group.get(), *def, nullptr, FMinimum, FMaximum);
    FUnit = GetParDisplayUnit(*def, nullptr);
    FQuantitiesClick = [this] { cboQuantitiesClick(); };
    ShowLimitsInUnit();

    int limitsLeft = labUnit->x() + txtValue->width() + 8;
    if (unit) {
        labUnit->setText(unit->GetUnitText());
        labUnit->adjustSize();
        labUnit->move(valueRight + 35, txtValue->y() + 2);
        // The quantity box names the unit in its place: the label would show through its edges.
        const bool unitBox = cboQuantities->isVisibleTo(panValue);
        labUnit->setVisible(!unitBox);
        limitsLeft = unitBox ? cboQuantities->x() + cboQuantities->width() + 8 : labUnit->x() + labUnit->width() + 8;
    }
    // This comes after the unit box has its place, because LayParCodeChoice shifts and narrows
    // that box to make room.
    if ((def->Typedef & ParCodeTypedefBit) && !def->EnumSelection.empty())
        LayParCodeChoice(entry);
    // A limit of -1.0 on either side keeps the labels out. Zero on both sides is another case:
    // there the live check and the confirm step skip the comparison.
    if (FMinimum != -1.0 && FMaximum != -1.0)
        PlaceLimitsLabels(limitsLeft);
    else
        labMinMax->hide();

    labWaarde->adjustSize();
    labWaarde->show();
    labIncr->adjustSize();
    const bool several = FParameters->Count() > 1;
    labIncr->move(labIncr->x(), labWaarde->y() + labWaarde->height() + 5);
    // The increment box copies the value box's column and size, so it has to follow
    // LayParCodeChoice, which may have moved the value box.
    txtIncr->setGeometry(txtValue->x(), labIncr->y(), txtValue->width(), txtValue->height());
    {
        const QSignalBlocker quiet(txtIncr); // filling in is no entry to check
        // Zero gives all selected parameters the same value until the user enters a step.
        txtIncr->setText(QStringLiteral("0"));
    }
    labIncr->setVisible(several);
    txtIncr->setVisible(several);
    // The message is placed below the increment row even when that row is hidden.
    labMessage->move(labMessage->x(), labIncr->y() + 20);

    {
        // QLineEdit::setText also resets the modified flag. The unit change, the live check and
        // the confirm step all read that flag to tell a typed entry from the text filled in here.
        const QSignalBlocker quiet(txtValue);
        txtValue->setText(valueText);
    }
    txtValue->show();
    FInputControl = txtValue;
    // This runs last because it reads the unit selected in the unit box and overwrites the text
    // set just above.
    if (IsTemperatureType(def->GetContentType()))
        ShowValueInTemperatureUnit(TParValue3::as_double(&FValue));
}

// Two labels stand side by side, captions left and numbers right, with two lines in each.
// ShowLimitsInUnit writes the numbers in the order minimum, maximum, so the two captions must keep
// that order too.
void TfrmParsValueEdit::PlaceLimitsLabels(int left)
{
    labMinMax->setText(ClientText(10313) + QStringLiteral(":\n") + ClientText(10315) + QStringLiteral(":"));
    // The caption's width is read below to place the numbers, so the label has to be fitted to its
    // text first.
    labMinMax->adjustSize();
    labMinMax->move(left, txtValue->y());
    labMinMax->show();
    labMinMaxValue->adjustSize();
    labMinMaxValue->move(left + labMinMax->width() + 15, txtValue->y());
    labMinMaxValue->show();
    labMessage->move(txtValue->x(), labMessage->y());
}

// The value box is laid without a frame inside the choice box, so that the two look like one box
// that can be typed in. With a value box at x 100 and 80 wide, the choice box spans 100 to 209 and
// the text ends at 183, which leaves the drop-down arrow free.
void TfrmParsValueEdit::LayParCodeChoice(const TParameterInfo& entry)
{
    cboValue->setGeometry(txtValue->x(), txtValue->y(), txtValue->width() + 29, txtValue->height());
    cboValue->show();
    FValueChoiceChange = [this] { NumberChoiceChange(); };
    if (cboQuantities->isVisibleTo(panValue)) {
        // The unit box gives way to the wider choice box. In the same example it stood at 192 and
        // goes to 201, while the choice box is cut from 209 back to 200, so they no longer
        // overlap.
        cboQuantities->setGeometry(cboQuantities->x() + 9, cboQuantities->y(), cboQuantities->width() - 5,
                                   cboQuantities->height());
        cboValue->resize(cboValue->width() - 9, cboValue->height());
    }
    // The position is taken from the choice box, so this must follow its last change of size.
    txtValue->setGeometry(cboValue->x() + 3, cboValue->y() + 3, txtValue->width(), cboValue->height() - 3);
    txtValue->setFrame(false);
    // Without this the choice box could cover the value box, as both lie in the same place.
    txtValue->raise();
    cboValue->Items().Clear();
    AddEnabledParCodes(cboValue, entry.Parameter->EnumSelection, 0);
}

// Takes the picked name into the text box and turns FValue into the matching special value,
// keeping its stamp.
void TfrmParsValueEdit::NumberChoiceChange()
{
    const int index = cboValue->GetItemIndex();
    if (index < 0 || index >= cboValue->Items().Count())
        return;
    // setText leaves the box unmodified, so a live check that runs for this text accepts it
    // without comparing it with the limits.
    txtValue->setText(cboValue->Items()[index]);
    // A code above the highest stands for NaN code 0.
    const std::int32_t number = std::clamp(ChoiceObject(cboValue, index), 0, HighestNanCode);
    // The codes count down while the entries' numbers count up: entry number 0 becomes
    // HighestNanCode, and the entry numbered HighestNanCode becomes code 0.
    TParValue3::set_nan(&FValue, static_cast<std::uint32_t>(HighestNanCode - number), FValue.stamp, &FValue);
    txtValue->setFocus();
}

// Offers the units that share the given unit's quantity. The entry's object is the table's own
// TDefUnit, which cboQuantitiesClick reads back. Existing items are not cleared here.
void TfrmParsValueEdit::FillUnitChoice(const TDefUnit* unit, const QString& unitText)
{
    const TTableUnits* units = SysDB ? SysDB->Units.get() : nullptr;
    if (!unit || !units)
        return;
    int selected = -1;
    for (int i = 0; i < units->Count(); ++i) {
        TDefUnit* candidate = ItemAt<TDefUnit>(*units, i);
        if (!candidate || candidate->FK_QuantityID != unit->FK_QuantityID)
            continue;
        const int at = cboQuantities->Items().AddObject(candidate->GetUnitText(), candidate);
        // The unit named in the value's text wins over the definition's unit. If the definition's
        // unit is at 0 and the text matches at 2, 2 is selected; if the text matches at 0, the
        // definition's unit at 2 does not replace it, because something is already selected.
        if ((candidate == unit && selected == -1) || (!unitText.isEmpty() && candidate->GetUnitText() == unitText))
            selected = at;
    }
    // With no match this is -1, which leaves the box without a selection.
    cboQuantities->SetItemIndex(selected);
}

// Switches the display unit. FParameters must hold at least one entry; variants have their own
// handling.
void TfrmParsValueEdit::cboQuantitiesClick()
{
    const TParameterInfo& entry = FParameters->GetItem(0);
    if (!entry.Parameter)
        return;
    if (entry.Parameter->TypeClass() == TDefParameter::VariantClass) {
        VariantQuantitiesClick();
        return;
    }
    const int index = cboQuantities->GetItemIndex();
    const auto* unit = index >= 0 ? dynamic_cast<const TDefUnit*>(cboQuantities->Items().Objects(index)) : nullptr;
    if (!unit)
        return;
    // A text the user has not touched is converted to the new unit. A typed number stays as it
    // stands and is from then on read in the new unit: a typed 20 remains 20. Text that is no
    // number, such as a special value's name, is left alone too.
    if (txtValue->isVisibleTo(panValue) && !txtValue->isModified()) {
        const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
        if (const std::optional<double> number = ReadEnteredNumber(txtValue->text(), fs))
            txtValue->setText(rtl::FloatToStr(
                ConvertUnitValue(FUnit, unit, IsDifferenceClass(entry.Parameter), *number), fs));
    }
    // FUnit may change only after the conversion above, which still needs the old unit, and before
    // the limits are written, which need the new one.
    FUnit = unit;
    ShowLimitsInUnit();
}

// Checks the entry while it is typed. The number is converted from FUnit to the system unit,
// because the limits are kept there. Zero for both limits switches the check off.
void TfrmParsValueEdit::txtValueChange()
{
    if (!FParameters || FParameters->Count() == 0 || (FMinimum == 0 && FMaximum == 0))
        return;
    const TDefParameter* def = FParameters->GetItem(0).Parameter;
    const std::optional<double> read = ReadEnteredNumber(txtValue->text(), rtl::DefaultFormatSettings());
    bool readable = read.has_value();
    double number = 0;
    if (readable) {
        number = ConvertUnitValue(FUnit, def ? def->SystemUnit : nullptr, IsDifferenceClass(def), *read);
    } else if (cboValue->isVisibleTo(panValue)) {
        // Text that is no number still counts as readable when it equals a name in the choice box,
        // whatever its case.
        for (int i = 0; i < cboValue->Items().Count() && !readable; ++i)
            readable = cboValue->Items()[i].compare(txtValue->text(), Qt::CaseInsensitive) == 0;
    }
    const std::int32_t increment =
        txtIncr->isVisibleTo(panValue) ? ReadWholeNumber(txtIncr->text()).value_or(0) : 0;
    // Text that was filled in, not typed, is accepted without a look at the limits.
    if (!txtValue->isModified()) {
        MarkEntry(true);
        return;
    }
    // The comparisons are written as negations so that a limit that is NaN rejects nothing.
    MarkEntry(readable && !(FMinimum > number) &&
              !(number + static_cast<double>(increment) * FParameters->Count() > FMaximum));
}

// While the value box is shown, value and increment are judged together by txtValueChange. Without
// it there is no number to compare with the limits, and the increment just has to be a whole
// number.
void TfrmParsValueEdit::txtIncrChange()
{
    if (txtValue->isVisibleTo(panValue)) {
        txtValueChange();
        return;
    }
    const bool readable = ReadWholeNumber(txtIncr->text()).has_value();
    SetBoxColor(txtIncr, !readable);
    labMessage->setText(readable ? QString() : FInvalidValueText);
}

// Both boxes take the same colour, because the check judges value and increment as one entry.
void TfrmParsValueEdit::MarkEntry(bool accepted)
{
    SetBoxColor(txtValue, !accepted);
    SetBoxColor(txtIncr, !accepted);
    labMessage->setText(accepted ? QString() : FInvalidValueText);
}

// Formats the value for the quantity it carries and returns number and unit apart. unitText is
// emptied first, so a caller does not keep an old unit when the parameter is missing.
QString TfrmParsValueEdit::GetValueAndUnitText(const TParValue3& value, const TParameterInfo& entry,
                                               QString& unitText) const
{
    unitText.clear();
    if (!entry.Parameter)
        return {};
    TValueDisplayFormat format;
    entry.Parameter->GetDisplayFormatForUnit(bkv::parvalue::QuantityOf(&value), format);
    const bkv::parvalue::ParValueParts parts = bkv::parvalue::FormatParValueParts(&value, format);
    unitText = parts.Unit;
    return parts.Value;
}

QString TfrmParsValueEdit::GetValueText(const TParValue3& value, const TParameterInfo& entry) const
{
    QString unitText;
    return GetValueAndUnitText(value, entry, unitText);
}

// Converts from the system unit to whatever FUnit is now, so texts made before a unit change have
// to be made again. FParameters must not be empty.
QString TfrmParsValueEdit::LimitInUnitText(double systemValue) const
{
    const TDefParameter* def = FParameters->GetItem(0).Parameter;
    const TDefUnit* system = def ? def->SystemUnit : nullptr;
    return TDefUnit::ValueToText(FUnit, QString(), ConvertUnitValue(system, FUnit, IsDifferenceClass(def), systemValue));
}

// Returns true when the entry may be applied, and false when it exceeded the limits and the user
// has just been told. With a maximum of 100 and one parameter, a typed 120 becomes 100 and the
// first confirm stops; the second finds 100 in range and goes on.
bool TfrmParsValueEdit::ConfirmEntryWithinLimits()
{
    if (!FNumberEntry || !FParameters || FParameters->Count() == 0 || !txtValue->isModified() ||
        (FMinimum == 0 && FMaximum == 0) || !MustClampToLimits())
        return true;
    const TDefParameter* def = FParameters->GetItem(0).Parameter;
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const std::optional<double> read = ReadEnteredNumber(txtValue->text(), fs);
    const bool withIncrement = txtIncr->isVisibleTo(panValue);
    // A hidden increment box counts as 0. An empty result stands for a visible box that holds no
    // whole number.
    const std::optional<std::int32_t> increment = withIncrement ? ReadWholeNumber(txtIncr->text()) : 0;
    // What cannot be read is the apply step's to report.
    if (!def || !read || !increment)
        return true;
    const TDefUnit* system = def->SystemUnit;
    bool clamped = false;
    double firstSent = 0;
    for (std::int32_t k = 0; k < FParameters->Count(); ++k) {
        // The step is added before the conversion, so it is in the display unit like the value.
        // Starting at 10 with step 5, three parameters get 10, 15 and 20; with a maximum of 18 the
        // last is sent as 18 and the entry counts as clamped.
        const double entered =
            ConvertUnitValue(FUnit, system, def->IsRelTemperature(), *read + static_cast<double>(k) * *increment);
        const double sent = ClampToRange(FMinimum, entered, FMaximum);
        clamped = clamped || sent != entered;
        if (k == 0)
            firstSent = sent;
    }
    // The line break keeps the two texts apart: without it 1 with 23 would equal 12 with 3.
    const QString entry = txtValue->text() + QLatin1Char('\n') + (withIncrement ? txtIncr->text() : QString());
    // A second confirm of the same entry passes. Several parameters rely on this, since their text
    // stays outside the limits.
    if (!clamped || entry == FClampShownFor)
        return true;
    const QString limits[] = {LimitInUnitText(FMinimum), LimitInUnitText(FMaximum)};
    // A single value can be replaced in the box by what will be sent. For several parameters the
    // box keeps the typed start value.
    if (FParameters->Count() == 1) {
        const double shown = ConvertUnitValue(system, FUnit, IsDifferenceClass(def), firstSent);
        {
            const QSignalBlocker quiet(txtValue);
            txtValue->setText(rtl::FloatToStr(shown, fs));
        }
        // setText cleared the flag. Without setting it again, the next confirm would take the text
        // for an untouched one and skip the check.
        txtValue->setModified(true);
        ShowLimitMessage(ClientText(ClampedValueTextID).arg(limits[0], limits[1], LimitInUnitText(firstSent)));
    } else {
        ShowLimitMessage(ClientText(ClampedValuesTextID).arg(limits[0], limits[1]));
    }
    // The live check may have left both boxes red, and it does not run for the replaced text
    // because signals were blocked.
    SetBoxColor(txtValue, false);
    SetBoxColor(txtIncr, false);
    // Recorded after the replacement, so the next confirm compares with what now stands in the
    // boxes. Another entry outside the limits brings the message up again.
    FClampShownFor = txtValue->text() + QLatin1Char('\n') + (withIncrement ? txtIncr->text() : QString());
    return false;
}

// The limit message is a sentence: it takes the panel's width up to the change history beside it,
// wraps, and the panel grows when it needs more lines than the room below the entry holds.
void TfrmParsValueEdit::ShowLimitMessage(const QString& text)
{
    labMessage->setText(text);
    // Word wrap has to be on before heightForWidth is asked, or it gives no height for wrapped
    // lines.
    labMessage->setWordWrap(true);
    const int right = panHistory->isVisibleTo(panEditor) ? panHistory->x() : panValue->width();
    // At least 1, so the width stays positive when the message starts at or beyond the right edge.
    const int width = std::max(1, right - labMessage->x() - 8);
    labMessage->resize(width, labMessage->heightForWidth(width));
    // QRect::bottom is one less than top plus height, hence the 1.
    if (labMessage->geometry().bottom() + 1 > panValue->height()) {
        FitValuePanelHeight();
        // window() returns the frame itself when it has no window around it; then there is no
        // dialog to fit.
        if (QWidget* dialog = window(); dialog && dialog != this)
            dialog->adjustSize();
    }
}

void TfrmParsValueEdit::ShowLimitsInUnit()
{
    labMinMaxValue->setText(LimitInUnitText(FMinimum) + QLatin1Char('\n') + LimitInUnitText(FMaximum));
    labMinMaxValue->adjustSize();
}

// Rewrites the value in the unit selected in the unit box, so FillUnitChoice must have run before.
void TfrmParsValueEdit::ShowValueInTemperatureUnit(double value)
{
    const int index = cboQuantities->GetItemIndex();
    const auto* unit = index >= 0 && index < cboQuantities->Items().Count()
                           ? dynamic_cast<const TDefUnit*>(cboQuantities->Items().Objects(index))
                           : nullptr;
    double converted = value;
    if (unit && unit->FK_QuantityID == TemperatureQuantity)
        converted = ConvertValue(false, unit->Bias, unit->Factor, 0.0, 1.0, value);
    ShowLimitsInUnit();
    // Every whole digit and two decimals: 105.3 must not come out as three significant digits.
    if (!std::isnan(converted)) {
        const QSignalBlocker quiet(txtValue);
        txtValue->setText(rtl::FormatFloat(QStringLiteral("#,##0.00"), converted));
    }
}
