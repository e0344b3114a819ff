/*
 * Writes the lamp application's layout as numbered values in a tree and reads a template back from
 * it. Writer and reader use the same value numbers, so these constants have to change together for
 * both. The templates carry the segment functions by which groups are later assigned to forms.
 */
#include "app/explorer/LampLayout.h"

#include "model/KPTNode.h"

namespace lamp {
namespace {

constexpr std::uint16_t ViewKindValue = 14;
constexpr std::uint16_t ReservedValue = 5;
constexpr std::uint16_t FunctionLowValue = 6;
constexpr std::uint16_t FunctionHighValue = 7;
constexpr std::uint16_t CaptionValue = 8;
constexpr std::uint16_t SplitParameterValue = 11;
constexpr std::uint16_t FolderCaptionValue = 16;

constexpr std::int16_t DashboardViewKind = 26;
constexpr std::int16_t ServiceViewKind = 27;

struct TFormLine {
    std::int16_t FunctionLow;
    const char* Caption;
};

// The caption is taken as UTF-8. No split parameter or folder caption is written, so reading such
// a node back leaves both at their defaults.
void AddFormTemplate(TKPTNode& parent, std::uint32_t payloadSize, std::int16_t viewKind, std::int16_t high,
                     std::int16_t low, const char* caption)
{
    TKPTNode* node = parent.AddData(FormTemplateNode, nullptr, payloadSize);
    node->AddInt16(ViewKindValue, viewKind);
    node->AddInt32(ReservedValue, 0);
    node->AddInt16(FunctionHighValue, high);
    node->AddInt16(FunctionLowValue, low);
    node->AddString(CaptionValue, QString::fromUtf8(caption));
}

} // namespace

TFormTemplate ReadFormTemplate(const TKPTNode& node)
{
    TFormTemplate form;
    node.GetChildInt16(ViewKindValue, form.ViewKind);
    node.GetChildInt32(ReservedValue, form.Reserved);
    node.GetChildInt16(FunctionHighValue, form.FunctionHigh);
    node.GetChildInt16(FunctionLowValue, form.FunctionLow);
    // A template without this value keeps -1, which BuildRowForms takes as having no rows to make.
    node.GetChildInt32(SplitParameterValue, form.SplitParameter);
    node.GetChildWideString(CaptionValue, form.Caption);
    node.GetChildWideString(FolderCaptionValue, form.FolderCaption);
    return form;
}

} // namespace lamp

void BuildLampLayout(TKPTNode& root)
{
    using namespace lamp;
    AddFormTemplate(root, 16, DashboardViewKind, 0, 0, "Dashboard");

    TKPTNode* folder = root.AddData(FolderNode, nullptr, 4);
    folder->AddString(CaptionValue, QStringLiteral("Service"));
    // The order here is the order of the form nodes in the service folder. The numbers are low
    // function bytes, so with the high byte 3 "Lamp opzoeken" takes groups of function 3/4.
    for (const TFormLine line : {TFormLine{1, "Setup"}, TFormLine{4, "Lamp opzoeken"}, TFormLine{2, "Controllers"}})
        AddFormTemplate(*folder, 4, ServiceViewKind, 3, line.FunctionLow, line.Caption);

    TKPTNode* rows = folder->AddData(RowSplitNode, nullptr, 20);
    rows->AddInt16(ViewKindValue, ServiceViewKind);
    rows->AddInt16(FunctionHighValue, 3);
    rows->AddInt16(FunctionLowValue, 3);
    // The row caption below names the same number, 56, so the two have to be changed together.
    rows->AddInt32(SplitParameterValue, 56);
    rows->AddString(CaptionValue, QStringLiteral("Lampen rij [%p56]"));
    rows->AddString(FolderCaptionValue, QStringLiteral("Lampen"));
}
