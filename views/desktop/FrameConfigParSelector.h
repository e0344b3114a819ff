#pragma once
#include "app/core/MessageForm.h"
#include "app/core/ParameterSelector.h"
#include "client/ListItemRef.h"

#include <QFrame>
#include <cstdint>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class TSelectorListBox;
class TTerminalComboBox;
class TExBaseDevice;
namespace sys {
class TDragObject;
}

// The parameter selector of the side panel (view 10000): the CAN terminals of one session, the
// scada groups of the chosen terminal and the definition parameters of the chosen group, each
// list with a filter box. Groups or parameters are dragged from it onto views; a double click on
// a parameter asks the active view to take the selection.
class TfrmParSelector : public QFrame, public IMessageForm, public IParameterSelector {
public:
    explicit TfrmParSelector(QObject* owner);
    ~TfrmParSelector() override;

    sys::MessageTarget& Messages() override { return messages; }

    // ---- IParameterSelector ----
    void SetClient(TVuskClient* session) override;
    bool SelectTerminal(std::uint16_t terminal) override;
    bool SelectScadaGroup(std::int32_t scadaGroupID) override;
    TScadaGroupItem* CurrentScadaGroup() const override;
    const TDefParameter* CurrentParameter() const override;
    std::vector<const TDefParameter*> SelectedParameters() const override;

    // ---- components ----
    QLabel* lab4002 = nullptr;
    TTerminalComboBox* cboCanTerminals = nullptr;
    TSelectorListBox* lstScadaGroups = nullptr;
    QLineEdit* txtSearchScadaGroup = nullptr;
    QLabel* labParameters = nullptr;
    TSelectorListBox* lstParameters = nullptr;
    QLabel* labSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* mnuShowKernelComponents = nullptr;
    QMenu* mnuSortOrder = nullptr;
    QAction* mnuSortOnText = nullptr;
    QAction* mnuSortOnPN = nullptr;
    QAction* mnuSortOnParID = nullptr;
    QAction* mnuSortOnInternalName = nullptr;

    const std::int32_t DefinitionID = SelectorViewID;

    // ---- state ----
    TVuskClient* Client() const { return FClient; }
    TScadaGroupItem* ScadaGroup() const { return FScadaGroup.get(); }
    int SortOrder() const { return FSortOrder; }
    bool ShowKernelComponents() const { return FShowKernelComponents; }
    sys::TDragObject* DragObject() const { return FDragObject; }

    // ---- handlers ----
    void TranslateTexts();
    void LoadScadaGroups();
    void FillParameters();
    void cboCanTerminalsClick();
    void lstScadaGroupsClick();
    sys::TDragObject* lstScadaGroupsStartDrag();
    sys::TDragObject* lstParametersStartDrag();
    void SharedEndDrag(QObject* target);
    void lstParametersDblClick();
    void TntPopupMenu1Popup();
    void mnuShowKernelComponentsClick();
    void SetSortOrder(int order);
    void txtSearchChange();
    void txtSearchScadaGroupChange();
    void txtSearchEnter(QLineEdit* box);
    void txtSearchExit(QLineEdit* box);
    static void OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                            std::intptr_t argument);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void ShowHint(QLineEdit* box);
    void FillTerminals();
    // Lets go of the session: nothing of it is shown or handed out afterwards.
    void ReleaseClient();
    TExBaseDevice* TerminalOfRow(int row) const;
    QString HintText() const;

    sys::MessageTarget messages;
    sys::TDragObject* FDragObject = nullptr;
    TExBaseDevice* FTerminal = nullptr;
    TListItemRef<TScadaGroupItem> FScadaGroup;
    bool FShowKernelComponents = false;
    int FSortOrder = 0;
    std::uint32_t FUserID = 0;
    TVuskClient* FClient = nullptr;
    // The groups the group rows show, held while they are rows.
    std::vector<TListItemRef<TScadaGroupItem>> groupRows;
};

// Registers the selector (10000) in the view registry.
void RegisterParSelectorView();
