/*
 * Fills a combo box with the groups a picker offers and turns the chosen entry back into groups.
 * Offer filters and sorts the groups and writes every item through Add, which keeps the choice
 * object in `choices` while the item holds only a plain pointer to it. Current reads that pointer
 * back, and GroupsOf finds the groups of a range entry by scanning the items that follow it. The
 * item order written by Offer is therefore a rule: a definition's ranges first, then its single
 * groups.
 */
#include "reports/wizards/WizardGroupChoices.h"

#include "app/core/VuskCore.h"
#include "client/ScadaGroupsList.h"
#include "controls/VuskComboBox.h"
#include "reports/wizards/WizardPicker.h"

#include <QString>

#include <algorithm>

bool TWizardGroupChoices::Offer(const TWizardPicker& picker, const std::vector<TScadaGroupItem*>& terminalGroups,
                                std::int32_t rangeSize, std::int32_t wholeTextID)
{
    rtl::TStringList& items = box->Items();
    items.BeginUpdate();
    // The items go before the choices they point to, so no item is left with a pointer to a freed
    // object.
    items.Clear();
    choices.clear();
    std::vector<TScadaGroupItem*> groups;
    for (TScadaGroupItem* group : terminalGroups)
        if (picker.Offered(group))
            groups.push_back(group);
    // Brings groups of one definition next to each other, which the run counting below and
    // GroupsOf depend on. Groups equal in both keys keep the order of `terminalGroups`.
    std::stable_sort(groups.begin(), groups.end(), [](const TScadaGroupItem* a, const TScadaGroupItem* b) {
        return a->GroupDefID != b->GroupDefID ? a->GroupDefID < b->GroupDefID : a->ParListOffset < b->ParListOffset;
    });
    for (std::size_t i = 0; i < groups.size(); ++i) {
        TScadaGroupItem* group = groups[i];
        if (i == 0 || groups[i - 1]->GroupDefID != group->GroupDefID) {
            std::int32_t count = 0;
            for (std::size_t j = i; j < groups.size() && groups[j]->GroupDefID == group->GroupDefID; ++j)
                ++count;
            // A definition with one offered group gets no range entry, as its single entry already
            // stands for it.
            if (count >= 2 && wizard::HasGroupDefinition(group)) {
                const QString name = wizard::GroupDefinitionName(group);
                if (wholeTextID != 0 && count < rangeSize) {
                    Add(CoreText(wholeTextID).replace(QStringLiteral("%s"), name), nullptr, 0, count);
                } else {
                    // Ten groups with a `rangeSize` of 4 give the ranges 0-4, 4-8 and 8-10,
                    // captioned 1 to 4, 5 to 8 and 9 to 10. `rangeSize` must be above 0, or `m`
                    // would not advance.
                    for (std::int32_t m = 0; m <= count - 1; m += rangeSize) {
                        const std::int32_t end = std::min(count, m + rangeSize);
                        Add(CoreText(wizard::RangeTextID)
                                .replace(QStringLiteral("%s1"), name)
                                .replace(QStringLiteral("%s2"), QString::number(m + 1))
                                .replace(QStringLiteral("%s3"), QString::number(end)),
                            nullptr, m, end);
                    }
                }
            }
        }
        Add(group->GetCaption(), group, 0, 0);
    }
    items.EndUpdate();
    if (items.Count() == 0)
        return false;
    box->SetItemIndex(0);
    return true;
}

void TWizardGroupChoices::Add(const QString& caption, TScadaGroupItem* group, std::int32_t first, std::int32_t end)
{
    auto choice = std::make_unique<TWizardGroupChoice>();
    choice->Group = group;
    choice->First = first;
    choice->End = end;
    // The object lives on the heap, so this pointer stays valid when the vector grows.
    box->Items().AddObject(caption, choice.get());
    choices.push_back(std::move(choice));
}

const TWizardGroupChoice* TWizardGroupChoices::Current() const
{
    const int index = box->GetItemIndex();
    return index < 0 || index >= box->Items().Count() ? nullptr
                                                      : static_cast<const TWizardGroupChoice*>(box->Items().Objects(index));
}

std::vector<TScadaGroupItem*> TWizardGroupChoices::GroupsOf(const TWizardGroupChoice& choice) const
{
    if (choice.Group)
        return {choice.Group};
    // The definition's groups are the single choices that follow its entries of several groups.
    const rtl::TStringList& items = box->Items();
    std::vector<TScadaGroupItem*> definition;
    // Other range entries have no group and are skipped; the first single group of another
    // definition ends the scan. For the range 4-6 of six groups, all six are collected and the
    // last two returned.
    for (int i = items.IndexOfObject(const_cast<TWizardGroupChoice*>(&choice)) + 1; i < items.Count(); ++i) {
        const auto* next = static_cast<const TWizardGroupChoice*>(items.Objects(i));
        if (!next->Group)
            continue;
        if (!definition.empty() && next->Group->GroupDefID != definition.front()->GroupDefID)
            break;
        definition.push_back(next->Group);
    }
    std::vector<TScadaGroupItem*> picked;
    for (std::int32_t i = choice.First; i < choice.End && i < static_cast<std::int32_t>(definition.size()); ++i)
        picked.push_back(definition[static_cast<std::size_t>(i)]);
    return picked;
}
