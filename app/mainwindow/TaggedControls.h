#pragma once
class QBoxLayout;
class QCheckBox;
class QLabel;
class QWidget;

// Controls of the main window's panels whose captions come from a text id ("Tag", 0: none),
// named as the window's parts call them and added to the panel's layout.
QLabel* NewTaggedLabel(QWidget* parent, const char* name, int textId, QBoxLayout* layout);
QCheckBox* NewTaggedCheckBox(QWidget* parent, const char* name, int textId, QBoxLayout* layout);
