#pragma once
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QColor;
class QLineEdit;
class QMenu;
class QWidget;
class TDefParameter;
class TExBaseDevice;
class TFormsRecord;
class TScadaGroupItem;
class TTerminalListBox;
class QRect;
class TVuskButton;
class TVuskClient;
class TVuskListBox;

// The colour of what the user typed in a wizard's box that shows a grey placeholder while empty.
QColor WizardTypingColour();

// What the table and graph form pages share for picking groups and parameters of one server:
// the terminal list with the session's last choice, the rules of which groups and parameters
// are offered, search boxes with a placeholder, and the switch that offers kernel components.
class TWizardPicker : public QObject {
public:
    // `refill` refills the page's group offer for the current terminal.
    TWizardPicker(QWidget* page, std::function<void()> refill);
    ~TWizardPicker() override;

    TVuskClient* Session = nullptr;
    // The current terminal, referenced while held.
    TExBaseDevice* Terminal = nullptr;
    bool ShowKernelComponents = false;
    // Groups that are not of kind 1 (a group with parameters) are offered too.
    bool ShowAllComponents = false;
    QMenu* TntPopupMenu1 = nullptr;
    QAction* mnuShowKernelComponents = nullptr;

    // Fills the list with the terminals the user may see; their count.
    int FillTerminals(TTerminalListBox* list) const;
    // The session's last terminal when the list offers more than one and it is still there,
    // else the first; selected and taken without being remembered.
    void TakeInitialTerminal(TTerminalListBox* list);
    // The terminal of the list's clicked item: remembered for the session, then taken.
    void SetTerminal(TExBaseDevice* entry);
    // The terminal of the list's current item, as SetTerminal takes it; none without one.
    void TakeListTerminal(const TTerminalListBox* list);
    std::uint16_t TerminalNumber() const;
    // The current terminal's groups; none without a terminal or a group list.
    std::vector<TScadaGroupItem*> TerminalGroups() const;
    // A group with a parameter list, a kernel component only when those are shown and one of
    // another kind than 1 only when all components are.
    bool Offered(const TScadaGroupItem* group) const;
    bool CanRead(TScadaGroupItem* group, const TDefParameter* parameter) const;

    // ---- search boxes ----
    // The box starts with the placeholder and filters the list as it is typed in.
    void AttachSearch(QLineEdit* box, TVuskListBox* list);
    QString Placeholder() const;
    bool ShowsPlaceholder(const QLineEdit* box) const;
    // What the box filters by: its text, or nothing while it shows the placeholder.
    QString FilterOf(const QLineEdit* box) const;
    void SearchEnter(QLineEdit* box);
    void SearchExit(QLineEdit* box);
    void SearchChange(QLineEdit* box, TVuskListBox* list);

    // ---- the kernel switch ----
    void TntPopupMenu1Popup();
    void mnuShowKernelComponentsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeTerminal(TExBaseDevice* entry);
    std::function<void()> refill;
};

namespace wizard {

// The caption of a range of a group kind's instances: "%s1 %s2/%s3".
constexpr std::int32_t RangeTextID = 10431;

// What the new-form pages say when the server did not take all they stored.
constexpr std::int32_t RowsLostTextID = 99743;
constexpr std::int32_t FormMissingTextID = 99744;

// The stored form a page stores its rows for; nullptr, said to the user, when the session's
// forms do not hold it.
TFormsRecord* StoredForm(TVuskClient* session, std::int32_t formID);
// Tells the user that the server did not take every row stored for the form `formCaption`.
void ShowRowsLost(const QString& formCaption);
// Whether the group's definition is known: its application's group, or its parameter list.
bool HasGroupDefinition(const TScadaGroupItem* group);
// The name a group's definition gives it, or the group's own caption without one.
QString GroupDefinitionName(const TScadaGroupItem* group);
// The order parameters are offered in: SortOrder, then PN compared as decimal text (10 before 9).
bool ParameterBefore(const TDefParameter* a, const TDefParameter* b);
// A flat button of a pick step with a bold caption.
TVuskButton* AddFlatButton(QWidget* sheet, const char* name, const QString& caption, const QRect& bounds);
// The terminal list of a pick step, its items one terminal each; `click` runs on a click.
TTerminalListBox* AddTerminalList(QWidget* sheet, const QRect& bounds, std::function<void()> click);

} // namespace wizard
