#pragma once
#include "platform/rtl/RtlObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class QString;
class TScadaGroupItem;
class TVuskComboBox;
class TWizardPicker;

// One entry of a pick page's group choice: one group, or (without one) the groups `First` to
// `End` - 1 of a definition, in the choice list's order.
struct TWizardGroupChoice : public rtl::TObject {
    TScadaGroupItem* Group = nullptr;
    std::int32_t First = 0;
    std::int32_t End = 0;
};

// The group choice box of the pages that pick parameters of a terminal's groups. The offered
// groups come in the order of their definitions and places; a definition of two or more groups
// is first offered as entries of several groups, then each group on its own.
class TWizardGroupChoices {
public:
    explicit TWizardGroupChoices(TVuskComboBox* box) : box(box) {}

    // Replaces the box's choices with those of the groups `picker` offers. A definition's groups
    // come in ranges of `rangeSize`; given `wholeTextID`, fewer than `rangeSize` come as one entry
    // with that caption instead. The first choice is selected; false when there is none.
    bool Offer(const TWizardPicker& picker, const std::vector<TScadaGroupItem*>& terminalGroups,
               std::int32_t rangeSize, std::int32_t wholeTextID = 0);
    const TWizardGroupChoice* Current() const;
    // The groups a choice stands for, in the box's order.
    std::vector<TScadaGroupItem*> GroupsOf(const TWizardGroupChoice& choice) const;

private:
    void Add(const QString& caption, TScadaGroupItem* group, std::int32_t first, std::int32_t end);

    TVuskComboBox* box;
    std::vector<std::unique_ptr<TWizardGroupChoice>> choices;
};
