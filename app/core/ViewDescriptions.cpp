/*
 * Holds a fixed table of views and a list of application numbers, and merges both into the
 * definitions list. RegisterViewDescriptions finds or adds the entry for each id and fills the
 * fields that are still at their default, so values set earlier win and a second run changes
 * nothing that is already filled. DescribedViews and DescribedApplications return copies drawn
 * from the same tables, so a new row reaches both the registry and those lists.
 */
#include "app/core/ViewDescriptions.h"

#include "app/core/ViewRegistry.h"

#include <QLatin1String>

namespace {

// The defaults let a row stop after its last useful member. They are the same zero and empty
// values that FillUnset takes as unset, so a shortened row adds nothing to those fields.
struct TViewDescription {
    std::int32_t ID;
    TViewKind Kind;
    std::int32_t CaptionTextID = 0;
    const char* Glyph = "";
    std::int32_t TreeImageIndex = 0;
    std::int32_t WizardNameTextID = 0;
    std::int32_t WizardHintTextID = 0;
    const char* WizardGlyph = "";
};

// Rows must stay in ascending id order, because DescribedViews returns them as they stand. Values
// go by position: row 103 has caption 3000, tree image 440, wizard name 3008 and hint 3001, while
// row 200 needs two zeros to reach its hint.
const TViewDescription KnownViews[] = {
    {2, TViewKind::Frame},
    {3, TViewKind::Form},
    {5, TViewKind::Form, 1800},
    {6, TViewKind::Frame},
    {10, TViewKind::Frame},
    {11, TViewKind::Frame},
    {12, TViewKind::Frame},
    {17, TViewKind::Form},
    {18, TViewKind::Form, 1500, "MENUGLYPH_SETUP"},
    {21, TViewKind::Form, 1103, "MENUGLYPH_ALARMS"},
    {22, TViewKind::Form, 1209, "MENUGLYPH_DATABASE"},
    {24, TViewKind::Form, 3200, "MENUGLYPH_USERS"},
    {25, TViewKind::Form, 1105, "MENUGLYPH_CHATMESSAGES"},
    {40, TViewKind::Frame},
    {103, TViewKind::Form, 3000, "MENUGLYPH_DESKTOP", 440, 3008, 3001, "TREEVIEW_DESKTOP"},
    {110, TViewKind::Frame},
    {111, TViewKind::Frame},
    {112, TViewKind::Frame},
    {114, TViewKind::Frame},
    {115, TViewKind::Frame},
    {116, TViewKind::Frame},
    {200, TViewKind::Frame, 3000, "MENUGLYPH_DESKTOP", 0, 0, 3001},
    {201, TViewKind::Frame, 2200, "", 220, 14100, 14101, "FORM_GRAPH"},
    {202, TViewKind::Frame, 2400, "", 200, 14050, 14051, "TREEVIEW_TABLE"},
    {203, TViewKind::Frame, 1103},
    {204, TViewKind::Frame, 11006, "", 420, 2601, 15042, "FORM_VISUAL"},
    {205, TViewKind::Frame},
    {207, TViewKind::Frame, 2400},
    {2004, TViewKind::Component},
    {2006, TViewKind::Component},
    {2008, TViewKind::Component},
    {2009, TViewKind::Component},
    {2010, TViewKind::Component},
    {2013, TViewKind::Component},
    {2017, TViewKind::Component},
    {2032, TViewKind::Component},
    {2035, TViewKind::Component},
    {2041, TViewKind::Component},
    {10000, TViewKind::Frame, 2403},
    {10002, TViewKind::Frame, 2407},
    {10010, TViewKind::Frame, 2228},
};

// The climate chambers, holidays, alarms, graphs and floor maps.
constexpr std::int32_t KnownApplications[] = {1, 2, 100, 101, 102};

// Unset means equal to a default-made value: 0 for a number, empty for a string. A registration
// that deliberately sets 0 is therefore filled as well. Both arguments must have the same type,
// hence the conversion of glyph names to QString at the calls.
template <typename T>
void FillUnset(T& field, const T& value)
{
    if (field == T{})
        field = value;
}

} // namespace

void RegisterViewDescriptions()
{
    // The kind is not copied into the registry entry; it is passed on only through DescribedViews.
    for (const TViewDescription& view : KnownViews) {
        TViewerObjectDef& entry = GetDefinitionsList().FindOrAdd(view.ID);
        // For view 5, a caption of 0 becomes 1800, while one already set to another number stays.
        FillUnset(entry.CaptionTextID, view.CaptionTextID);
        FillUnset(entry.Glyph, QString(QLatin1String(view.Glyph)));
        FillUnset(entry.TreeImageIndex, view.TreeImageIndex);
        FillUnset(entry.WizardNameTextID, view.WizardNameTextID);
        FillUnset(entry.WizardHintTextID, view.WizardHintTextID);
        FillUnset(entry.WizardGlyph, QString(QLatin1String(view.WizardGlyph)));
    }
    // An application asked for before (or without) its registration is then known to be missing.
    for (const std::int32_t id : KnownApplications)
        GetDefinitionsList().FindOrAdd(id + SingletonIdOffset);
}

std::vector<TDescribedView> DescribedViews()
{
    std::vector<TDescribedView> views;
    for (const TViewDescription& view : KnownViews)
        views.push_back({view.ID, view.Kind});
    return views;
}

// The numbers are returned without SingletonIdOffset, unlike the registry entries, which are filed
// under the number plus that offset. A caller that looks up an entry has to add it.
std::vector<std::int32_t> DescribedApplications()
{
    return {std::begin(KnownApplications), std::end(KnownApplications)};
}
