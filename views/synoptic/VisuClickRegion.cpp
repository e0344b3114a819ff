/*
 * Makes an area of the picture a link to a form or to a scada group. SetFormID finds the form
 * among the session's nodes and gives up the group binding for it. When the mouse is released, a
 * positive FormID is sent to the main form; otherwise OpenGroup passes the bound group to the
 * active child window. In design mode the region draws a grid, takes drags and follows no link.
 */
#include "views/synoptic/VisuClickRegion.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageForm.h"
#include "app/explorer/ExplorerNode.h"
#include "app/explorer/VuskTreeView.h"
#include "client/ScadaClientParameters.h"
#include "client/NodesList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/MainForm.h"
#include "platform/ui/DragManager.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>

#include <cstdlib>

namespace {

constexpr std::int32_t RegionKindTextID = 11002;
constexpr std::int32_t FormTextID = 2015;
constexpr std::int32_t DrawBorderTextID = 11034;
constexpr std::uint16_t FormNodeKind = 10;
constexpr unsigned WM_OPEN_FORM_NODE = sys::WM_APP + 403;
// Low word the parameter table view (202), high word 1: a view of the carried group.
constexpr sys::LParam ParameterTableOfGroup = 0x000100CA;

} // namespace

TVisuClickRegion::TVisuClickRegion()
{
    Kind = KindClickRegion;
    KindTextID = RegionKindTextID;
    // A hot spot shows the picture under it; only its border or design grid is drawn.
    Options.Include(BrakvelControls::coTransparent);
    DesignPen = QPen(Qt::black, 3.0);
    BorderPen = QPen(Qt::black, 1.0);
    // Dash lengths count in pen widths, so with a width of 1 this gives dots of one unit with gaps
    // of five.
    BorderPen.setDashPattern({1.0, 5.0});
}

TVisuClickRegion::~TVisuClickRegion() = default;

const TVisuPropList& TVisuClickRegion::ClassProperties()
{
    static const TVisuPropList list = [] {
        using T = TVisuClickRegion;
        // Starts from a copy of the parent's table, so the parent's properties stay published.
        // FormName gets no setter, since the name comes from the node that SetFormID finds.
        TVisuPropList l(TVisuParControl::ClassProperties());
        l.Boolean<T>(QStringLiteral("DrawBorder"), &T::GetDrawBorder, &T::SetDrawBorder)
            .Integer<T>(QStringLiteral("FormID"), QStringLiteral("Integer"), &T::GetFormID, &T::SetFormID)
            .Text<T>(QStringLiteral("FormName"), tkWString, QStringLiteral("WideString"), &T::GetFormName);
        return l;
    }();
    return list;
}

void TVisuClickRegion::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    // Calls TVisuBase directly and so bypasses the line list of TVisuParControl; the group and
    // terminal lines wanted here are added one by one below.
    TVisuBase::GetPropertyList(list);
    AddPropertyLine(list, QStringLiteral("FormID"), QStringLiteral("FormID"), true);
    AddPropertyLine(list, Text(FormTextID), QStringLiteral("FormName"), false);
    AddPropertyLine(list, Text(DrawBorderTextID), QStringLiteral("DrawBorder"), true);
    AddPropertyLine(list, QStringLiteral(".ScadaGroupID"), QStringLiteral("ScadaGroupID"), true);
    AddPropertyLine(list, QStringLiteral("ScadaGroupName"), QStringLiteral("ScadaName"), false);
    AddPropertyLine(list, QStringLiteral(".TerminalID"), QStringLiteral("TerminalID"), true);
    AddPropertyLine(list, QStringLiteral(".TerminalName"), QStringLiteral("TerminalName"), false);
}

void TVisuClickRegion::SetFormID(std::int32_t value)
{
    if (value == FormID)
        return;
    FormName.clear();
    FormID = value;
    // Forms open through their explorer nodes, so the link names a form node of the session.
    const TNodeRecord* node = Client && Client->Tables && Client->Tables->Nodes ? Client->Tables->Nodes->FindByID(value)
                                                                             : nullptr;
    // An id without a form node is still stored, but its name stays empty and the group binding is
    // left alone.
    if (!node || node->Kind != FormNodeKind)
        return;
    FormName = node->Name;
    // A region leads to one target. Giving a region bound to group 7 of terminal 3 a valid form
    // sets both numbers back to Unset.
    if (Binding().ScadaGroupID != TVisuCanPN::Unset) {
        Binding().ScadaGroupID = TVisuCanPN::Unset;
        Binding().Resolve();
    }
    Binding().SetTerminalID(TVisuCanPN::Unset);
}

// Uses the same test as DoMouseUp, so the hint names the target that a click would go for.
void TVisuClickRegion::UpdateDefaultHint()
{
    // 0 and the -1 of older layouts both mean no form.
    DefaultHint = FormID > 0 ? FormName : GetScadaName();
}

void TVisuClickRegion::PaintContent(QPainter& g, const rtl::TRect&)
{
    const int w = GetWidth();
    const int h = GetHeight();
    // The pen outlives the paint call, so the colour of an earlier selection has to be taken back
    // first.
    DesignPen.setColor(Qt::black);
    if (!IsDesignMode()) {
        // A path along the full width and height would put the stroke on the far edges of the
        // surface, hence the one less.
        if (DrawBorder)
            g.strokePath(CreateRoundedPath(QRectF(0, 0, w - 1, h - 1)), BorderPen);
        return;
    }
    const BrakvelControls::TBrakvelUIHost* host = UIHost;
    if (host && host->SelectedControl == this)
        DesignPen.setColor(VisuColor(DropTargetColor));
    if (w < 7 || h < 7)
        return;
    g.setPen(DesignPen);
    // The outline is inset because a wide pen paints on both sides of its line.
    g.drawLine(QPointF(1, 1), QPointF(1, h - 2));
    g.drawLine(QPointF(1, h - 2), QPointF(w - 2, h - 2));
    g.drawLine(QPointF(w - 2, h - 2), QPointF(w - 2, 1));
    g.drawLine(QPointF(w - 2, 1), QPointF(1, 1));
    // The frame stays 3 wide only until the first grid is drawn, as it always has.
    DesignPen.setWidthF(2);
    g.setPen(DesignPen);
    if (h >= 20) {
        // The remainder is spread over the cells: for a height of 57 there are 5 cells with a step
        // of 11, and lines at 12, 23, 34 and 45. The check for 20 ensures at least two cells; a
        // height of 7 to 9 would otherwise divide by zero.
        const int step = h / (h / 10);
        for (int i = 1; i < h / 10; ++i)
            g.drawLine(QPointF(1, i * step + 1), QPointF(w - 2, i * step + 1));
    }
    if (w >= 20) {
        const int step = w / (w / 10);
        for (int i = 1; i < w / 10; ++i)
            g.drawLine(QPointF(i * step + 1, 1), QPointF(i * step + 1, h - 2));
    }
}

void TVisuClickRegion::DragOver(QObject* source, int, int, ui::TDragState, bool& accept)
{
    accept = false;
    if (!IsDesignMode())
        return;
    // An object held by the drag manager decides alone; the tree's selected node counts only when
    // there is none.
    if (sys::TDragObject* object = ui::DragManager::Object()) {
        accept = AsScadaGroupDragObject(object) != nullptr;
    } else if (auto* tree = dynamic_cast<TVuskTreeView*>(source)) {
        const TBaseNode* node = GetSelectedNode(tree);
        accept = node && node->Kind == FormNodeKind;
    }
    // Selecting the region makes PaintContent draw it in DropTargetColor, which shows where the
    // drop would land.
    if (accept)
        if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
            host->SetSelectedControl(this);
}

void TVisuClickRegion::DoMouseMove(ui::TShiftState, int, int)
{
    if (!IsShowing(this) || IsDesignMode())
        return;
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
        host->RequestedCursor = ui::crHandPoint;
}

void TVisuClickRegion::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    // The right button and design mode go to the inherited handler, so neither opens the link.
    if (!IsShowing(this) || IsDesignMode() || Button == ui::mbRight) {
        TVisuParControl::DoMouseUp(Button, Shift, X, Y);
        return;
    }
    // Each axis is measured by itself from the point of the press. A move of exactly ClickSlack is
    // still a click, a longer one is not.
    if (std::abs(X - MouseDownPoint.x()) > ClickSlack || std::abs(Y - MouseDownPoint.y()) > ClickSlack)
        return;
    if (FormID > 0) {
        if (sys::MessageTarget* main = sys::MainFormTarget())
            main->SendMessage(WM_OPEN_FORM_NODE, static_cast<sys::WParam>(FormID), 0);
        // Returns even when there is no main form to tell, so a region with a form never falls
        // back to its group.
        return;
    }
    OpenGroup();
}

void TVisuClickRegion::OpenGroup()
{
    TScadaGroupItem* group = Client && Client->ParametersClient
                                 ? Client->ParametersClient->FindGroup(Binding().TerminalID, Binding().ScadaGroupID)
                                 : nullptr;
    if (!group)
        return;
    // The former object is released before the new one is built; assignment alone would destroy it
    // only after that, with both alive for a moment.
    GroupDrag.reset();
    GroupDrag = std::make_unique<TScadaGroupDragObject>(GetUIHost());
    GroupDrag->Groups.emplace_back(group);
    GroupDrag->Session = Client;
    IMainWindowLink* link = MainWindowLink();
    // The receiver gets a bare pointer, while GroupDrag keeps ownership. The object thus outlives
    // the message and lasts until the next group is opened or the region goes. Without an active
    // child window nothing is sent.
    if (QWidget* child = link ? link->ActiveMdiChild() : nullptr)
        SendFormMessage(child, TScadaGroupDragObject::ShowGroupsMessage, reinterpret_cast<sys::WParam>(GroupDrag.get()),
                        ParameterTableOfGroup);
}
