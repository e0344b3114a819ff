// The frame's life cycle and its run.
#include "views/editor/FrameParsValueEdit.h"

#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParChangesList.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "platform/rtl/FormatSettings.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

using bkv::parvalue::TParValue3;

// `FGivenValue` stays null on this road, since the changes are sent from here. The selection is
// kept as a plain pointer and must outlive the frame.
TfrmParsValueEdit::TfrmParsValueEdit(QWidget* owner, TParameterInfoList* selection, TVuskClient* session)
    : QWidget(owner), FSendChanges(true), FParameters(selection), FSession(session), FShowReasonAndHistory(true)
{
    CreateControls();
    FParChanges = std::make_unique<TParChangesList>(session);
    HoldSelectedGroups();
}

// Only the address of `givenValue` is kept, so the caller's value has to live as long as the
// frame.
TfrmParsValueEdit::TfrmParsValueEdit(QWidget* owner, TParValue3& givenValue, TParameterInfoList* selection,
                                     TVuskClient* session)
    : QWidget(owner), FSendChanges(false), FParameters(selection), FSession(session), FGivenValue(&givenValue),
      FShowReasonAndHistory(false)
{
    CreateControls();
    FParChanges = std::make_unique<TParChangesList>(session);
    HoldSelectedGroups();
}

TfrmParsValueEdit::~TfrmParsValueEdit()
{
    if (IClientCore* core = ClientCore())
        core->UnsubscribeEvents(this);
    // The handler is taken off before the list is cleared, so that clearing cannot call back into
    // a frame that is being destroyed.
    FParChanges->UnregisterNotify(TListNotifyMethod(this, &TfrmParsValueEdit::OnParChangesUpdate));
    FParChanges->Clear();
    lstBinairy->ClearItems();
}

void TfrmParsValueEdit::HoldSelectedGroups()
{
    if (!FParameters)
        return;
    // An item without a group still takes a place, which keeps index i here equal to index i in
    // the selection.
    for (std::int32_t i = 0; i < FParameters->Count(); ++i)
        FHeldGroups.emplace_back(FParameters->GetItem(i).Group.get());
}

// The held reference keeps the object alive, but says nothing about whether it is still in use;
// that is looked up in its owner list. An index outside the held groups, an empty place or a group
// without an owner list gives false.
bool TfrmParsValueEdit::GroupStillListed(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(FHeldGroups.size()))
        return false;
    TImplScadaGroupItem* group = FHeldGroups[static_cast<std::size_t>(index)].get();
    const TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    return list && list->IndexOf(static_cast<rtl::TObject*>(group)) >= 0;
}

// The check comes before any layout, so a refused selection returns its code with no editor built.
// An empty selection that passes the check returns the default result.
TParsValueEditResult TfrmParsValueEdit::Execute()
{
    FShowRefusal = true;
    const TSelectionCheck check = CheckSelection(FParameters);
    if (check.Refusal != 0) {
        ShowRefusalMessage(check.TextID, FShowRefusal);
        return {check.Refusal, 0};
    }
    if (!FParameters || FParameters->Count() == 0)
        return {};
    LayoutEditor();
    OpenChangeHistory();
    ShowConfigAlert();
    return {0, ConfirmAndApply()};
}

void TfrmParsValueEdit::ShowRefusalMessage(std::int32_t textID, bool show)
{
    if (show)
        ShowClientPopup(ClientText(textID), IClientCore::PopupError);
}

// Returning true consumes the event; the other cases fall through to the base class, so the
// control still handles them itself.
bool TfrmParsValueEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboDate && cboDate->isVisible() && DateBoxEvent(event))
        return true;
    // Opening the box's own list also takes the focus away, with the popup reason; that is not
    // leaving the chooser and must not take a choice.
    if (watched == cboEnums && event->type() == QEvent::FocusOut && cboEnums->isVisible() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        cboEnumsClick(); // leaving the chooser takes its choice as a pick does
    if (watched == txtIOIndex && event->type() == QEvent::KeyPress &&
        !txtIOIndexKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == txtIOIndex && event->type() == QEvent::FocusOut)
        txtIOIndexExit();
    if (watched == FHintedControl && event->type() == QEvent::ToolTip && ValueControlEvent(event))
        return true;
    // The comma, the point and the keypad's decimal key all type the user's decimal separator.
    if ((watched == txtValue || watched == txtIncr) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // The keypad's decimal key is recognised by its key code, as its text depends on the
        // keyboard layout.
        const bool keypadDecimal = (key->modifiers() & Qt::KeypadModifier) &&
                                   (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma);
        if (typed == QLatin1String(",") || typed == QLatin1String(".") || (keypadDecimal && !typed.isEmpty())) {
            const QChar separator = rtl::DefaultFormatSettings().DecimalSeparator;
            // With a comma as separator, a typed "." enters ",". `insert` replaces selected text
            // as typing does, and returning true keeps the original character out.
            static_cast<QLineEdit*>(watched)->insert(QString(separator));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
