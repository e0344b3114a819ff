#pragma once
#include "views/synoptic/VisuParControl.h"

#include <QPen>

#include <memory>

class TScadaGroupDragObject;

// An invisible hot spot on a picture: in run mode a click opens the linked form, or a table
// view of the bound group; while designing it shows as a grid.
class TVisuClickRegion : public TVisuParControl {
public:
    // A click moved further than this in either direction is a drag, not a click.
    static constexpr int ClickSlack = 4;

    TVisuClickRegion();
    ~TVisuClickRegion() override;

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void UpdateDefaultHint() override;
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    void DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;

    bool GetDrawBorder() const { return DrawBorder; }
    void SetDrawBorder(bool value) { DrawBorder = value; }
    std::int32_t GetFormID() const { return FormID; }
    // Links the region to a form of its session; a known form unbinds the group.
    void SetFormID(std::int32_t value);
    QString GetFormName() const { return FormName; }

    bool DrawBorder = false;
    std::int32_t FormID = 0;
    QString FormName;
    QPen DesignPen;
    QPen BorderPen;
    // The carrier of the group last opened; the desktop reads it while it opens the view.
    std::unique_ptr<TScadaGroupDragObject> GroupDrag;

private:
    void OpenGroup();
};
