#pragma once
#include "reports/wizards/WizardGroupChoices.h"
#include "reports/wizards/WizardPage.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QPoint;
class TDefParameter;
class TScadaGroupItem;
class TTerminalListBox;
class TVuskButton;
class TVuskComboBox;
class TVuskListBox;
class TWizardPickListBox;
class TWizardPicker;

// The further step of a new graph form (view 201): the series of the form, each a parameter of
// a group, at most `MaxSelected` picked at a time, in the order the graph draws them. Told to
// store, it posts one GraphsPerForm record per series and gives the form its "SortOrder".
class TwizNewGraphForm : public TWizardPage {
public:
    explicit TwizNewGraphForm(QObject* owner);
    ~TwizNewGraphForm() override;

    TWizardSheet* tabGraphs = nullptr;
    QLabel* lab15106 = nullptr;
    QLabel* lab10432 = nullptr;
    QLabel* lab15111 = nullptr;
    QLabel* Label1 = nullptr;
    TTerminalListBox* lstTerminals = nullptr;
    TVuskComboBox* cboScadaGroups = nullptr;
    QFrame* ListBox1 = nullptr;
    TWizardPickListBox* lstParameters = nullptr;
    QLineEdit* txtParameterSearch = nullptr;
    TVuskButton* cmdAddParameter = nullptr;
    TVuskButton* cmdAddAllParameters = nullptr;
    TVuskButton* cmdRemParameter = nullptr;
    TVuskButton* cmdRemAllParameters = nullptr;
    TWizardPickListBox* lstSelParameters = nullptr;
    TVuskButton* VuskButton1 = nullptr;
    TVuskButton* VuskButton2 = nullptr;

    TWizardPicker* Picker = nullptr;
    int MaxSelected = 16;
    // The row of each list whose hint was last decided, -1 for none.
    int ParametersHintIndex = -1;
    int SelParametersHintIndex = -1;

    // ---- handlers ----
    void lstTerminalsClick();
    void cboScadaGroupsClick();
    void actAddParameterExecute();
    void actAddAllParametersExecute();
    void actDelParameterExecute();
    void actDelAllParametersExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void UpdateActions();
    // Offers the choices of those of the terminal's groups the page shows.
    void OfferGroupChoices(const std::vector<TScadaGroupItem*>& terminalGroups);
    // A row too wide for its list shows its whole text as the hint (`at` in the list's client area).
    void lstParametersMouseMove(const QPoint& at);
    void lstSelParametersMouseMove(const QPoint& at);

protected:
    sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TGraphParameterEntry;

    void BuildControls();
    void Bind(TVuskClient* session);
    void FillGroupChoices();
    void ClearOffer();
    bool IsSelected(const TScadaGroupItem* group, std::uint32_t parID) const;
    void AddRow(int row, const TWizardGroupChoice& choice);
    void RemoveEntry(int index);
    void MoveCurrent(int step);
    static void ShowRowHint(TWizardPickListBox* list, const QPoint& at, int& hintIndex,
                            const std::function<QString(int row)>& hintOf);
    bool StoreSeries(std::int32_t formID);

    QPointer<TWizardSheet> ownSheet;
    std::unique_ptr<TWizardGroupChoices> groupChoices;
    std::vector<std::unique_ptr<TGraphParameterEntry>> entries;
};
