#pragma once
#include <QStackedWidget>
#include <QString>

class TWizardPageControl;

// One step of a wizard page: its caption holds the decimal text id of the step's name, its image
// index is the step number the page's Next switches on, and `Tag` is the index of the sheet Back
// returns to.
class TWizardSheet : public QWidget {
public:
    TWizardSheet(TWizardPageControl* pages, const QString& caption, int imageIndex);

    QString Caption;
    int ImageIndex = 0;
    int Tag = 0;
    // Whether the sheet counts as a step of its own page control; a host hides the tabs it takes.
    bool TabVisible = true;

    TWizardPageControl* PageControl() const;
    int PageIndex() const;
};

// The page control `WizardPages` of a wizard page: its sheets in index order, one shown at a time.
// The host takes it over; a new form's page moves the sheets of a further-steps page into its own.
class TWizardPageControl : public QStackedWidget {
public:
    explicit TWizardPageControl(QWidget* parent);

    // A new last sheet.
    TWizardSheet* AddSheet(std::int32_t captionTextID, int imageIndex);
    int SheetCount() const { return count(); }
    TWizardSheet* Sheet(int index) const;
    int ActivePageIndex() const { return currentIndex(); }
    TWizardSheet* ActiveSheet() const { return Sheet(currentIndex()); }
    // An index outside the sheets changes nothing.
    void SetActivePageIndex(int index);
    void SetActiveSheet(TWizardSheet* sheet);
    // Moves the sheet, with its caption, step, link and tab visibility, to `index` of `target`.
    static void MoveSheet(TWizardSheet* sheet, TWizardPageControl* target, int index);
};
