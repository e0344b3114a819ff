#pragma once
#include <QLineEdit>
#include <QString>

// A one-line edit with the platform's edit masks ("mask;saveLiterals;blank"), translated to the
// toolkit's input masks.
namespace ui {

// The toolkit's input mask for a platform edit mask: digits 0/9 swap, L l A a C c become A a N n
// X x, "<>" switches case conversion off, "!" is dropped, ":" and "/" become the given
// separators, "\" makes the next character a literal, and every other character is a literal
// (escaped where the toolkit would read it as a mask character). The blank character of the
// suffix ends the result; an empty mask gives an empty result.
QString TranslateEditMask(const QString& editMask, QChar timeSeparator, QChar dateSeparator);

class TCustomMaskEdit : public QLineEdit {
public:
    explicit TCustomMaskEdit(QWidget* parent = nullptr);

    // Sets the platform edit mask (the separators are the program's locale's); empty clears it.
    void SetEditMask(const QString& editMask);
    const QString& EditMask() const { return editMask; }
    // The text as the mask saves it: without the blanks, and without the literals when the mask's
    // second field is 0.
    QString Text() const;
    void SetText(const QString& text) { setText(text); }
    bool Modified() const { return isModified(); }
    void SetModified(bool value) { setModified(value); }
    // Whether the text may change; the edit is read-only while it says no.
    virtual bool EditCanModify() const { return true; }

protected:
    bool event(QEvent* e) override;

private:
    QString editMask;
    bool saveLiterals = true;
};

} // namespace ui
