// The small panels the parameter grid's cells drop down: the mask boxes, the option and code
// check list, the enumeration picker, and the enumeration page's list selection.
#include "defeditor/form/FormAppSetup2.h"

#include "app/core/VuskCore.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "localdb/EnumRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <functional>

namespace {

constexpr int BitCount = 16;
constexpr int GroupAllID = 255;
constexpr int SecondGroupAllID = 1255;
constexpr int FirstGroupLastID = 999;
constexpr std::int32_t UsageCountText = 2958;

// Raises the window's mask-updating counter for one scope: the boxes' handlers ignore what code
// does to them, also when a step throws.
class TMaskUpdate {
public:
    explicit TMaskUpdate(std::int32_t& counter) : counter(counter) { ++counter; }
    ~TMaskUpdate() { --counter; }
    TMaskUpdate(const TMaskUpdate&) = delete;
    TMaskUpdate& operator=(const TMaskUpdate&) = delete;

private:
    std::int32_t& counter;
};

int MaskKindIndex(std::uint16_t mask)
{
    switch (mask) {
    case 0xFF00: return 2;
    case 0x0000: return 0;
    case 0x00FF: return 1;
    default: return 3;
    }
}

// The enumeration list has no click event of its own: a release of the left button over its
// items, or of a key in it, is its click.
class TListClickFilter : public QObject {
public:
    TListClickFilter(QWidget* list, QWidget* items, std::function<void()> click)
        : QObject(list), list(list), items(items), click(std::move(click))
    {
        list->installEventFilter(this);
        items->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool released = watched == items && event->type() == QEvent::MouseButtonRelease &&
                              static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        const bool keyed = watched == list && event->type() == QEvent::KeyRelease &&
                           !static_cast<QKeyEvent*>(event)->isAutoRepeat();
        if (released || keyed)
            click();
        return false;
    }

private:
    QWidget* list;
    QWidget* items;
    std::function<void()> click;
};

} // namespace

std::uint16_t TfrmAppSetup::MaskOfBoxes() const
{
    std::uint16_t mask = 0;
    for (int i = 0; i < BitCount; ++i)
        if (FMaskBitBoxes[i]->checkState() != Qt::Unchecked)
            mask |= static_cast<std::uint16_t>(1u << i);
    return mask;
}

void TfrmAppSetup::SetMaskBits(std::uint16_t mask)
{
    TMaskUpdate updating(FMaskUpdating);
    for (int i = 0; i < BitCount; ++i) {
        QCheckBox* box = FMaskBitBoxes[i];
        box->setTristate(false);
        box->setCheckState((mask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    UpdateMaskBoxes();
}

void TfrmAppSetup::UpdateMaskBoxes()
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < BitCount; ++i)
        if (FMaskBitBoxes[i]->checkState() == Qt::Checked) {
            if (first < 0)
                first = i;
            last = i;
        }
    TMaskUpdate updating(FMaskUpdating);
    for (int i = 0; i < BitCount; ++i) {
        QCheckBox* box = FMaskBitBoxes[i];
        if (first < i && i < last) {
            box->setCheckState(Qt::PartiallyChecked);
            box->setEnabled(false);
            continue;
        }
        // A box the user can click again knows only checked and unchecked.
        if (box->checkState() == Qt::PartiallyChecked)
            box->setCheckState(Qt::Unchecked);
        box->setTristate(false);
        box->setEnabled(true);
    }
    FMaskValue = MaskOfBoxes();
    cboSelMask->setCurrentIndex(MaskKindIndex(static_cast<std::uint16_t>(FMaskValue)));
}

void TfrmAppSetup::cboSelMaskClick()
{
    if (FMaskUpdating != 0)
        return;
    switch (cboSelMask->currentIndex()) {
    case 0: SetMaskBits(0x0000); break;
    case 1: SetMaskBits(0x00FF); break;
    case 2: SetMaskBits(0xFF00); break;
    default: break; // "Binair": the user ticks the bits
    }
}

void TfrmAppSetup::chkMaskBit0Click()
{
    if (FMaskUpdating == 0)
        UpdateMaskBoxes();
}

void TfrmAppSetup::ShowParEnumList(TEnumRecord* enumeration)
{
    TEnumItemsInfoList& model = *FParEnumItemsInfoList;
    if (enumeration != model.Enum || model.UsageCount == 0) {
        model.Enum = enumeration;
        if (enumeration)
            model.Kind = enumeration->Kind;
        // Another list starts with every item allowed: a selection made in the last one is not its own.
        model.AllSelected = true;
        model.Refresh();
    }
    labEnumCount->setText(CoreText(UsageCountText).replace(QStringLiteral("%s"), QString::number(model.UsageCount)));
    labEnumCount->resize(panEnumItems->width(), labEnumCount->sizeHint().height());
}

void TfrmAppSetup::lstEnumsClick()
{
    const int index = lstEnums->GetItemIndex();
    if (index < 0 || index >= lstEnums->Items().Count())
        return;
    auto* enumeration = static_cast<TEnumRecord*>(lstEnums->Items().Objects(index));
    if (!enumeration)
        return;
    TEnumItemsInfoList& items = *FEnumItemsInfoList;
    if (enumeration != items.Enum || items.UsageCount == 0) {
        items.Enum = enumeration;
        items.Kind = enumeration->Kind;
        items.Refresh();
    }
    if (FEnumUsagesInfoList->EnumID != enumeration->ID) {
        FEnumUsagesInfoList->EnumID = enumeration->ID;
        FEnumUsagesInfoList->Refresh();
    }
    grdEnumUsages->InvalidateGrid();
    txtEnumName->setText(enumeration->Name);
    labEnumID->setText(QString::number(enumeration->ID));
    labEnumCountValue->setText(QString::number(items.UsageCount));
    // The box holds its two kinds as plain entries.
    cboEnumType->setCurrentIndex(enumeration->Kind == 1 ? 0 : enumeration->Kind == 2 ? 1 : -1);
}

void TfrmAppSetup::lstOptionsClickCheck(QWidget*)
{
    const int current = lstOptions->GetItemIndex();
    const int count = lstOptions->ShownCount();
    if (current < 0 || current >= count)
        return;
    // Ties a group's all entry to the group's other entries, both ways.
    auto tie = [&](int all, auto inGroup) {
        if (current == all) {
            for (int i = 1; i < count; ++i)
                if (i != all && inGroup(lstOptions->ItemData(i)))
                    lstOptions->SetChecked(i, lstOptions->Checked(all));
            return;
        }
        bool every = lstOptions->Checked(current);
        for (int i = 1; i < count && every; ++i)
            if (i != all && inGroup(lstOptions->ItemData(i)))
                every = lstOptions->Checked(i);
        lstOptions->SetChecked(all, every);
    };
    if (lstOptions->ItemData(current) <= GroupAllID) {
        if (lstOptions->ItemData(0) == GroupAllID)
            tie(0, [](int id) { return id <= FirstGroupLastID; });
    } else {
        for (int j = 0; j < count; ++j)
            if (lstOptions->ItemData(j) == SecondGroupAllID) {
                tie(j, [](int id) { return id > FirstGroupLastID; });
                break;
            }
    }
    lstOptions->viewport()->update();
}

void TfrmAppSetup::WireParameterEditing()
{
    grdParameters->OnGetBoundEditText =
        TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAppSetup::grdParametersGetBoundEditText);
    grdParameters->OnSetBoundEditText =
        TVuskDrawGrid::TSetBoundEditEvent(this, &TfrmAppSetup::grdParametersSetBoundEditText);
    // Boxes set by code report too; the updating counter keeps those reports out.
    for (QCheckBox* box : FMaskBitBoxes)
        QObject::connect(box, &QCheckBox::stateChanged, this, [this] { chkMaskBit0Click(); });
    QObject::connect(cboSelMask, &QComboBox::activated, this, [this] { cboSelMaskClick(); });
    lstOptions->OnClickCheck = ui::TControlNotifyEvent(this, &TfrmAppSetup::lstOptionsClickCheck);
    new TListClickFilter(lstEnums, lstEnums->viewport(), [this] { lstEnumsClick(); });
    WireEnumerationGrids();
}
