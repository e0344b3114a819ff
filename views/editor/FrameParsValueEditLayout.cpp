// The editor's layout by typedef class: the value panel filled by the class's set-up, then the
// reason panel, the user selector, the width, the change history and the configuration alert.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/HostedPanel.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/mainwindow/PaintBox.h"
#include "client/BaseDeviceData.h"
#include "client/ClientCore.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParChangesList.h"
#include "client/ParameterInfoList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "localdb/DefParameter.h"
#include "protocol/ScadaClientUsers.h"
#include "protocol/UserRank.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimeEdit>

#include <algorithm>

namespace {
constexpr std::uint16_t ReasonProtocol = 140;
constexpr std::uint16_t HistoryProtocol = 141;
constexpr std::int32_t AlertLevel = 30;
constexpr std::uint16_t AlertClass = 16;
constexpr int HistoryScrollBarInset = 18; // from the history's right edge to its scroll bar's left

bool IsNumberClass(std::uint8_t typedefClass)
{
    return typedefClass == 0 || typedefClass == 5 || typedefClass == 10;
}

// Classes without an editor of their own are edited as numbers, with a warning.
bool IsUnknownClass(std::uint8_t typedefClass)
{
    return typedefClass == 7 || typedefClass > 18;
}
} // namespace

void TfrmParsValueEdit::LayoutEditor()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    FQuantitiesClick = nullptr;
    FValueChoiceChange = nullptr;
    FRelTimeEntry = false;
    const TParameterInfo& entry = FParameters->GetItem(0);
    FInvalidValueText = ClientText(2425);
    FOutOfRangeText = ClientText(2428);
    QWidget* const hidden[] = {
             cboDate, cboIOBoard01, cboValue, cboQuantities, labMinMax, labMinMaxValue, labMessage, labUnit, labIncr,
             txtValue, txtIncr, txtValueHours, txtValueMinutes, txtValueSeconds, txtTime, lstBinairy, radIOBoard01,
             txtIOIndex, btnMaakStrategy};
    for (QWidget* control : hidden)
        control->hide();
    labMessage->clear();
    FEditorFlags = 0;
    FNumberEntry = false;
    FClampShownFor.clear();
    FInputControl = nullptr;
    if (FGivenValue)
        FValue = *FGivenValue;
    else if (entry.Group && entry.Parameter)
        FValue = entry.Group->GetParValue(entry.Parameter->ParID);
    const std::uint8_t typedefClass = entry.Parameter ? static_cast<std::uint8_t>(entry.Parameter->Typedef >> 8) : 0;
    if (typedefClass == 18)
        FChoiceValue = FValue;
    SetupByTypedefClass(entry, typedefClass);
    HookValueHint();

    FitValuePanelHeight();
    panEditor->resize(panEditor->width(), panValue->height());
    txtReason->clear();
    const std::uint16_t protocol = FSession ? FSession->GetServerInfo().ProtocolVersion : 0;
    panReason->setVisible(FShowReasonAndHistory && protocol >= ReasonProtocol);
    if (panReason->isVisibleTo(panEditor)) {
        panReason->resize(panReason->width(), ReasonHeight);
        panEditor->resize(panEditor->width(), panEditor->height() + ReasonHeight);
    }
    panUserSelector->hide();
    SetupUserSelector();
    panEditor->resize(EditorWidth, panEditor->height());
    const bool history = FShowReasonAndHistory && protocol >= HistoryProtocol && FParameters->Count() == 1;
    panHistory->setVisible(history);
    if (history) {
        panEditor->resize(panEditor->width() + panHistory->width(), panEditor->height());
        panHistory->setGeometry(352, 0, panHistory->width(), panEditor->height());
        FParChanges->RegisterNotify(TListNotifyMethod(this, &TfrmParsValueEdit::OnParChangesUpdate));
    }
    PlaceBottomPanels();
}

void TfrmParsValueEdit::SetupByTypedefClass(const TParameterInfo& entry, std::uint8_t typedefClass)
{
    switch (typedefClass) {
    case 1:
    case 9:
        SetupIOConfigEditor(entry);
        return;
    case 11:
    case 12:
        SetupLinkEditor(entry);
        return;
    case 13:
    case 14:
        SetupReferenceEditor(entry);
        return;
    case 2:
    case 8:
        SetupEnumEditor(entry);
        return;
    case 3:
    case 4:
        SetupTimeDateEditor(entry);
        return;
    case 6:
        SetupBitListEditor(entry);
        return;
    case 15:
    case 16:
        SetupRelTimeEditor(entry);
        return;
    case 17:
        SetupVariantEditor(entry);
        return;
    case 18:
        SetupColourEditor(entry);
        return;
    default:
        break;
    }
    if (IsNumberClass(typedefClass)) {
        SetupNumericEditor(entry);
    } else if (IsUnknownClass(typedefClass)) {
        labMessage->setText(ClientText(UnknownTypeTextID));
        SetupNumericEditor(entry);
    }
}

void TfrmParsValueEdit::FitValuePanelHeight()
{
    int bottom = 0;
    for (QWidget* child : panValue->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(panValue))
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    const int old = panValue->height();
    panValue->setGeometry(0, 0, panEditor->width(), bottom + 7);
    panEditor->resize(panEditor->width(), panEditor->height() - old + panValue->height());
    PlaceBottomPanels();
}

void TfrmParsValueEdit::PlaceBottomPanels()
{
    const int width = panEditor->width();
    panValue->resize(width, panValue->height());
    int bottom = panEditor->height();
    if (panConfigAlert->isVisibleTo(panEditor)) {
        bottom -= panConfigAlert->height();
        panConfigAlert->setGeometry(0, bottom, width, panConfigAlert->height());
    }
    if (panReason->isVisibleTo(panEditor)) {
        bottom -= panReason->height();
        panReason->setGeometry(0, bottom, width, panReason->height());
    }
    // The history holds to the editor's top and bottom, its list to all its sides and its scroll
    // bar to its top, right and bottom: at their first sizes the list's lower end and the bar's
    // lower arrow lay below the editor, out of sight.
    if (panHistory->isVisibleTo(panEditor)) {
        panHistory->resize(panHistory->width(), panEditor->height());
        boxHistory->resize(panHistory->size());
        ScrollBar1->setGeometry(panHistory->width() - HistoryScrollBarInset, 1, ScrollBar1->width(),
                                panHistory->height() - 2);
    }
}

void TfrmParsValueEdit::OpenChangeHistory()
{
    if (FParameters->Count() != 1)
        return;
    const TParameterInfo& entry = FParameters->GetItem(0);
    FChangeItems.clear();
    if (entry.Group && entry.Parameter)
        FParChanges->Open(entry.Group->Terminal, entry.Group->GroupID(), entry.Parameter->ParID);
}

void TfrmParsValueEdit::ShowConfigAlert()
{
    const TParameterInfo& entry = FParameters->GetItem(0);
    const TExTerminalDevice* terminal =
        FSession && FSession->Terminals && entry.Group ? FSession->Terminals->FindByID(entry.Group->Terminal) : nullptr;
    const TBaseDeviceData* data = terminal ? terminal->GetData() : nullptr;
    const bool alert = data && data->FlagBit2 && FSession->GetEffectiveUserLevel() >= AlertLevel &&
                       entry.Parameter && entry.Parameter->Class == AlertClass;
    panConfigAlert->setVisible(alert);
    if (alert) {
        panEditor->resize(panEditor->width(), panEditor->height() + panConfigAlert->height());
        PlaceBottomPanels();
    }
}

std::vector<const TScadaUserInfo*> TfrmParsValueEdit::OfferedUsers() const
{
    std::vector<const TScadaUserInfo*> offered;
    const TScadaClientUsers* users = FSession ? FSession->UsersClient.get() : nullptr;
    if (!users)
        return offered;
    for (std::size_t i = users->FirstSessionHidden == -1 ? 1 : 0; i < users->Sessions.size(); ++i) {
        const TScadaUserInfo* entry = users->Sessions[i].get();
        if (FSession->Reaches(RankOf(*entry)))
            offered.push_back(entry);
    }
    return offered;
}

void TfrmParsValueEdit::SetupUserSelector()
{
    const std::vector<const TScadaUserInfo*> offered = OfferedUsers();
    panUserSelector->setVisible(offered.size() > 1);
    if (offered.size() <= 1)
        return;
    cboUsers->Items().Clear();
    FUserIDs.clear();
    cboUsers->Items().BeginUpdate();
    for (const TScadaUserInfo* entry : offered) {
        cboUsers->Items().Add(entry->UserName);
        FUserIDs.push_back(entry->UserID);
    }
    cboUsers->Items().EndUpdate();
    const auto current = std::find(offered.begin(), offered.end(), FSession->Session);
    cboUsers->SetItemIndex(current == offered.end() ? -1 : static_cast<int>(current - offered.begin()));
    LabUser->adjustSize();
    panEditor->resize(panEditor->width(), panEditor->height() + panUserSelector->height());
    panUserSelector->move(8, panValue->height());
}

bool TfrmParsValueEdit::AllSameDefinition() const
{
    if (!FParameters || FParameters->Count() < 2)
        return true;
    const TDefParameter* first = FParameters->GetItem(0).Parameter;
    for (std::int32_t i = 1; i < FParameters->Count(); ++i) {
        const TDefParameter* def = FParameters->GetItem(i).Parameter;
        if (!first || !def || def->ParID != first->ParID || def->Group != first->Group)
            return false;
    }
    return true;
}
