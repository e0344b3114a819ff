#pragma once
#include "devices/structure/CrossingCounter.h"
#include "devices/structure/GraphEdges.h"
#include "devices/structure/GraphNodes.h"
#include "devices/structure/GridCellIndex.h"

#include <QPolygon>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLine;
class QRect;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class TDefParameter;
class TScadaGroupDragObject;
class TScadaGroupItem;
class TVuskClient;
namespace bkv::parvalue {
struct TParValue3;
}

// The width in pixels of a node's caption; `root` for item 0 of the nodes, drawn bold.
using TCaptionMeasurer = std::function<double(const QString& caption, bool root)>;

// The structure view of one group of a CAN terminal: the groups linked to it as boxes (nodes)
// and their links as lines (edges), placed on a grid of columns and rows and then in pixels.
// It is made with its host, which shows only the drawing; the frame itself stays hidden.
class TFrameNodesEdges : public QWidget {
public:
    static constexpr std::int32_t ViewID = 207;
    static constexpr std::int32_t CaptionTextID = 2400;

    explicit TFrameNodesEdges(QWidget* host);
    ~TFrameNodesEdges() override;

    // ---- components ----
    QLineEdit* edtStructure;
    QLineEdit* edtCounts;
    QWidget* PaintBoxPosition;
    QMenu* TntPopupMenu1;
    QAction* mnuCopyToClipBoard;
    QLabel* labIntersections;

    // ---- state ----
    std::int32_t FPositionCount = 0;
    std::int32_t FCrossingCount = 0;
    bool FOptParentChain = true;
    bool FOptPlaceRest = true;
    bool FOptAvoidOverlap = true;
    bool FOptNudge = true;
    bool FCtrlDown = false;
    TGraphEdges* FLayoutEdges = nullptr;
    TGraphNodes* FLayoutNodes = nullptr;
    TGraphNode* FHotNode = nullptr;
    std::int32_t FMaxColumn = 0;
    std::int32_t FMaxRow = 0;
    std::int32_t FMouseX = 0;
    std::int32_t FMouseY = 0;
    std::int32_t FDownX = 0;
    std::int32_t FDownY = 0;
    TGraphNode* FDragNode = nullptr;
    std::unique_ptr<TGraphEdges> FEdges;
    std::unique_ptr<TGraphNodes> FNodes;
    QWidget* FHost;
    // Holds the paint box in the host: the drawing scrolls where the host cannot show it whole
    // at the least scale. None without a host.
    QScrollArea* FDrawingArea = nullptr;
    bool FFitHost = false;
    std::int32_t FMaxHostWidth = 0;
    std::int32_t FMaxHostHeight = 0;
    std::unique_ptr<TScadaGroupDragObject> FOpenRequest;
    bool FShowDetails = false;
    bool FDefaultLayout = false;
    bool FWithSegmentGroups = false;
    TVuskClient* FSession = nullptr;

    // ---- graph records ----
    static std::int32_t FindNodeIndex(const std::vector<TGraphNode*>& nodes, const TScadaGroupItem* group);
    // The nodes of `nodes`, in order, other than a and b whose `Children` hold both.
    static std::vector<TGraphNode*> FindCommonParents(const std::vector<TGraphNode*>& nodes, const TGraphNode* a,
                                                      const TGraphNode* b);
    // Adds delta to the level of node and of everything below it, once per path, up to `stop`.
    // A path ends after as many steps as the structure has nodes, so a cycle that misses `stop`
    // ends too.
    void ShiftLevels(std::int32_t delta, TGraphNode* node, const TGraphNode* stop);
    // Adds to `parent` the nodes of the groups whose links point at `parameter` of `group`;
    // `text` receives their group ids, each followed by ";".
    void AddLinkedChildren(TGraphNode* parent, std::int32_t level, QString& text, const TDefParameter* parameter,
                           TScadaGroupItem* group);

    // ---- geometry ----
    // Measures through `FCaptionMeasurer`, else with the program's shared fonts.
    void MeasureNodes();
    void ComputeColumnWidths(std::vector<std::uint16_t>* widths) const;
    std::int32_t CountParents(std::int32_t& leafChains, std::int32_t& linkChains, std::int32_t (&counters)[30]) const;
    void NudgeNodesOffEdges(const std::vector<TGraphNode*>& list);
    void MarkColumnEdges();
    std::int32_t CountCrossings();
    TCaptionMeasurer FCaptionMeasurer;

    // ---- grid placement ----
    bool IsCellUsed(std::int32_t column, std::int32_t row);
    void PlaceInColumn(TGraphNode* node, std::int32_t column, std::int32_t rule, std::int32_t row);
    bool TryPlace(TGraphNode* node, std::int32_t column, std::int32_t rule, std::int32_t row);
    void InsertColumn(std::int32_t column);
    void InsertRow(std::int32_t row);
    bool PlaceInBox(TGraphNode* node, std::int32_t firstColumn, std::int32_t lastRow, std::int32_t lastColumn,
                    std::int32_t firstRow);
    void PlaceBeside(TGraphNode* node, std::int32_t column, std::int32_t row);
    void PlaceParentChain(TGraphNode* node);
    bool PlaceAcross(std::vector<TGraphNode*>& list, TGraphNode* start);
    // `widths` holds FMaxColumn + 1 entries; a shorter list is left alone.
    void RemoveEmptyColumns(std::vector<std::uint16_t>& widths);
    void RemoveEmptyRows();

    // ---- case layouts ----
    void LayoutCase0(const std::vector<TGraphNode*>& list);
    void LayoutCase1(const std::vector<TGraphNode*>& list);
    void LayoutCase2(const std::vector<TGraphNode*>& list);
    void LayoutCase3(const std::vector<TGraphNode*>& list, std::int32_t t1, std::int32_t t2, std::int32_t t3);
    void LayoutCaseDefault(const std::vector<TGraphNode*>& list);

    // ---- hubs and neighbours ----
    static TGraphEdge* FindEdge(const std::vector<TGraphEdge*>& edges, const TGraphNode* a, const TGraphNode* b);
    std::int32_t CountFreeNeighbourCells(std::int32_t column, std::int32_t row);
    void PlaceNeighboursRight(TGraphNode* node);
    std::vector<TGraphNode*> PlaceAroundHub(TGraphNode* hub, std::int32_t column);
    void PlaceEnclosed(const std::vector<TGraphNode*>& list, std::int32_t column, std::int32_t mark);
    void PlaceSubtree(TGraphNode* node, std::int32_t column, bool insertColumn, std::int32_t row);

    // ---- building ----
    // Builds, lays out and lists the structure of `group` of the session's terminal; without a
    // session or group only the text says so and the last structure stays.
    void ShowStructure(TVuskClient* session, TScadaGroupItem* group);
    // The group a reference value designates when the terminal's list cannot resolve it by
    // definition and instance; none when no definition or index word can be formed.
    static TScadaGroupItem* FindReferencedGroup(const TDefParameter* definition, TVuskClient* session,
                                                TScadaGroupItem* group, const bkv::parvalue::TParValue3& value);

    // ---- layout driver ----
    // Lays out the graph the builder made: edges to their nodes, sizes, the case layout chosen
    // by the number of multi-parent nodes, the rest placed, pixels, statistics and a repaint.
    void LayoutStructure();
    // The layout label of the last run ("Case0" .. "CaseDflt").
    QString FLayoutLabel;

    // ---- gap columns, pixel positions and off-grid nodes ----
    // Opens a column between neighbouring columns joined by a hidden edge and hands the extra
    // nodes and edges to the layout lists; returns the widths with the new columns.
    std::vector<std::uint16_t> InsertGapColumns(std::vector<std::unique_ptr<TGraphNode>> extraNodes,
                                                std::vector<std::unique_ptr<TGraphEdge>> extraEdges,
                                                std::vector<std::uint16_t> widths);
    // Pixel positions from the column widths; a host narrower than the drawing closes the gaps
    // between the columns, never the boxes.
    void ComputePixelPositions(std::vector<std::uint16_t> widths);
    // Gives the nodes of `list` that the grid left out a pixel position beside their neighbours,
    // then drops every hidden edge.
    void PlaceOffGridNodes(std::vector<TGraphNode*> list);
    void SwapAxes();
    static std::int32_t CompareIntegers(std::int32_t a, std::int32_t b) { return a - b; }
    static std::int32_t CompareNodesByY(const TGraphNode* a, const TGraphNode* b) { return a->Y - b->Y; }

    // ---- drawing and the mouse ----
    void PaintBoxPositionPaint();
    // The box drawn around a node's caption; the node's edges end on its outline.
    static QRect NodeBox(const TGraphNode& node);
    // Where an edge leaves and reaches its boxes; a node's edge to itself is a loop on the right
    // side of its box between these two points.
    static QLine EdgeLine(const TGraphEdge& edge);
    // The course an edge is drawn on, from its line's start to its end: straight, or bent round
    // the boxes of other nodes that the straight line would run through.
    QPolygon EdgeRoute(const TGraphEdge& edge) const;
    // What the drawing covers, its boxes, lines, marks and hint, at full size.
    QRect DrawingBounds() const;
    // The drawing is shown smaller by this factor when the room it has cannot hold it whole, but
    // never below `LeastScale`: its captions stay readable, and the drawing scrolls instead.
    double DrawingScale() const;
    static constexpr double LeastScale = 7.0 / 8.0;
    // The host width that shows the whole drawing at its least scale.
    std::int32_t LeastHostWidth() const;
    // A fitted host takes the size the drawing needs, within its bounds.
    void FitHostToDrawing();
    // The paint box takes the drawing's size at its scale, and at least the room it is shown in.
    void FitPaintBoxToDrawing();
    // The direction of the line from (x1, y1) to (x2, y2); a vertical line counts as pi/4.
    static double EdgeAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void PaintBoxPositionMouseMove(Qt::KeyboardModifiers shift, std::int32_t x, std::int32_t y);
    void PaintBoxPositionMouseDown(std::int32_t x, std::int32_t y);
    void PaintBoxPositionMouseUp(std::int32_t x, std::int32_t y);
    void PaintBoxPositionDblClick();
    void mnuCopyToClipBoardClick();
    // Colours red the visible edges that most of the node's edges cross.
    void MarkCrossingEdges(TGraphNode* node);

    // ---- pixel placement ----
    bool IsPointBlocked(std::int32_t x, std::int32_t y) const;
    void PlaceNear(TGraphNode* node, TGraphNode* anchor);
    void PlaceBetween(TGraphNode* node, TGraphNode* a, double fraction, TGraphNode* b);
    bool PlaceBesideHub(TGraphNode* node, TGraphNode* hub, TGraphNode* other);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PaintBoxEvent(QEvent* event);
    // Two groups holding each other keep one edge, marked at both ends, from the first of them.
    void JoinMutualChildren();
    // Two groups of one name would give two boxes alike: their ids tell them apart.
    void TellEqualCaptionsApart();
    // Moves the drawing clear of the top and left edges and of the hint, and fits the host.
    void KeepDrawingInView();
    // The boxes, lines and marks, without the hint.
    QRect ContentBounds() const;
    // The course of every layout edge, in list order, kept while no box or line changes.
    const std::vector<QPolygon>& EdgeRoutes() const;
    // After every box moved by (dx, dy): the kept routes move with them.
    void MoveEdgeRoutes(std::int32_t dx, std::int32_t dy);
    // Changes with any box's place or width and any line's ends.
    std::size_t GeometryKey() const;
    // The statistics line of detail mode.
    QString StatisticsLine(std::int32_t nodes, std::int32_t edges, std::int32_t mayParents,
                           std::int32_t linkChains, std::int32_t leafChains, const std::int32_t (&counters)[30]) const;
    std::int32_t ChooseCaseLayout(std::int32_t mayParents, const std::int32_t (&counters)[30]);
    void PlaceRest(std::vector<TGraphNode*>& work);
    void PlaceByNeighbours(TGraphNode* candidate, std::int32_t minCol, std::int32_t maxCol, std::int32_t minRow,
                           std::int32_t maxRow);
    bool PlaceOffGridPass(std::vector<TGraphNode*>& list, int pass);
    bool PlaceOffGridAbove(TGraphNode* node, const TGraphNode* anchor);
    void PlaceOffGridLeaves(std::vector<TGraphNode*>& list);
    // How far each column's boxes reach right of the column's left edge, shifted boxes included.
    std::vector<std::int32_t> ColumnReach(std::int32_t lastColumn) const;
    void DropHiddenEdges();

    // Brings the cell index up to date on entering the outermost grid operation, so cells
    // written from outside between operations count.
    class GridOperation {
    public:
        explicit GridOperation(TFrameNodesEdges& frame);
        ~GridOperation();
        GridOperation(const GridOperation&) = delete;
        GridOperation& operator=(const GridOperation&) = delete;

    private:
        TFrameNodesEdges& frame;
    };

    const std::vector<TGraphNode*>& LayoutNodes() const;
    const std::vector<TGraphEdge*>& LayoutEdges() const;
    void SetCell(TGraphNode* node, std::int32_t column, std::int32_t row);
    void RaiseMaxima(std::int32_t column, std::int32_t row);
    std::int32_t FirstFreeRow(std::int32_t column, std::int32_t row);
    void ShiftLevelsAlong(std::int32_t delta, TGraphNode* node, const TGraphNode* stop, std::size_t depth,
                          std::size_t& budget);
    bool ConnectionCrossesEdge(std::int32_t column, std::int32_t row, std::int32_t dc, std::int32_t dr) const;
    void PlaceEnclosedByRing(const std::vector<TGraphNode*>& ring, const TGraphNode* hub, std::int32_t column);
    // As `IsPointBlocked`, where `moving` is no obstacle to its own candidate positions.
    bool IsPointBlockedFor(const TGraphNode* moving, std::int32_t x, std::int32_t y) const;
    void PutAt(TGraphNode* node, std::int32_t x, std::int32_t y);
    double MeasureCaption(const QString& caption, bool root) const;

    TGridCellIndex FGrid;
    const std::vector<TGraphNode*>* FGridList = nullptr;
    std::int32_t FGridDepth = 0;
    TCrossingCounter FCrossings;
    mutable std::vector<QPolygon> FRoutes;
    mutable std::size_t FRoutesKey = 0;
    mutable bool FRoutesValid = false;
};

void RegisterStructureView();
