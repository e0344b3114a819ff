#include "devices/structure/FrameNodesEdges.h"

#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <algorithm>

namespace {

constexpr std::int32_t NotYetDeterminedText = 139434;

} // namespace

TFrameNodesEdges::TFrameNodesEdges(QWidget* host)
    : QWidget(host),
      edtStructure(new QLineEdit(this)),
      edtCounts(new QLineEdit(this)),
      PaintBoxPosition(new QWidget(host ? host : this)),
      TntPopupMenu1(new QMenu(this)),
      mnuCopyToClipBoard(new QAction(TntPopupMenu1)),
      labIntersections(new QLabel(this)),
      FEdges(std::make_unique<TGraphEdges>()),
      FNodes(std::make_unique<TGraphNodes>()),
      FHost(host)
{
    setObjectName(QStringLiteral("FrameNodesEdges"));
    // Only the drawing (and, in detail mode, the two edits) ever shows, inside the host.
    setVisible(false);
    resize(435, 266);
    edtStructure->setObjectName(QStringLiteral("edtStructure"));
    edtStructure->setGeometry(0, 0, 1128, 18);
    edtStructure->setText(CoreText(NotYetDeterminedText));
    edtCounts->setObjectName(QStringLiteral("edtCounts"));
    edtCounts->setGeometry(0, 19, 1028, 18);
    edtCounts->setText(QStringLiteral("-"));
    labIntersections->setObjectName(QStringLiteral("labIntersections"));
    labIntersections->setGeometry(0, 36, 77, 13);
    labIntersections->setText(QStringLiteral("labIntersections"));
    mnuCopyToClipBoard->setObjectName(QStringLiteral("mnuCopyToClipBoard"));
    mnuCopyToClipBoard->setText(QStringLiteral("*Copy to clipboard"));
    mnuCopyToClipBoard->setProperty("Tag", 24);
    TntPopupMenu1->setObjectName(QStringLiteral("TntPopupMenu1"));
    TntPopupMenu1->addAction(mnuCopyToClipBoard);
    PaintBoxPosition->setObjectName(QStringLiteral("PaintBoxPosition"));
    PaintBoxPosition->setMouseTracking(true);
    PaintBoxPosition->setContextMenuPolicy(Qt::DefaultContextMenu);
    PaintBoxPosition->installEventFilter(this);
    connect(mnuCopyToClipBoard, &QAction::triggered, this, [this] { mnuCopyToClipBoardClick(); });
    if (host) {
        resize(host->size());
        // The drawing fills the host whatever its size, and scrolls where it needs more.
        FDrawingArea = new QScrollArea(host);
        FDrawingArea->setObjectName(QStringLiteral("DrawingArea"));
        FDrawingArea->setFrameShape(QFrame::NoFrame);
        FDrawingArea->setWidget(PaintBoxPosition);
        FDrawingArea->setGeometry(host->rect());
        PaintBoxPosition->setGeometry(host->rect());
        host->installEventFilter(this);
    } else {
        PaintBoxPosition->setGeometry(0, 60, 435, 206);
    }
}

TFrameNodesEdges::~TFrameNodesEdges()
{
    if (FHost)
        FHost->removeEventFilter(this);
}

bool TFrameNodesEdges::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FHost && event->type() == QEvent::Resize && FDrawingArea) {
        FDrawingArea->setGeometry(FHost->rect());
        resize(FHost->size());
        FitPaintBoxToDrawing();
    }
    if (watched == PaintBoxPosition)
        return PaintBoxEvent(event);
    return QWidget::eventFilter(watched, event);
}

bool TFrameNodesEdges::PaintBoxEvent(QEvent* event)
{
    // The mouse is followed on the drawing at its full size, however small it is shown.
    const auto onDrawing = [this](QEvent* mouse) {
        return (static_cast<QMouseEvent*>(mouse)->position() / DrawingScale()).toPoint();
    };
    switch (event->type()) {
    case QEvent::Paint: PaintBoxPositionPaint(); return true;
    case QEvent::MouseMove: {
        const QPoint at = onDrawing(event);
        PaintBoxPositionMouseMove(static_cast<QMouseEvent*>(event)->modifiers(), at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonPress: {
        const QPoint at = onDrawing(event);
        PaintBoxPositionMouseDown(at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPoint at = onDrawing(event);
        PaintBoxPositionMouseUp(at.x(), at.y());
        return true;
    }
    case QEvent::MouseButtonDblClick: PaintBoxPositionDblClick(); return true;
    case QEvent::ContextMenu:
        TntPopupMenu1->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default: return false;
    }
}

std::int32_t TFrameNodesEdges::FindNodeIndex(const std::vector<TGraphNode*>& nodes, const TScadaGroupItem* group)
{
    if (!group)
        return -1;
    for (std::size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] && nodes[i]->GroupItem == group)
            return static_cast<std::int32_t>(i);
    return -1;
}

namespace {

bool HoldsChild(const TGraphNode* parent, const TGraphNode* child)
{
    for (const TGraphNode* c : parent->Children)
        if (c == child)
            return true;
    return false;
}

} // namespace

std::vector<TGraphNode*> TFrameNodesEdges::FindCommonParents(const std::vector<TGraphNode*>& nodes,
                                                             const TGraphNode* a, const TGraphNode* b)
{
    std::vector<TGraphNode*> common;
    for (TGraphNode* node : nodes)
        if (node && node != a && node != b && HoldsChild(node, a) && HoldsChild(node, b))
            common.push_back(node);
    return common;
}

void TFrameNodesEdges::ShiftLevels(std::int32_t delta, TGraphNode* node, const TGraphNode* stop)
{
    // Shifting once per path multiplies along nodes reached by many paths; the budget keeps a
    // tangle of cycles from running for ever, far above any real terminal's structure.
    const std::size_t count = FNodes ? static_cast<std::size_t>(FNodes->Count()) : 0;
    std::size_t budget = std::max<std::size_t>(count * count, 10000);
    ShiftLevelsAlong(delta, node, stop, 0, budget);
}

void TFrameNodesEdges::ShiftLevelsAlong(std::int32_t delta, TGraphNode* node, const TGraphNode* stop,
                                        std::size_t depth, std::size_t& budget)
{
    const std::size_t count = FNodes ? static_cast<std::size_t>(FNodes->Count()) : 0;
    if (!node || node == stop || depth >= std::max<std::size_t>(count, 1) || budget == 0)
        return;
    --budget;
    node->Level += delta;
    for (TGraphNode* child : node->Children)
        ShiftLevelsAlong(delta, child, stop, depth + 1, budget);
}

const std::vector<TGraphNode*>& TFrameNodesEdges::LayoutNodes() const
{
    static const std::vector<TGraphNode*> none;
    return FLayoutNodes ? FLayoutNodes->Items() : none;
}

const std::vector<TGraphEdge*>& TFrameNodesEdges::LayoutEdges() const
{
    static const std::vector<TGraphEdge*> none;
    return FLayoutEdges ? FLayoutEdges->Items() : none;
}

void RegisterStructureView()
{
    TViewerObjectDef& entry = RegisterViewerObject(
        TFrameNodesEdges::ViewID,
        {[](QObject* owner) -> QObject* { return new TFrameNodesEdges(qobject_cast<QWidget*>(owner)); }, false});
    entry.CaptionTextID = TFrameNodesEdges::CaptionTextID;
    entry.Glyph.clear();
}
