/*
 * Shows and edits the look of one graph line and its axis: colour, pen style, width, band opacity,
 * axis side and scale. ShowSettings fills the fields and controls through the setters, and
 * Settings builds its result from the fields, not from the controls. When the user changes a
 * control, its handler stores the value in the field and SendChange notifies the attached window,
 * with no values in the message. Setters never notify: while they write to a control they raise
 * UpdateCount, which the handlers of the slider, scroll bar, check boxes and edits test before
 * acting.
 */
#include "views/graph/PanelGraphSetup.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/MessageForm.h"
#include "app/core/VuskCore.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Canvas.h"
#include "views/graph/GraphCodes.h"

#include <QPainter>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>

namespace {

constexpr std::int32_t CustomTextID = 10036;
constexpr int ItemHeight = 16;

// The colour keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red. A
// higher byte is ignored.
QColor ToQColor(rtl::TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The reverse of ToQColor; red 255 with green 128 and blue 0 gives 0x0080FF. Alpha is dropped.
rtl::TColor FromQColor(const QColor& c)
{
    return static_cast<rtl::TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The object slot of a string list entry is used to carry a plain number, a colour or a pen style.
// The result is no real object and must not be dereferenced; ValueOf turns it back.
rtl::TObject* AsObject(std::intptr_t value)
{
    return reinterpret_cast<rtl::TObject*>(value);
}

std::intptr_t ValueOf(const rtl::TStringList& items, int index)
{
    return reinterpret_cast<std::intptr_t>(items.Objects(index));
}

// The entry whose value is `value`; -1 when none.
int FindItemObject(const rtl::TStringList& items, std::intptr_t value)
{
    for (int i = 0; i < items.Count(); ++i)
        if (ValueOf(items, i) == value)
            return i;
    return -1;
}

// The pen of a line in the VCL numbering (solid, dash, dot, dash-dot, dash-dot-dot, clear).
Qt::PenStyle QtPenStyle(std::intptr_t style)
{
    constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                       Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    // A style outside 0 to 5 is drawn solid.
    return style >= 0 && style < 6 ? styles[style] : Qt::SolidLine;
}

// The label is created without text and carries its text ID in the Tag property, as the check
// boxes do. The parent widget owns it, so callers may ignore the result.
QLabel* NewLabel(QWidget* parent, std::int32_t textID, const QRect& bounds, bool heading)
{
    auto* label = new QLabel(parent);
    label->setProperty("Tag", textID);
    label->setGeometry(bounds);
    if (heading) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Raises the counter for the length of a scope, also when the scope is left early. A counter
// instead of a flag lets scopes nest: leaving the inner one takes it from 2 to 1, and the handlers
// stay silent.
class TUpdateScope {
public:
    explicit TUpdateScope(int& count) : count(count) { ++count; }
    ~TUpdateScope() { --count; }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    int& count;
};

} // namespace

// An owner that is not a widget casts to null, and the panel then has no parent. The controls must
// exist before RefreshTexts, which reads and fills the combo boxes.
TPanelGraphSetup::TPanelGraphSetup(QObject* owner) : QWidget(qobject_cast<QWidget*>(owner))
{
    setObjectName(QStringLiteral("PanelGraphSetup"));
    setAutoFillBackground(false);
    CreateControls();
    RefreshTexts();
    SubscribeEvent(1, &TPanelGraphSetup::HandleCoreEvent, this);
    SubscribeEvent(2, &TPanelGraphSetup::HandleCoreEvent, this);
}

TPanelGraphSetup::~TPanelGraphSetup()
{
    UnsubscribeEvents(this);
}

void TPanelGraphSetup::CreateControls()
{
    NewLabel(this, 2218, {8, 4, 61, 13}, true);
    NewLabel(this, 2215, {16, 24, 61, 13}, false);
    cboLineColor = new TVuskComboBox(this);
    cboLineColor->setObjectName(QStringLiteral("cboLineColor"));
    cboLineColor->SetStyle(ui::csDropDownList);
    cboLineColor->SetItemHeight(ItemHeight);
    cboLineColor->setGeometry(16, 40, 153, 22);
    cboLineColor->OnDrawItem = ui::TDrawItemEvent(
        this, +[](TPanelGraphSetup* self, QWidget*, int index, const rtl::TRect& rect, unsigned state) {
            self->DrawColorItem(index, rect, state);
        });
    // Qt emits activated only for a choice made by the user, not when the index is set from code,
    // so the two combo box handlers need no UpdateCount test.
    QObject::connect(cboLineColor, QOverload<int>::of(&QComboBox::activated), this, [this] { cboLineColorClick(); });
    btnColorDialog = new TVuskButton(this);
    btnColorDialog->setObjectName(QStringLiteral("btnColorDialog"));
    btnColorDialog->SetCaption(QStringLiteral("..."));
    QFont bold = btnColorDialog->font();
    bold.setBold(true);
    btnColorDialog->setFont(bold);
    btnColorDialog->setGeometry(174, 41, 19, 19);
    QObject::connect(btnColorDialog, &QAbstractButton::clicked, this, [this] { btnColorDialogClick(); });
    NewLabel(this, 2216, {16, 64, 61, 13}, false);
    NewLabel(this, 2214, {16, 104, 61, 13}, false);
    cboLineStyle = new TVuskComboBox(this);
    cboLineStyle->setObjectName(QStringLiteral("cboLineStyle"));
    cboLineStyle->SetStyle(ui::csDropDownList);
    cboLineStyle->SetItemHeight(ItemHeight);
    cboLineStyle->setGeometry(16, 80, 153, 22);
    cboLineStyle->OnDrawItem = ui::TDrawItemEvent(
        this, +[](TPanelGraphSetup* self, QWidget*, int index, const rtl::TRect& rect, unsigned state) {
            self->DrawStyleItem(index, rect, state);
        });
    QObject::connect(cboLineStyle, QOverload<int>::of(&QComboBox::activated), this, [this] { cboLineStyleClick(); });
    tbLineWidth = new QSlider(Qt::Horizontal, this);
    tbLineWidth->setObjectName(QStringLiteral("tbLineWidth"));
    tbLineWidth->setGeometry(16, 120, 153, 20);
    // Set before the signal is connected: the new range pushes the slider from 0 to 1, which would
    // otherwise count as a change by the user. The opacity bar below does the same, going from 0
    // to 60.
    tbLineWidth->setRange(1, 10);
    tbLineWidth->setPageStep(1);
    QObject::connect(tbLineWidth, &QSlider::valueChanged, this, [this] { tbLineWidthChange(); });

    NewLabel(this, 2219, {8, 164, 61, 13}, true);
    chkOtherSide = new QCheckBox(this);
    chkOtherSide->setObjectName(QStringLiteral("chkOtherSide"));
    chkOtherSide->setProperty("Tag", 2229);
    chkOtherSide->setGeometry(16, 185, 169, 17);
    // Uses clicked, which setChecked does not emit, so only the user reaches this handler.
    QObject::connect(chkOtherSide, &QCheckBox::clicked, this, [this] { chkOtherSideClick(); });
    chkAutoScale = new QCheckBox(this);
    chkAutoScale->setObjectName(QStringLiteral("chkAutoScale"));
    chkAutoScale->setProperty("Tag", 2217);
    chkAutoScale->setGeometry(16, 204, 169, 17);
    // Uses toggled, which setChecked emits as well, so that the axis edits are enabled or disabled
    // when the setting comes from code too.
    QObject::connect(chkAutoScale, &QCheckBox::toggled, this, [this] { chkAutoScaleClick(); });
    NewLabel(this, 2204, {16, 223, 61, 13}, false);
    edtAxisMin = new QLineEdit(QStringLiteral("0"), this);
    edtAxisMin->setObjectName(QStringLiteral("edtAxisMin"));
    edtAxisMin->setGeometry(16, 239, 153, 21);
    NewLabel(this, 2205, {16, 263, 61, 13}, false);
    edtAxisMax = new QLineEdit(QStringLiteral("0"), this);
    edtAxisMax->setObjectName(QStringLiteral("edtAxisMax"));
    edtAxisMax->setGeometry(16, 279, 153, 21);
    // Both edits share one handler, connected only after their initial "0" is in place.
    for (QLineEdit* edit : {edtAxisMin, edtAxisMax})
        QObject::connect(edit, &QLineEdit::textChanged, this, [this, edit] { edtAxisChange(edit); });

    NewLabel(this, 2235, {8, 310, 200, 26}, true);
    sbBandOpacity = new QScrollBar(Qt::Horizontal, this);
    sbBandOpacity->setObjectName(QStringLiteral("sbBandOpacity"));
    sbBandOpacity->setGeometry(8, 340, 153, 17);
    sbBandOpacity->setRange(60, 220);
    QObject::connect(sbBandOpacity, &QScrollBar::valueChanged, this, [this] { sbBandOpacityScroll(); });
    resize(210, 365);
}

void TPanelGraphSetup::HandleCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    if (channel == 1 && code == 1)
        static_cast<TPanelGraphSetup*>(data)->RefreshTexts();
}

// Refills both combo boxes with the current texts and puts the former selection back by index.
// Does nothing without VuskCore.
void TPanelGraphSetup::RefreshTexts()
{
    if (!VuskCore)
        return;
    VuskCore->TranslateComponents(this);
    TUpdateScope update(UpdateCount);
    const int colorIndex = cboLineColor->GetItemIndex();
    rtl::TStringList colours;
    VuskCore->FillColorNames(colours);
    // The custom entry has to stay last, because SelectColorEntry overwrites the last entry. It
    // gets CustomColor again, so a custom colour survives the refill.
    colours.AddObject(VuskCore->GetText(CustomTextID), AsObject(CustomColor));
    cboLineColor->SetItems(colours);
    if (colorIndex >= 0 && colorIndex < colours.Count())
        cboLineColor->SetItemIndex(colorIndex);
    const int styleIndex = cboLineStyle->GetItemIndex();
    rtl::TStringList styles;
    VuskCore->FillPenStyleNames(styles);
    cboLineStyle->SetItems(styles);
    if (styleIndex >= 0 && styleIndex < styles.Count())
        cboLineStyle->SetItemIndex(styleIndex);
}

// Directs later notifications to the given control and returns colour and pen style to 0. The
// other settings keep their values until ShowSettings or the user changes them.
void TPanelGraphSetup::Attach(QObject* control)
{
    TargetWindow = control;
    if (LineColor != 0) {
        LineColor = 0;
        SelectColorEntry();
    }
    PenStyle = 0;
    SelectStyleEntry();
}

// Without a target window the change stays in the fields and nobody is told.
void TPanelGraphSetup::SendChange()
{
    if (TargetWindow)
        SendFormMessage(TargetWindow.data(), WM_PANEL_APPLIED, PanelAppliedCode, 0);
}

// Selects the entry holding LineColor. A colour that no entry holds is written into the last,
// custom entry: with 17 entries, number 16 takes it. An empty list leaves nothing selected.
void TPanelGraphSetup::SelectColorEntry()
{
    rtl::TStringList& items = cboLineColor->Items();
    int index = FindItemObject(items, LineColor);
    if (index < 0 && items.Count() > 0) {
        CustomColor = LineColor;
        index = items.Count() - 1;
        items.SetObjects(index, AsObject(LineColor));
        // The custom entry may be selected already, in which case setting the index changes
        // nothing, so the repaint is requested here.
        cboLineColor->update();
    }
    TUpdateScope update(UpdateCount);
    cboLineColor->SetItemIndex(index);
}

// A style that is not in the list gives -1 and so clears the selection.
void TPanelGraphSetup::SelectStyleEntry()
{
    TUpdateScope update(UpdateCount);
    cboLineStyle->SetItemIndex(FindItemObject(cboLineStyle->Items(), PenStyle));
}

void TPanelGraphSetup::SetAutoScale(bool value)
{
    if (value == AutoScale)
        return;
    AutoScale = value;
    TUpdateScope update(UpdateCount);
    // If this changes the box, chkAutoScaleClick runs at once, updates the axis edits and then
    // stops at the UpdateCount test.
    chkAutoScale->setChecked(value);
}

void TPanelGraphSetup::SetOtherSide(bool value)
{
    if (value == OtherSide)
        return;
    OtherSide = value;
    TUpdateScope update(UpdateCount);
    chkOtherSide->setChecked(value);
}

// The field keeps the value as given while the slider limits it to 1 to 10. For 15 the slider
// stands at 10, yet Settings still returns 15 until the user moves it.
void TPanelGraphSetup::SetLineWidth(int value)
{
    if (value == LineWidth)
        return;
    LineWidth = value;
    TUpdateScope update(UpdateCount);
    tbLineWidth->setValue(value);
}

// As with the width, only the scroll bar is limited: 255 shows as 220 but stays 255 in the field.
void TPanelGraphSetup::SetBandOpacity(int value)
{
    if (value == BandOpacity)
        return;
    BandOpacity = value;
    TUpdateScope update(UpdateCount);
    sbBandOpacity->setValue(value);
}

void TPanelGraphSetup::SetAxisMax(double value)
{
    if (value == AxisMax)
        return;
    AxisMax = value;
    TUpdateScope update(UpdateCount);
    // Changing the text triggers edtAxisChange, which the scope stops. The formatted text is
    // therefore not parsed back over the exact value.
    edtAxisMax->setText(rtl::FloatToStr(value));
}

void TPanelGraphSetup::SetAxisMin(double value)
{
    if (value == AxisMin)
        return;
    AxisMin = value;
    TUpdateScope update(UpdateCount);
    edtAxisMin->setText(rtl::FloatToStr(value));
}

void TPanelGraphSetup::SetLineColor(rtl::TColor value)
{
    if (value == LineColor)
        return;
    LineColor = value;
    SelectColorEntry();
}

void TPanelGraphSetup::SetPenStyle(std::int32_t value)
{
    if (value == PenStyle)
        return;
    PenStyle = value;
    SelectStyleEntry();
}

// Each setter skips a value equal to its field, so only differing controls are touched, and the
// attached window gets no message.
void TPanelGraphSetup::ShowSettings(const TGraphLineSettings& s)
{
    SetLineColor(s.Color);
    SetPenStyle(s.PenStyle);
    SetLineWidth(s.PenWidth);
    SetBandOpacity(s.BandAlpha);
    SetAutoScale(s.AutoScale);
    SetOtherSide(s.RightSide);
    SetAxisMin(s.Minimum);
    SetAxisMax(s.Maximum);
}

TGraphLineSettings TPanelGraphSetup::Settings() const
{
    TGraphLineSettings s;
    s.Color = LineColor;
    s.PenStyle = PenStyle;
    s.PenWidth = LineWidth;
    // Limited before the cast, since a byte would wrap: 300 becomes 255 and not 44.
    s.BandAlpha = static_cast<std::uint8_t>(std::clamp(BandOpacity, 0, 255));
    s.AutoScale = AutoScale;
    s.Minimum = AxisMin;
    s.Maximum = AxisMax;
    s.RightSide = OtherSide;
    return s;
}

void TPanelGraphSetup::btnColorDialogClick()
{
    QColorDialog dialog(ToQColor(LineColor), this);
    if (ShowDialogModal(dialog) != QDialog::Accepted)
        return;
    // Falls back to the dialog's current colour if it reports no valid selected one.
    const rtl::TColor chosen = FromQColor(dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor());
    if (chosen == LineColor)
        return;
    // Selects the matching or custom entry but does not notify, hence the separate SendChange.
    SetLineColor(chosen);
    SendChange();
}

void TPanelGraphSetup::cboLineColorClick()
{
    const int index = cboLineColor->GetItemIndex();
    if (index < 0)
        return;
    // Picking the custom entry gives the colour last stored in it. The message goes out even if
    // the same entry is picked again.
    LineColor = static_cast<rtl::TColor>(ValueOf(cboLineColor->Items(), index));
    SendChange();
}

void TPanelGraphSetup::cboLineStyleClick()
{
    const int index = cboLineStyle->GetItemIndex();
    if (index < 0)
        return;
    PenStyle = static_cast<std::int32_t>(ValueOf(cboLineStyle->Items(), index));
    SendChange();
}

void TPanelGraphSetup::tbLineWidthChange()
{
    // The second test drops signals that bring no new value, so no message is sent for them.
    if (UpdateCount > 0 || tbLineWidth->value() == LineWidth)
        return;
    LineWidth = tbLineWidth->value();
    SendChange();
}

void TPanelGraphSetup::sbBandOpacityScroll()
{
    if (UpdateCount > 0 || sbBandOpacity->value() == BandOpacity)
        return;
    BandOpacity = sbBandOpacity->value();
    SendChange();
}

void TPanelGraphSetup::chkOtherSideClick()
{
    if (UpdateCount > 0)
        return;
    // Flips the field instead of reading the box. This works only while the two agree, which
    // SetOtherSide ensures by setting both.
    OtherSide = !OtherSide;
    SendChange();
}

void TPanelGraphSetup::chkAutoScaleClick()
{
    const bool checked = chkAutoScale->isChecked();
    // Done before the UpdateCount test, so the limits can be edited only while automatic scaling
    // is off, whoever switched it.
    edtAxisMin->setEnabled(!checked);
    edtAxisMax->setEnabled(!checked);
    if (UpdateCount > 0)
        return;
    AutoScale = checked;
    SendChange();
}

// Reads both edits whichever one changed. Text that is no number, such as a lone "-", leaves that
// limit at its last valid value. A message goes out for each change of text, so typing 12 sends
// one for "1" and one for "12".
void TPanelGraphSetup::edtAxisChange(QObject* sender)
{
    if (!qobject_cast<QLineEdit*>(sender) || UpdateCount != 0)
        return;
    double value = 0;
    if (rtl::TryStrToFloat(edtAxisMin->text(), value))
        AxisMin = value;
    if (rtl::TryStrToFloat(edtAxisMax->text(), value))
        AxisMax = value;
    SendChange();
}

void TPanelGraphSetup::DrawColorItem(int index, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas& canvas = *cboLineColor->Canvas();
    const rtl::TStringList& items = cboLineColor->Items();
    if (index < 0 || index >= items.Count())
        return;
    const auto colour = static_cast<rtl::TColor>(ValueOf(items, index));
    // The background is filled first, while the canvas still has the brush it came with. The brush
    // is then cleared so that the text gets no box behind it, and made solid again for the swatch.
    canvas.FillRect(rect);
    canvas.Brush.Style = ui::bsClear;
    canvas.TextOut(rect.Left + 18, rect.Top + 1, items[index]);
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = colour;
    // A white swatch gets a black outline to stay visible on a light background. On a selected row
    // other colours are outlined in white, elsewhere in their own colour.
    canvas.Pen.Color = colour == rtl::clWhite ? rtl::clBlack : (state & ui::odSelected) ? rtl::clWhite : colour;
    canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + 14, rect.Top + 14);
}

void TPanelGraphSetup::DrawStyleItem(int index, const rtl::TRect& rect, unsigned)
{
    ui::TCanvas& canvas = *cboLineStyle->Canvas();
    const rtl::TStringList& items = cboLineStyle->Items();
    if (index < 0 || index >= items.Count())
        return;
    // Starts from a default pen, so the frame of the sample does not depend on earlier drawing.
    canvas.Pen = ui::TPen{};
    canvas.FillRect(rect);
    canvas.Brush.Style = ui::bsClear;
    canvas.TextOut(rect.Left + 29, rect.Top + 1, items[index]);
    canvas.Brush.Style = ui::bsSolid;
    canvas.Brush.Color = rtl::clWhite;
    canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + 26, rect.Top + 14);
    QPainter& painter = canvas.Painter();
    // The sample line is drawn with the painter directly, and save and restore keep its pen from
    // affecting later canvas output.
    painter.save();
    painter.setPen(QPen(Qt::black, 1, QtPenStyle(ValueOf(items, index))));
    // Two lines one pixel wide make the sample two pixels thick. Qt scales dash lengths with the
    // pen width, so a single wider pen would stretch the pattern in this small box.
    for (int y : {rect.Top + 8, rect.Top + 9})
        painter.drawLine(rect.Left + 2, y, rect.Left + 25, y);
    painter.restore();
}
