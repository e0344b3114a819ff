// The language popup of the status bar and the main window's retranslation.
#include "app/mainwindow/MainForm.h"

#include "app/core/EventChannels.h"
#include "app/core/LanguagesList.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/mainwindow/SimpleMenuEntries.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "client/VuskClient.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "gfx/SharedFonts.h"
#include "localdb/DefApplication.h"
#include "localdb/DefParameter.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/Variant.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>

#include <cmath>
#include <iterator>

namespace {

constexpr int LanguageItemHeight = 19;
constexpr int FlagSpace = 22;
constexpr int NameLeft = 24;
constexpr int NameRightMargin = 8;
const QColor SelectedLanguageColor(0x77, 0x72, 0x63); // 0x637277 as blue-green-red

TLanguageRec* LanguageOf(const QAction* item)
{
    return item ? static_cast<TLanguageRec*>(item->property("Language").value<void*>()) : nullptr;
}

} // namespace

TLanguageRec* FindLanguageByID(TLanguagesList* list, std::int32_t id)
{
    return list ? list->FindLanguage(id) : nullptr;
}

void TfrmMain::BuildLanguageMenu()
{
    mnuLanguages->clear();
    SetMenuOwnerDrawn(mnuLanguages, true);
    TLanguagesList* languages = VuskCore ? VuskCore->Languages.get() : nullptr;
    if (!languages)
        return;
    // Without definitions database the core's text language is the current one.
    const std::int32_t current = sysDB ? sysDB->LanguageID : VuskCore->tblAppTexts.LanguageID();
    for (int i = 0; i < languages->Count(); ++i) {
        TLanguageRec* language = languages->Items(i);
        // A language without texts of its own would show the fallback's without a word.
        if (!language || language->ID == current || !VuskCore->tblAppTexts.HasLanguage(language->ID))
            continue;
        QAction* item = mnuLanguages->addAction(language->Name);
        item->setProperty("Language", QVariant::fromValue<void*>(language));
        connect(item, &QAction::triggered, this, [this, item] { mnuSelectLanguageClick(item); });
        SetMenuItemDrawHandler(item, [](QAction* a, QPainter& canvas, const QRect& rect, bool selected) {
            mnuSelectLanguageDrawItem(a, canvas, rect, selected);
        });
        SetMenuItemMeasureHandler(item, [](QAction* a, int& width, int& height) {
            mnuSelectLanguageMeasureItem(a, width, height);
        });
    }
}

void TfrmMain::mnuSelectLanguageClick(QAction* sender)
{
    if (const TLanguageRec* language = LanguageOf(sender); language && VuskCore->SetLanguage(language->ID))
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("LanguageID"), rtl::Variant(language->ID));
    NotifyEvent(0, TVuskClient::ApplicationChannel, TVuskClient::LanguageChangedCode, 0);
}

void TfrmMain::mnuSelectLanguageDrawItem(QAction* sender, QPainter& canvas, const QRect& rect, bool selected)
{
    const TLanguageRec* language = LanguageOf(sender);
    if (!language)
        return;
    canvas.fillRect(rect, selected ? SelectedLanguageColor : QPalette().color(QPalette::Window));
    if (language->Flag)
        canvas.drawImage(rect.left() + 2, rect.top() + 4, *language->Flag);
    const QRect text(rect.left() + NameLeft, rect.top(), rect.width() - NameLeft, rect.height());
    // In the font the entry was measured with, so the name fits.
    if (G_Font8)
        canvas.setFont(*G_Font8);
    canvas.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, language->Name);
}

void TfrmMain::mnuSelectLanguageMeasureItem(QAction* sender, int& width, int& height)
{
    height = LanguageItemHeight;
    const TLanguageRec* language = LanguageOf(sender);
    if (!language) {
        width += FlagSpace;
        return;
    }
    const QFontMetricsF metrics(G_Font8 ? *G_Font8 : QFont());
    // The name starts right of the flag and keeps a margin at the right, or its end is clipped.
    width = std::max(width, static_cast<int>(std::ceil(metrics.horizontalAdvance(language->Name))) + NameLeft +
                                NameRightMargin);
}

namespace {

// Qt names the items of a view window's own menu once, when the window is made; in the order Qt
// adds them, they take the texts of the language now chosen.
void RetranslateSystemMenu(QMdiSubWindow* window)
{
    QMenu* menu = window->systemMenu();
    if (!menu)
        return;
    static const char* const texts[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "Stay on &Top",
                                        "&Close"};
    std::size_t next = 0;
    for (QAction* item : menu->actions())
        if (!item->isSeparator() && next < std::size(texts))
            item->setText(QMdiSubWindow::tr(texts[next++]));
}

} // namespace

void TfrmMain::RetranslateMainForm()
{
    TLanguagesList* languages = VuskCore->Languages.get();
    if (!FindLanguageByID(languages, CurrentUserSettings.LanguageID) && VuskCore->SetLanguage(1))
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("LanguageID"), rtl::Variant(std::int32_t(1)));
    VuskCore->ReloadTexts();
    UpdateAccountSettingsPanel();
    if (sysDB) {
        sysDB->SetLanguage(CurrentUserSettings.LanguageID);
        sysDB->PressureUnitID = CurrentUserSettings.PressureScaleIndex;
        if (sysDB->InvalidApplication)
            sysDB->InvalidApplication->Caption = VuskCore->GetText(133);
        if (sysDB->UnknownDevice)
            sysDB->UnknownDevice->Name = VuskCore->GetText(134);
        if (sysDB->FallbackParameter)
            sysDB->FallbackParameter->Caption = VuskCore->GetText(132);
    }
    edtTreeSearch->setText(VuskCore->GetText(202));
    LoadStatusTexts();
    VuskCore->TranslateComponents(this);
    RetranslateLoginHint();

    TVuskMenuBarItems& tabs = mnuBar->Items();
    for (int i = 0; i < tabs.Count(); ++i)
        if (TVuskMenuBarItem* tab = tabs.GetItem(i); tab->TextID != 0)
            tab->SetCaption(VuskCore->GetText(tab->TextID).toUpper());
    // Room for the alarm bell; the tabs come after the first retranslation at start-up.
    if (tabs.Count() > 1)
        tabs.GetItem(1)->SetCaption(tabs.GetItem(1)->Caption() + QStringLiteral("  "));

    if (auto* scale = findChild<QComboBox*>(QStringLiteral("cboTemperatureScale"))) {
        const int index = scale->currentIndex();
        scale->clear();
        scale->addItems(VuskCore->GetText(120).split(QLatin1Char(',')));
        scale->setCurrentIndex(index);
    }
    for (int i = 0; i < cboDefaultUserLevel->count(); ++i)
        cboDefaultUserLevel->setItemText(i, VuskCore->GetText(i == 0 ? 147 : 123 + i));

    // The one-line menu copies its items' captions; a menu's item carries no text id of its own
    // (its menu does), so the lines take the items' translated captions again.
    rtl::TStringList& lines = VuskSimpleMenu1->MenuItems();
    for (int i = 0; i < lines.Count(); ++i)
        if (QAction* item = SimpleMenuEntryItem(*VuskSimpleMenu1, i))
            lines.SetStrings(i, QString(item->text()).remove(QLatin1Char('&')));

    if (explorerTree)
        explorerTree->RetranslatePopupMenu();
    for (QMdiSubWindow* window : MdiArea->subWindowList())
        RetranslateSystemMenu(window);
    BuildLanguageMenu();
    UpdateOnlinePanel();
    VuskStatusBar1->update();
}
