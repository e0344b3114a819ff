#pragma once
#include "apps/chambers/floormap/FloormapItem.h"
#include "gfx/BrakvelControl.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QImage;
class QMenu;
class TBrakvelResizer;
class TFytoZuzudEdir;
class TImplScadaGroupItem;
class TScadaAppDidevoru;
class TScadaAppGraph;
class TVuskClient;
namespace sys {
class Clipboard;
}
namespace bkv::controls {
class TBrakvelImgButton;
class TButton;
namespace grids {
class TBrakvelDrawGrid;
}
} // namespace bkv::controls

// A line of the floor map, in the map's coordinates.
struct TFloormapLine {
    std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    rtl::TColor Color = 0;
    bool operator==(const TFloormapLine&) const = default;
};

// The floor of one climate chamber: a surface per compartment with its water and light groups,
// joined by lines where surfaces share a group. Mode 0 shows the map (in edit mode the surfaces
// can be moved and sized), mode 1 a table in which the surfaces are set up, mode 2 the graph of
// one surface's groups. The layout is kept on the server as settings of the chamber, shared by
// every viewer. It always shows the chamber the cell view shows, which its creator hands over
// through `ShownChamber`. Main thread only.
class TScadaAppFloormap : public BrakvelControls::TBrakvelControl {
public:
    static constexpr std::int32_t ApplicationType = 102;
    static constexpr std::uint32_t WaterDefinition = 615;
    static constexpr std::uint32_t LightDefinition = 471;
    static constexpr std::uint16_t SettingsObject = 2;
    static constexpr double NoValue = 1e23;
    // Parameters of the water groups (area, drippers, water given) and of the light groups (link).
    static constexpr std::uint32_t AreaParameter = 29;
    static constexpr std::uint32_t DrippersParameter = 38;
    static constexpr std::uint32_t WaterSeriesParameter = 36;
    static constexpr std::uint32_t LinkParameter = 45;
    enum TMode : std::int32_t { mdMap = 0, mdTable = 1, mdGraph = 2 };

    // The chamber the cell view shows now; none when it shows none.
    using TChamberSource = std::function<TFytoZuzudEdir*()>;

    TScadaAppFloormap(TBox* owner, TScadaAppDidevoru* app, TChamberSource shownChamber);
    ~TScadaAppFloormap() override;

    TScadaAppDidevoru* App = nullptr;
    TScadaAppGraph* Graph = nullptr;
    QString KeyPrefix;
    bkv::controls::TBrakvelImgButton* EditButton = nullptr;
    bkv::controls::TButton* OkButton = nullptr;
    bkv::controls::TButton* ShowMapButton = nullptr;
    bool EditMode = false;
    bool IgnoreDoubleClick = false;
    TChamberSource ShownChamber;
    std::int32_t ChamberNumber = -1;
    std::int32_t LinkNumber = -1;
    bkv::controls::grids::TBrakvelDrawGrid* SurfaceGrid = nullptr;
    bkv::controls::grids::TBrakvelDrawGrid* CountGrid = nullptr;
    std::vector<TImplScadaGroupItem*> LightGroups;
    std::vector<TFloormapLine> Lines;
    QAction* TableMenuItem = nullptr;
    std::unique_ptr<QMenu> Menu;
    TBrakvelResizer* Resizer = nullptr;
    QString ConfigurationText;
    QString DrippersText;
    QString NameText;
    QString CompartmentsText;
    QString SurfaceText;
    TSurfaceList Surfaces;
    std::int32_t TerminalId = -1;
    std::int32_t Mode = mdMap;
    std::vector<TImplScadaGroupItem*> WaterGroups;
    std::int32_t SurfaceCount = 0;
    bool ValuesCurrent = true;
    // Where "Copy as image" puts the picture; none: the desktop's clipboard.
    sys::Clipboard* Clipboard = nullptr;

    // ---- called by the cell view ----
    void LoadChamber();
    void EndEditMode();
    // Ends the editing and switches edit mode off, as the edit button does.
    void LeaveEditMode();
    void ApplyRights();
    void ApplyTexts();
    void ApplyButtonTexts();
    // Greys the surfaces' texts while the chamber's values are not current.
    void ShowValuesCurrent(bool current);

    // ---- modes, buttons, menu and mouse ----
    void SetMode(std::int32_t mode);
    void EditButtonClick(rtl::TObject* sender = nullptr);
    void PopupMenuPopup();
    void CopyImageClick();
    void TableItemClick();
    void ShowSurfaceGraph(TFloormapItem* surface);
    void BoxRealigned(rtl::TObject* sender = nullptr);
    void ResizerChanged(rtl::TObject* sender = nullptr);
    // The topmost surface showing at the point (map coordinates); none when there is none.
    TFloormapItem* SurfaceAt(int x, int y) const;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void PaintScrollBars(QPainter& g, const ui::Region& clip) override;
    bool PaintsOverlay() const override { return true; }

    // ---- surfaces and stored layout ----
    // A water group the map makes a surface of.
    struct TWaterGroupInfo {
        std::int32_t Instance = 0;
        QString Caption;
        double Area = NoValue;
        double Drippers = NoValue;
    };
    void BuildMap(const QString& content);
    // The build from the chamber's water groups given as they are read.
    void BuildSurfaces(const QString& content, const std::vector<TWaterGroupInfo>& groups);
    // The stored setting of that name; empty when missing or without a session.
    QString ReadSetting(const QString& name) const;
    // Sends a setting (an empty value removes it); true when the server took it.
    bool WriteSetting(const QString& name, const QString& value) const;
    QString GetSurfaceKey(const QString& kind, std::int32_t id) const;
    static std::vector<std::int32_t> ParseIntList(const QString& text);
    static QString FormatIntList(const std::vector<std::int32_t>& list);
    std::vector<std::int32_t> ReadIntListSetting(const QString& name) const;
    // The parameter's value when present, valid, set and above 0, else `defaultValue`.
    static double GetGroupParDouble(TImplScadaGroupItem* group, std::uint32_t parameter, bool* noPending,
                                    double defaultValue);
    TFloormapItem* NextByDrawOrder(std::int32_t& n) const;
    static QString AreaText(double area);

    // ---- connection lines ----
    void RebuildLines();
    void AddConnectionLines(bool water);

    // ---- table ----
    void ShowTable(bool withMapButton);
    void OkClick(rtl::TObject* sender = nullptr);
    // The stored content the table's surfaces give: the ids of the surfaces to show.
    QString TableContent() const;
    void ShowMapClick(rtl::TObject* sender = nullptr);
    std::vector<TImplScadaGroupItem*> GetWaterGroupList() const;
    std::vector<TImplScadaGroupItem*> GetLightGroupList() const;
    QString SurfaceCellText(int col, int row, bool withUnit) const;
    QString CountGridText(int col, int row) const;
    void CountGridSetText(int col, int row, const QString& text);
    void SurfaceGridSetText(int col, int row, const QString& text);

    // The chamber the cell view shows, and its session.
    TFytoZuzudEdir* Chamber() const;
    TVuskClient* Session() const;
    // The user may change the server's settings: level 10 on an accessible session.
    bool MayWrite() const;

private:
    void CreatePopupMenu();
    // What the map shows now, at its own size.
    QImage CurrentPicture();
    void CreateTableGrids();
    void ApplyValuesCurrent();
    void LayOutUnplaced(std::int32_t unplaced, std::int32_t firstOrder, std::int32_t shown, double totalArea);
    // The layout of the last build when the map had no room for it then, to be made again once
    // the map has its size.
    struct TWaitingLayout {
        std::int32_t Unplaced, FirstOrder, Shown;
        double TotalArea;
        std::int32_t Height; // the map's height that gave no room

    };
    std::optional<TWaitingLayout> WaitingLayout;
    // The map's width its surfaces were last fitted to.
    std::int32_t FittedWidth = 0;
    void SetEditImage(const char* name, const char* hotName);
    // The grid events.
    void GridCanEdit(rtl::TObject* sender, int col, int row, bool& allow);
    void GridGetEditText(rtl::TObject* sender, int col, int row, QColor& brush, QString& value,
                         rtl::TColor& gradient);
    void GridGetText(rtl::TObject* sender, int col, int row, QColor& brush, QString& value, rtl::TColor& gradient);
    void GridSetText(rtl::TObject* sender, int col, int row, const QString& value);
    // Writes the table's configuration; false when the server refused a write.
    bool SaveConfiguration(const QString& content);
};

// Installs the cell view's floor-map page, the floor map of the chamber the view shows, and
// registers the floor-map application as its type.
void RegisterCellFloorMap();
