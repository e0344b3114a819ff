#pragma once

class QWidget;

// The modal result of the form a widget lies on (its top-level window). A dialog shown modally
// ends with a non-zero result; any other form only keeps the value for its owner to read.
// QDialog::exec() returns these values.
namespace ui {

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

// Nothing for a null widget.
void SetModalResult(QWidget* widget, TModalResult result);
// The value last set on the widget's form (mrNone when none was).
TModalResult ModalResult(const QWidget* widget);

} // namespace ui
