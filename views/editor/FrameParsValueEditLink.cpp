// The link and reference editors: two pages, "Selection" (a group and parameter, or a board and
// its IO type) and "Input" (the numbers typed), both ending in the same entry fields.
#include "views/editor/FrameParsValueEdit.h"

#include "client/BaseDeviceData.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParameterInfoList.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "foundation/PackedWords.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/FormatSettings.h"
#include "views/editor/ChoiceListItems.h"
#include "views/editor/ValueEntryHelpers.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
constexpr int SelectionPage = 0;
constexpr int InputPage = 1;
constexpr int MenuWidth = 330;
constexpr int RowStep = 26;

// The parts of a link or reference as the fields show them.
struct TLinkParts {
    std::uint16_t PN = 0;
    std::uint16_t Index = 0;
    std::uint8_t Function = 0;
    std::uint8_t Segment = 0;
    std::uint8_t Node = 255;
    std::uint8_t SubAddress = 255;
};

TLinkParts PartsOf(const TParValue3& value)
{
    const TRefDescriptor d = TParValue3::reference_descriptor(&value);
    return {d.Target, d.Number, d.Third, d.Fourth, static_cast<std::uint8_t>(d.Address & 0xFF),
            static_cast<std::uint8_t>(d.Address >> 8)};
}

std::uint32_t GroupIndexWord(std::uint16_t index, std::uint8_t function, std::uint8_t segment)
{
    return index | (std::uint32_t{function} << 16) | (std::uint32_t{segment} << 24);
}

void MoveTop(QWidget* control, int top) { control->move(control->x(), top); }

TImplScadaGroupsList* GroupsOf(const TParameterInfo& entry) { return entry.Group ? entry.Group->GetOwnerList() : nullptr; }
} // namespace

void TfrmParsValueEdit::ShowReferencePN(std::uint16_t pn)
{
    FLinkPN = pn;
    if (!FLinkGroup || FLinkGroup->SegmentFunction() != 0) {
        txtPN->setText(QString::number(pn));
        return;
    }
    const std::uint32_t absolute = std::uint32_t{pn} + FLinkGroup->ParListOffset;
    const std::uint8_t kind = FirstTypeSpecifier();
    if (kind == 4 || kind == 5) {
        txtSegment->setText(QString::number(PlainParameterSegment));
        txtFunction->setText(QString::number(PlainParameterFunction));
        txtIOIndex->setText(QString::number(absolute >> 8));
        txtPN->setText(QString::number(absolute & 0xFF));
        return;
    }
    txtPN->setText(QString::number(absolute));
}

void TfrmParsValueEdit::SetupLinkEditor(const TParameterInfo& entry)
{
    mnuInputSelection->show();
    mnuInputSelection->resize(MenuWidth, mnuInputSelection->height());
    MoveTop(txtPN, 22);
    const TLinkParts p = PartsOf(FValue);
    const std::uint8_t kind = FirstTypeSpecifier();
    TImplScadaGroupsList* groups = GroupsOf(entry);
    int page = SelectionPage;
    if (kind == 0) {
        FEditorFlags |= PlainGroupsOnly | NoSubDevices;
        txtPN->setText(QString::number(p.PN));
        MoveTop(labLinkPN, txtPN->y());
        if (TImplScadaGroupItem* group = groups ? groups->FindGroupByParNumber(p.PN) : nullptr) {
            FLinkGroup = group;
            ShowReferencePN(static_cast<std::uint16_t>(p.PN - group->ParListOffset));
        }
    } else if (kind == 4 || kind == 5) {
        if (kind == 5) {
            FillBoardList(entry.Group ? entry.Group->Terminal : 0, true);
            SelectBoardByAddress(p.Node, p.SubAddress);
            if (FSelectedBoard) {
                int found = -1;
                for (int i = 0; i < cboIOType->Items().Count() && found < 0; ++i) {
                    const auto code = static_cast<std::uint32_t>(ChoiceObject(cboIOType, i));
                    if (((code >> 16) & 0xFF) == p.Segment && ((code >> 8) & 0xFF) == p.Function)
                        found = i;
                }
                if (found >= 0)
                    cboIOType->SetItemIndex(found);
                else
                    page = InputPage;
            }
            SelectPosition(p.Index);
            labDevice->setText(QStringLiteral("Device"));
            labDevice->adjustSize();
            MoveTop(labDevice, 22);
            labDevice->show();
            MoveTop(cboIOBoard01, 22);
            MoveTop(radIOBoard01, 74);
            MoveTop(labScadaGroup, 48);
            MoveTop(cboScadaGroups, 48);
            MoveTop(labParameter, 74);
            MoveTop(cboParameters, 74);
        }
        if (!FSelectedBoard && groups) {
            FLinkGroup = p.Segment == PlainParameterSegment && p.Function == PlainParameterFunction
                             ? groups->FindGroupByParNumber(static_cast<std::uint16_t>(p.Index * 256 + p.PN))
                             : groups->FindGroupByIndex(GroupIndexWord(p.Index, p.Function, p.Segment));
        }
        txtSegment->setText(QString::number(p.Segment));
        txtFunction->setText(QString::number(p.Function));
        txtIOIndex->setText(QString::number(p.Index));
        if (p.Segment == PlainParameterSegment && p.Function == PlainParameterFunction && FLinkGroup)
            ShowReferencePN(static_cast<std::uint16_t>(p.Index * 256 + p.PN - FLinkGroup->ParListOffset));
        else
            ShowReferencePN(p.PN);
        const int fieldsTop = kind == 5 ? 48 : 22;
        MoveTop(txtSegment, fieldsTop);
        MoveTop(txtFunction, fieldsTop);
        MoveTop(txtIOIndex, fieldsTop + RowStep);
        MoveTop(labIOIndex, txtIOIndex->y());
        MoveTop(txtPN, txtIOIndex->y() + RowStep);
        MoveTop(labLinkPN, txtPN->y());
    }
    labLinkPN->setText(QStringLiteral("PN"));
    labLinkPN->adjustSize();
    FillGroupList();
    mnuInputSelection->SetSelectedIndex(page);
    LayoutLinkControls();
}

void TfrmParsValueEdit::SetupReferenceEditor(const TParameterInfo& entry)
{
    const bool class13 = FirstTypedefClass() == 13;
    mnuInputSelection->setVisible(class13);
    mnuInputSelection->resize(MenuWidth, mnuInputSelection->height());
    mnuInputSelection->SetSelectedIndex(class13 ? SelectionPage : InputPage);
    const std::uint32_t word = TParValue3::ref_number_and_bytes(&FValue);
    const auto index = static_cast<std::uint16_t>(word);
    const auto function = static_cast<std::uint8_t>(word >> 16);
    const auto segment = static_cast<std::uint8_t>(word >> 24);
    const std::uint8_t kind = FirstTypeSpecifier();
    TImplScadaGroupsList* groups = GroupsOf(entry);
    if (kind == 0) {
        MoveTop(labIOIndex, 22);
        MoveTop(txtIOIndex, 22);
        txtIOIndex->setText(QString::number(index));
        if (class13) {
            FRestrictGroupDef = true;
            FGroupDefFilter = static_cast<std::uint32_t>(entry.Parameter->RefGroupDefID);
            FLinkGroup = groups ? groups->FindGroupByDefinition(FGroupDefFilter, index) : nullptr;
        }
    } else if (kind == 1) {
        MoveTop(txtSegment, 22);
        MoveTop(txtFunction, 22);
        MoveTop(labIOIndex, 48);
        MoveTop(txtIOIndex, 48);
        txtSegment->setText(QString::number(segment));
        txtFunction->setText(QString::number(function));
        txtIOIndex->setText(QString::number(index));
        if (!entry.Parameter->RefGroupIDs.empty())
            FEditorFlags |= TargetGroupsOnly;
        if (!class13) {
            LayoutReferenceControls();
            return;
        }
        if (index != 0 && groups)
            FLinkGroup = groups->FindGroupByIndex(GroupIndexWord(static_cast<std::uint16_t>(index - 1), function, segment));
    }
    if (!class13) {
        LayoutReferenceControls();
        return;
    }
    FillGroupList();
    PlaceIncrementBesideIndex(FParameters->Count() > 1);
    LayoutReferenceControls();
}

void TfrmParsValueEdit::LayoutReferenceControls()
{
    const std::uint8_t typedefClass = FirstTypedefClass();
    if (typedefClass != 13 && typedefClass != 14)
        return;
    txtPN->hide();
    if (mnuInputSelection->SelectedIndex() == SelectionPage) {
        labScadaGroup->show();
        cboScadaGroups->show();
        for (QWidget* control : {static_cast<QWidget*>(labIOIndex), static_cast<QWidget*>(txtIOIndex),
                                 static_cast<QWidget*>(txtSegment), static_cast<QWidget*>(txtFunction),
                                 static_cast<QWidget*>(labIncr), static_cast<QWidget*>(txtIncr)})
            control->hide();
        FInputControl = cboScadaGroups;
    } else {
        labScadaGroup->hide();
        cboScadaGroups->hide();
        labIOIndex->show();
        txtIOIndex->show();
        txtSegment->setVisible(FirstTypeSpecifier() != 0);
        txtFunction->setVisible(txtSegment->isVisibleTo(panValue));
        labIncr->setVisible(typedefClass == 13 && FParameters->Count() > 1);
        txtIncr->setVisible(labIncr->isVisibleTo(panValue));
        FInputControl = txtIOIndex;
    }
    FitValuePanelHeight();
}

void TfrmParsValueEdit::mnuInputSelectionClick()
{
    LayoutLinkControls();
    LayoutReferenceControls();
}

void TfrmParsValueEdit::txtPNChange()
{
    if (!txtPN->isModified())
        return;
    // A text that is no number leaves the linked number as it was.
    const std::optional<double> read = ReadEnteredNumber(txtPN->text(), rtl::DefaultFormatSettings());
    if (read && std::fabs(*read) < 1e18) {
        const auto typed = static_cast<std::int64_t>(std::trunc(*read));
        if (typed != FLinkPN)
            FLinkPN = static_cast<std::uint16_t>(typed & 0xFFFF);
    }
    if (FLinkEditFlags & 0x02)
        return;
    // Address fields that may not be typed take the fixed form of a typed parameter number.
    txtSegment->setText(QString::number(2));
    txtFunction->setText(QString::number(FLinkPN >> 9));
    txtIOIndex->setText(QString::number(0));
}
