// The surfaces of the floor map: built from the chamber's water groups and the settings stored
// on the server, with the automatic layout of the surfaces that have no stored position.
#include "apps/chambers/floormap/ScadaAppFloormap.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/floormap/BrakvelResizer.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/GridVariants.h"
#include "platform/rtl/FloatFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <typeinfo>

using bkv::parvalue::TParValue3;

namespace {

// Marks a failed conversion in ParseIntList, so a list entry of exactly this value is dropped too.
constexpr std::int32_t NotANumber = INT_MAX;
constexpr std::int32_t LayoutLeft = 40;
constexpr std::int32_t LayoutGap = 10;
constexpr std::int32_t RightMargin = 30;
constexpr std::int32_t FullLayoutWidth = 800;
constexpr std::int32_t MaxRowHeight = 150;

} // namespace

QString TScadaAppFloormap::ReadSetting(const QString& name) const
{
    QString text;
    GetSettingText(App, Session(), SettingsObject, text, name);
    return text;
}

bool TScadaAppFloormap::WriteSetting(const QString& name, const QString& value) const
{
    return SetSettingText(App, Session(), SettingsObject, value, name);
}

// Builds the prefix under which one surface's settings are stored. The id becomes a character
// counted from 'A' for 1, with a minus sign for free surfaces: after the prefix, 1 gives ".A." and
// -2 gives ".-B.". Kind "C" ignores the id.
QString TScadaAppFloormap::GetSurfaceKey(const QString& kind, std::int32_t id) const
{
    if (kind == QLatin1String("C"))
        return KeyPrefix + QStringLiteral(".C");
    QString key = KeyPrefix + QLatin1Char('.');
    if (id < 0)
        key += QLatin1Char('-');
    key += QChar(64 + std::abs(id));
    key += QLatin1Char('.');
    // A blank kind yields the bare key, to which the callers append their own setting letter.
    if (kind.trimmed().isEmpty())
        return key;
    return key + kind;
}

std::vector<std::int32_t> TScadaAppFloormap::ParseIntList(const QString& text)
{
    QString rest = text;
    // The last character is dropped together with the opening quote, without checking that it is a
    // quote; a lone quote gives an empty text.
    if (rest.startsWith(QLatin1Char('"')))
        rest = rest.mid(1).chopped(rest.size() > 1 ? 1 : 0);
    std::vector<std::int32_t> list;
    // A number counts only when a comma follows it, as FormatIntList writes them: "1,2," gives 1
    // and 2, while text after the last comma is ignored. Entries that do not convert are skipped,
    // so the result can be shorter than the list.
    for (qsizetype comma = rest.indexOf(QLatin1Char(',')); comma >= 0; comma = rest.indexOf(QLatin1Char(','))) {
        const std::int32_t n = rtl::StrToIntDef(rest.left(comma), NotANumber);
        if (n != NotANumber)
            list.push_back(n);
        rest = rest.mid(comma + 1);
    }
    return list;
}

// An empty list becomes a pair of quotes rather than an empty text, so it stays distinct from a
// setting that was never stored.
QString TScadaAppFloormap::FormatIntList(const std::vector<std::int32_t>& list)
{
    QString text(QLatin1Char('"'));
    for (std::int32_t n : list)
        text += QString::number(n) + QLatin1Char(',');
    return text + QLatin1Char('"');
}

std::vector<std::int32_t> TScadaAppFloormap::ReadIntListSetting(const QString& name) const
{
    return ParseIntList(ReadSetting(name));
}

// Only a positive value counts; a missing, invalid, zero or negative one gives the default.
// `noPending` is cleared first, so it is true only together with a real value.
double TScadaAppFloormap::GetGroupParDouble(TImplScadaGroupItem* group, std::uint32_t parameter, bool* noPending,
                                             double defaultValue)
{
    if (noPending)
        *noPending = false;
    TScadaParDataItem* item = group && group->Values ? group->Values->FindItem(parameter) : nullptr;
    if (!item || !TParValue3::is_valid(&item->Value) || (item->Value.flags & 1) == 0)
        return defaultValue;
    const double value = TParValue3::as_double(&item->Value);
    // Written as a negation so that a NaN also ends up at the default.
    if (!(value > 0))
        return defaultValue;
    if (noPending)
        *noPending = item->State == 0;
    return value;
}

// Returns the first visible surface without a stored position whose order is `n`, and moves `n` on
// to the next higher order in use. With orders 1, 3 and 4 and `n` at 1, it returns the first and
// leaves 3, so gaps cost the caller no empty turn. When nothing higher exists, `n` keeps its
// value.
TFloormapItem* TScadaAppFloormap::NextByDrawOrder(std::int32_t& n) const
{
    TFloormapItem* found = nullptr;
    std::int32_t next = INT_MAX;
    for (TFloormapItem* s : Surfaces) {
        if (!s->Visible || s->Positioned)
            continue;
        if (!found && s->DrawOrder == n)
            found = s;
        if (s->DrawOrder > n)
            next = std::min(next, s->DrawOrder);
    }
    if (next != INT_MAX)
        n = next;
    return found;
}

// Whole areas lose their decimals: 12 stays "12", while 12.5 is shown with two.
QString TScadaAppFloormap::AreaText(double area)
{
    if (area == std::trunc(area))
        return QString::number(static_cast<qint64>(area));
    return rtl::FormatFloat(QStringLiteral(",0.00"), area);
}

void TScadaAppFloormap::BuildMap(const QString& content)
{
    std::vector<TWaterGroupInfo> groups;
    TFytoZuzudEdir* chamber = Chamber();
    for (TImplScadaGroupItem* group :
         GetGroupsOfDefinition(App, TGroupRef(chamber ? chamber->Implementation : nullptr), WaterDefinition, 0)) {
        const double area = GetGroupParDouble(group, AreaParameter, nullptr, NoValue);
        // The area decides whether a group gets a surface at all: without a positive one it is
        // left out here. A missing dripper count is passed on as NoValue and later leaves the
        // surface at zero drippers.
        if (area == NoValue)
            continue;
        TWaterGroupInfo info;
        info.Instance = GetGroupInstance(App, group);
        GetGroupCaption(App, group, info.Caption);
        info.Area = area;
        info.Drippers = GetGroupParDouble(group, DrippersParameter, nullptr, NoValue);
        groups.push_back(info);
    }
    BuildSurfaces(content, groups);
}

// Rebuilds every surface from scratch: old ones are deleted, one is made per water group and per
// free place, stored settings are applied, and whatever has no stored position goes to the
// automatic layout.
void TScadaAppFloormap::BuildSurfaces(const QString& content, const std::vector<TWaterGroupInfo>& groups)
{
    EndEditMode();
    // The resizer holds a plain pointer to its target, so it must let go before the surfaces are
    // deleted.
    Resizer->SetTarget(nullptr);
    std::vector<TFloormapItem*> previous;
    // Gathered first so that Controls is not walked while its children are being destroyed. The
    // typeid test spares classes derived from the surface class, which the cast alone would
    // accept.
    for (TBrakvelControl* control : Controls)
        if (auto* surface = dynamic_cast<TFloormapItem*>(control); surface && typeid(*surface) == typeid(TFloormapItem))
            previous.push_back(surface);
    for (auto it = previous.rbegin(); it != previous.rend(); ++it)
        delete *it;
    Surfaces.clear();
    const std::vector<std::int32_t> ids = ParseIntList(content);
    for (const TWaterGroupInfo& group : groups) {
        auto* s = new TFloormapItem(this);
        s->Options.Exclude(BrakvelControls::coEnabled);
        s->Id = group.Instance;
        // `content` lists the ids to show; a group absent from it still gets a surface, but a
        // hidden one.
        s->SetVisible(std::find(ids.begin(), ids.end(), s->Id) != ids.end());
        s->Shown = s->Visible;
        s->Caption = group.Caption;
        s->MeasuredArea = group.Area;
        s->Area = group.Area;
        if (group.Drippers != NoValue)
            s->Drippers = static_cast<std::int32_t>(std::trunc(group.Drippers));
        Surfaces.push_back(s);
    }
    // Only the counts are compared: three groups and five listed ids give two free surfaces, -1
    // and -2.
    for (std::int32_t freeId = -1; Surfaces.size() < ids.size(); --freeId) {
        auto* s = new TFloormapItem(this);
        s->Options.Exclude(BrakvelControls::coEnabled);
        s->Id = freeId;
        s->Shown = true;
        Surfaces.push_back(s);
    }
    double totalArea = 0;
    std::int32_t shown = 0, unplaced = 0, firstOrder = INT_MAX;
    const std::int32_t mapWidth = GetWidth();
    for (std::size_t j = 0; j < Surfaces.size(); ++j) {
        TFloormapItem* s = Surfaces[j];
        const QString key = GetSurfaceKey(QStringLiteral(" "), s->Id);
        s->LoadSettings(*this, key);
        s->SetLightGroups(ReadIntListSetting(key + QLatin1Char('L')));
        s->SetWaterGroups(ReadIntListSetting(key + QLatin1Char('W')));
        // Without a stored map every compartment is served by its own water group.
        if (content.isEmpty() && s->Id > 0 && s->WaterGroups.empty())
            s->WaterGroups.push_back(s->Id);
        // Zero means no order, so the place in build order, counted from 1, stands in for it.
        if (s->Visible && s->DrawOrder == 0)
            s->DrawOrder = static_cast<std::int32_t>(j) + 1;
        s->Caption += QStringLiteral(", ") + SurfaceText + QStringLiteral(": ") + AreaText(s->Area) +
                      QStringLiteral(" m²");
        if (s->Drippers > 0)
            s->Caption += QStringLiteral(", ") + DrippersText + QStringLiteral(": ") + QString::number(s->Drippers);
        if (!s->Visible)
            continue;
        totalArea += s->Area;
        ++shown;
        const QString position = ReadSetting(key + QLatin1Char('P'));
        // Surfaces without a position are counted here and placed after the loop, when the total
        // area and the number of shown surfaces are known.
        if (position.isEmpty()) {
            ++unplaced;
            firstOrder = std::min(firstOrder, s->DrawOrder);
            continue;
        }
        std::vector<std::int32_t> r = ParseIntList(position);
        if (r.size() != 4)
            continue;
        const std::int32_t w = mapWidth - RightMargin;
        // A stored rectangle reaching past the usable width is shrunk by one factor on all four
        // values, which keeps its proportions. On a map 630 wide, 100, 50, 800, 250 is scaled by
        // 0.75 to 75, 37, 600, 187.
        if (w < r[2]) {
            const double scale = static_cast<double>(w) / r[2];
            for (std::int32_t& v : r)
                v = static_cast<std::int32_t>(std::trunc(v * scale));
        }
        // Keeps the surface out of NextByDrawOrder, so the automatic layout does not move it.
        s->Positioned = true;
        s->Place({r[0], r[1], r[2], r[3]});
    }
    SurfaceCount = static_cast<std::int32_t>(Surfaces.size());
    FittedWidth = mapWidth;
    LayOutUnplaced(unplaced, firstOrder, shown, totalArea);
    RebuildLines();
    ApplyValuesCurrent();
    // The resizer outlives the surfaces, so it is raised above the newly created ones.
    BringToFront(Resizer);
    // A build always ends on the map, with the map's controls as that mode shows them.
    Mode = -1;
    SetMode(mdMap);
}

// Stacks the surfaces without a position in one column by draw order, each as high as its share of
// the mean area. With areas 10 and 30 and a row height of 100, the heights are 50 and 150, so they
// span 10 to 60 and 70 to 220.
void TScadaAppFloormap::LayOutUnplaced(std::int32_t unplaced, std::int32_t firstOrder, std::int32_t shown,
                                       double totalArea)
{
    const std::int32_t mapWidth = GetWidth();
    // Serves as the right edge below, so a full layout leaves surfaces 760 wide. At a map width of
    // 830 both branches give 800, so the edge does not jump.
    const std::int32_t width = mapWidth > 829 ? FullLayoutWidth : mapWidth - RightMargin;
    std::int32_t rowHeight;
    double mean;
    if (shown >= 1) {
        // Divides the height among all shown surfaces, including those already positioned: a
        // height of 510 with four shown gives 500 / 4 - 10 = 115.
        rowHeight = std::min((GetHeight() - LayoutGap) / shown - LayoutGap, MaxRowHeight);
        mean = totalArea / shown;
    } else {
        rowHeight = width / 4;
        mean = 200.0;
    }
    // A map built before it has its size (a page filled while it is laid out) would stack its
    // surfaces without height, as bare lines: they are laid out again when the size comes.
    WaitingLayout.reset();
    if (unplaced > 0 && rowHeight < 1)
        WaitingLayout = TWaitingLayout{unplaced, firstOrder, shown, totalArea, GetHeight()};
    std::int32_t y = LayoutGap, n = firstOrder;
    for (std::int32_t i = 0; i < unplaced; ++i) {
        TFloormapItem* s = NextByDrawOrder(n);
        if (!s)
            continue;
        // Surfaces of no area (all of them, or a chamber not yet filled in) would divide by zero:
        // they get no height rather than an undefined one.
        const double height = mean > 0 ? s->Area / mean * rowHeight : 0.0;
        // The clamp turns a negative row height into zero height and keeps a huge area ratio from
        // overflowing the conversion to a 32-bit integer.
        const auto bottom = static_cast<std::int32_t>(std::trunc(y + (std::isfinite(height) ? std::clamp(height, 0.0, 1.0e6) : 0.0)));
        s->Place({LayoutLeft, y, width, bottom});
        y = bottom + LayoutGap;
    }
}
