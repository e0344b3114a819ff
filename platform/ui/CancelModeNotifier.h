#pragma once

class QWidget;

// Tells the focused widget that modes end: a press, a double click or a context-menu request
// anywhere in the program reaches the focused widget's `CancelMode` with the widget that caused it
// (the pop-up window when the press lies in one that marks itself a sender).
namespace ui {

class CancelModeClient {
public:
    virtual void CancelMode(QWidget* sender) = 0;

protected:
    ~CancelModeClient() = default;
};

class CancelModeNotifier {
public:
    // Puts the application-wide filter in place once; later calls do nothing.
    static void Install();
    // A window that names itself as the sender for presses inside it.
    static void MarkSenderWindow(QWidget* window);
};

} // namespace ui
