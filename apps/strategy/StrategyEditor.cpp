// Opening the strategy editor from a strategy parameter: the strategy and its partner, the target
// they switch, the modal host and the clock position shown while it is open.
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyCodes.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyTexts.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/LinkByValueList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "controls/BrakvelButton.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GarbageCollector.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"

#include <QVBoxLayout>

#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t SubstituteCaptionTextID = 3411;
constexpr std::int32_t TitleTextID = 3412;
constexpr std::int32_t FormCaptionTextID = 2447;
constexpr int EditorWidth = 640;
constexpr int EditorHeight = 480;
constexpr std::uint32_t ClockGroupDef = TScadaAlternativeClock::GroupDefinition;
constexpr std::uint32_t UserParStart = 11;
constexpr std::uint8_t ServerChannel = 2;
constexpr std::uint8_t GroupsChangedCode = 1;
// About a quarter of the largest double, so the span from -OpenLimit to OpenLimit can still be
// computed without overflowing.
constexpr double OpenLimit = 4.4942328371557893e307;

// The partner strategy's parameter: the other one of the pair of a group definition.
struct TParameterPair {
    // FK is compared with the target's FK, and A and B with its ParID. Either of the two may be
    // the target; the other is then the partner.
    std::int32_t FK;
    std::uint32_t A;
    std::uint32_t B;
};
constexpr TParameterPair ParameterPairs[] = {{462, 11, 12}, {619, 38, 39}, {471, 122, 33}, {2295, 8, 27}};

// Colours of partner strategies whose target gives none.
constexpr std::uint32_t PartnerColours[] = {0x0000FF, 0x008000, 0x000080, 0x808080, 0x808000,
                                            0,        0xFFFF00, 0x808080, 0x00FF00, 0x800080};

// The definition parameter of `group` answering to parameter number `number` of the link.
const TDefParameter* LinkedParameter(const TImplScadaGroupItem& group, std::uint16_t number, bool absolute)
{
    const IParameterList* parameters = group.DefParameters;
    if (!parameters)
        return nullptr;
    // An absolute number includes the group's offset: with ParListOffset 100, number 105 means the
    // parameter whose PN is 5. A number below the offset cannot belong to this group.
    if (absolute && group.ParListOffset > number)
        return nullptr;
    for (std::int32_t i = 0; i < parameters->Count(); ++i) {
        const TDefParameter* def = parameters->Item(i);
        const int pn = absolute ? group.ParListOffset + def->PN : def->PN;
        if (def && pn == number)
            return def;
    }
    return nullptr;
}

// The signed type codes: bit 0 of the type word.
bool SignedTypeCode(std::uint16_t c)
{
    // The codes run in fours, two signed and then two unsigned: 4 and 5 are signed, 6 and 7 are
    // not. Codes above 21 count as unsigned here.
    return c == 21 || (c <= 21 && c % 4 < 2);
}

} // namespace

// Opens the editor for the first selected parameter; further entries are ignored. TargetParameter
// and MetaGroup must be set before the calls that follow, since FindRelatedStrategies and
// MayWriteTarget read them. Without write permission the editor still opens, but with no OK button
// in its form. The result is true when the form closes with OK.
bool TZuzudEdirStrategy::EditParameters(TParameterInfoList& selection)
{
    if (selection.Count() == 0)
        return false;
    const TParameterInfo& first = selection.GetItem(0);
    TargetParameter = first.Parameter;
    MetaGroup = first.Group.get();
    FindRelatedStrategies();
    TVuskClient* session = Session();
    const bool editable = session && session->GetSessionLevel() >= 1 && MayWriteTarget();
    return ShowEditor(editable);
}

bool TZuzudEdirStrategy::MayWriteTarget() const
{
    TVuskClient* session = Session();
    return session && MetaGroup && TargetParameter && session->CanWritePar(MetaGroup, TargetParameter, true);
}

// Looks up the target in ParameterPairs and resolves the other parameter of its pair to a
// strategy. For example, a target with FK 462 and ParID 12 has partner 11. The partner's value is
// the number of a group on the same terminal, which may be a strategy itself or a user that leads
// to one. A partner that cannot be resolved is left out, so the list may end up empty.
void TZuzudEdirStrategy::FindRelatedStrategies()
{
    // Partners of an earlier opening may be gone by now.
    RelatedStrategies.clear();
    if (!TargetParameter || !MetaGroup)
        return;
    TVuskClient* session = Session();
    TServerHandlerParameters* handler = session ? session->ParametersClient.get() : nullptr;
    for (const TParameterPair& pair : ParameterPairs) {
        if (pair.FK != TargetParameter->FK)
            continue;
        std::uint32_t partner = 0;
        if (TargetParameter->ParID == pair.A)
            partner = pair.B;
        else if (TargetParameter->ParID == pair.B)
            partner = pair.A;
        else
            continue;
        const TParValue3 value = MetaGroup->GetParValue(partner);
        if (!TParValue3::is_valid(&value))
            continue;
        const TDefParameter* definition = MetaGroup->GetDefParameter(partner);
        if (!definition || !definition->Typed || !handler)
            continue;
        TScadaGroupImpl* found =
            handler->FindGroupImpl(MetaGroup->Terminal, static_cast<std::uint32_t>(definition->RefGroupDefID),
                                   static_cast<std::uint32_t>(TParValue3::as_int64(&value)));
        if (auto* strategy = dynamic_cast<TZuzudEdirStrategy*>(found))
            RelatedStrategies.emplace_back(strategy, definition);
        else if (auto* user = dynamic_cast<TZuzudEdirStrategyUser*>(found))
            if (TZuzudEdirStrategy* parent = FindStrategyImpl(*user))
                RelatedStrategies.emplace_back(parent, definition);
    }
}

// Follows the link of this strategy's own group to the parameter it switches. When there is no
// link, or no group or parameter matches it, TargetParameter stays as it was and BuildEditor falls
// back on the substitute definition if it is null.
void TZuzudEdirStrategy::FindTargetByLink()
{
    TImplScadaGroupItem* group = GetGroup();
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    const TLinkByValue* link = list ? list->Links.FindLink(group->GroupID(), 0) : nullptr;
    if (!link)
        return;
    std::uint32_t address = link->TargetAddress;
    std::uint16_t number = link->TargetParNumber;
    UnpackLocalLinkAddress(address, number);
    // The upper half of the address is the segment function and the lower half the index:
    // 0x00050003 means function 5, index 3.
    const auto segmentFunction = static_cast<std::uint16_t>(address >> 16);
    const auto index = static_cast<std::uint16_t>(address & 0xFFFF);
    for (int i = 0; i < list->Count(); ++i) {
        const TImplScadaGroupItem* candidate = list->GetGroup(i);
        if (candidate->SegmentFunction() != segmentFunction)
            continue;
        // With function 0 the index is not compared. The search then relies on the parameter
        // number, which LinkedParameter takes as absolute, to pick the group.
        if (segmentFunction != 0 && candidate->Index() != index)
            continue;
        if (const TDefParameter* def = LinkedParameter(*candidate, number, segmentFunction == 0)) {
            TargetParameter = def;
            return;
        }
    }
}

// Shapes the substitute definition after type code c, so that limits and formats can be taken from
// it as from a real target. Code 5 on an empty Typedef, for instance, sets the sign bit, width
// code 0 and bit 0x10, giving 0x11 with limits -32768 to 32767.
void TZuzudEdirStrategy::InitSubstituteDefinition(std::uint16_t c)
{
    TDefParameter& d = *SubstituteDefinition;
    std::uint16_t word = d.Typedef & 0x00FE;
    double lower = 0;
    double upper = 0;
    const bool isSigned = SignedTypeCode(c);
    // The width goes into bits 1 to 3 as a code, not a size: 2 goes with the 8-bit limits, 0 with
    // the 16-bit ones and 1 with the 32-bit ones.
    const auto setWidth = [&word](std::uint16_t width) { word = static_cast<std::uint16_t>((word & ~0x0E) | width << 1); };
    if (c <= 21 && isSigned)
        word |= 1;
    if (c <= 3) {
        setWidth(2);
        lower = isSigned ? -128 : 0;
        upper = isSigned ? 127 : 255;
    } else if (c <= 7) {
        setWidth(0);
        lower = isSigned ? -32768 : 0;
        upper = isSigned ? 32767 : 65535;
    } else if (c <= 11) {
        setWidth(1);
        lower = isSigned ? -2147483648.0 : 0;
        upper = isSigned ? 2147483647.0 : 4294967295.0;
    } else if (c <= 15) {
        setWidth(4);
    } else if (c <= 19) {
        setWidth(5);
    } else if (c == 20) {
        setWidth(3);
    } else if (c == 21) {
        setWidth(6);
    } else if (c == 22) {
        setWidth(6);
        word |= 0x1100;
    } else if (c == 45) {
        setWidth(0);
        word |= 0x1200;
        upper = 65535;
    } else {
        word = d.Typedef;
    }
    // Both limits still at 0 mean that the branch taken set none, as for codes 12 to 22 or an
    // unknown code. A range from 0 to 0 would admit no other value, so it is opened wide.
    if (lower == 0 && upper == 0) {
        lower = -OpenLimit;
        upper = OpenLimit;
    }
    word = static_cast<std::uint16_t>(word & ~0x10);
    if (c < 20 && c % 2 == 1)
        word |= 0x10;
    d.Typedef = word;
    d.Min = lower;
    d.Max = upper;
    d.Factor = 1.0;
}

// Creates the control and fills it with this strategy first and its partners after it. The target
// has to be settled before the title and CreateStrategy use it. The caller owns the returned
// control, while EditorControl just points to it.
TStrategyControl* TZuzudEdirStrategy::BuildEditor(bool editable)
{
    auto* control = new TStrategyControl(nullptr, editable);
    EditorControl = control;
    if (OutputByLink)
        FindTargetByLink();
    // CreateStrategy returns null without a target, and the title needs a caption. The substitute
    // definition is created once and reused by later openings.
    if (!TargetParameter) {
        if (!SubstituteDefinition)
            SubstituteDefinition = std::make_unique<TDefParameter>();
        const TParValue3 typeCode = GetGroup() ? GetGroup()->GetParValue(ParValueType) : TParValue3{};
        if (TParValue3::is_valid(&typeCode))
            InitSubstituteDefinition(static_cast<std::uint16_t>(TParValue3::as_int64(&typeCode)));
        SubstituteDefinition->Caption = ClientText(SubstituteCaptionTextID);
        TargetParameter = SubstituteDefinition.get();
    }
    control->SetTitle(ClientText(TitleTextID) + QStringLiteral(" \"") + TargetParameter->Caption + QLatin1Char('"'));
    control->SetValueTextEvent(&TZuzudEdirStrategy::OnStrategyValueText);
    control->SetNumberTextEvent(&OnStrategyNumberText);
    control->SetBackClick(rtl::TNotifyEvent(this, &TZuzudEdirStrategy::OnStrategyEditorCancel));
    control->SetOkClick(rtl::TNotifyEvent(this, &TZuzudEdirStrategy::OnStrategyEditorApply));
    control->PrevDaysButton()->SetEnabled(false);
    control->DayCount = DayCount;
    control->NextDaysButton()->SetEnabled(control->PrevDaysButton()->Enabled);

    TVuskClient* session = Session();
    if (TImplScadaGroupItem* group = GetGroup(); group && session) {
        const TDefParameter* first = group->GetDefParameter(ParFirstPoints);
        std::uint16_t word = 0;
        // Read before CreateStrategy walks the chain of point groups below. If the device read
        // fails, FirstPointsGroup keeps its previous value.
        if (first && session->ReadDeviceWord(group, first->PN, word))
            FirstPointsGroup = word;
    }
    if (std::unique_ptr<TStrategy> s = CreateStrategy(this, this, TargetParameter)) {
        if (s->Colour == NoTargetColour)
            s->Colour = 0xFF0000;
        // The control takes the strategy over here; the plain pointer is kept because
        // ApplyStrategyType still needs it.
        TStrategy* own = s.release();
        control->AddStrategy(own);
        control->ApplyClockSettings(ClockIdx);
        control->ApplyStrategyType(Type, own);
    }
    std::size_t position = 0;
    for (const auto& [implementation, definition] : RelatedStrategies) {
        // Must precede CreateStrategy, which looks up the partner's meta texts through the
        // partner's own MetaGroup. Passing this as the caller makes the partner use the limits of
        // the edited strategy.
        implementation->MetaGroup = MetaGroup;
        std::unique_ptr<TStrategy> t = CreateStrategy(this, implementation, definition);
        if (!t)
            continue;
        if (t->Implementation)
            t->Implementation->EditorControl = control;
        // position counts the partners that were created, so one that fails uses up no colour.
        // After the tenth the colours start again from the first.
        if (t->Colour == NoTargetColour)
            t->Colour = PartnerColours[position % std::size(PartnerColours)];
        ++position;
        control->AddStrategy(t.release());
    }
    return control;
}

bool TZuzudEdirStrategy::ShowEditor(bool editable)
{
    // The modal loop below runs other events, and this reference keeps the strategy alive through
    // them.
    GarbageAddRef(this);
    THostedPanel panel;
    panel.setObjectName(QStringLiteral("panStrategy"));
    std::unique_ptr<TStrategyControl> control(BuildEditor(editable));
    auto* host = new BrakvelControls::TBrakvelUIHost(&panel, control.get());
    host->setObjectName(QStringLiteral("hostStrategy"));
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    panel.resize(EditorWidth, EditorHeight);
    host->setGeometry(0, 0, EditorWidth, EditorHeight);
    // Needs the EditorControl that BuildEditor has set; without it the call returns at once. The
    // subscription that follows moves the marker again when groups change.
    UpdateClockPosition();
    SubscribeEvent(ServerChannel, &TZuzudEdirStrategy::OnStrategyGroupsChanged, this);
    host->HoverControl = control.get();

    int result = TfrmModal::mrCancel;
    {
        // The inner block destroys the form while the control still exists, as the finished
        // handler reaches the control by reference. ModalForm is cleared before the form goes, so
        // the cancel handler finds no dead form.
        TfrmModal form(MainFormWidget(), &panel, ClientText(OkTextID), ClientText(CancelTextID));
        ModalForm = &form;
        if (editable)
            form.AddButton(ClientText(OkTextID), [this](QObject*) { OnStrategyEditorApply(nullptr); });
        form.AddResultButton(ClientText(CancelTextID), TfrmModal::mrCancel);
        form.setSizeGripEnabled(true);
        form.setMinimumSize(form.size());
        // With the minimum set to the current size and the height capped at it, the size grip can
        // only widen the form.
        form.setMaximumHeight(form.height());
        form.setWindowTitle(ClientText(FormCaptionTextID));
        QObject::connect(&form, &QDialog::finished, &form, [&control] { control->EndGridEdit(); });
        result = ShowDialogModal(form);
        ModalForm = nullptr;
    }
    // Unsubscribing comes before the control is destroyed, otherwise a late event could move the
    // marker on a deleted control.
    UnsubscribeEvents(this);
    // The control still reaches its host while it goes, so it goes first.
    control.reset();
    delete host;
    EditorControl = nullptr;
    // The substitute is dropped as a target, so the next opening looks for a real one again.
    if (TargetParameter == SubstituteDefinition.get())
        TargetParameter = nullptr;
    // This may be the last reference, so nothing after it touches a member; result is a local.
    GarbageRelease(this);
    return result == TfrmModal::mrOk;
}

// Places the "now" marker at the day and minute of the cycle, counted from the user's start. If
// the editor, session, user or clock is missing, or the day length is not positive, the marker
// stays where it is.
void TZuzudEdirStrategy::UpdateClockPosition()
{
    TImplScadaGroupItem* group = GetGroup();
    TVuskClient* session = Session();
    if (!EditorControl || !group || !session || !session->ParametersClient)
        return;
    TImplScadaGroupItem* user = nullptr;
    for (TImplScadaGroupItem* child : group->Children)
        if (child && child->GroupDefID == TZuzudEdirStrategyUser::GroupDefinition) {
            user = child;
            break;
        }
    auto* clock = dynamic_cast<TScadaAlternativeClock*>(
        session->ParametersClient->FindGroupImpl(group->Terminal, ClockGroupDef, ClockIdx));
    if (!user || !user->Implementation || !clock)
        return;
    const std::int32_t length = clock->GetDayLength();
    if (length <= 0)
        return;
    const std::int32_t start = user->SFVersion > 100 ? GetParInt(user, UserParStart, 0) : 0;
    const std::uint32_t days = DayCount == 0 ? 1 : DayCount;
    // Unsigned subtraction stays correct when the count wraps: from 2147483647 to -2147483648 is
    // still a difference of 1. With count 5000, start 500, 1440 minutes a day and 7 days, 4500
    // gives day 3, minute 180.
    const std::uint32_t diff = static_cast<std::uint32_t>(clock->GetCount()) - static_cast<std::uint32_t>(start);
    const auto perDay = static_cast<std::uint32_t>(length);
    EditorControl->SetNowMarker(static_cast<int>((diff / perDay) % days), static_cast<int>(diff % perDay));
}

void TZuzudEdirStrategy::OnStrategyGroupsChanged(void* data, std::uint32_t source, std::uint8_t channel,
                                                 std::uint8_t code, std::intptr_t argument)
{
    auto* self = static_cast<TZuzudEdirStrategy*>(data);
    TVuskClient* session = self->Session();
    const TImplScadaGroupItem* group = self->GetGroup();
    if (channel != ServerChannel || code != GroupsChangedCode || !self->EditorControl || !session || !group)
        return;
    // Here the event's argument carries a terminal, so changes on other servers or terminals do
    // not move the marker.
    if (source != static_cast<std::uint32_t>(session->ServerID()) ||
        static_cast<std::uint32_t>(argument) != group->Terminal)
        return;
    self->UpdateClockPosition();
}

void TZuzudEdirStrategy::OnStrategyEditorCancel(rtl::TObject*)
{
    // ModalForm is null outside the modal loop; the cast then yields null and the click does
    // nothing.
    if (auto* form = dynamic_cast<QDialog*>(ModalForm))
        form->done(TfrmModal::mrCancel);
}

QString TZuzudEdirStrategy::OnStrategyValueText(const TStrategy& strategy, const TParValue3& value, bool joined)
{
    const TDefParameter* target = strategy.TargetParameter;
    if (target && target->TypeClass() == VariantClass && GetStrategyEnum(strategy) && TParValue3::is_valid(&value))
        return StrategyValueText(strategy, TParValue3::as_double(&value));
    const QString text = FormatStrategyValue(strategy, value, joined);
    return text.isEmpty() ? QStringLiteral(" ") : text;
}
