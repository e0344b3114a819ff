// The configuration side panel on the right edge: its frame and title bar with the close glyph,
// showing and closing a page, and the configuration page with the station's own settings.
#include "app/mainwindow/MainForm.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/mainwindow/PaintBox.h"
#include "app/mainwindow/StationPasswords.h"
#include "app/mainwindow/TaggedControls.h"
#include "app/core/UserSettings.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "app/core/EventChannels.h"
#include "foundation/GlobalDataList.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/sys/TickCount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Full width of the open panel. OpenConfigPage and the close glyph's code compare PanelConfig's
// width with it to tell an open panel from one still sliding.
constexpr int OpenWidth = 205;
constexpr int SlideStep = 20;
constexpr int TitleBarHeight = 30;
// The glyph is drawn this far from the right edge. Together with GlyphHotRight and GlyphTop it
// bounds the hot area: on a bar 202 wide and 30 high that is x 178 to 194 and y 8 to 22.
constexpr int GlyphRightOffset = 24;
constexpr int GlyphHotRight = 8;
constexpr int GlyphTop = 8;
constexpr int TitlePixelSize = 16;
constexpr int TitleTop = 6;
constexpr int SmallestTitlePixelSize = 11;
const QColor TitleBarColor(119, 114, 99);
const QColor EdgeColor(216, 214, 199);
constexpr int PressureQuantityID = 39;
constexpr std::uint8_t SettingsChannel = 1;
constexpr std::uint8_t UnitsChangedCode = 3;
constexpr int FirstRaisedLevel = 30; // levels above 29 need a password outside management mode
constexpr int DeveloperLevel = 50;

// The control's own switch, whatever the panel around it: the panel is disabled while it slides.
bool SwitchedOn(const QWidget* control)
{
    // isEnabled() would also answer false while PanelConfig is disabled for a slide; Qt sets this
    // attribute only when the control itself is disabled.
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

// A field under its caption, the caption tied to it.
template <typename Field>
Field* NewCaptionedField(QWidget* parent, const char* captionName, int textId, const char* fieldName,
                         QBoxLayout* layout)
{
    QLabel* caption = NewTaggedLabel(parent, captionName, textId, layout);
    auto* field = new Field(parent);
    field->setObjectName(QLatin1String(fieldName));
    caption->setBuddy(field);
    layout->addWidget(field);
    return field;
}

} // namespace

// Builds the frame from the outside in: edge strip, title bar, page area, then the pages. The
// pages come last and stay outside the area until PlaceInConfigPanel first shows them.
void TfrmMain::BuildSidePanel()
{
    auto* row = new QHBoxLayout(PanelConfig);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Shape1 = new QWidget(PanelConfig);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedWidth(3);
    Shape1->setAutoFillBackground(true);
    QPalette edge = Shape1->palette();
    edge.setColor(QPalette::Window, EdgeColor);
    Shape1->setPalette(edge);
    row->addWidget(Shape1);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    row->addLayout(column, 1);

    cfgPanTopPanel = new QWidget(PanelConfig);
    cfgPanTopPanel->setObjectName(QStringLiteral("cfgPanTopPanel"));
    cfgPanTopPanel->setFixedHeight(TitleBarHeight);
    auto* bar = new QHBoxLayout(cfgPanTopPanel);
    bar->setContentsMargins(0, 0, 0, 0);
    cfgPanTop = new TPaintBox(cfgPanTopPanel);
    cfgPanTop->setObjectName(QStringLiteral("cfgPanTop"));
    cfgPanTop->OnPaint = [this](QPainter& painter) { cfgPanTopPaint(painter); };
    cfgPanTop->OnMouseMove = [this](int x, int y) { cfgPanTopMouseMove(x, y); };
    cfgPanTop->OnMouseDown = [this](int, int) { cfgPanTopMouseDown(); };
    bar->addWidget(cfgPanTop);
    // The title lies over the paint box and in no layout, so OpenConfigPage can size and move it
    // freely.
    labConfigTitle = new QLabel(cfgPanTopPanel);
    labConfigTitle->setObjectName(QStringLiteral("labConfigTitle"));
    labConfigTitle->move(4, TitleTop);
    // Mouse moves and presses on the title must reach cfgPanTop beneath it, which does the hit
    // test for the close glyph.
    labConfigTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = labConfigTitle->font();
    titleFont.setPixelSize(TitlePixelSize);
    labConfigTitle->setFont(titleFont);
    labConfigTitle->setStyleSheet(QStringLiteral("color: white;"));
    labConfigTitle->raise();
    column->addWidget(cfgPanTopPanel);

    // Every page fills the area; the one shown last lies in front.
    panConfigPages = new QWidget(PanelConfig);
    panConfigPages->setObjectName(QStringLiteral("panConfigPages"));
    auto* pages = new QStackedLayout(panConfigPages);
    pages->setStackingMode(QStackedLayout::StackAll);
    // A page taller than the panel is cut at its foot: its height never grows the main window
    // past the screen.
    panConfigPages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    column->addWidget(panConfigPages, 1);

    BuildConfigPage();
    BuildAccountPage();
}

void TfrmMain::BuildConfigPage()
{
    // Parented to the main window and hidden for now; adding it to the stacked layout later makes
    // panConfigPages its parent.
    panConfig = new QWidget(this);
    panConfig->setObjectName(QStringLiteral("panConfig"));
    // ShowInConfigPanel reads this property as the text id of the panel's title.
    panConfig->setProperty("Tag", 10181);
    panConfig->resize(201, 313);
    panConfig->hide();
    auto* layout = new QVBoxLayout(panConfig);
    cboTemperatureScale = NewCaptionedField<QComboBox>(panConfig, "lab119", 119, "cboTemperatureScale", layout);
    // The order is fixed by the stored scale, which is the index less one: -1 for the first item
    // up to 2 for the last.
    cboTemperatureScale->addItems({QStringLiteral("Standaard"), QStringLiteral("Celcius"), QStringLiteral("Kelvin"),
                                   QStringLiteral("Fahrenheit")});
    cboPressureUnit = NewCaptionedField<QComboBox>(panConfig, "TntLabel4", 210, "cboPressureUnit", layout);
    editLatitude1 = NewCaptionedField<QLineEdit>(panConfig, "labLatitude1", 141, "editLatitude1", layout);
    editLongitude1 = NewCaptionedField<QLineEdit>(panConfig, "labLongitude1", 140, "editLongitude1", layout);
    cboDefaultUserLevel = NewCaptionedField<QComboBox>(panConfig, "lab142", 142, "cboDefaultUserLevel", layout);
    ckbDefaultMgmtMode = NewTaggedCheckBox(panConfig, "ckbDefaultMgmtMode", 148, layout);
    ckbRememDesktopLoc = NewTaggedCheckBox(panConfig, "ckbRememDesktopLoc", 199, layout);
    chkDefaultAutoDefUpdate = NewTaggedCheckBox(panConfig, "chkDefaultAutoDefUpdate", 1641, layout);
    // Set before the signal is connected, so nothing is written. LoadMainFormSettings publishes
    // this state when no value is stored.
    chkDefaultAutoDefUpdate->setChecked(true);
    BuildConnectionSettingsButtons(layout);
    layout->addStretch(1);

    // Only what the user picks counts as a change; filling the boxes does not.
    connect(cboTemperatureScale, &QComboBox::activated, this, [this] { cboTemperatureScaleChange(); });
    connect(cboPressureUnit, &QComboBox::activated, this, [this] { cboPressureUnitChange(); });
    connect(cboDefaultUserLevel, &QComboBox::activated, this, [this] { cboDefaultUserLevelClick(); });
    // Unlike activated, toggled also fires when code changes the box, so loading code must use
    // SetCheckStateSilently or the handlers would ask for a password or write the value back.
    connect(ckbDefaultMgmtMode, &QCheckBox::toggled, this, [this] { ckbDefaultMgmtModeClick(); });
    connect(ckbRememDesktopLoc, &QCheckBox::toggled, this, [this] { ckbRememDesktopLocClick(); });
    connect(chkDefaultAutoDefUpdate, &QCheckBox::toggled, this, [this] { chkDefaultAutoDefUpdateClick(); });

    Configuratie1211 = new QAction(QStringLiteral("Controlpanel"), this);
    Configuratie1211->setObjectName(QStringLiteral("Configuratie1211"));
    Configuratie1211->setProperty("Tag", 121);
    connect(Configuratie1211, &QAction::triggered, this, [this] { Configuratie1211Click(); });
}

void TfrmMain::PlaceInConfigPanel(QWidget* page)
{
    auto* pages = static_cast<QStackedLayout*>(panConfigPages->layout());
    // A page joins the stack on its first showing, or again if it has been given another parent
    // since; otherwise the existing entry is reused.
    if (page->parentWidget() != panConfigPages || pages->indexOf(page) < 0)
        pages->addWidget(page);
    // The pages draw no background of their own: one shown before would show through.
    for (int i = 0; i < pages->count(); ++i)
        if (QWidget* other = pages->widget(i); other != page)
            other->hide();
    page->setAutoFillBackground(false);
    page->show();
    pages->setCurrentWidget(page);
    page->raise();
}

// Entry for pages that belong to a view: a null page slides the panel shut, any other is opened
// under the text its Tag names. The ownership flag makes CloseConfigPanel tell the views when the
// panel goes.
void TfrmMain::ShowInConfigPanel(QWidget* page)
{
    if (!page) {
        CloseConfigPanel(false);
        return;
    }
    OpenConfigPage(page, VuskCore->GetText(page->property("Tag").toInt()));
    FConfigPanelOwnedByView = true;
}

// Swaps the page and fits the title at once, then starts the slide only if the panel is not yet at
// full width. It leaves FConfigPanelOwnedByView alone; that is for the caller to set.
void TfrmMain::OpenConfigPage(QWidget* page, const QString& title)
{
    PlaceInConfigPanel(page);
    // A long title ("Visualisatie onderhouden") is set smaller so that it reads whole and leaves
    // the close glyph free; only one too long even then is shortened.
    const int room = OpenWidth - Shape1->width() - GlyphRightOffset - labConfigTitle->x();
    QFont font = labConfigTitle->font();
    // Each title starts again from full size, or a short one would inherit the small font of a
    // long one before it.
    font.setPixelSize(TitlePixelSize);
    while (font.pixelSize() > SmallestTitlePixelSize && QFontMetrics(font).horizontalAdvance(title) > room)
        font.setPixelSize(font.pixelSize() - 1);
    labConfigTitle->setFont(font);
    labConfigTitle->setText(QFontMetrics(font).elidedText(title, Qt::ElideRight, room));
    labConfigTitle->adjustSize();
    // A smaller title stays centred on where the full-size one stands.
    font.setPixelSize(TitlePixelSize);
    // Half the height lost goes above the label: if the full-size font is 20 high and the label
    // 14, it stands at 6 + 3 = 9.
    labConfigTitle->move(labConfigTitle->x(), TitleTop + (QFontMetrics(font).height() - labConfigTitle->height()) / 2);
    if (PanelConfig->width() > OpenWidth - 1)
        return;
    // Disabling the panel disables its controls too while it slides, hence SwitchedOn for handlers
    // that need a control's own state.
    PanelConfig->setEnabled(false);
    // The step is 20 pixels a time when NoRemoteDesktopSession() holds, else the whole 205, so
    // that a single step covers the full way.
    FPanelStep = NoRemoteDesktopSession() ? SlideStep : OpenWidth;
    SetWindowTimer(2, 10);
    FPanelTick = sys::GetTickCount();
}

// Starts the slide to the right edge and returns true, or false if the panel has no width left. On
// return the panel is still on screen; byUser only selects the message the views get.
bool TfrmMain::CloseConfigPanel(bool byUser)
{
    if (PanelConfig->width() <= 0)
        return false;
    PanelConfig->setEnabled(false);
    FPanelStep = NoRemoteDesktopSession() ? -SlideStep : -OpenWidth;
    SetWindowTimer(2, 10);
    FPanelTick = sys::GetTickCount();
    if (FConfigPanelOwnedByView) {
        // Views can tell the two cases apart: WM_APP + 524 when the user pressed the close glyph,
        // WM_APP + 534 when the program closed the panel.
        const unsigned message = sys::WM_APP + (byUser ? 524 : 534);
        QWidget* active = ActiveMdiChild();
        if (active)
            SendFormMessage(active, message, 0, 0);
        // The last child may differ from the active one and is told as well; the comparison keeps
        // one window from getting the message twice.
        if (FLastMDIChild && FLastMDIChild != active)
            SendFormMessage(FLastMDIChild, message, 0, 0);
    }
    return true;
}

void TfrmMain::cfgPanTopPaint(QPainter& painter)
{
    painter.fillRect(cfgPanTop->rect(), TitleBarColor);
    // During a slide only the bar is drawn; the glyph appears once the panel stands at full width.
    if (PanelConfig->width() != OpenWidth)
        return;
    const QImage* glyph = FCloseGlyphHot ? closePanelGlyphHot.get() : closePanelGlyph.get();
    // The image is empty when FormCreate found no resource for it; the bar then shows no glyph,
    // though the hot area still works.
    if (glyph && !glyph->isNull())
        painter.drawImage(cfgPanTop->width() - GlyphRightOffset, GlyphTop, *glyph);
}

void TfrmMain::cfgPanTopMouseMove(int x, int y)
{
    if (PanelConfig->width() != OpenWidth)
        return;
    const int w = cfgPanTop->width();
    const bool hot = x >= w - GlyphRightOffset && x <= w - GlyphHotRight && y >= GlyphTop &&
                     y <= cfgPanTop->height() - GlyphTop;
    // Repaints only when the pointer enters or leaves the hot area, not on each move.
    if (hot == FCloseGlyphHot)
        return;
    FCloseGlyphHot = hot;
    cfgPanTop->update();
}

// Takes no position: it trusts the flag that the last mouse move left. Clearing the flag
// afterwards keeps a second press during the slide from closing again and the glyph from showing
// hot on reopening.
void TfrmMain::cfgPanTopMouseDown()
{
    if (!FCloseGlyphHot)
        return;
    CloseConfigPanel(true);
    FCloseGlyphHot = false;
}

// Refills the controls from the current settings on each opening, so the page shows changes made
// elsewhere, and only then shows it.
void TfrmMain::Configuratie1211Click()
{
    SetCheckStateSilently(ckbRememDesktopLoc, CurrentUserSettings.RememDesktopLoc ? Qt::Checked : Qt::Unchecked);
    // While the box is switched off, cboTemperatureScaleChange returns at once, so filling it can
    // store nothing.
    cboTemperatureScale->setEnabled(false);
    if (const int scale = CurrentUserSettings.TemperatureScale; scale >= -1 && scale <= 2)
        cboTemperatureScale->setCurrentIndex(scale + 1);
    cboTemperatureScale->setEnabled(true);

    cboPressureUnit->clear();
    // The default item carries no data, which reads back as unit id 0. It stays chosen when the
    // stored unit is not in the list.
    cboPressureUnit->addItem(VuskCore->GetText(147));
    int chosen = 0;
    if (sysDB && sysDB->Units) {
        std::vector<std::pair<QString, TDefUnit*>> units;
        sysDB->Units->AssignTo(units);
        for (const auto& [text, unit] : units) {
            if (unit->FK_QuantityID != PressureQuantityID)
                continue;
            // The unit's id stands for the unit: a list reload cannot leave a dangling item.
            cboPressureUnit->addItem(text, unit->ID);
            if (unit->ID == CurrentUserSettings.PressureScaleIndex)
                chosen = cboPressureUnit->count() - 1;
        }
    }
    cboPressureUnit->setCurrentIndex(chosen);

    editLongitude1->setText(rtl::FloatToStr(FActiveConnection ? FActiveConnection->Longitude : DefaultLongitude));
    editLatitude1->setText(rtl::FloatToStr(FActiveConnection ? FActiveConnection->Latitude : DefaultLatitude));
    SelectStoredDefaultUserLevel();
    ShowInConfigPanel(panConfig);
    // Must follow ShowInConfigPanel, which sets the flag. This page is the main window's own, so
    // closing it sends the views no message.
    FConfigPanelOwnedByView = false;
}

// FormCreate fills the box with levels 0, 0, 10, 20, 30, 40 and 50. The search skips the first
// item, so level 0 finds index 1 and not "Default"; level 20 gives index 3.
void TfrmMain::SelectStoredDefaultUserLevel()
{
    if (DefaultUserLevel == -1) {
        cboDefaultUserLevel->setCurrentIndex(0);
        return;
    }
    // The first item is "Default"; the level items follow it.
    for (int i = 1; i < cboDefaultUserLevel->count(); ++i)
        if (cboDefaultUserLevel->itemData(i).toInt() == DefaultUserLevel) {
            cboDefaultUserLevel->setCurrentIndex(i);
            return;
        }
    // A stored level that is not in the list shows as no choice; cboDefaultUserLevelClick ignores
    // that index.
    cboDefaultUserLevel->setCurrentIndex(-1);
}

void TfrmMain::cboTemperatureScaleChange()
{
    if (!SwitchedOn(cboTemperatureScale))
        return;
    if (const int i = cboTemperatureScale->currentIndex(); i >= 0 && i <= 3)
        CurrentUserSettings.TemperatureScale = i - 1;
    const std::int32_t scale = CurrentUserSettings.TemperatureScale;
    // sysDB is null when the definitions failed to open; the choice is still stored then.
    if (sysDB)
        for (TUnitTemperature* unit : {sysDB->AbsoluteTemperatureUnit, sysDB->RelativeTemperatureUnit})
            if (unit)
                unit->SetTemperatureScale(scale);
    // The default is kept as an absent value, not as a stored -1.
    if (scale == -1)
        DeleteUserSettingValue(CurrentUserSettings.UserName, QStringLiteral("TemperatureScale"));
    else
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("TemperatureScale"), rtl::Variant(scale));
    // Sent last, so that listeners find the new scale already in the units and settings.
    NotifyEvent(0, SettingsChannel, UnitsChangedCode, 0);
}

void TfrmMain::cboPressureUnitChange()
{
    const int index = cboPressureUnit->currentIndex();
    if (!SwitchedOn(cboPressureUnit) || index < 0)
        return;
    // "Default" has no unit.
    const std::int32_t id = cboPressureUnit->itemData(index).toInt();
    if (sysDB)
        sysDB->PressureUnitID = id;
    CurrentUserSettings.PressureScaleIndex = id;
    if (id > 0) {
        // The stored setting holds the unit's text, while CurrentUserSettings holds its id.
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("PressureScale"),
                         rtl::Variant(cboPressureUnit->itemText(index)));
        NotifyEvent(0, SettingsChannel, UnitsChangedCode, 0);
        return;
    }
    DeleteUserSettingValue(CurrentUserSettings.UserName, QStringLiteral("PressureScale"));
    NotifyEvent(0, SettingsChannel, UnitsChangedCode, 0);
}

void TfrmMain::cboDefaultUserLevelClick()
{
    const int i = cboDefaultUserLevel->currentIndex();
    if (i < 0)
        return;
    if (i == 0) {
        DefaultUserLevel = -1;
        DeleteUserSettingValue(CurrentUserSettings.UserName, QStringLiteral("DefaultUserLevel"));
        return;
    }
    const std::int32_t level = cboDefaultUserLevel->itemData(i).toInt();
    // Levels 0 to 20 pass freely, 30 and 40 ask for the administrator password, 50 for the
    // developer one. With DefaultMgmtMode on, the question is skipped.
    if (level >= FirstRaisedLevel && !CurrentUserSettings.DefaultMgmtMode &&
        !AskStationPassword(level == DeveloperLevel ? TStationPassword::Developer : TStationPassword::Administrator)) {
        // Puts the box back to the level still in force as default. This does not run the handler
        // again, as activated fires only on the user's choice.
        SelectStoredDefaultUserLevel();
        return;
    }
    DefaultUserLevel = level;
    WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("DefaultUserLevel"), rtl::Variant(level));
}

void TfrmMain::ckbDefaultMgmtModeClick()
{
    if (ckbDefaultMgmtMode->isChecked()) {
        if (!AskStationPassword(TStationPassword::Developer)) {
            // Runs this handler again for the unchecked state.
            ckbDefaultMgmtMode->setChecked(false);
            // The nested run has already stored false and switched management mode off, so nothing
            // is left to do.
            return;
        }
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("DefaultMgmtMode"), rtl::Variant(true));
        SetManagementMode(true);
    } else {
        WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("DefaultMgmtMode"), rtl::Variant(false));
        SetManagementMode(false);
    }
}

void TfrmMain::ckbRememDesktopLocClick()
{
    CurrentUserSettings.RememDesktopLoc = ckbRememDesktopLoc->isChecked();
    WriteUserSetting(CurrentUserSettings.UserName, QStringLiteral("RememDesktopLoc"),
                     rtl::Variant(CurrentUserSettings.RememDesktopLoc));
}

void TfrmMain::chkDefaultAutoDefUpdateClick()
{
    const bool on = chkDefaultAutoDefUpdate->isChecked();
    // The global value serves the running program; the form setting is what LoadMainFormSettings
    // reads at the next start, under the same form id 1.
    SetGlobalValue(QStringLiteral("DefaultAutoDefUpdate"), rtl::Variant(on));
    WriteFormSetting(1, QStringLiteral("DefaultAutoDefUpdate"), rtl::Variant(on));
}
