#pragma once
#include "platform/rtl/Rect.h"
#include "reports/wizards/WizardPage.h"

#include <QPointer>

#include <memory>
#include <vector>

class QAction;
class QFrame;
class QPoint;
class QPushButton;
class TDefParameter;
class TScadaGroupItem;
class TTerminalListBox;
class TVuskListBox;
class TWizardPickListBox;
class TWizardPicker;

// The further steps of a new table form (view 202): the groups of the server's terminals the
// form shows as columns, then per group definition the parameters it shows as rows. Told to
// store, it writes one GroupsPerForm record per group and one ParsPerForm record per parameter.
class TwizNewUserForm : public TWizardPage {
public:
    static constexpr int GroupsStep = 99;

    explicit TwizNewUserForm(QObject* owner);
    ~TwizNewUserForm() override;

    TWizardSheet* tabGroups = nullptr;
    QLabel* lab15006 = nullptr;
    QLabel* lab15010 = nullptr;
    QLabel* lab15011 = nullptr;
    TTerminalListBox* lstTerminals = nullptr;
    QFrame* ListBox1 = nullptr;
    TWizardPickListBox* lstScadaGroups = nullptr;
    QLineEdit* txtScadaGroupsSearch = nullptr;
    QPushButton* cmdAddGroup = nullptr;
    QPushButton* cmdAddAllGroups = nullptr;
    QPushButton* cmdRemGroup = nullptr;
    QPushButton* cmdRemAllGroups = nullptr;
    TWizardPickListBox* lstSelScadaGroups = nullptr;
    TWizardSheet* tabParameters = nullptr;
    QLabel* lab15007 = nullptr;
    QLabel* lab15012 = nullptr;
    QLabel* lab15013 = nullptr;
    QFrame* ListBox2 = nullptr;
    TWizardPickListBox* lstParameters = nullptr;
    QLineEdit* txtParameterSearch = nullptr;
    QPushButton* cmdAddParameter = nullptr;
    QPushButton* cmdAddAllParameters = nullptr;
    QPushButton* cmdRemParameter = nullptr;
    QPushButton* cmdRemAllParameters = nullptr;
    TWizardPickListBox* lstSelParameters = nullptr;
    QAction* mnuShowChildComponents = nullptr;

    TWizardPicker* Picker = nullptr;
    bool ShowChildComponents = false;

    // ---- handlers ----
    void lstTerminalsClick();
    void actAddScadaGroupExecute();
    void actAddAllGroupsExecute();
    void actRemoveGroupExecute();
    void actRemoveAllGroupsExecute();
    void actAddParExecute();
    void actAddAllParExecute();
    void actRemoveParExecute();
    void actRemoveAllParExecute();
    // The buttons follow what the lists hold and have selected.
    void UpdateActions();
    void TntPopupMenu1Popup();
    void mnuShowChildComponentsClick();
    void lstParametersDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state);
    void lstParametersCanFilter(int index, bool& visible);
    // Which drags a list takes (`at` in its client area) and what a drop there does.
    bool lstScadaGroupsDragOver(QObject* source);
    void lstScadaGroupsDragDrop(QObject* source);
    bool lstSelScadaGroupsDragOver(QObject* source, const QPoint& at);
    void lstSelScadaGroupsDragDrop(QObject* source, const QPoint& at);
    bool lstParametersDragOver(QObject* source);
    void lstParametersDragDrop(QObject* source);
    bool lstSelParametersDragOver(QObject* source, const QPoint& at);
    void lstSelParametersDragDrop(QObject* source, const QPoint& at);

    // Offers those of the terminal's groups the page shows, in the terminal's order.
    void OfferGroups(const std::vector<TScadaGroupItem*>& terminalGroups);
    // The selected groups, inserted at `position` of the chosen list (-1: at its end).
    void AddGroupsAt(int position);
    void AddParametersAt(int position);
    // The list's current entry moves to the entry under the drop (to the end without one).
    static void MoveCurrentTo(TWizardPickListBox* list, const QPoint& at);
    // The chosen row at `index` goes back under its header, at its first place.
    void ReturnParameter(int index);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TParameterRow;

    void BuildGroupsSheet();
    void BuildParametersSheet();
    void Bind(TVuskClient* session);
    void FitGroupsToOneTerminal();
    void FillGroups();
    void NextFromGroups();
    void FillParameters();
    void AppendRowsOf(TScadaGroupItem* group, int& order);
    void ClearParameterRows();
    bool StoreChoice(std::int32_t formID);
    bool StoreGroups(std::int32_t formID);
    bool StoreParameters(std::int32_t formID);
    static const TParameterRow* RowAt(const TVuskListBox* list, int index);

    QPointer<TWizardSheet> ownGroupsSheet;
    QPointer<TWizardSheet> ownParametersSheet;
    std::vector<std::unique_ptr<TParameterRow>> rows;
};
