/*
 * Shows a chamber's surfaces as a map, a table or a graph, and switches between the three.
 * LoadChamber reads the stored configuration and builds the map from it, or opens the table when
 * none is stored. SetMode decides which controls are visible, so code that adds a control must fit
 * in with it. A left press on a surface opens its graph, or in edit mode hands it to the resizer,
 * whose change event stores the new bounds. The connection lines are a list computed from the
 * surfaces' positions, so it has to be rebuilt whenever a surface is moved or resized.
 */
#include "apps/chambers/floormap/ScadaAppFloormap.h"

#include "app/core/MenuOwnerDraw.h"
#include "apps/base/AppLookups.h"
#include "apps/base/ControlAppSingleton.h"
#include "apps/chambers/FytoCellViewSeam.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/floormap/BrakvelResizer.h"
#include "apps/graph/ScadaAppGraph.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/BrakvelButton.h"
#include "controls/ControlColors.h"
#include "controls/GridVariants.h"
#include "foundation/ColorFunctions.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiImages.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/ResourceImages.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include <algorithm>

using namespace bkv::controls;

namespace {

constexpr std::int32_t KindNumber = 9999;
constexpr std::int32_t GlyphSize = 14;
constexpr std::int32_t CopyImageText = 24;
constexpr std::int32_t ConfigurationTextID = 10181;
constexpr std::int32_t SurfaceTextID = 3662;
constexpr std::int32_t DrippersTextID = 3663;
constexpr std::int32_t NameTextID = 3209;
constexpr std::int32_t CompartmentsTextID = 3668;
constexpr std::int32_t ShowTableTextID = 3669;
constexpr std::int32_t ShowMapTextID = 3661;
constexpr std::int32_t OkTextID = 1117;
constexpr std::int32_t EditHintTextID = 3647;
constexpr std::int32_t GraphNumber = 3;
constexpr std::int32_t HeaderHeight = 21;
constexpr std::uint8_t SolidOnCaption = 11; // bits 0, 1 and 3
// Adds bit 2 to the bits of SolidOnCaption: 11 + 4 = 15.
constexpr std::uint8_t SolidOnRightCaption = 15;

// One curve drawn per light group. ShowSurfaceGraph passes these fields on to AddSeries and keeps
// one axis per entry, so its axis array and its colour step of 3 depend on the table below having
// three entries.
struct TLightSeries {
    std::uint32_t Parameter;
    std::uint32_t Link;
    std::uint8_t Options;
};
constexpr TLightSeries LightSeries[] = {{142, 122, SolidOnCaption}, {135, 0, SolidOnCaption}, {140, 0, SolidOnRightCaption}};

} // namespace

TScadaAppFloormap::TScadaAppFloormap(TBox* owner, TScadaAppDidevoru* app, TChamberSource shownChamber)
    : TBrakvelControl(owner), App(app), ShownChamber(std::move(shownChamber))
{
    KindCode = KindNumber;
    SetScrollBars(ui::ssVertical);
    // ApplyTexts sets this button's hint and walks the menu's actions, so both the button and the
    // popup menu must exist before it is called. The grids and the table's buttons are still null
    // then and are skipped.
    EditButton = new TBrakvelImgButton(this);
    SetEditImage("APPFLOORMAP_EDIT", "APPFLOORMAP_EDIT_HOT");
    EditButton->SetHAlign(ui::alRight);
    EditButton->SetVAlign(ui::alBottom);
    OnRealign = rtl::TNotifyEvent(this, &TScadaAppFloormap::BoxRealigned);
    EditButton->OnClick = rtl::TNotifyEvent(this, &TScadaAppFloormap::EditButtonClick);
    CreatePopupMenu();
    ApplyTexts();
    // EndEditMode uses the resizer without a null check, and SetMode calls it, so the mode must
    // not change before this point.
    Resizer = new TBrakvelResizer(this);
    Resizer->OnChange = rtl::TNotifyEvent(this, &TScadaAppFloormap::ResizerChanged);
}

TScadaAppFloormap::~TScadaAppFloormap()
{
    // PopupMenu is a plain pointer to the menu that Menu owns. It is cleared here because Menu
    // frees that object when the members are destroyed.
    PopupMenu = nullptr;
}

TFytoZuzudEdir* TScadaAppFloormap::Chamber() const
{
    // The chamber is asked for anew on each call and not kept. The result is null without a
    // source, or when the source has no chamber, so callers have to check it.
    return ShownChamber ? ShownChamber() : nullptr;
}

TVuskClient* TScadaAppFloormap::Session() const
{
    TFytoZuzudEdir* chamber = Chamber();
    return chamber ? chamber->Session : nullptr;
}

bool TScadaAppFloormap::MayWrite() const
{
    return HasUserLevel10(App, Session());
}

void TScadaAppFloormap::SetEditImage(const char* name, const char* hotName)
{
    EditButton->Image = GetResourceImage(QLatin1String(name), GlyphSize, GlyphSize);
    // Without a hot name the previous hot image stays in place.
    if (hotName)
        EditButton->HotImage = GetResourceImage(QLatin1String(hotName), GlyphSize, GlyphSize);
    EditButton->Invalidate();
}

void TScadaAppFloormap::LoadChamber()
{
    // Set before the early returns, so it also applies when the same chamber is loaded again.
    // DoMouseDown then ignores double presses until a single press arrives.
    IgnoreDoubleClick = true;
    TFytoZuzudEdir* chamber = Chamber();
    if (!chamber)
        return;
    // The same chamber is not loaded twice, so a table being filled in or a graph being viewed is
    // left alone.
    if (TerminalId == chamber->TerminalID && ChamberNumber == chamber->ChamberNumber &&
        LinkNumber == chamber->LinkNumber)
        return;
    // The numbers are stored before anything is built, because GetLightGroupList compares with
    // LinkNumber when ShowTable runs below.
    TerminalId = chamber->TerminalID;
    ChamberNumber = chamber->ChamberNumber;
    LinkNumber = chamber->LinkNumber;
    KeyPrefix = chamber->GetChamberKey();
    const QString content = ReadSetting(GetSurfaceKey(QStringLiteral("C"), 0));
    // The map is built even from empty content, and before the table opens, since the table takes
    // its columns from Surfaces. The table is then shown without the button that leads to the map.
    BuildMap(content);
    if (content.isEmpty())
        ShowTable(false);
}

void TScadaAppFloormap::EndEditMode()
{
    // Closes the open editors and hides the resizer but leaves the EditMode flag as it is. SetMode
    // relies on this: edit mode is still on when the user comes back from the table.
    for (grids::TBrakvelDrawGrid* grid : {CountGrid, SurfaceGrid})
        if (grid)
            grid->HideEditor(true);
    Resizer->SetVisible(false);
}

void TScadaAppFloormap::LeaveEditMode()
{
    EndEditMode();
    // The graph's button means "back"; edit mode is never on there.
    if (EditMode && Mode != mdGraph)
        EditButtonClick();
}

void TScadaAppFloormap::ApplyRights()
{
    // Without a session nothing is touched, and the controls keep the state they had.
    if (!Session())
        return;
    // Edit mode goes with the button that switches it off.
    if (!MayWrite())
        LeaveEditMode();
    if (IsShowing(EditButton) && !MayWrite())
        EditButton->SetVisible(false);
    if (OkButton)
        OkButton->SetVisible(Mode == mdTable && MayWrite());
}

void TScadaAppFloormap::ShowValuesCurrent(bool current)
{
    if (current == ValuesCurrent)
        return;
    ValuesCurrent = current;
    ApplyValuesCurrent();
}

void TScadaAppFloormap::ApplyValuesCurrent()
{
    // The colour of the titles tells whether the values are current; the values themselves are not
    // changed.
    const QColor ink = OpaqueColor(ValuesCurrent ? TFloormapItem::CaptionColor : NotCurrentValueColor);
    for (TFloormapItem* surface : Surfaces) {
        surface->TitleTextBrush.setColor(ink);
        surface->Invalidate();
    }
}

void TScadaAppFloormap::ApplyTexts()
{
    // An action carries its text number in the "Tag" property, set in CreatePopupMenu. Where no
    // text is found the old one stays. A new action needs a Tag of its own to be translated here.
    for (QAction* item : Menu->actions()) {
        QString text;
        GetAppText(App, item->property("Tag").toInt(), text);
        if (!text.isEmpty())
            item->setText(text);
    }
    GetAppText(App, ConfigurationTextID, ConfigurationText);
    GetAppText(App, SurfaceTextID, SurfaceText);
    GetAppText(App, DrippersTextID, DrippersText);
    GetAppText(App, NameTextID, NameText);
    GetAppText(App, CompartmentsTextID, CompartmentsText);
    // The pencil switches the map's own edit mode; the table is reached only from the popup menu.
    QString editHint;
    GetAppText(App, EditHintTextID, editHint);
    EditButton->SetHint(editHint);
    // Column captions are copies held by the grid and must be set again. The cell texts are read
    // from the members at painting, so for them the Invalidate at the end is enough.
    if (CountGrid) {
        CountGrid->Columns().GetItem(1)->SetCaption(NameText);
        CountGrid->Columns().GetItem(2)->SetCaption(CompartmentsText);
    }
    ApplyButtonTexts();
    Invalidate();
}

void TScadaAppFloormap::ApplyButtonTexts()
{
    const std::pair<TButton*, std::int32_t> buttons[] = {{OkButton, OkTextID}, {ShowMapButton, ShowMapTextID}};
    for (const auto& [button, textId] : buttons) {
        if (!button)
            continue;
        QString text;
        GetAppText(App, textId, text);
        button->SetCaption(text);
    }
}

void TScadaAppFloormap::SetMode(std::int32_t mode)
{
    // Choosing the current mode again does nothing, so a control created while its mode is already
    // on has to be made visible by its creator.
    if (mode == Mode)
        return;
    Mode = mode;
    EndEditMode();
    EditButton->SetVisible(Mode != mdTable);
    if (EditButton->Visible) {
        // One button serves two purposes: in the graph it leads back, on the map it switches edit
        // mode. The glyph is therefore chosen anew at each change of mode.
        if (Mode == mdGraph)
            SetEditImage("APPFLOORMAP_BACK", "APPFLOORMAP_BACK_HOT");
        else
            SetEditImage(EditMode ? "LOCKED_GLYPHS_16x16" : "APPFLOORMAP_EDIT", "APPFLOORMAP_EDIT_HOT");
    }
    // A surface appears only on the map, and there only if its configuration shows it. The Shown
    // flag survives a visit to the table or graph, while Visible does not.
    for (auto it = Surfaces.rbegin(); it != Surfaces.rend(); ++it)
        (*it)->SetVisible(Mode == mdMap && (*it)->Shown);
    for (TBrakvelControl* control : std::initializer_list<TBrakvelControl*>{ShowMapButton, CountGrid, SurfaceGrid})
        if (control)
            control->SetVisible(Mode == mdTable);
    // Saving belongs to those who may change the server's settings.
    if (OkButton)
        OkButton->SetVisible(Mode == mdTable && MayWrite());
    if (Graph)
        Graph->SetVisible(Mode == mdGraph);
    Invalidate();
}

void TScadaAppFloormap::EditButtonClick(rtl::TObject*)
{
    // Returns before the toggle, so going back from the graph does not change EditMode. SetMode
    // puts the map's glyph back on the button.
    if (Mode == mdGraph) {
        SetMode(mdMap);
        return;
    }
    EditMode = !EditMode;
    EditButton->Image = GetResourceImage(QLatin1String(EditMode ? "LOCKED_GLYPHS_16x16" : "APPFLOORMAP_EDIT"),
                                         GlyphSize, GlyphSize);
    EditButton->Invalidate();
    if (!EditMode)
        Resizer->SetVisible(false);
}

void TScadaAppFloormap::CreatePopupMenu()
{
    Menu = std::make_unique<QMenu>();
    SetMenuOwnerDrawn(Menu.get(), true);
    auto* copy = new QAction(Menu.get());
    copy->setProperty("Tag", CopyImageText);
    // The menu is the context object of the connections, so they end with it and the captured this
    // is not used after the menu is gone.
    QObject::connect(copy, &QAction::triggered, Menu.get(), [this] { CopyImageClick(); });
    Menu->addAction(copy);
    TableMenuItem = new QAction(Menu.get());
    TableMenuItem->setProperty("Tag", ShowTableTextID);
    QObject::connect(TableMenuItem, &QAction::triggered, Menu.get(), [this] { TableItemClick(); });
    Menu->addAction(TableMenuItem);
    QObject::connect(Menu.get(), &QMenu::aboutToShow, Menu.get(), [this] { PopupMenuPopup(); });
    PopupMenu = Menu.get();
}

void TScadaAppFloormap::PopupMenuPopup()
{
    // Checked each time the menu opens, since the mode may have changed in between.
    TableMenuItem->setVisible(Mode != mdTable);
}

void TScadaAppFloormap::TableItemClick()
{
    if (Mode != mdTable)
        ShowTable(true);
}

void TScadaAppFloormap::CopyImageClick()
{
    const int w = GetWidth(), h = GetHeight();
    // A QImage without width or height is null and cannot be painted on.
    if (w <= 0 || h <= 0)
        return;
    QImage bitmap(w, h, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    QPainter g(&bitmap);
    TFytoZuzudEdir* chamber = Chamber();
    PaintAppHeader(App, g, w, Session(), TGroupRef(chamber ? chamber->Implementation : nullptr), h);
    g.drawImage(0, HeaderHeight, CurrentPicture());
    // The painter must be finished before the image is handed on, as a QImage should not be used
    // elsewhere while it is being painted.
    g.end();
    // A clipboard set on the map takes precedence; otherwise the user interface host is used.
    if (Clipboard)
        CopyImageToClipboard(bitmap, *Clipboard);
    else
        CopyImageToClipboard(bitmap, GetUIHost());
}

QImage TScadaAppFloormap::CurrentPicture()
{
    // The map holds its surfaces, so it draws straight onto its parent and keeps no back buffer:
    // its picture is drawn afresh, leaving what still waits to be repainted on screen as it was.
    QImage picture(GetWidth(), GetHeight(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter g(&picture);
    const rtl::TRect r = GetRectInControl();
    // Painting uses the coordinates of the enclosing control, so the origin is shifted back: a map
    // at (300, 50) has that corner drawn at (0, 0) of the picture.
    g.translate(-r.Left, -r.Top);
    const auto state = BoxState;
    PaintTo(g, ui::Region(QRect(r.Left, r.Top, picture.width(), picture.height())));
    BoxState = state;
    return picture;
}

TFloormapItem* TScadaAppFloormap::SurfaceAt(int x, int y) const
{
    // Searched from the last child to the first, so where two surfaces overlap the later one is
    // found. Buttons, grids and the graph are children too, and the cast passes over them.
    for (auto it = Controls.rbegin(); it != Controls.rend(); ++it) {
        auto* surface = dynamic_cast<TFloormapItem*>(*it);
        if (surface && IsShowing(surface) &&
            rtl::PtInRect({surface->GetLeft(), surface->GetTop(), surface->GetRightEdge(), surface->GetBottomEdge()},
                          x, y))
            return surface;
    }
    return nullptr;
}

void TScadaAppFloormap::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    // A double press is dropped entirely, without reaching the base class, until a single press
    // has cleared the flag.
    if (Shift.Contains(ui::ssDouble) && IgnoreDoubleClick)
        return;
    IgnoreDoubleClick = false;
    BrakvelControls::TBrakvelUIHost* host = GetUIHost();
    // A press on the edit button is not taken as a press on the surface beneath it. Outside map
    // mode SetMode has hidden the surfaces, so SurfaceAt finds none and no graph opens from the
    // table.
    if (Button == ui::mbLeft && host && host->MouseControl && host->MouseControl != EditButton) {
        // Surfaces take no input of their own: the map finds the one under the mouse.
        TFloormapItem* surface = SurfaceAt(X, Y);
        // The resizer is left alone if it is already showing on this surface, so pressing the same
        // surface again does not set its target anew. A press on empty ground keeps the present
        // target.
        if (IsShowing(this) && EditMode) {
            if (surface && !(IsShowing(Resizer) && Resizer->Target == surface))
                Resizer->SetTarget(surface);
        } else if (surface) {
            ShowSurfaceGraph(surface);
        }
    }
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
}

void TScadaAppFloormap::ShowSurfaceGraph(TFloormapItem* surface)
{
    TFytoZuzudEdir* chamber = Chamber();
    if (!chamber || !surface)
        return;
    // The graph is created once and its series are cleared for each surface. The edit button is
    // older than the graph, so it is brought to the front to stay reachable as the way back.
    if (!Graph) {
        Graph = new TScadaAppGraph(this, GraphNumber, App);
        BringToFront(EditButton);
    }
    Graph->SetServerContext(chamber->Session, chamber->Implementation);
    Graph->ClearSeries();
    Graph->SetBottom(20);
    const auto terminal = static_cast<std::uint32_t>(chamber->TerminalID);
    // The first light group passes null and keeps the axis it gets back; later groups pass that
    // axis, so curves of the same kind share a scale. The water groups below do the same with one
    // axis.
    TScadaAxis* lightAxes[3] = {};
    std::int32_t k = 0;
    for (std::int32_t instance : surface->LightGroups) {
        for (int s = 0; s < 3; ++s) {
            const TLightSeries& series = LightSeries[s];
            const auto added = Graph->AddSeries(terminal, LightDefinition, instance, series.Parameter,
                                                SeriesColorShort(3 * k + s), series.Options, series.Link,
                                                lightAxes[s]);
            if (!lightAxes[s])
                lightAxes[s] = added.second;
        }
        ++k;
    }
    const auto lightCount = static_cast<std::int32_t>(surface->LightGroups.size());
    TScadaAxis* waterAxis = nullptr;
    std::int32_t j = 0;
    for (std::int32_t instance : surface->WaterGroups) {
        const auto added = Graph->AddSeries(terminal, WaterDefinition, instance, WaterSeriesParameter,
                                            SeriesColorShort(3 * lightCount + j), SolidOnRightCaption, 0, waterAxis);
        if (!waterAxis)
            waterAxis = added.second;
        ++j;
    }
    // Comes last because SetMode can only show a graph that already exists.
    SetMode(mdGraph);
}

void TScadaAppFloormap::BoxRealigned(rtl::TObject*)
{
    // A layout still waiting is tried again only when the height has changed since the last
    // attempt, and only while the map is showing.
    if (WaitingLayout && Mode == mdMap && WaitingLayout->Height != GetHeight()) {
        // A copy, because LayOutUnplaced may clear or replace the stored layout while it runs. The
        // check below finds out which: if a layout is still waiting, the lines are not rebuilt
        // yet.
        const TWaitingLayout waiting = *WaitingLayout;
        LayOutUnplaced(waiting.Unplaced, waiting.FirstOrder, waiting.Shown, waiting.TotalArea);
        if (!WaitingLayout) {
            RebuildLines();
            Invalidate();
        }
    }
    // Surfaces that stick out end at the map's right edge; when the map widens again they get back
    // the right edge they were placed with, so that a map narrowed for a while (a window restored,
    // made small) keeps its surfaces. A realign at the same width (a drag) leaves them as they are.
    const std::int32_t width = GetWidth();
    const bool widened = width > FittedWidth;
    FittedWidth = width;
    bool fitted = false;
    for (auto it = Controls.rbegin(); it != Controls.rend(); ++it) {
        auto* surface = dynamic_cast<TFloormapItem*>(*it);
        if (!surface)
            continue;
        // With PlacedRight 700, narrowing the map to 600 cuts the surface at 600. Widening to 650
        // gives min(max(600, 700), 650) = 650, and at 800 the surface is back at 700.
        const std::int32_t right = std::min(widened ? std::max(surface->GetRightEdge(), surface->PlacedRight)
                                                    : surface->GetRightEdge(),
                                            width);
        if (right == surface->GetRightEdge())
            continue;
        surface->SetWidth(right - surface->GetLeft());
        fitted = true;
    }
    // The lines take their ends from the surfaces' edges, so they are rebuilt once after the loop,
    // and only if a width changed.
    if (fitted) {
        RebuildLines();
        Invalidate();
    }
}

void TScadaAppFloormap::ResizerChanged(rtl::TObject*)
{
    auto* surface = dynamic_cast<TFloormapItem*>(Resizer->Target);
    if (!surface)
        return;
    const rtl::TRect r = surface->CalcBoundsRect();
    // What the user placed is not laid out again.
    WaitingLayout.reset();
    // The new right edge becomes the one BoxRealigned restores; with the old value the next
    // widening could undo what the user set.
    surface->PlacedRight = r.Right;
    // Stored as left, top, right, bottom. The first and last character of the formatted list are
    // cut off, so code reading this setting must expect the bare numbers.
    WriteSetting(GetSurfaceKey(QStringLiteral("P"), surface->Id),
                 FormatIntList({r.Left, r.Top, r.Right, r.Bottom}).mid(1).chopped(1));
    RebuildLines();
    Invalidate();
}

void TScadaAppFloormap::PaintScrollBars(QPainter& g, const ui::Region&)
{
    // Draws the connection lines in place of scroll bars. They belong to the map alone, though the
    // list is kept while the table or graph is showing.
    if (Mode != mdMap)
        return;
    QPen pen;
    pen.setWidthF(3.0);
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    for (const TFloormapLine& line : Lines) {
        // Takes the colour apart from the low byte up: 0x00FFFF gives red 255, green 255 and blue
        // 0.
        pen.setColor(QColor(static_cast<int>(line.Color & 0xFF), static_cast<int>((line.Color >> 8) & 0xFF),
                            static_cast<int>((line.Color >> 16) & 0xFF)));
        g.setPen(pen);
        g.drawLine(line.X1, line.Y1, line.X2, line.Y2);
    }
    g.restore();
}

namespace {

// The floor map as the cell view's page; the content area it lies in frees it.
class TCellFloorMap final : public TScadaAppFloormap, public IFytoCellFloorMap {
public:
    // The view is captured as a plain pointer and asked for its chamber on each use, so it has to
    // outlive this page.
    TCellFloorMap(BrakvelControls::TBrakvelControl* contentArea, TScadaAppDidevoru* app, IFytoCellView* view)
        : TScadaAppFloormap(contentArea, app, [view] { return view->ShownChamber(); })
    {
    }
    BrakvelControls::TBrakvelControl* Control() override { return this; }
    // The argument is not used, because the chamber comes from the view through Chamber(). The
    // base class is named in these forwarding calls because a plain call would find the method
    // itself and recurse without end.
    void LoadChamber(TFytoZuzudEdir*) override { TScadaAppFloormap::LoadChamber(); }
    void EndEditMode() override { TScadaAppFloormap::EndEditMode(); }
    void LeaveEditMode() override { TScadaAppFloormap::LeaveEditMode(); }
    void ApplyTexts() override { TScadaAppFloormap::ApplyTexts(); }
    void ApplyRights() override { TScadaAppFloormap::ApplyRights(); }
    void ShowValuesCurrent(bool current) override { TScadaAppFloormap::ShowValuesCurrent(current); }
};

} // namespace

void RegisterCellFloorMap()
{
    InstallCellFloorMapFactory([](BrakvelControls::TBrakvelControl* contentArea, TScadaAppDidevoru* app,
                                  IFytoCellView* view) -> IFytoCellFloorMap* {
        return new TCellFloorMap(contentArea, app, view);
    });
    // This instance has no owner, app or chamber source. Chamber() gives null for it, so
    // LoadChamber returns before it reads or builds anything.
    RegisterViewerSingleton(TScadaAppFloormap::ApplicationType, [] {
        return std::make_unique<TControlAppSingleton>(std::make_unique<TScadaAppFloormap>(nullptr, nullptr, nullptr));
    });
}
