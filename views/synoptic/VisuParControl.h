#pragma once
#include "views/synoptic/VisuBase.h"
#include "platform/rtl/Color.h"
#include "views/synoptic/VisuCanPN.h"

#include <QColor>

#include <memory>

// The base of the synoptic controls that show or act on one parameter: it owns the binding and
// publishes its numbers and the captions of what they name.
class TVisuParControl : public TVisuBase {
public:
    TVisuParControl();
    ~TVisuParControl() override;

    // False while the session's link is lost: the value shown is the last one known, drawn as
    // not current.
    bool ValuesCurrent = true;
    // Prefixes the editor captions: "C0" and on for the cells of a parameter list.
    QString PartName;

    TVisuCanPN& Binding() const { return *binding; }

    const TVisuPropList& PublishedProperties() const override { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    void GetPropertyList(rtl::TStringList* list) override;
    void DragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void ChildDragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept) override;
    void DragDrop(QObject* source, int X, int Y) override;

    // The numbers, -1 when not set.
    std::int32_t GetParID() const { return static_cast<std::int32_t>(binding->ParID); }
    void SetParID(std::int32_t value);
    std::int32_t GetScadaGroupID() const { return static_cast<std::int32_t>(binding->ScadaGroupID); }
    void SetScadaGroupID(std::int32_t value);
    std::int32_t GetTerminalID() const { return static_cast<std::int32_t>(binding->TerminalID); }
    void SetTerminalID(std::int32_t value);
    QString GetParName() const;
    QString GetScadaName() const;
    QString GetTerminalName() const;

    // The binding's text changed: repaint, and for a transparent control the picture under it.
    virtual void ValueShown();
    // The colour of the value's text: the control's own, grey for a value that is not current.
    QColor ValueTextColor(rtl::TColor fontColor) const;

private:
    std::unique_ptr<TVisuCanPN> binding;
};
