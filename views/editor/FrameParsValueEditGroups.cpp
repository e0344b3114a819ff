// The group and parameter pickers of the link and reference editors: choosing writes the group's
// address and the parameter's number into the entry fields, which are what OK reads.
#include "views/editor/FrameParsValueEdit.h"

#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "controls/VuskComboBox.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace {
// Fills the group box and, under it, the parameter box, and handles choices in both. The two lists
// share FLinkGroup and FLinkPN: FillGroupList selects the row of the linked group and then calls
// FillParameterList, which lists the definitions of that group. Row objects are the groups and
// definitions themselves, so a change handler gets back from a row index to the object. Row 0 of
// the group box carries no object and stands for no group. A change of group refills the parameter
// list unless the old and new groups share a definition.
constexpr std::int32_t NoGroupTextID = 2438;

// IndexWord packs the address from the high byte down: segment, function, then a 16-bit index.
// 0x02050003 is segment 2, function 5, index 3.
bool IsSegmentFunction(const TImplScadaGroupItem* group) { return group->SegmentFunction() != 0; }
std::uint8_t SegmentOf(const TImplScadaGroupItem* group) { return static_cast<std::uint8_t>(group->IndexWord >> 24); }
std::uint8_t FunctionOf(const TImplScadaGroupItem* group) { return static_cast<std::uint8_t>(group->IndexWord >> 16); }

bool IsListable(const TImplScadaGroupItem* group) { return group->Kind != 0 && group->DefParameters; }
} // namespace

void TfrmParsValueEdit::FillGroupList()
{
    cboScadaGroups->Items().BeginUpdate();
    cboScadaGroups->Items().Clear();
    cboScadaGroups->Items().Add(ClientText(NoGroupTextID));
    const TParameterInfo& entry = FParameters->GetItem(0);
    const TImplScadaGroupsList* list = entry.Group ? entry.Group->GetOwnerList() : nullptr;
    std::vector<TImplScadaGroupItem*> groups;
    // Here the rows follow the order of RefGroupIDs and, within one definition, the order of the
    // owner list. They are not sorted afterwards, unlike those of the other branch.
    if (list && (FEditorFlags & TargetGroupsOnly)) {
        for (const std::uint32_t definition : entry.Parameter->RefGroupIDs)
            for (std::int32_t i = 0; i < list->Count(); ++i)
                if (TImplScadaGroupItem* group = list->GetGroup(i); IsListable(group) && group->GroupDefID == definition)
                    groups.push_back(group);
    } else if (list) {
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            TImplScadaGroupItem* group = list->GetGroup(i);
            if (!IsListable(group) || (FRestrictGroupDef && group->GroupDefID != FGroupDefFilter) ||
                ((FEditorFlags & PlainGroupsOnly) && IsSegmentFunction(group)))
                continue;
            groups.push_back(group);
        }
        // Comparing the whole IndexWord orders by segment, then function, then index, because the
        // segment is in the top byte. Groups with equal words fall back to ParListOffset.
        std::stable_sort(groups.begin(), groups.end(), [](const TImplScadaGroupItem* x, const TImplScadaGroupItem* y) {
            return x->IndexWord != y->IndexWord ? x->IndexWord < y->IndexWord : x->ParListOffset < y->ParListOffset;
        });
    }
    for (TImplScadaGroupItem* group : groups) {
        FHeldEntries.emplace_back(group);
        cboScadaGroups->Items().AddObject(group->GetCaption(), group);
    }
    cboScadaGroups->Items().EndUpdate();
    const int chosen = FLinkGroup ? cboScadaGroups->Items().IndexOfObject(FLinkGroup) : -1;
    // A missing link and a linked group that was filtered out both give -1, which becomes row 0.
    cboScadaGroups->SetItemIndex(std::max(chosen, 0));
    FillParameterList();
}

void TfrmParsValueEdit::FillParameterList()
{
    // Without a group there is nothing to choose from, so the box is emptied and disabled. A group
    // without definitions takes the next exit instead, which enables the box and leaves its rows
    // as they are.
    if (!FLinkGroup) {
        cboParameters->Items().Clear();
        cboParameters->setEnabled(false);
        return;
    }
    const IParameterList* definitions = FLinkGroup->DefParameters;
    if (!definitions) {
        cboParameters->setEnabled(true);
        return;
    }
    // Stays -1, thus no selection, when no listed definition has the number FLinkPN.
    int chosen = -1;
    cboParameters->Items().BeginUpdate();
    try {
        cboParameters->Items().Clear();
        // Sorting must be off before rows are added: a later row sorted in above the chosen one
        // would make the index kept in chosen point at the wrong row.
        cboParameters->SetSorted(false);
        for (std::int32_t i = 0; i < definitions->Count(); ++i) {
            const TDefParameter* def = definitions->Item(i);
            // The linked parameter is listed even where the user may not read it.
            if (!def || (def->PN != FLinkPN && !(FSession && FSession->CanReadPar(FLinkGroup, def))))
                continue;
            const int at = cboParameters->Items().AddObject(DefParameterCaption(*def), const_cast<TDefParameter*>(def));
            if (def->PN == FLinkPN)
                chosen = at;
        }
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the error path too, or the box would stay in its
        // update state.
        cboParameters->Items().EndUpdate();
        throw;
    }
    cboParameters->Items().EndUpdate();
    cboParameters->SetItemIndex(chosen);
    cboParameters->setEnabled(true);
}

void TfrmParsValueEdit::cboScadaGroupsChange()
{
    const int index = cboScadaGroups->GetItemIndex();
    if (index < 0)
        return;
    TImplScadaGroupItem* old = FLinkGroup;
    FLinkGroup = index > 0 ? dynamic_cast<TImplScadaGroupItem*>(cboScadaGroups->Items().Objects(index)) : nullptr;
    if (FLinkGroup) {
        txtSegment->setText(QString::number(SegmentOf(FLinkGroup)));
        txtFunction->setText(QString::number(FunctionOf(FLinkGroup)));
        // Links store the zero-based index, references the index plus one.
        const std::uint8_t typedefClass = FirstTypedefClass();
        const bool link = typedefClass == 11 || typedefClass == 12;
        // For the index word 0x02050003 a link shows 3 and a reference 4. A group without a
        // segment function shows 0 in both cases.
        txtIOIndex->setText(IsSegmentFunction(FLinkGroup)
                                ? QString::number(static_cast<std::uint16_t>(FLinkGroup->IndexWord) + (link ? 0 : 1))
                                : QStringLiteral("0"));
    } else {
        for (QLineEdit* field : {txtSegment, txtFunction, txtIOIndex})
            field->setText(QStringLiteral("0"));
    }
    // Groups of one definition offer the same parameters, so the list and its selection can stay
    // when only the instance changes.
    if (!old || !FLinkGroup || old->GroupDefID != FLinkGroup->GroupDefID)
        FillParameterList();
    ShowReferencePN(FLinkPN);
}

void TfrmParsValueEdit::cboParametersChange()
{
    const int index = cboParameters->GetItemIndex();
    if (index < 0)
        return;
    if (const auto* def = dynamic_cast<const TDefParameter*>(cboParameters->Items().Objects(index)))
        ShowReferencePN(def->PN);
}

void TfrmParsValueEdit::cboScadaGroupsDropDown()
{
    // The list only grows, so it does not jump narrower between two openings.
    const QFontMetrics metrics(cboScadaGroups->font());
    // Starting from the present width makes this a running maximum over the openings.
    int width = cboScadaGroups->DropDownWidth;
    for (int i = cboScadaGroups->Items().Count() - 1; i >= 0; --i)
        width = std::max(width, metrics.horizontalAdvance(cboScadaGroups->Items()[i]));
    cboScadaGroups->DropDownWidth = width;
}
