// The change history beside the editor: one entry per logged change of the edited parameter (old
// value, new value, time, user, reason), composed and measured when the change list reloads,
// drawn in alternating bands and scrolled by pixels.
#include "views/editor/FrameParsValueEdit.h"

#include "app/mainwindow/PaintBox.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParChangesList.h"
#include "client/ScadaClientParameters.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskComboBox.h"
#include "foundation/DecimalWords.h"
#include "foundation/TimeUtils.h"
#include "foundation/ValueDisplayFormat.h"
#include "localdb/DefParameter.h"
#include "model/ParValueText.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"
#include "protocol/PayloadBytes.h"
#include "views/editor/ChoiceListItems.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <bit>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
// Turns the logged changes of one parameter into laid-out entries and paints them.
// OnParChangesUpdate does the costly part once per reload: it finds the parameter from the list's
// filter, builds both values, formats them through ParValueText and measures the wrapped text. The
// results go into FChangeItems in unscrolled coordinates, with y growing downwards.
// boxHistoryPaint only shifts those rectangles by the scroll bar's value, so scrolling needs no
// new layout. Measuring and painting must use the same fonts and wrapping flags, or text would not
// fit its rectangle.
constexpr std::int32_t IntoTextID = 2426;
constexpr int EntryLeft = 2;
constexpr int ReasonLeft = 10;
constexpr int RightMargin = 18;
constexpr int EntryGap = 2;
constexpr int BackgroundHeight = 100;
constexpr rtl::TColor OddBand = 0xF0F0F0;
constexpr rtl::TColor BorderColour = 0xC7D6D8;
constexpr rtl::TColor BoxColour = rtl::clWhite;
// Offset between an enumeration value and the number its row in cboValue carries: value 3 is
// looked up as 65539.
constexpr std::int32_t EnumChoiceBase = 65536;

// The 8-byte value field of a change, as the parameter's content type reads it.
double DecodeChangeField(unsigned contentType, double field)
{
    if (contentType == bkv::parvalue::pvst_variant) {
        // The packed word stands in the first four bytes; the others mean nothing.
        TVariant32 word;
        // The bit pattern of the double is taken, not its numeric value, and the cast keeps the
        // low 32 bits.
        word.Assign(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(field)));
        return static_cast<double>(word.Word);
    }
    if (contentType == bkv::parvalue::pvst_reference) {
        // The number is the reference's 64 bits, which the value takes as they stand.
        const auto bits = field >= 0 && field < 18446744073709551616.0 ? static_cast<std::uint64_t>(field) : 0;
        return std::bit_cast<double>(bits);
    }
    return field;
}

// Maps a layout rectangle to the box: with the bar at 40, an entry laid out at 100 is drawn at 60.
rtl::TRect Shifted(const rtl::TRect& rect, int up)
{
    return {rect.Left, rect.Top - up, rect.Right, rect.Bottom - up};
}

// The time of a change in the user's short date and long time, the time left out at midnight.
QString ChangeTimeText(rtl::TDateTime universal)
{
    return rtl::DateTimeToStr(UniversalToLocalTime(universal));
}
} // namespace

// Tries three sources in turn: the caption of a matching row in cboValue, the display format of
// the definition, and the bare number. The first source depends on the choices being loaded in
// cboValue already; without a match the value is formatted like others.
QString TfrmParsValueEdit::ParValueText(const TDefParameter* definition, const TParValue3& value, bool withUnit) const
{
    if (!definition)
        return QString();
    const bool valid = TParValue3::is_valid(&value);
    if ((definition->Typedef >> 8) == 17 && valid && TParValue3::is_quantity_59(&value)) {
        const auto object = static_cast<std::int32_t>(std::trunc(TParValue3::as_double(&value)) + EnumChoiceBase);
        for (int i = 0; i < cboValue->Items().Count(); ++i)
            if (ChoiceObject(cboValue, i) == object)
                return cboValue->Items()[i];
    }
    const unsigned type = TParValue3::type_of(&value);
    // aux selects the unit for the display format only when its flag is set and the type is
    // neither binary nor enum. Otherwise 0 is passed as the unit.
    const bool keyed = (value.flags & bkv::parvalue::pvf_aux) && type != bkv::parvalue::pvst_binary &&
                       type != bkv::parvalue::pvst_enum;
    TValueDisplayFormat format;
    definition->GetDisplayFormatForUnit(keyed ? value.aux : 0, format);
    const QString text = withUnit ? bkv::parvalue::FormatParValueWithUnit(&value, format)
                                  : bkv::parvalue::FormatParValue(&value, format);
    // A valid value whose format yields no text is still shown, as a plain number with up to 15
    // significant digits.
    if (text.isEmpty() && valid)
        return QString::number(TParValue3::as_double(&value), 'g', 15);
    return text;
}

void TfrmParsValueEdit::OnParChangesUpdate(TNotificationList* list)
{
    // A call can still come from a list that FParChanges no longer points to. This handler then
    // unregisters itself there and leaves the entries of the current list alone.
    if (list != FParChanges.get()) {
        list->UnregisterNotify(TListNotifyMethod(this, &TfrmParsValueEdit::OnParChangesUpdate));
        return;
    }
    // Entries hold bare pointers to the change records, so the old ones go before any early
    // return; painting would otherwise read records of the previous load.
    FChangeItems.clear();
    const QByteArray& filter = FParChanges->Filter;
    // The filter must hold three 32-bit words, 12 bytes: the first two find the group and the
    // third the parameter definition within it.
    if (filter.size() < 12 || !FSession || !FSession->ParametersClient)
        return;
    const auto* words = reinterpret_cast<const std::uint8_t*>(filter.constData());
    TImplScadaGroupItem* group = FSession->ParametersClient->TServerHandlerParameters::FindGroup(GetU32(words),
                                                                                                GetU32(words + 4));
    const TDefParameter* def = group ? group->GetDefParameter(GetU32(words + 8)) : nullptr;
    // Bits 1 to 3 of Typedef. For 0x0B0A they give 5, one of the two kinds that get no history
    // here.
    const std::uint8_t kind = def ? static_cast<std::uint8_t>((def->Typedef >> 1) & 7) : 0;
    if (!def || kind == 4 || kind == 5)
        return;

    // A definition with factor 0 is treated as unscaled.
    const double factor = def->Factor == 0 ? 1.0 : def->Factor;
    const unsigned contentType = def->GetContentType();
    const std::uint16_t quantity = def->ResolveUnitID(0);
    const auto enumID = static_cast<std::uint16_t>(def->FK_EnumID & 0xFFFF);
    const ParStamp stamp = bkv::parvalue::CurrentParStamp();
    const QString into = ClientText(IntoTextID);
    const bool withUnit = contentType == bkv::parvalue::pvst_variant;
    const TUsersList* users = FSession->Tables ? FSession->Tables->Users.get() : nullptr;
    const int width = boxHistory->width();

    // Nothing is drawn on this one-pixel image. It only gives the canvas a painter to measure text
    // with, as this runs outside a paint event.
    QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&surface);
    ui::TCanvas canvas(painter);
    const ui::TFont boxFont = ui::TFont::FromQFont(boxHistory->font());
    ui::TFont reasonFont = boxFont;
    reasonFont.Size -= 1;

    int y = EntryGap;
    const int count = std::min<int>(FParChanges->Count(), MaxHistoryEntries);
    FChangeItems.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TParChangeRecord* change = FParChanges->ChangeAt(i);
        TParChangesItem item;
        item.Record = change;
        // The band has a fixed height, while the next entry starts right below the measured text.
        // With text ending at 32, this band covers 2 to 102 and the next begins at 34, painting
        // over the rest. The entries must therefore be painted from first to last.
        item.Background = {EntryLeft, y, width - RightMargin, y + BackgroundHeight};
        const QString user = change->HasUser() && users
                                 ? users->GetUserName(static_cast<std::int32_t>(change->UserID))
                                 : QString();
        TParValue3 before{};
        TParValue3 after{};
        TParValue3::create_from_double(contentType, quantity, enumID, &before, stamp, factor,
                                       DecodeChangeField(contentType, change->FirstValue));
        TParValue3::create_from_double(contentType, quantity, enumID, &after, stamp, factor,
                                       DecodeChangeField(contentType, change->SecondValue));
        item.Text = ParValueText(def, before, withUnit) + QLatin1Char(' ') + into + QLatin1Char(' ') +
                    ParValueText(def, after, withUnit) + QStringLiteral(" : ") + ChangeTimeText(change->Time) +
                    QLatin1Char(' ') + user;
        // An ampersand of the entry text marks a prefix; one of the reason is shown.
        canvas.Font = boxFont;
        // DT_CALCRECT needs a starting rectangle whose width sets the wrapping; the call then
        // replaces the bottom with the measured one, from which y goes on.
        item.TextRect = item.Background;
        canvas.DrawText(item.Text, item.TextRect, ui::DT_CALCRECT | ui::DT_WORDBREAK);
        y = item.TextRect.Bottom + EntryGap;
        if (!change->Comment.isEmpty()) {
            canvas.Font = reasonFont;
            item.ReasonRect = {ReasonLeft, y, width - RightMargin, item.TextRect.Bottom + BackgroundHeight + 2};
            canvas.DrawText(change->Comment, item.ReasonRect, ui::DT_CALCRECT | ui::DT_WORDBREAK | ui::DT_NOPREFIX);
            y = item.ReasonRect.Bottom + EntryGap;
        }
        FChangeItems.push_back(std::move(item));
    }

    // Resetting the bar must not run its change handler while the range is still the old one; the
    // repaint is requested once at the end.
    const QSignalBlocker quiet(ScrollBar1);
    ScrollBar1->setValue(0);
    const int height = boxHistory->height();
    if (y > height) {
        // The range is the part that does not fit: content of 900 in a box of 260 gives a maximum
        // of 640 and a page step of 40.
        ScrollBar1->setMaximum(y - height);
        ScrollBar1->setPageStep((y - height) / 16);
        ScrollBar1->setEnabled(true);
    } else {
        ScrollBar1->setMaximum(0);
        ScrollBar1->setEnabled(false);
    }
    boxHistory->update();
}

void TfrmParsValueEdit::boxHistoryPaint(QPainter& painter)
{
    ui::TCanvas canvas(painter);
    const rtl::TRect client{0, 0, boxHistory->width(), boxHistory->height()};
    // Leaves out the two one-pixel frames drawn at the end, so an entry wholly beneath them is
    // skipped.
    const rtl::TRect visible{client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2};
    const int up = ScrollBar1->value();
    const ui::TFont boxFont = ui::TFont::FromQFont(boxHistory->font());
    ui::TFont reasonFont = boxFont;
    reasonFont.Size -= 1;
    canvas.Brush.Style = ui::bsSolid;
    for (std::size_t i = 0; i < FChangeItems.size(); ++i) {
        const TParChangesItem& item = FChangeItems[i];
        const rtl::TRect band = Shifted(item.Background, up);
        if (band.Bottom <= visible.Top || band.Top >= visible.Bottom)
            continue;
        canvas.Brush.Color = i % 2 == 0 ? BoxColour : OddBand;
        canvas.FillRect(band);
        // A clear brush keeps the text from painting its own background over the band. It is set
        // back to solid below for the next band's fill.
        canvas.Brush.Style = ui::bsClear;
        canvas.Font = boxFont;
        rtl::TRect text = Shifted(item.TextRect, up);
        canvas.DrawText(item.Text, text, ui::DT_WORDBREAK);
        if (item.Record && !item.Record->Comment.isEmpty()) {
            canvas.Font = reasonFont;
            rtl::TRect reason = Shifted(item.ReasonRect, up);
            canvas.DrawText(item.Record->Comment, reason, ui::DT_WORDBREAK | ui::DT_NOPREFIX);
        }
        canvas.Brush.Style = ui::bsSolid;
    }
    // The frames come last because a partly scrolled band can reach over the edge. The clear brush
    // makes Rectangle draw outlines without filling over the entries.
    canvas.Brush.Style = ui::bsClear;
    canvas.Pen.Color = BorderColour;
    canvas.Rectangle(client);
    canvas.Pen.Color = BoxColour;
    canvas.Rectangle(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
    canvas.Brush.Style = ui::bsSolid;
}

void TfrmParsValueEdit::ScrollBar1Change()
{
    boxHistory->update();
}
