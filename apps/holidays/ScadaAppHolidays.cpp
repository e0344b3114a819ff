/*
 * Runs the holiday dialog as one blocking call: Execute builds the editing control, puts it in a
 * host and panel, and stays in the modal loop until the form closes. While that loop runs, the OK
 * button and the control's close request come back into OkClick and CloseRequested, which reach
 * the dialog through Control and Form. Both pointers are set just around the loop, so outside it
 * these handlers do nothing.
 */
#include "apps/holidays/ScadaAppHolidays.h"

#include "app/core/HostedPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/ViewRegistry.h"
#include "apps/base/AppLookups.h"
#include "apps/holidays/AppHolidayControl.h"
#include "apps/holidays/HolidaysInfoList.h"
#include "client/VuskClient.h"
#include "gfx/BrakvelUIHost.h"

#include <QVBoxLayout>

namespace {

constexpr std::int32_t TitleText = 3650;
constexpr std::int32_t OkText = 10110;
constexpr std::int32_t CancelText = 10111;
constexpr std::int32_t FormOkText = 1117;
constexpr std::int32_t RefusedText = 3665;
constexpr std::int32_t LevelText = 3666;
constexpr int DialogWidth = 640;
constexpr int DialogHeight = 480;
constexpr int MinimumHeight = 300;

} // namespace

void TScadaAppHolidays::Execute(TVuskClient* client)
{
    // A set Form means the dialog is already open, so a second call returns instead of overwriting
    // the session and pointers of the first.
    if (!client || Form)
        return;
    const auto text = [this](std::int32_t textID) {
        QString value;
        GetAppText(this, textID, value);
        return value;
    };
    session = client;
    auto control = std::make_unique<TAppHolidayControl>(this, client);
    control->OnCloseRequest = [this] { CloseRequested(); };
    auto panel = std::make_unique<THostedPanel>();
    panel->setObjectName(QStringLiteral("panHolidays"));
    auto* host = new BrakvelControls::TBrakvelUIHost(panel.get(), control.get());
    host->setObjectName(QStringLiteral("hostHolidays"));
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    host->SetHoverControl(control.get());
    // Escape reaches the dialog's content until the user focuses one of its controls.
    host->SetFocusedControl(control.get());
    panel->resize(DialogWidth, DialogHeight);
    {
        TfrmModal form(MainFormWidget(), panel.get(), text(FormOkText), text(CancelText));
        // OK gets a handler, not a fixed result, because a refused commit must leave the dialog
        // open; Cancel ends it directly with its result.
        form.AddButton(text(OkText), [this](QObject*) { OkClick(); });
        form.AddResultButton(text(CancelText), TfrmModal::mrCancel);
        form.setWindowTitle(text(TitleText));
        form.setWindowFlags((form.windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint) | Qt::WindowMaximizeButtonHint);
        form.setSizeGripEnabled(true);
        // Equal minimum and maximum fix the width at its present value, so resizing changes the
        // height alone.
        form.setMinimumWidth(form.width());
        form.setMaximumWidth(form.width());
        form.setMinimumHeight(MinimumHeight);
        Control = control.get();
        Form = &form;
        ShowDialogModal(form);
        // Cleared while the form still exists, since it is a local that dies at the end of this
        // block.
        Form = nullptr;
        Control = nullptr;
    }
    // The control still reaches its host while it goes, so it goes first.
    control.reset();
    panel.reset();
    session = nullptr;
}

void TScadaAppHolidays::OkClick()
{
    if (!Control || !Form)
        return;
    // Without a session the level counts as 0, which is below WriteLevel and ends in the refusal
    // message.
    const std::int32_t level = session ? session->GetUserLevel() : 0;
    QString message;
    if (level < WriteLevel) {
        GetAppText(this, LevelText, message);
        ShowErrorBox(message);
        return;
    }
    Control->ApplyWeekendDays();
    const int refused = Control->Rows->Commit(level);
    // A negative result means the level was refused and a positive one counts refused rows: 2
    // shows RefusedText with 2 filled in. Either way the form stays open.
    if (refused != 0) {
        GetAppText(this, refused < 0 ? LevelText : RefusedText, message);
        ShowErrorBox(refused < 0 ? message : message.arg(refused));
        return;
    }
    Form->done(TfrmModal::mrOk);
}

void TScadaAppHolidays::CloseRequested()
{
    if (Form)
        Form->done(TfrmModal::mrCancel);
}

void RegisterHolidaysApp()
{
    RegisterViewerSingleton(TScadaAppHolidays::ApplicationType, [] { return std::make_unique<TScadaAppHolidays>(); });
}
