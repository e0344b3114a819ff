#pragma once

class QPushButton;
class QString;
class QWidget;

// The push button the core's dialogs add. One place to change when the program's own gradient
// button takes over.
QPushButton* NewDialogButton(const QString& caption, QWidget* parent);
