/*
 * Mirrors a strategy group of the controller in plain members and gives access to its points
 * groups. ValuesChanged decodes the parameters into type, days, value mode, output and status
 * flags, by rules that depend on the function version. The points lie in separate groups that form
 * a chain: FirstPointsGroup names the first, each names its successor by number, and ReadPoint
 * takes single points out of them. Groups that use a strategy find it through their parent group
 * and borrow its glyph. RegisterStrategyImpls has to run before these classes can be made through
 * the registry.
 */
#include "apps/strategy/ZuzudEdirStrategy.h"

#include "apps/strategy/StrategyCodes.h"
#include "apps/strategy/StrategyPoint.h"
#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParMetaDataList.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/SmallValueHelpers.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/Exceptions.h"
#include "views/editor/ParEditLimits.h"
#include "views/editor/StrategyImplFinder.h"

#include <QPainter>

#include <string>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::uint32_t PointsGroupDefs[] = {259, 725, 798};
constexpr std::uint32_t StrategyImplVersion = 0x01AC0000;

constexpr std::uint32_t UserParNumber = 4;

constexpr std::uint16_t Version426 = 426;
// Passed as the default to tell a missing parameter from a set one; a parameter that really holds
// 65535 is therefore taken as missing too.
constexpr std::int32_t Unset = 0xFFFF;
constexpr std::uint8_t ColourContentType = 46;
constexpr std::uint8_t BinaryValueType = 43;
constexpr std::uint16_t SegmentFunctionWide = 287;
constexpr std::uint16_t SegmentFunctionNarrow = 288;
constexpr std::uint16_t SegmentFunction32 = 300;
constexpr int GlyphSize = 12;
constexpr int GlyphInset = 2;
constexpr int LinkKindByValue = 2;

TScadaGroupImpl* MakeStrategy(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirStrategy(connection, group);
}

TScadaGroupImpl* MakePoints(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirStrategyPoints(connection, group);
}

TScadaGroupImpl* MakeUser(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirStrategyUser(connection, group);
}

TVuskClient* SessionOf(const TScadaGroupImpl& implementation)
{
    // Gives null for a connection of another class as well as for none, so callers test the
    // result.
    return dynamic_cast<TVuskClient*>(implementation.Connection());
}

} // namespace

TZuzudEdirStrategy::TZuzudEdirStrategy(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    for (const std::int32_t parId : {17, 1, 16, 15})
        AddParNumber(parId);
    if (group)
        TerminalID = group->Terminal;
}

TZuzudEdirStrategy::~TZuzudEdirStrategy() = default;

TVuskClient* TZuzudEdirStrategy::Session() const
{
    return SessionOf(*this);
}

std::uint16_t TZuzudEdirStrategy::FunctionVersion() const
{
    const TImplScadaGroupItem* group = GetGroup();
    return group ? group->SFVersion : 0;
}

std::uint32_t TZuzudEdirStrategy::ApplicationVersion() const
{
    // Versions carry the function version in the upper 16 bits: 0x0064 is 100, and 426 becomes
    // 0x01AA0000. This value stands in when the group, its application group or the definitions
    // are not available.
    constexpr std::uint32_t NoVersion = 0x00640000;
    const TImplScadaGroupItem* group = GetGroup();
    const TDefinitionsServices* services = DefinitionsServices();
    if (!group || !group->AppGroup || !services)
        return NoVersion;
    std::int32_t groupID = 0;
    const TDefApplication* application = nullptr;
    if (!services->AppGroupDefinition(*group->AppGroup, groupID, application) || !application)
        return NoVersion;
    return services->MapAppVersion(*application, std::uint32_t(FunctionVersion()) << 16);
}

void TZuzudEdirStrategy::ValuesChanged()
{
    const TImplScadaGroupItem* group = GetGroup();
    // The flags are built anew on every call, so a condition that has passed does not stay
    // flagged.
    StatusFlags = 0;
    if (!group)
        return;
    // For a version that is too new nothing is decoded: the members keep their earlier values and
    // the single flag set is the one for an unsupported strategy.
    if (ApplicationVersion() > NewestSupportedVersion) {
        StatusFlags = StatusNotSupported;
        return;
    }
    const std::uint16_t version = FunctionVersion();
    // These three start from fixed values, because the cases below set them just in part. Most
    // other members pass their present value as the default and so survive a missing parameter.
    ValueMode = 0;
    Type = 1;
    DayCount = 1;
    State = static_cast<std::uint16_t>(GetParInt(group, ParState, State));
    switch (GetParInt(group, ParType, Unset)) {
    case Unset:
    case 0:
        break;
    // Stored type 1 always spans 7 days, so the days parameter is not read.
    case 1:
        Type = 2;
        DayCount = 7;
        break;
    // The number of days is configurable from version 426 on; before that this type keeps 1 day.
    case 2:
        Type = 3;
        if (version >= Version426)
            DayCount = static_cast<std::uint16_t>(GetParInt(group, ParDays, 1));
        break;
    // Known from version 426 on; an older function with this code stays at type 1 with 1 day.
    case 3:
        if (version >= Version426) {
            Type = 4;
            DayCount = static_cast<std::uint16_t>(GetParInt(group, ParDays, 1));
        }
        break;
    default:
        // Type 0 marks a stored code that is not known here.
        Type = 0;
        break;
    }
    PointCount = static_cast<std::uint16_t>(GetParInt(group, ParPointCount, PointCount));
    ClockIdx = static_cast<std::uint16_t>(GetParInt(group, ParClockIdx, ClockIdx));
    FirstPointsGroup = static_cast<std::uint16_t>(GetParInt(group, ParFirstPoints, FirstPointsGroup));
    // Must come before the content type and the output link are looked at, since they build on
    // ValueMode and OutputByLink.
    ReadOutputOptions(*group, version);
    ParDataType = static_cast<std::uint16_t>(GetParInt(group, ParValueType, ParDataType));
    const std::int32_t contentType = NextCyclicIndex(ParDataType);
    // Colour and binary contents have value modes of their own: mode 0 turns into 5 for colours
    // and mode 1 into 4 for binary values.
    if (contentType == ColourContentType && ValueMode == 0)
        ValueMode = 5;
    else if (contentType == BinaryValueType && ValueMode == 1)
        ValueMode = 4;
    ParMask = static_cast<std::uint16_t>(GetParInt(group, ParTargetMask, ParMask));
    ReadOutputLink(*group, version);
    RunMode = static_cast<std::uint16_t>(GetParInt(group, ParRunMode, RunMode));
    if (State == 0)
        StatusFlags |= StatusOff;
}

void TZuzudEdirStrategy::ReadOutputOptions(const TImplScadaGroupItem& group, std::uint16_t functionVersion)
{
    const std::int32_t options = GetParInt(&group, ParOutputOptions, Unset);
    if (options == Unset)
        return;
    // From version 426 the options hold the mode itself, and a parameter of its own gives the
    // direction, 0 for link and 1 for value. When that is missing, the default -1 clears both
    // flags.
    if (functionVersion >= Version426) {
        if (options >= 0 && options <= 2)
            ValueMode = options;
        const std::int32_t direction = GetParInt(&group, ParLinkDirection, -1);
        OutputByLink = direction == 0;
        OutputByValue = direction == 1;
        return;
    }
    // Before version 426 the options are bits: 5 has bits 0 and 2 set, which gives value mode 1
    // and output by value, but not by link.
    if (options & 1)
        ValueMode = 1;
    OutputByLink = (options & 2) != 0;
    OutputByValue = (options & 4) != 0;
}

void TZuzudEdirStrategy::ReadOutputLink(const TImplScadaGroupItem& group, std::uint16_t functionVersion)
{
    TImplScadaGroupsList* list = group.GetOwnerList();
    bool linked = false;
    if (functionVersion < Version426) {
        // Either of two parameters can carry the flag.
        const bool flag = GetParInt(&group, ParOldTargetFlag, 0) != 0 || GetParInt(&group, ParOldTargetFlag2, 0) != 0;
        const auto address = static_cast<std::uint16_t>(GetParInt(&group, ParOldTargetAddress, 0));
        const auto target = static_cast<std::uint16_t>(GetParInt(&group, ParOldTarget, 0));
        // Target 0 without the flag means that no output is linked. Otherwise the flag travels in
        // bit 16 above the address: address 0x0102 with the flag becomes 0x10102.
        if (target != 0 || flag) {
            linked = true;
            if (list)
                list->SetLinkByValue(group.GroupID(), 0, target, (flag ? 0x10000u : 0u) | address, LinkKindByValue);
        }
    } else {
        TParValue3 value{};
        // From version 426 one reference or link value holds the target; if its id and its number
        // and bytes are all zero, it counts as not linked.
        if (group.TryGetParValue(ParOutputLink, value) && TParValue3::is_valid(&value) &&
            (TParValue3::is_reference(&value) || TParValue3::is_link(&value)) &&
            (TParValue3::ref_id(&value) != 0 || TParValue3::ref_number_and_bytes(&value) != 0)) {
            linked = true;
            if (list)
                list->SetLinkByValue(group.GroupID(), 0, TParValue3::ref_id(&value),
                                     TParValue3::ref_number_and_bytes(&value), LinkKindByValue);
        }
    }
    // Reported when a target is linked although the options do not select output by link.
    if (linked && !OutputByLink)
        StatusFlags |= StatusNoOutputLink;
}

std::int64_t TZuzudEdirStrategy::GetGroupNumber() const
{
    return GetParInt(GetGroup(), ParGroupNumber, 0);
}

std::int32_t TZuzudEdirStrategy::CheckMultiEdit(TParameterInfoList& selection)
{
    // Editing needs exactly one selected entry; an empty selection is refused like a multiple one.
    return selection.Count() == 1 ? EditTogether : EditRefused;
}

bool TZuzudEdirStrategy::PaintGlyph(QPainter& painter, const QRect& rect)
{
    // Any status flag, even the one for a strategy that is merely off, selects the error glyph.
    const QImage* image =
        GetResourceImage(StatusFlags ? QStringLiteral("GLYPH_STRATEGYERROR") : QStringLiteral("GLYPH_STRATEGY"),
                         GlyphSize, GlyphSize);
    if (!image)
        return false;
    painter.drawImage(QRect(rect.left() + GlyphInset, rect.top() + GlyphInset, GlyphSize, GlyphSize), *image);
    return true;
}

QString TZuzudEdirStrategy::GetStatusText() const
{
    // The parts carry their own commas, so a strategy that is off and has the link flag reads
    // "Off,ref/value," with the last comma left in.
    QString text;
    if (StatusFlags & StatusOff)
        text += QStringLiteral("Off,");
    if (StatusFlags & StatusNoOutputLink)
        text += QStringLiteral("ref/value,");
    if (StatusFlags & StatusNotSupported)
        text += QStringLiteral("not sup,");
    if (StatusFlags & StatusSF)
        text += QStringLiteral("SF");
    return text;
}

void TZuzudEdirStrategy::BindSource(std::uint32_t terminal, TImplScadaGroupItem* source, std::int32_t kind)
{
    TerminalID = terminal;
    MetaGroup = source;
    // Holds until ValuesChanged decodes the type from the group's parameters.
    Type = kind;
}

void TZuzudEdirStrategy::SetDefaultValue(const TParValue3& value)
{
    if (TParValue3::is_valid(&value)) {
        DefaultValue = value;
        return;
    }
    // An invalid default is replaced by the target's maximum, keeping the content type and stamp
    // DefaultValue already has. A factor of 0 is taken as 1.
    const TDefParameterFields target = TargetParameter ? DefParameterFields(*TargetParameter) : TDefParameterFields{};
    const double factor = target.Factor == 0.0 ? 1.0 : target.Factor;
    TParValue3::create_numeric(DefaultValue.content_type, 0, DefaultValue.stamp, &DefaultValue, factor, target.Maximum);
}

// Picks the segment function of the points groups by the bit width of the value. A width not
// listed gives 0, for which FindPointsGroup finds nothing.
std::uint16_t TZuzudEdirStrategy::PointsSegmentFunction(std::uint16_t valueTypeCode) const
{
    switch (bkv::parvalue::ContentTypeBitWidth(static_cast<unsigned>(NextCyclicIndex(valueTypeCode)))) {
    case 8:
    case 16:
        return SegmentFunctionNarrow;
    case 32:
        // The boundary differs from the other version checks: 426 itself still uses the wide
        // function, and 427 is the first with the 32-bit one.
        return FunctionVersion() > Version426 ? SegmentFunction32 : SegmentFunctionWide;
    case 48:
    case 64:
        return SegmentFunctionWide;
    default:
        return 0;
    }
}

TScadaGroupImpl* TZuzudEdirStrategy::FindPointsGroup(std::uint16_t segmentFunction, std::uint16_t number) const
{
    const TImplScadaGroupItem* group = GetGroup();
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    // Number 0 names no group, which is also how a chain ends.
    if (!list || number == 0 || segmentFunction == 0)
        return nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        const TImplScadaGroupItem* candidate = list->GetGroup(i);
        // Numbers are one above the index, so number 1 is the group with index 0. GroupNumber in
        // the write-back counts the same way.
        if (candidate->Kind == 1 && candidate->SegmentFunction() == segmentFunction &&
            candidate->Index() + 1 == number)
            return candidate->Implementation;
    }
    return nullptr;
}

TScadaGroupImpl* TZuzudEdirStrategy::FindFirstPointsGroup() const
{
    return FindPointsGroup(PointsSegmentFunction(ParDataType), FirstPointsGroup);
}

TScadaGroupImpl* TZuzudEdirStrategy::FindNextPointsGroup(const TScadaGroupImpl& points) const
{
    const TImplScadaGroupItem* group = points.GetGroup();
    if (!group)
        return nullptr;
    // The successor is looked for under the segment function of the group just left, so a chain
    // does not change function on its way. A missing link reads as 0 and ends it.
    return FindPointsGroup(group->SegmentFunction(), static_cast<std::uint16_t>(GetParInt(group, PointsParNext, 0)));
}

TStrategyPoint TZuzudEdirStrategy::ReadPoint(const TScadaGroupImpl& points, int i) const
{
    if (i < 0 || i > 3)
        throw rtl::EListError("Index out of range (0..3): " + std::to_string(i));
    const TImplScadaGroupItem* group = points.GetGroup();
    const std::uint16_t function = group ? group->SegmentFunction() : 0;
    // A missing group has function 0 and is refused here too, so `group` can be used below without
    // a test.
    if (function != SegmentFunctionWide && function != SegmentFunctionNarrow && function != SegmentFunction32)
        throw rtl::EListError("Unsupported segment function list: " + std::to_string(function));
    // Point 3 has base 12 and occupies parameters 14 to 17: first day, last day, minutes and
    // value.
    const auto base = static_cast<std::uint32_t>(4 * i);
    TStrategyPoint point;
    point.DayFrom = static_cast<std::uint16_t>(GetParInt(group, base + 2, 0));
    point.DayTo = static_cast<std::uint16_t>(GetParInt(group, base + 3, 0));
    point.Minutes = static_cast<std::uint16_t>(GetParInt(group, base + 4, 0));
    point.Value = group->GetParValue(base + 5);
    // An invalid value becomes the number 0 but keeps its content type and stamp.
    if (!TParValue3::is_valid(&point.Value))
        TParValue3::create_numeric(point.Value.content_type, 0, point.Value.stamp, &point.Value, 1.0, 0.0);
    return point;
}

double TZuzudEdirStrategy::GetLevelLimit(int kind, std::uint16_t quantity) const
{
    TVuskClient* session = SessionOf(*this);
    // Without a session there is no limit to ask for, and -1 is returned.
    if (!session)
        return -1;
    return session->GetParLevelLimit(kind, MetaGroup, quantity, TargetParameter);
}

QString TZuzudEdirStrategy::GetMetaText(TImplScadaGroupItem* group, const TDefParameter& definition,
                                        const QString& name) const
{
    TVuskClient* session = SessionOf(*this);
    TParMetaDataList* meta = session ? session->GetParMetaData() : nullptr;
    if (!meta || !group)
        return {};
    // The key is made up of terminal, group definition, ParID and instance number, the same four
    // WriteMetaData stores under.
    return meta->GetProperty(group->Terminal, group->GroupDefID, DefParameterFields(definition).ParID,
                             group->InstanceNumber, name);
}

void TZuzudEdirStrategy::GetLimits(const TDefParameter& definition, std::uint16_t quantity, double& lower,
                                   double& upper) const
{
    GetParLimitsForQuantity(SessionOf(*this), MetaGroup, definition, quantity, lower, upper);
}

const TDefUnit* TZuzudEdirStrategy::GetViewUnit(const TDefParameter& definition, std::uint16_t quantity)
{
    return GetParViewUnit(definition, quantity);
}

std::int32_t TZuzudEdirStrategy::GetParInt(const TImplScadaGroupItem* group, std::uint32_t parId,
                                           std::int32_t defaultValue)
{
    return group ? group->GetParValueAsInt(parId, defaultValue) : defaultValue;
}

TZuzudEdirStrategyUser::TZuzudEdirStrategyUser(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    AddParNumber(UserParNumber);
}

std::int64_t TZuzudEdirStrategyUser::GetGroupNumber() const
{
    // The number counts only while the parent group really is a strategy.
    if (!FindStrategyImpl(*this))
        return 0;
    return TZuzudEdirStrategy::GetParInt(GetGroup(), UserParNumber, 0);
}

bool TZuzudEdirStrategyUser::PaintGlyph(QPainter& painter, const QRect& rect)
{
    TZuzudEdirStrategy* parent = FindStrategyImpl(*this);
    return parent && parent->PaintGlyph(painter, rect);
}

// Finds the strategy in the group's parent and remembers it in the caller's `cache`.
TZuzudEdirStrategy* FindStrategyImpl(TImplScadaGroupItem* group, TZuzudEdirStrategy*& cache)
{
    if (!group)
        return nullptr;
    // The remembered strategy is used just as long as its group is still the parent; after a move
    // to another parent the search starts again.
    if (cache && cache->GetGroup() && cache->GetGroup()->GroupID() == group->ParentGroupID)
        return cache;
    TImplScadaGroupsList* list = group->GetOwnerList();
    TImplScadaGroupItem* parent = list ? list->FindGroup(group->ParentGroupID) : nullptr;
    // A failed search stores null, so the next call searches afresh.
    cache = parent ? dynamic_cast<TZuzudEdirStrategy*>(parent->Implementation) : nullptr;
    return cache;
}

TZuzudEdirStrategy* FindStrategyImpl(const TZuzudEdirStrategyUser& user)
{
    // The user's own member serves as the cache and is updated even through a const user.
    return FindStrategyImpl(user.GetGroup(), user.ParentStrategy);
}

void RegisterStrategyImpls()
{
    RegisterGroupImpl(StrategyGroupDef, StrategyImplVersion, &MakeStrategy);
    // The points group definitions share one implementation; ReadPoint tells their layouts apart
    // by segment function.
    for (const std::uint32_t definition : PointsGroupDefs)
        RegisterGroupImpl(definition, StrategyImplVersion, &MakePoints);
    RegisterGroupImpl(TZuzudEdirStrategyUser::GroupDefinition, StrategyImplVersion, &MakeUser);
    // Hands the editor views a finder that works on the base class; an implementation that is no
    // strategy user gives null.
    SetFindStrategyImpl([](TScadaGroupImpl* userStrategy) -> TScadaGroupImpl* {
        auto* user = dynamic_cast<TZuzudEdirStrategyUser*>(userStrategy);
        return user ? FindStrategyImpl(*user) : nullptr;
    });
}
