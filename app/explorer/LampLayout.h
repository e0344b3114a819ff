#pragma once
#include <QString>

#include <cstdint>

class TKPTNode;

// The fixed layout of the lamp application's forms, kept in the application's layout tree: a
// dashboard form template (node 3), and a folder of service forms (node 2) holding form templates
// (node 3) and one row-split template (node 15) whose forms are made one per lamp row.
namespace lamp {

constexpr std::uint16_t FormTemplateNode = 3;
constexpr std::uint16_t FolderNode = 2;
constexpr std::uint16_t RowSplitNode = 15;

// A form template as read back from the layout.
struct TFormTemplate {
    std::int16_t ViewKind = 0;      // 26 for the dashboard, 27 for the others; not used for building
    std::int32_t Reserved = 0;
    std::int16_t FunctionHigh = 0;  // the segment function a group must have to belong to the form
    std::int16_t FunctionLow = 0;
    QString Caption;                // for a row split: the caption template of the row forms
    std::int32_t SplitParameter = -1; // row split only: the parameter whose value makes the rows
    QString FolderCaption;          // row split only: the caption of the folder of the row forms
};

// Reads the values a template node carries; missing values keep their defaults.
TFormTemplate ReadFormTemplate(const TKPTNode& node);

} // namespace lamp

// Appends the fixed layout to the root of the application's layout tree. A second call appends a
// second copy; the forms are built from the first children 3 and 2 only.
void BuildLampLayout(TKPTNode& root);
