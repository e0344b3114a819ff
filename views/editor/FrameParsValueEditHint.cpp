// The value control's hint: the caption and memo of the one edited parameter in the memo hint
// window, shown as long as they take to read.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/UserSettings.h"
#include "client/ParameterInfoList.h"
#include "definitionsui/ParMemoHintWindow.h"
#include "localdb/DefParameter.h"
#include "platform/ui/HintManager.h"

#include <QHelpEvent>

#include <algorithm>

namespace {
constexpr int MemoHintWidth = 500;
constexpr int MillisecondsPerCharacter = 80;
constexpr int ShortestHint = 2500;
constexpr int LongestHint = 10000;
} // namespace

void TfrmParsValueEdit::HookValueHint()
{
    FHintedControl = FInputControl;
    if (!FInputControl)
        return;
    FInputControl->installEventFilter(this);
    FInputControl->setToolTip(QString());
    if (!FParameters || FParameters->Count() == 0)
        return;
    const TDefParameter* first = FParameters->GetItem(0).Parameter;
    if (!AllSameDefinition() || !first || first->FK_MemoID == 0)
        return;
    const QString memo = first->GetMemoText();
    if (!memo.isEmpty() && CurrentUserSettings.ShowHints)
        FInputControl->setToolTip(memo);
}

void TfrmParsValueEdit::FillHintInfo(ui::THintInfo& info) const
{
    if (!FHintedControl || FHintedControl->toolTip().isEmpty()) {
        info.HintStr.clear();
        return;
    }
    if (!FParameters || FParameters->Count() != 1)
        return;
    // The definition's caption is read lazily, hence not through a const path.
    auto* def = const_cast<TDefParameter*>(FParameters->GetItem(0).Parameter);
    if (!def)
        return;
    const QString memo = def->GetMemoText();
    if (memo.isEmpty() || !CurrentUserSettings.ShowHints)
        return;
    info.HintMaxWidth = MemoHintWidth;
    info.HintWindowClass = &TParMemoHintWindow::Create;
    info.HintData = def;
    const auto characters = static_cast<int>(def->GetCaption().size() + memo.size());
    info.HideTimeout = std::clamp(characters * MillisecondsPerCharacter, ShortestHint, LongestHint);
}

bool TfrmParsValueEdit::ValueControlEvent(QEvent* event)
{
    auto* help = static_cast<QHelpEvent*>(event);
    ui::THintInfo info;
    info.HintControl = FHintedControl;
    info.CursorPos = help->globalPos();
    info.HintStr = FHintedControl ? FHintedControl->toolTip() : QString();
    info.HideTimeout = ui::HintManager::HideTimeout();
    FillHintInfo(info);
    if (info.HintStr.isEmpty())
        return true; // no hint at all
    if (!info.HintWindowClass)
        return false; // the control's own hint, as the platform shows it
    ui::HintManager::ShowHintInfo(info);
    return true;
}
