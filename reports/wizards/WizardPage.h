#pragma once
#include "app/core/MessageForm.h"

#include <QFrame>
#include <QPointer>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QRect;
class TVuskClient;
class TWizardPageControl;
class TWizardSheet;

// What every wizard page shares: the page control it hands to the host, the server session it is
// bound to, the back link between sheets and the messages to the host (the page control's parent
// once the host has taken it over).
class TWizardPage : public QFrame, public IMessageForm {
public:
    explicit TWizardPage(QObject* owner);
    ~TWizardPage() override;

    sys::MessageTarget& Messages() override { return messages; }

    TWizardPageControl* WizardPages = nullptr;
    TVuskClient* Session = nullptr;

    // Controls of a sheet at their place; a tag is the text id the translation gives them.
    static QLabel* AddLabel(QWidget* sheet, const char* name, std::int32_t tag, const QRect& bounds, bool bold = false);
    static QLineEdit* AddEdit(QWidget* sheet, const char* name, const QRect& bounds);
    static QCheckBox* AddCheckBox(QWidget* sheet, const char* name, std::int32_t tag, const QRect& bounds, bool bold);
    static QRadioButton* AddRadioButton(QWidget* sheet, const char* name, std::int32_t tag, const QRect& bounds);

protected:
    // Answers the page control (421 / 2) and Back (402 / 6); 0 for everything else.
    virtual sys::LResult WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam);

    // The host, once it has taken the page control; null before.
    QWidget* Host() const;
    sys::LResult SendToHost(unsigned message, sys::WParam wParam, sys::LParam lParam) const;
    void ReportBounds(const TWizardSheet* first, const TWizardSheet* last) const;
    void SetHostCaption(std::int32_t textID) const;
    // Activates the sheet the active sheet's back link names.
    void GoBack();
    // After Next: a sheet reached from `old` returns there on Back.
    void LinkBack(int old);
    void ActivateNextSheet();
    int ActiveStep() const;

private:
    QPointer<QWidget> ownPages;
    sys::MessageTarget messages;
};
