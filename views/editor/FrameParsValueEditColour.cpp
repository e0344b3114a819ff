// The colour editor: the named colours of the definitions database drawn with swatches, the
// colour dialog and the colour of a wave length of light.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ValueUtilities.h"
#include "client/ClientCore.h"
#include "client/ParameterInfoList.h"
#include "controls/VuskComboBox.h"
#include "foundation/ColorWord.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "views/editor/ChoiceListItems.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::uint8_t ColourClass = 18;
// The 15 low bits of a colour word; the drawing treats a word as white when all of them are set,
// whatever the top bit is.
constexpr std::uint16_t WhiteBits = 0x7FFF;
// Both bounds are themselves accepted: 301 and 1099 pass, 300 and 1100 do not.
constexpr std::int32_t ShortestWaveLength = 301;
constexpr std::int32_t LongestWaveLength = 1099;

// The number a colour list is built for: the value truncated when valid, else its NaN code.
std::int32_t ColourListCode(const TParValue3& value)
{
    return TParValue3::is_valid(&value) ? static_cast<std::int32_t>(TParValue3::as_double(&value))
                                        : static_cast<std::int32_t>(TParValue3::nan_code(&value));
}

QColor ToQColor(rtl::TColor colour)
{
    // The colour number holds red in its lowest byte, then green, then blue, so 0x0000FF is red
    // and 0xFF0000 is blue. Qt's own packed form has red and blue the other way round, hence the
    // conversion by parts.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

rtl::TColor FromQColor(const QColor& colour)
{
    return rtl::RGBColor(static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
                         static_cast<std::uint8_t>(colour.blue()));
}
} // namespace

// The list must be filled before SelectColorItem looks for the current colour in it. From here on
// the editor works on FChoiceValue, while FValue keeps the colour to return to.
void TfrmParsValueEdit::SetupColourEditor(const TParameterInfo&)
{
    labWaarde->setText(ClientText(ColourTextID));
    labWaarde->adjustSize();
    labWaarde->show();
    cboValue->show();
    // A list only: the closed box draws the chosen colour as the list does.
    cboValue->SetStyle(ui::csDropDownList);
    // With this handler set, a choice in cboValue no longer runs cboValueChange.
    FValueChange = [this] { ColourChoiceChange(); };
    cboValue->OnDrawItem = ui::TDrawItemEvent(this, &TfrmParsValueEdit::ColourChoiceDrawItem);
    FillColorList(TParValue3::is_valid(&FChoiceValue), ColourListCode(FChoiceValue));
    btnMore->show();
    btnSelectWaveColor->show();
    SelectColorItem();
}

// Rows 0 and 1 are fixed: the current or other colour, and the separator. Named colours start at
// row 2. The change and draw handlers depend on these positions, so a row added in front must be
// matched there.
void TfrmParsValueEdit::FillColorList(bool valid, std::int32_t code)
{
    cboValue->Items().Clear();
    // An invalid value shows the name of its code in row 0, or the bare number without a database.
    // Codes are counted down from HighestNanCode, as in the duration editor.
    if (valid)
        cboValue->Items().Add(ClientText(OtherColourTextID));
    else
        cboValue->Items().Add(SysDB ? SysDB->GetParCodeName(static_cast<std::uint32_t>(HighestNanCode - code))
                                    : QString::number(HighestNanCode - code));
    cboValue->Items().Add(QStringLiteral("-"));
    const TTableColorValues* colours = SysDB ? SysDB->ColorValues.get() : nullptr;
    if (!colours)
        return;
    for (int i = 0; i < colours->Count(); ++i)
        if (const auto* colour = dynamic_cast<const TDefColorValue*>(static_cast<rtl::TObject*>(colours->Get(i))))
            cboValue->Items().AddObject(colour->Text,
                                        ChoiceNumber(colour->ColorValue));
}

void TfrmParsValueEdit::SelectColorItem()
{
    FInputControl = cboValue;
    const TDefParameter* def = FParameters && FParameters->Count() > 0 ? FParameters->GetItem(0).Parameter : nullptr;
    // For an invalid value the selection is left as it is, because there is no colour word to look
    // for.
    if (!def || def->TypeClass() != ColourClass || !TParValue3::is_valid(&FChoiceValue))
        return;
    const std::uint16_t word = TParValue3::color_word(&FChoiceValue);
    int index = -1;
    for (int i = 0; i < cboValue->Items().Count() && index < 0; ++i)
        if (ChoiceObject(cboValue, i) == word)
            index = i;
    // A colour that has no name in the table falls back to row 0.
    cboValue->SetItemIndex(index < 0 ? 0 : index);
}

void TfrmParsValueEdit::ColourChoiceChange()
{
    const int index = cboValue->GetItemIndex();
    // Row 0 brings back the value the editor started from, and a named colour is stored as its
    // number. The separator is answered by selecting the row of the present colour again.
    if (index == 1)
        SelectColorItem(); // the separator never stays chosen
    else if (index == 0)
        FChoiceValue = FValue;
    else if (index > 1)
        TParValue3::assign_double(&FChoiceValue, TParValue3::KeepStamp, &FChoiceValue, 1.0,
                                  static_cast<double>(static_cast<std::uint32_t>(ChoiceObject(cboValue, index))));
}

void TfrmParsValueEdit::ColourChoiceDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas* canvas = cboValue->Canvas();
    if (index < 0 || !canvas)
        return;
    if (index == 1) {
        canvas->Pen.Color = rtl::clBlack;
        const int middle = (rect.Top + rect.Bottom) / 2;
        canvas->MoveTo(rect.Left + 2, middle);
        canvas->LineTo(rect.Right - 2, middle);
        return;
    }
    std::uint16_t word = 0;
    // Row 0 has no colour of its own in the list and is drawn with the value being edited, or with
    // white when that value is invalid.
    if (index == 0)
        word = TParValue3::is_valid(&FChoiceValue)
                   ? static_cast<std::uint16_t>(TParValue3::as_int64(&FChoiceValue) & 0xFFFF)
                   : PackColor16(0xFFFFFF);
    else
        word = static_cast<std::uint16_t>(ChoiceObject(cboValue, index) & 0xFFFF);
    // The background goes first, since it would wipe out the text and the swatch. The text starts
    // 18 pixels in, clear of the swatch, which ends at 14.
    canvas->FillRect(rect);
    canvas->TextOut(rect.Left + 18, rect.Top + 1, cboValue->Items()[index]);
    const rtl::TColor swatch = UnpackColor16(word);
    canvas->Brush.Color = swatch;
    // The test for white comes before the one for the selected row, so a white swatch has a black
    // frame there too.
    if ((word & WhiteBits) == WhiteBits)
        canvas->Pen.Color = rtl::clBlack; // a white swatch keeps a visible frame
    else if (state & ui::odSelected)
        canvas->Pen.Color = rtl::clWhite;
    else
        canvas->Pen.Color = swatch;
    canvas->Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + 14, rect.Top + 14);
}

void TfrmParsValueEdit::ShowColourChoice()
{
    // A refill is needed and not just a new selection, because the caption of row 0 changes when
    // an invalid value becomes a colour.
    FillColorList(TParValue3::is_valid(&FChoiceValue), ColourListCode(FChoiceValue));
    SelectColorItem();
}

void TfrmParsValueEdit::ChooseColorByDialog()
{
    QColorDialog dialog(this);
    // An invalid value opens the dialog on 0, which is black.
    dialog.setCurrentColor(ToQColor(TParValue3::is_valid(&FChoiceValue) ? TParValue3::color_as_tcolor(&FChoiceValue)
                                                                        : 0));
    if (ShowDialogModal(dialog) != mrOk)
        return;
    // The dialog gives a full colour and the value holds a 16-bit word, so the colour shown
    // afterwards can differ slightly from the one picked.
    TParValue3::assign_color(&FChoiceValue, FromQColor(dialog.currentColor()), TParValue3::KeepStamp, &FChoiceValue);
    ShowColourChoice();
}

void TfrmParsValueEdit::ChooseColorByWaveLength()
{
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(ClientText(ChooseColourTextID));
    dialog.setLabelText(ClientText(WaveLengthPromptTextID));
    dialog.setTextValue(QString());
    if (ShowDialogModal(dialog) != mrOk)
        return;
    bool whole = false;
    const int read = dialog.textValue().trimmed().toInt(&whole);
    // Unreadable text becomes -1, which lies below the shortest wave length, so one range test
    // refuses both cases. 550 passes, "550 nm" and 300 do not.
    const int nm = whole ? read : -1;
    if (nm < ShortestWaveLength || nm > LongestWaveLength)
        return; // refused without a message, as the bounds in the prompt are
    TParValue3::assign_color(&FChoiceValue, WavelengthToColor(static_cast<std::uint32_t>(nm)), TParValue3::KeepStamp,
                             &FChoiceValue);
    ShowColourChoice();
}

void TfrmParsValueEdit::btnMoreClick()
{
    const TDefParameter* def = FParameters && FParameters->Count() > 0 ? FParameters->GetItem(0).Parameter : nullptr;
    // For a parameter of another class the button does nothing.
    if (def && def->TypeClass() == ColourClass)
        ChooseColorByDialog();
}

void TfrmParsValueEdit::btnSelectWaveColorClick()
{
    ChooseColorByWaveLength();
}
