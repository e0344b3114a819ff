/*
 * Shows one climate chamber as a coloured tile with live values, alarm counts, a user's note, a
 * picture and a popup menu. Build makes the child controls once the first values have arrived;
 * Refresh then rewrites captions and the state colour, and AdjustLayout decides which children fit
 * the height. Two session notices bring alarm counts and stored settings. Hiding, note and picture
 * are written to the settings and read back by OnSettingsChanged, so a write can re-enter the tile
 * before it returns. StateColor is the shared result of GetStateColor that the background, note,
 * caption and alarm buttons are drawn from.
 */
#include "apps/chambers/FytoZuzudEdir.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/ChamberTileCodes.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/ImplScadaGroupItem.h"
#include "client/SessionUsable.h"
#include "client/VuskClient.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelParLabel.h"
#include "foundation/NotificationList.h"
#include "app/core/MenuOwnerDraw.h"
#include "client/CommaText.h"
#include "gfx/DrawFunctions.h"
#include "gfx/GdiMenu.h"
#include "gfx/GdiUtils.h"
#include "gfx/NotCurrentValue.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/ui/Canvas.h"
#include "sessionui/RemoteGdiImageObject.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using BrakvelControls::TBrakvelControl;
using BrakvelControls::TBrakvelParLabel;
using bkv::controls::TBrakvelImage;
using bkv::controls::TBrakvelLabel;
using bkv::controls::TButton;
using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t HeaderKind = 111;
constexpr std::int32_t ConnectionText = 3606;
constexpr std::int32_t NotConnectedText = 3607;
constexpr std::int32_t BoardText = 3604;
constexpr std::int32_t OfflineText = 3605;
constexpr std::uint32_t LinkNumberPar = 0;
constexpr std::uint32_t StatePar = 30;
constexpr std::int32_t ChooseImageText = 3600;
constexpr std::int32_t ImageNamesText = 3601;
constexpr std::int32_t OpenCellText = 3602;
constexpr std::int32_t OtherImageText = 3608;
constexpr std::int32_t SelectImageText = 3609;
constexpr std::int32_t OpenInDesktopText = 3610;
// The tags of these commands equal their text ids. They are positive, while the picture items use
// 0 and negative tags.
constexpr std::int32_t OpenInDesktopTag = 3610;
constexpr std::int32_t HideCellText = 3615;
constexpr std::int32_t HideCellTag = 3615;
constexpr std::int32_t UnhideCellText = 3616;
constexpr std::int32_t ShowAllCellsText = 3617;
constexpr std::int32_t ShowAllCellsTag = 3617;
constexpr std::int32_t ShowUnhideCellsText = 3618;

void DrawChamberMenuItem(QAction* item, QPainter& canvas, const QRect& rect, bool selected)
{
    ui::TCanvas plain(canvas);
    // QRect::right and bottom name the last pixel inside, whereas TRect is given the edge after
    // it: a left of 0 and a width of 10 make right 9, passed on as 10.
    DrawMenuItem(item, plain, rtl::TRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1), selected);
}

void MeasureChamberMenuItem(QAction* item, int& width, int& height)
{
    MeasureMenuItem(item, nullptr, width, height);
}

QString Text(TScadaAppBaseTR* app, std::int32_t id)
{
    QString text;
    GetAppText(app, id, text);
    return text;
}

// The whole-number part of a value read as an instance or a number, 0 when it is not valid.
std::int32_t Truncated(const TParValue3& v)
{
    // The fraction is dropped towards zero, so 2.9 gives 2 and -2.9 gives -2. A result of 0 can
    // thus mean a real zero, a small fraction or a missing value.
    return TParValue3::is_valid(&v) ? static_cast<std::int32_t>(std::trunc(TParValue3::as_double(&v))) : 0;
}

} // namespace

TFytoZuzudEdir::TFytoZuzudEdir(TScadaAppDidevoru* app, std::int32_t terminalId, TVuskClient* session,
                               TZuzudEdirDidevoru* impl)
    : TFytoBaseControl(app, session), TerminalID(terminalId), Implementation(impl)
{
    // Group id and instance are taken from the implementation once, here. No child control exists
    // until Build succeeds, so methods that may run earlier test Built or their pointers.
    GroupID = GetGroupScadaID(App, TGroupRef(impl));
    Instance = GetGroupInstance(App, TGroupRef(impl));
    KindCode = TileKind;
}

TFytoZuzudEdir::~TFytoZuzudEdir()
{
    // A negative LogoID stands for a picture of the shared resource cache, so the control lets go
    // of it before it is destroyed.
    if (LogoID < 0 && ImageControl)
        ImageControl->SetMetafile(nullptr);
    // The flag is set by Build just before the two registrations; a tile that was never built has
    // nothing to unregister.
    if (observing) {
        UnregisterSessionNotify(App, Session, 0, TListNotifyMethod(this, &TFytoZuzudEdir::OnAlarmsChanged));
        UnregisterSessionNotify(App, Session, 1, TListNotifyMethod(this, &TFytoZuzudEdir::OnSettingsChanged));
    }
    // Actions and the picture submenu are children of Menu and go with it.
    delete Menu;
    FreeRemoteObject(App, RemoteImage);
}

// A tile without an implementation object takes instance 1. The result may be null, as
// ValuesArrived expects, so test it before reading members.
TImplScadaGroupItem* TFytoZuzudEdir::OwnGroup() const
{
    // Looked up through the session rather than kept: a group the terminal drops leaves no trace.
    return FindTerminalGroup(App, Session, static_cast<std::uint32_t>(TerminalID), Implementation ? Instance : 1,
                             ChamberDefinition);
}

TImplScadaGroupItem* TFytoZuzudEdir::RelatedGroup(std::uint32_t definition, std::int32_t instance) const
{
    return FindRelatedGroup(App, OwnGroup(), definition, instance);
}

TParValue3 TFytoZuzudEdir::RelatedValue(std::uint32_t definition, std::uint32_t parID, std::int32_t instance) const
{
    return GetRelatedGroupParValue(App, OwnGroup(), definition, parID, instance);
}

// Finds the group whose parameter parID equals this tile's LinkNumber, so LinkNumber has to be
// read before the call, as Build does.
std::int32_t TFytoZuzudEdir::InstanceByLink(std::uint32_t definition, std::uint32_t parID) const
{
    return FindInstanceByParValue(App, OwnGroup(), definition, LinkNumber, parID);
}

QString TFytoZuzudEdir::GetChamberKey() const
{
    // Terminal 5 with group 12 gives "F5.12".
    return QStringLiteral("F%1.%2").arg(TerminalID).arg(GroupID);
}

std::int32_t TFytoZuzudEdir::SiteID()
{
    // Zero means not known yet, so a lookup that yields 0 is repeated at the next call, and
    // another result is kept.
    if (OrderingCache == 0)
        OrderingCache = GetTerminalSiteID(App, Session, static_cast<std::uint32_t>(TerminalID));
    return OrderingCache;
}

void TFytoZuzudEdir::SetShown(bool shown)
{
    SetVisible(shown && IsTerminalAllowed(App, Session, static_cast<std::uint32_t>(TerminalID)));
}

// The button is a child of Header, which must exist first, but its owner is the tile. It starts
// hidden, and OnAlarmsChanged shows it once its count is above zero.
TButton* TFytoZuzudEdir::MakeAlarmButton(rtl::TColor color)
{
    auto* button = new TButton(Header);
    button->OwnerControl = this;
    button->SetWidth(20);
    button->SetHeight(20);
    button->SetColor(color);
    button->ShowBorder = false;
    button->SetHAlign(ui::alRight);
    button->SetVisible(false);
    button->OnClick = rtl::TNotifyEvent(this, &TFytoZuzudEdir::AlarmButtonClick);
    return button;
}

// The label's constructor takes these numbers in the reverse order: definition, instance,
// parameter. Refresh uses the label's own copies to find the group and value to show.
TBrakvelParLabel* TFytoZuzudEdir::MakeValueLabel(std::int32_t parID, std::int32_t instance, std::uint32_t definition)
{
    auto* label = new TBrakvelParLabel(this, static_cast<std::int32_t>(definition), instance, parID);
    label->SetVAlign(ui::alTop);
    label->SetLeft(16);
    label->SetRight(16);
    label->SetHeight(22);
    return label;
}

void TFytoZuzudEdir::AddSpacer(std::int32_t height)
{
    auto* spacer = new TBox(this);
    spacer->SetVAlign(ui::alTop);
    spacer->SetLeft(3);
    spacer->SetRight(3);
    spacer->SetHeight(height);
}

// One set value is enough to count as arrived. A missing group or a group without a value list
// counts as not arrived.
bool TFytoZuzudEdir::ValuesArrived() const
{
    const TImplScadaGroupItem* own = OwnGroup();
    if (!own || !own->Values)
        return false;
    for (int i = 0; i < own->Values->Count(); ++i)
        if (own->Values->GetItem(i)->IsSet())
            return true;
    return false;
}

void TFytoZuzudEdir::Build(TBrakvelControl* parent)
{
    SetParent(parent);
    if (!Session || Built())
        return;
    // A session may come online before its first values: the chamber and link numbers that
    // order the tile and pick its lamps and irrigation are read once, so the tile waits for them.
    if (!ValuesArrived()) {
        // Nothing has been created at this point, so a later call to Build can start afresh.
        // HasContent stays false to keep UpdateRights from showing an empty tile.
        HasContent = false;
        SetVisible(false);
        return;
    }
    TParValue3 value{};
    double time = 0;
    TImplScadaGroupItem* own = OwnGroup();
    // The chamber number goes into every settings key and the link number into the lamp and water
    // lookups, so both are read before anything that depends on them. A failed read leaves the
    // member as it was.
    if (GetGroupParValue(App, own, ChamberNumberPar, time, value))
        ChamberNumber = static_cast<std::int32_t>(TParValue3::as_int64(&value));
    if (GetGroupParValue(App, own, LinkNumberPar, time, value))
        LinkNumber = static_cast<std::int32_t>(TParValue3::as_int64(&value));

    SetWidth(TileWidth);
    SetHeight(TileHeight);
    SetHAlign(ui::alNone);
    Options.Include(BrakvelControls::coTransparent);

    // The menu comes before UpdateRights, which adds to it and removes from it without testing the
    // pointer.
    BuildMenu();

    AddSpacer(2);
    Header = new TBrakvelControl(this);
    Header->SetVAlign(ui::alTop);
    Header->SetHeight(20);
    Header->SetLeft(2);
    Header->SetRight(2);
    Header->Options.Include(BrakvelControls::coTransparent);
    Header->KindCode = HeaderKind;
    RedButton = MakeAlarmButton(rtl::clWhite);
    RedButton->SetColor2(Red);
    YellowButton = MakeAlarmButton(rtl::clYellow);
    CyanButton = MakeAlarmButton(0xFFFF00);
    AddSpacer(5);

    FirstValue = MakeValueLabel(1, Instance, ChamberDefinition);
    // Available records whether the chamber has this value at all; visibility can change later
    // with height and connection. AdjustLayout and HasContent go by Available.
    FirstValue->Available = IsFirstValueShown(Instance);
    FirstValue->SetVisible(FirstValue->Available);
    FirstValue->SetColor(rtl::clWhite);
    FirstValue->SetBorderColor(StateColor);
    FirstValue->SetAlignment(1);
    FirstValue->SetLineAlignment(1);
    if (G_Font12Bold)
        FirstValue->SetFont(*G_Font12Bold);
    FirstValue->EmptyText = QStringLiteral("No data");
    FirstValue->SetRoundedBackground(true);
    AddSpacer(5);

    const std::int32_t lightInstance = InstanceByLink(LightDefinition, 24);
    SecondValue = MakeValueLabel(1, lightInstance, LightDefinition);
    SecondValue->Available = IsSecondValueShown(lightInstance);
    SecondValue->SetVisible(SecondValue->Available);
    SecondValue->SetColor(rtl::clWhite);
    SecondValue->SetBorderColor(StateColor);
    SecondValue->SetAlignment(1);
    SecondValue->SetLineAlignment(1);
    SecondValue->SetRoundedBackground(true);
    // The gap is added only with a visible second value, so that a missing one does not leave two
    // gaps in a row.
    if (IsShowing(SecondValue))
        AddSpacer(5);

    ThirdValue = MakeValueLabel(3, Instance, ChamberDefinition);
    ThirdValue->Available = IsThirdValueShown(Instance);
    // The third and fourth values and the note take their look from SecondValue, which therefore
    // has to be fully set up before the first Assign.
    ThirdValue->Assign(SecondValue);
    AddSpacer(5);

    const std::int32_t waterInstance = InstanceByLink(WaterDefinition, 45);
    FourthValue = MakeValueLabel(142, waterInstance, WaterDefinition);
    // A link number of 0 is ruled out explicitly, because the lookup could otherwise match a group
    // whose own link parameter is also 0. The parameter must also exist in the definition.
    FourthValue->Available =
        waterInstance >= 0 && FindDefParameterOrNull(App, WaterDefinition, 142) != nullptr && LinkNumber > 0;
    FourthValue->SetVisible(FourthValue->Available);
    FourthValue->Assign(SecondValue);
    AddSpacer(5);

    NoteLabel = new TBrakvelLabel(this);
    NoteLabel->Assign(SecondValue);
    NoteLabel->OnChange = rtl::TNotifyEvent(this, &TFytoZuzudEdir::NoteEdited);
    NoteLabel->Editable = HasUserLevel20(App, Session);
    NoteLabel->EmptyText = QStringLiteral("-");
    ApplyNoteColor();
    AddSpacer(15);

    QString image;
    GetSettingKey(0, image);
    // The picture is set before CaptionLabel exists. SetLogo may run AdjustLayout already, which
    // tests the controls it places and does not touch the caption.
    SetLogo(static_cast<std::int32_t>(
        std::trunc(GetSettingNumber(App, Session, SettingsObject, image))));

    CaptionLabel = new TBrakvelLabel(this);
    CaptionLabel->SetHAlign(ui::alNone);
    CaptionLabel->SetVAlign(ui::alNone);
    CaptionLabel->SetLeft(16);
    CaptionLabel->SetRight(16);
    CaptionLabel->SetHeight(28);
    CaptionLabel->SetBottom(30);
    CaptionLabel->SetAlignment(1);
    CaptionLabel->SetLineAlignment(1);
    CaptionLabel->SetColor(rtl::clWhite);
    CaptionLabel->SetNoWrap(false);
    CaptionLabel->SetRoundedBackground(true);

    // Registration comes after the controls are made, because the two handlers use the alarm
    // buttons and the note label without testing them for null.
    observing = true;
    RegisterSessionNotify(App, Session, 0, TListNotifyMethod(this, &TFytoZuzudEdir::OnAlarmsChanged));
    RegisterSessionNotify(App, Session, 1, TListNotifyMethod(this, &TFytoZuzudEdir::OnSettingsChanged));
    UpdateRights();

    // A tile with none of the four values available is hidden, and UpdateRights uses the same flag
    // when rights change.
    HasContent = FirstValue->Available || SecondValue->Available || ThirdValue->Available || FourthValue->Available;
    SetVisible(HasContent);
}

// Hides the value only when the strategy and the chamber value are both known to be 0; missing
// data counts as shown. If parameter 11 is 3, parameter 1 of strategy instance 3 is read: with 0
// there and 0 in the chamber the label is hidden, with 0 there and 20 in the chamber it is shown.
bool TFytoZuzudEdir::IsFirstValueShown(std::int32_t instance)
{
    const TParValue3 a = RelatedValue(ChamberDefinition, 11, instance);
    if (!TParValue3::is_valid(&a))
        return true;
    const TParValue3 b = RelatedValue(StrategyDefinition, 1, Truncated(a));
    if (!TParValue3::is_valid(&b))
        return true;
    const TParValue3 c = RelatedValue(ChamberDefinition, 1, instance);
    return !(TParValue3::as_double(&b) == 0 && TParValue3::is_valid(&c) && TParValue3::as_double(&c) == 0);
}

// Missing data counts the other way here: at least one of the two parameters must be valid and
// above 0, so with neither of them the label is hidden.
bool TFytoZuzudEdir::IsSecondValueShown(std::int32_t instance)
{
    const TParValue3 eight = RelatedValue(LightDefinition, 8, instance);
    const TParValue3 zero = RelatedValue(LightDefinition, 0, instance);
    return (TParValue3::is_valid(&eight) && TParValue3::as_double(&eight) > 0) ||
           (TParValue3::is_valid(&zero) && TParValue3::as_double(&zero) > 0);
}

bool TFytoZuzudEdir::IsThirdValueShown(std::int32_t instance)
{
    const TParValue3 v = RelatedValue(ChamberDefinition, 3, instance);
    // An invalid value with code 2 hides the label at once. Other invalid values go on as 0
    // through Truncated.
    if (!TParValue3::is_valid(&v) && TParValue3::nan_code(&v) == 2)
        return false;
    const std::int32_t e = Truncated(v);
    const TParValue3 w = RelatedValue(ChamberDefinition, 12, instance);
    if (!TParValue3::is_valid(&w))
        return true;
    const TParValue3 x = RelatedValue(StrategyDefinition, 1, Truncated(w));
    if (!TParValue3::is_valid(&x))
        return true;
    // The truncated value decides when the strategy says 0: 0.4 becomes 0 and hides the label, 1.0
    // shows it.
    return TParValue3::as_double(&x) != 0 || e != 0;
}

// Hands out the height from top to bottom, with used as the running total and h - 52 as the limit.
// Labels that do not show take no room. At height 200 the limit is 148: with the second value
// showing, used is 85, the third value makes it 112, the fourth 139 and the note 166, so no
// picture fits. Since used never shrinks, running out of room drops the picture first, then the
// note, then the fourth value.
void TFytoZuzudEdir::AdjustLayout()
{
    const bool online = IsTerminalOnline(App, Session, static_cast<std::uint32_t>(TerminalID));
    const std::int32_t h = GetHeight();
    std::int32_t used = 33;
    if (SecondValue && SecondValue->Available) {
        SecondValue->SetVisible(h > 110);
        used = IsShowing(SecondValue) ? 85 : 58;
        SecondValue->Invalidate();
    }
    const std::int32_t limit = h - 52;
    for (TBrakvelParLabel* label : {ThirdValue, FourthValue}) {
        if (!label || !label->Available)
            continue;
        // Offline, both labels are hidden whatever the height, and their room passes to the note
        // and the picture.
        label->SetVisible(online && used < limit);
        if (IsShowing(label))
            used += 27;
        label->Invalidate();
    }
    if (NoteLabel) {
        NoteLabel->SetVisible(used < limit);
        if (IsShowing(NoteLabel))
            used += 27;
        NoteLabel->Invalidate();
    }
    if (ImageControl) {
        // The picture needs at least 85 pixels beyond what is used. At height 300 with just the
        // note showing, used is 60, so 145 is under the limit of 248 and the picture may be up to
        // 183 high.
        ImageControl->SetVisible(used + 85 < limit);
        ImageControl->SetMaxHeight(h - 57 - used);
        ImageControl->Invalidate();
    }
    Invalidate();
}

void TFytoZuzudEdir::Realign()
{
    // CaptionLabel is the last control Build makes, so its presence means the tile is complete.
    if (CaptionLabel)
        AdjustLayout();
    // An open note editor is closed before the base class moves the children.
    if (NoteLabel && NoteLabel->Editing)
        NoteLabel->EndEdit(false);
    TBrakvelControl::Realign();
}

void TFytoZuzudEdir::PaintContent(QPainter& g, const rtl::TRect&)
{
    QPainterPath path;
    BuildRoundRectPath(path, QRectF(0, 0, GetWidth(), GetHeight()), TileRadius);
    g.fillPath(path, QColor::fromRgba(GdipColorFromTColor(StateColor, 255)));
}

void TFytoZuzudEdir::DblClick()
{
    OpenCellClick();
}

void TFytoZuzudEdir::OpenCellClick(rtl::TObject*)
{
    if (!App || !App->Host)
        return;
    // The cell view is made at the first opening and kept in the application, so the tiles share
    // one and ShowChamber switches it to this tile.
    if (!App->CellView)
        App->CellView = NewCellView(App, App->Host);
    // Without a cell view in this program the tiles stay.
    if (!App->CellView)
        return;
    App->DetailOpen = 1;
    App->CellView->ShowChamber(this);
    App->ShowControls(false);
    App->Host->SetMode(1);
}

void TFytoZuzudEdir::Refresh()
{
    if (!Built() || !dynamic_cast<TBrakvelControl*>(Parent))
        return;
    // Values that may be stale grey; the words that stand for missing values do not.
    const bool unsure = IsTerminalOnline(App, Session, static_cast<std::uint32_t>(TerminalID)) && !ValuesCurrent();
    // Every value label gets its font colour again on each pass, so the grey goes away by itself
    // once the values are current.
    for (TBrakvelControl* child : Controls) {
        if (auto* label = dynamic_cast<TBrakvelParLabel*>(child))
            label->SetFontColor(unsure ? NotCurrentValueColor : rtl::clBlack);
    }
    // The first two labels double as message lines: one pair of texts for a session that is not
    // ready, another for a terminal that is offline. Only with both in order are real values
    // written.
    if (!IsSessionReady(App, Session)) {
        FirstValue->SetCaption(Text(App, ConnectionText));
        SecondValue->SetCaption(Text(App, NotConnectedText));
    } else if (!IsTerminalOnline(App, Session, static_cast<std::uint32_t>(TerminalID))) {
        FirstValue->SetCaption(Text(App, BoardText));
        SecondValue->SetCaption(Text(App, OfflineText));
    } else {
        for (TBrakvelControl* child : Controls) {
            auto* label = dynamic_cast<TBrakvelParLabel*>(child);
            if (!label || !IsShowing(label))
                continue;
            TImplScadaGroupItem* group = RelatedGroup(static_cast<std::uint32_t>(label->GroupType), label->GroupIndex);
            if (!group)
                continue;
            QString text;
            FormatGroupParValue(App, group, GetGroupDefParameter(App, group, static_cast<std::uint32_t>(label->ParNumber)),
                                text, true, group->GetParValue(static_cast<std::uint32_t>(label->ParNumber)));
            // An empty text leaves the old caption standing.
            if (!text.isEmpty())
                label->SetCaption(text);
        }
    }
    QString caption;
    GetGroupCaption(App, OwnGroup(), caption);
    CaptionLabel->SetCaption(caption);
    const rtl::TColor color = GetStateColor();
    // Repainting the tile is limited to a real colour change. StateColor is set first, because
    // ApplyNoteColor reads it.
    if (color != StateColor) {
        StateColor = color;
        CaptionLabel->SetColor(color);
        ApplyNoteColor();
        Invalidate();
    }
    for (TButton* button : {RedButton, YellowButton, CyanButton})
        button->BackgroundColor = StateColor;
}

bool TFytoZuzudEdir::ValuesCurrent() const
{
    return Session && SessionUsableAtOpen(*Session);
}

// The order of the tests is the priority: no current data, then states 2 and 1, then alarms. A
// chamber in state 2 is therefore orange even while its terminal has alarms.
rtl::TColor TFytoZuzudEdir::GetStateColor()
{
    // A state taken from values that may be stale is no state: the tile shows none, as offline.
    if (!IsTerminalOnline(App, Session, static_cast<std::uint32_t>(TerminalID)) || !ValuesCurrent())
        return Silver;
    const TParValue3 v = RelatedValue(ChamberDefinition, StatePar, Instance);
    const unsigned type = TParValue3::type_of(&v);
    // The state counts only as an enum or binary value; a 2 of another type falls through to the
    // alarm test.
    if (type == bkv::parvalue::pvst_enum || type == bkv::parvalue::pvst_binary) {
        const double state = TParValue3::as_double(&v);
        if (state == 2)
            return Orange;
        if (state == 1)
            return Silver;
    }
    return TerminalHasAlarms(App, Session, static_cast<std::uint32_t>(TerminalID)) ? Red : Green;
}

void TFytoZuzudEdir::OnAlarmsChanged(TNotificationList*)
{
    if (!Built())
        return;
    const TTerminalAlarmCounts counts = GetTerminalAlarmCounts(App, Session, static_cast<std::uint32_t>(TerminalID));
    // Kept for AlarmButtonClick, which needs it when the user later clicks a button.
    NoKind5Alarm = counts.NoKind5;
    const auto show = [this](TButton* button, std::int32_t count) {
        button->SetVisible(count > 0);
        button->SetCaption(QString::number(count));
        button->BackgroundColor = StateColor;
    };
    show(RedButton, counts.C5);
    show(YellowButton, counts.C4);
    // Two counts share the cyan button: 2 and 1 show as 3.
    show(CyanButton, counts.C2 + counts.C3);
}

void TFytoZuzudEdir::AlarmButtonClick(rtl::TObject* sender)
{
    // The last argument is 1 only for the yellow or cyan button while NoKind5Alarm is set; the red
    // button passes 0 in either case.
    ShowTerminalAlarms(App, Session, TerminalID, sender == RedButton ? 0 : (NoKind5Alarm ? 1 : 0));
}

void TFytoZuzudEdir::UpdateRights()
{
    // No note label means Build has not come that far, and the menu used below may not exist
    // either.
    if (!NoteLabel)
        return;
    SetVisible(HasUserLevel10(App, Session) && HasContent);
    NoteLabel->Editable = HasUserLevel20(App, Session);
    // Both level-30 commands follow the level, so a level that falls takes them away.
    const bool service = HasUserLevel30(App, Session);
    QAction* desktop = FindMenuItem(OpenInDesktopTag);
    if (!desktop && service)
        Menu->addAction(MakeOpenInDesktopItem());
    else if (desktop && !service)
        delete desktop;
    QAction* hide = FindMenuItem(HideCellTag);
    // Inserted before the show-all command, the item gets the same place BuildMenu gives it.
    if (!hide && service)
        Menu->insertAction(FindMenuItem(ShowAllCellsTag), AddMenuItem(nullptr, HideCellText, HideCellTag, [this] { HideCellClick(); }));
    else if (hide && !service)
        delete hide;
}

// Menu owns the item even when it is shown in a submenu or in no menu yet; with a null menu the
// caller places it. The Tag property is what FindMenuItem searches by. Menu must exist before the
// first call.
QAction* TFytoZuzudEdir::AddMenuItem(QMenu* menu, std::int32_t textID, std::int32_t tag, std::function<void()> click)
{
    auto* item = new QAction(Text(App, textID), Menu);
    item->setProperty("Tag", tag);
    item->setProperty("TextID", textID);
    QObject::connect(item, &QAction::triggered, Menu, [click = std::move(click)] { click(); });
    SetMenuItemDrawHandler(item, &DrawChamberMenuItem);
    SetMenuItemMeasureHandler(item, &MeasureChamberMenuItem);
    if (menu)
        menu->addAction(item);
    return item;
}

QAction* TFytoZuzudEdir::MakeOpenInDesktopItem()
{
    return AddMenuItem(nullptr, OpenInDesktopText, OpenInDesktopTag, [this] { OpenInDesktopClick(); });
}

void TFytoZuzudEdir::BuildMenu()
{
    Menu = new QMenu;
    SetMenuOwnerDrawn(Menu, true);
    AddMenuItem(Menu, OpenCellText, 0, [this] { OpenCellClick(); });
    if (HasUserLevel30(App, Session)) {
        Menu->addAction(MakeOpenInDesktopItem());
        AddMenuItem(Menu, HideCellText, HideCellTag, [this] { HideCellClick(); });
    }
    AddMenuItem(Menu, ShowAllCellsText, ShowAllCellsTag, [this] { ShowAllCellsClick(); });
    auto* images = new QMenu(Text(App, ChooseImageText), Menu);
    SetMenuOwnerDrawn(images, true);
    images->menuAction()->setProperty("TextID", ChooseImageText);
    SetMenuItemDrawHandler(images->menuAction(), &DrawChamberMenuItem);
    SetMenuItemMeasureHandler(images->menuAction(), &MeasureChamberMenuItem);
    Menu->addMenu(images);
    const QStringList names = SplitCommaText(Text(App, ImageNamesText));
    // Item i carries tag -i, which is also the picture id: three names give 0, -1 and -2, and -2
    // leads SetLogo to VECTOR_LOGO2. The order of the names in the text is therefore tied to the
    // numbering of the resources. The command for a file of one's own follows the first name, so
    // an empty list would leave it out.
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = AddMenuItem(images, 0, -i, [this, i] { ImageItemClick(-i); });
        item->setText(names[i]);
        if (i == 0)
            AddMenuItem(images, OtherImageText, OtherImageText, [this] { OtherImageClick(); });
    }
    // Texts that depend on the current state are set each time the menu opens.
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [this] { PopupMenuPopup(); });
    PopupMenu = Menu;
}

QAction* TFytoZuzudEdir::FindMenuItem(std::int32_t tag) const
{
    if (!Menu)
        return nullptr;
    for (QAction* item : Menu->actions())
        if (item->property("Tag").toInt() == tag && !item->menu())
            return item;
    return nullptr;
}

void TFytoZuzudEdir::PopupMenuPopup()
{
    if (QAction* hide = FindMenuItem(HideCellTag))
        hide->setText(Text(App, HiddenByUser ? UnhideCellText : HideCellText));
    TBrakvelRaster* host = App ? App->Host : nullptr;
    if (QAction* all = FindMenuItem(ShowAllCellsTag); all && host)
        all->setText(Text(App, host->ShowHidden ? ShowUnhideCellsText : ShowAllCellsText));
}

void TFytoZuzudEdir::OpenInDesktopClick()
{
    if (HasUserLevel30(App, Session))
        OpenGroupInDesktop(App, Session, OwnGroup());
}

void TFytoZuzudEdir::HideCellClick()
{
    // The level may have fallen since the menu was built.
    if (!HasUserLevel30(App, Session))
        return;
    QString key;
    GetSettingKey(3, key);
    // The old state is copied because the write below can run OnSettingsChanged, which already
    // changes HiddenByUser. Negating the member afterwards would turn the tile back.
    const bool wasHidden = HiddenByUser;
    // Showing the tile again stores an empty text, hiding it stores 1. A failed write leaves the
    // tile unchanged.
    if (wasHidden ? !SetSettingText(App, Session, SettingsObject, QString(), key)
                  : !SetSettingNumber(App, Session, SettingsObject, 1, key))
        return;
    ApplyHidden(!wasHidden);
}

void TFytoZuzudEdir::ShowAllCellsClick()
{
    if (App && App->Host)
        App->Host->ToggleShowHidden();
}

void TFytoZuzudEdir::ImageItemClick(std::int32_t tag)
{
    // Positive ids belong to server images and are not accepted from the picture list.
    if (tag > 0)
        return;
    // Written first: the settings list tells the tile of the change while it is under way.
    QString key;
    GetSettingKey(0, key);
    SetSettingNumber(App, Session, SettingsObject, tag, key);
    SetLogo(tag);
    // A new choice gives ReloadSettings its full number of attempts again.
    SettingsRetries = 0;
}

void TFytoZuzudEdir::OtherImageClick()
{
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    sys::OpenFileRequest request;
    request.Title = Text(App, SelectImageText);
    request.Filter = QStringLiteral("Images|*.png;*.jpg;*.jpeg;*.bmp;*.gif");
    QString file;
    if (!dialog || !dialog->Execute(request, file))
        return;
    const std::int32_t oldLogo = LogoID;
    if (!ImageControl)
        CreateImageControl(0);
    // A built-in picture or none starts the upload with id 0, a server image with its own id. From
    // -2 the blob starts at 0; if it comes back as 57, then 57 is stored as the setting and
    // becomes LogoID.
    auto blob = static_cast<std::uint32_t>(std::max(LogoID, 0));
    const std::uint32_t before = blob;
    RemoteImage = UploadRemoteImage(App, Session, file, [this](TRemoteBlobObject*) { InvalidateImage(); }, RemoteImage,
                                    ImageControl, blob);
    ImageControl->SetMetafile(nullptr);
    if (blob == 0 || (before > 0 && blob == before && oldLogo > 0))
        return; // failed, or the same server image replaced in place
    // Written before the tile takes the id: the settings list tells the tile of the change while
    // it is under way, and the old id must still be the tile's then.
    if (oldLogo <= 0) {
        QString key;
        GetSettingKey(0, key);
        SetSettingNumber(App, Session, SettingsObject, static_cast<std::int32_t>(blob), key);
    }
    LogoID = static_cast<std::int32_t>(blob);
}

void TFytoZuzudEdir::InvalidateImage()
{
    if (ImageControl)
        ImageControl->Invalidate();
}

// Kind 0 is the picture, 1 the note and 3 the hidden flag; another kind leaves key untouched.
// Terminal 5 with chamber 3 gives "ImgID5F3" for the picture. Changing the format would cut the
// tiles off from settings already stored.
void TFytoZuzudEdir::GetSettingKey(int kind, QString& key) const
{
    const char* prefix = kind == 0 ? "ImgID" : kind == 1 ? "Msg" : kind == 3 ? "Hide" : nullptr;
    if (prefix)
        key = QStringLiteral("%1%2F%3").arg(QLatin1String(prefix)).arg(TerminalID).arg(ChamberNumber);
}

void TFytoZuzudEdir::ApplyNoteColor()
{
    // An empty note takes the tile's colour and blends in; one with text stands out on white.
    if (NoteLabel)
        NoteLabel->SetColor(NoteLabel->Caption.isEmpty() ? StateColor : rtl::clWhite);
}

void TFytoZuzudEdir::ApplyHidden(bool hidden)
{
    // The wish is recorded before the early return, because the menu text follows it even when the
    // visibility does not change.
    HiddenByUser = hidden;
    TBrakvelRaster* host = App ? App->Host : nullptr;
    const bool showHidden = host && host->ShowHidden;
    const bool shouldHide = hidden && !showHidden;
    // Showing while it should show, or hidden while it should be hidden, needs no work. Past this
    // test the visibility really flips, and the host arranges its tiles anew.
    if (IsShowing(this) != shouldHide)
        return;
    SetVisible(!hidden || showHidden);
    if (host)
        host->Arrange();
}

// Reads the hidden flag, picture and note again, whichever of them changed. SetLogo and
// ApplyHidden return early when their value is already in effect, so repeated notices cost little.
void TFytoZuzudEdir::OnSettingsChanged(TNotificationList*)
{
    if (!Session || !Built())
        return;
    QString key;
    GetSettingKey(3, key);
    ApplyHidden(std::trunc(GetSettingNumber(App, Session, SettingsObject, key)) != 0);
    GetSettingKey(0, key);
    SetLogo(static_cast<std::int32_t>(std::trunc(GetSettingNumber(App, Session, SettingsObject, key))));
    GetSettingKey(1, key);
    QString note;
    GetSettingText(App, Session, SettingsObject, note, key);
    if (note.compare(NoteLabel->Caption, Qt::CaseInsensitive) != 0)
        NoteLabel->SetCaption(note);
    ApplyNoteColor();
}

void TFytoZuzudEdir::NoteEdited(rtl::TObject*)
{
    QString key;
    GetSettingKey(1, key);
    // The label already holds the new text when the setting is written, so a notice arriving
    // during the write finds nothing to replace.
    SetSettingText(App, Session, SettingsObject, NoteLabel->Caption, key);
    ApplyNoteColor();
}

void TFytoZuzudEdir::ReloadSettings()
{
    QString key;
    GetSettingKey(0, key);
    const auto id = static_cast<std::int32_t>(std::trunc(GetSettingNumber(App, Session, SettingsObject, key)));
    // A server image that is already loaded just needs repainting and uses up no attempt.
    if (id > 0 && ImageControl && ImageControl->Image) {
        ImageControl->Invalidate();
        return;
    }
    // Counting from 0, ten calls get past this test; after that the tile stops trying until
    // ImageItemClick resets the counter.
    if (SettingsRetries > 9)
        return;
    ++SettingsRetries;
    SetLogo(id);
    AdjustLayout();
}

void TFytoZuzudEdir::CreateImageControl(std::int32_t id)
{
    ImageControl = new TBrakvelImage(this);
    // Its pictures are the resource cache's or the remote image object's, never its own.
    ImageControl->ImageNotOwned = true;
    ImageControl->SetTransparent(true);
    ImageControl->Proportional = true;
    ImageControl->SetHAlign(ui::alNone);
    ImageControl->SetVAlign(ui::alTop);
    ImageControl->SetLeft(16);
    ImageControl->SetRight(16);
    // ImageControl is assigned by now, so the layout already gives the new control its visibility
    // and maximum height.
    AdjustLayout();
    LogoID = id;
}

// The sign of the id picks the source: 0 is no picture, a negative id a built-in one, a positive
// id an image held by the server. The same id again returns at once, which also ends the round
// trip when a settings notice repeats a choice just made.
void TFytoZuzudEdir::SetLogo(std::int32_t id)
{
    if (id == LogoID)
        return;
    // Leaving a server image frees its remote object; the pointer is cleared so that neither a
    // later call nor the destructor frees it again.
    if (LogoID > 0 && id <= 0 && ImageControl) {
        FreeRemoteObject(App, RemoteImage);
        RemoteImage = nullptr;
    }
    LogoID = id;
    if (id == 0) {
        delete ImageControl;
        ImageControl = nullptr;
        Invalidate();
        return;
    }
    if (!ImageControl)
        CreateImageControl(id);
    if (id < 0) {
        // The built-in pictures are shared through the resource cache.
        ImageControl->SetMetafile(GetResourceMetafile(QStringLiteral("VECTOR_LOGO%1").arg(-id)));
        return;
    }
    // The control lets go of its picture before the remote object that owns it is freed.
    ImageControl->SetMetafile(nullptr);
    FreeRemoteObject(App, RemoteImage);
    RemoteImage = RequestRemoteImage(App, Session, static_cast<std::uint32_t>(id),
                                     [this](TRemoteBlobObject*) { InvalidateImage(); }, ImageControl);
    // An image available straight away is painted now; one that arrives later is painted through
    // the InvalidateImage callback.
    if (ImageControl->Image)
        ImageControl->Invalidate();
}
