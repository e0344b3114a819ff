// The property list of the selection: the rows every selected control has, whether they hold
// the same value everywhere, and which of them may be edited.
#include "views/synoptic/FrameVisual.h"

#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "controls/VuskDrawGrid.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuPushButton.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <numeric>

namespace {

// Shown as the object type once two or more controls are selected, since a mixed selection has no
// single kind text.
constexpr std::int32_t MultiSelectTextID = 11060;
constexpr std::int32_t ObjectIDLevel = 40;

// The cast is unchecked, so the list must hold TVisuPropItem objects or null and nothing else.
const TVisuPropItem* Row(const rtl::TStringList& list, int index)
{
    return static_cast<const TVisuPropItem*>(list.Objects(index));
}

// A row without an item or property info answers an empty name instead of failing.
QString RowName(const rtl::TStringList& list, int index)
{
    const TVisuPropItem* row = Row(list, index);
    return row && row->PropInfo ? row->PropInfo->Name : QString();
}

} // namespace

// Looks the property up by name in both controls' own tables, because controls of different
// classes reach a property of the same name through different getters. A missing control, row or
// property counts as different.
bool TFrameVisual::SamePropertyValue(TVisuBase* first, TVisuBase* second, const TVisuPropItem* row)
{
    if (!first || !second || !row || !row->PropInfo)
        return false;
    const TVisuPropInfo* a = first->PublishedProperties().Find(row->PropInfo->Name);
    const TVisuPropInfo* b = second->PublishedProperties().Find(row->PropInfo->Name);
    if (!a || !b)
        return false;
    switch (row->PropInfo->Kind) {
    case tkInteger:
    case tkChar:
        return a->GetOrd && b->GetOrd && a->GetOrd(*first) == b->GetOrd(*second);
    case tkEnumeration:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        // Enumerations and strings are compared as the text the property list would show, so one
        // comparison serves all these kinds.
        return GetPropertyText(*first, *a) == GetPropertyText(*second, *b);
    default:
        // Kinds without a comparison count as different, so their rows lose SameValue as soon as a
        // second control is selected.
        return false;
    }
}

// Fills PropertyList from the primary control, cuts it down to the rows the whole selection
// shares, then marks differing values and locked rows. The grid is sized last because its row
// count depends on the finished list. Without a primary control the old list stays as it is.
void TFrameVisual::BuildPropertyList()
{
    TVisuBase* primary = CurrentResizer ? CurrentResizer->Target : nullptr;
    if (!primary || !Resizers)
        return;
    const std::vector<TVisuResizer*> frames = Resizers->Frames();
    labObjectType->setText(frames.size() < 2
                               ? CoreText(ObjectTypeTextID).replace(QStringLiteral("%s1"), CoreText(primary->KindTextID))
                               : CoreText(MultiSelectTextID));
    FreePropertyItems(PropertyList);

    // The primary control's rows, ordered by their display names.
    rtl::TStringList own;
    primary->GetPropertyList(&own);
    // Sorting indices leaves captions and row objects paired in own; the stable sort keeps rows
    // with equal captions in the order the control gave them.
    std::vector<int> order(static_cast<std::size_t>(own.Count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&own](int a, int b) {
        return QString::compare(own[a], own[b], Qt::CaseInsensitive) < 0;
    });
    for (int index : order)
        PropertyList.AddObject(own[index], own.Objects(index));
    // PropertyList now holds the row objects, so own just lets go of its entries; freeing the
    // items here would leave PropertyList with dangling pointers.
    own.Clear();

    // Only what every selected control publishes stays.
    for (TVisuResizer* frame : frames) {
        if (frame == CurrentResizer || !frame->Target)
            continue;
        rtl::TStringList other;
        frame->Target->GetPropertyList(&other);
        // Runs from the end because Delete moves the later rows down; going forwards would skip
        // the row after a deleted one.
        for (int i = PropertyList.Count() - 1; i >= 0; --i) {
            bool found = false;
            for (int j = other.Count() - 1; j >= 0 && !found; --j)
                found = RowName(other, j) == RowName(PropertyList, i);
            if (!found) {
                // The row object is freed by hand before its entry goes, as the pointer is out of
                // reach afterwards.
                delete PropertyList.Objects(i);
                PropertyList.Delete(i);
            }
        }
        // The other control's rows served for their names alone, so this temporary list is freed
        // with its items.
        FreePropertyItems(other);
    }
    for (int i = PropertyList.Count() - 1; i >= 0; --i) {
        auto* row = static_cast<TVisuPropItem*>(PropertyList.Objects(i));
        // One differing control settles the row, hence the break. With a single selected control
        // the loop finds nothing to compare and SameValue stays as it was made.
        for (TVisuResizer* frame : frames)
            if (frame != CurrentResizer && !SamePropertyValue(primary, frame->Target, row)) {
                row->SameValue = false;
                break;
            }
    }

    // Inside a balloon the balloon places and sizes the control.
    const auto* parentControl = dynamic_cast<const TVisuBase*>(primary->Parent);
    const bool child = (parentControl && parentControl != Background) || primary->IsBalloonChild();
    static const QStringList placedByParent{QStringLiteral("Hint"), QStringLiteral("Left"), QStringLiteral("Top"),
                                            QStringLiteral("Height"), QStringLiteral("Width")};
    int objectIDRow = -1;
    for (int i = 0; i < PropertyList.Count(); ++i) {
        const QString name = RowName(PropertyList, i);
        if (name == QLatin1String("ObjectID"))
            objectIDRow = i;
        // The row stays in the list and can still be read; it just cannot be edited.
        if (child && placedByParent.contains(name))
            static_cast<TVisuPropItem*>(PropertyList.Objects(i))->Editable = false;
    }
    if (objectIDRow >= 0) {
        // Caption and object are taken out before Delete, which would otherwise lose both. Moving
        // the row to the end lets the row count below hide it.
        const QString caption = PropertyList[objectIDRow];
        rtl::TObject* row = PropertyList.Objects(objectIDRow);
        PropertyList.Delete(objectIDRow);
        PropertyList.AddObject(caption, row);
    }

    const int fixedRows = grdProperties->FixedRows();
    // One row short on purpose: the ObjectID row stands last and falls off the grid. With 12
    // properties and one fixed row that gives 12 grid rows, and 13 from session level 40 upwards.
    int rows = PropertyList.Count() + fixedRows - 1;
    if (Session() && Session()->GetSessionLevel() >= ObjectIDLevel)
        ++rows;
    // An empty list would give one row less than the fixed rows, so the count is held at that
    // minimum.
    grdProperties->SetRowCount(std::max(rows, fixedRows));
    grdProperties->SetConnected(true);
    if (grdProperties->isVisible()) {
        FitPropertyGrid();
        grdProperties->update();
    }
    if (dynamic_cast<TVisuPushButton*>(primary) || dynamic_cast<TVisuColorBox*>(primary))
        ckbKeepRatio->setChecked(primary->KeepRatio);
}
