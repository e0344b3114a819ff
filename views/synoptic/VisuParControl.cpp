/*
 * Connects a synoptic control to one parameter through the TVisuCanPN it owns. The published
 * numbers are read from and written to that binding, and the names are looked up from those
 * numbers on each call, so they are never stored here. In design mode the control also accepts a
 * dragged parameter, marks itself as the target and leaves the drop to OnDropped. When the value
 * changes, ValueShown requests the repaint.
 */
#include "views/synoptic/VisuParControl.h"

#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterDragObject.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/NotCurrentValue.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DragManager.h"
#include "views/synoptic/VisuFonts.h"

// The binding receives this control before any derived part has been constructed, so its
// constructor must not depend on a derived class's members or overrides.
TVisuParControl::TVisuParControl() : binding(std::make_unique<TVisuCanPN>(this)) {}

TVisuParControl::~TVisuParControl() = default;

const TVisuPropList& TVisuParControl::ClassProperties()
{
    static const TVisuPropList list = [] {
        TVisuPropList l(TVisuBase::ClassProperties());
        const QString cardinal = QStringLiteral("Cardinal");
        const QString wide = QStringLiteral("WideString");
        // ScadaGroupID and SysGroupID share their accessors, so both names read and write the same
        // number. The three name properties are registered without a setter.
        l.Integer<TVisuParControl>(QStringLiteral("ParID"), cardinal, &TVisuParControl::GetParID,
                                   &TVisuParControl::SetParID)
            .Text<TVisuParControl>(QStringLiteral("ParName"), tkWString, wide, &TVisuParControl::GetParName)
            .Integer<TVisuParControl>(QStringLiteral("ScadaGroupID"), cardinal, &TVisuParControl::GetScadaGroupID,
                                      &TVisuParControl::SetScadaGroupID)
            .Text<TVisuParControl>(QStringLiteral("ScadaName"), tkWString, wide, &TVisuParControl::GetScadaName)
            .Integer<TVisuParControl>(QStringLiteral("SysGroupID"), cardinal, &TVisuParControl::GetScadaGroupID,
                                      &TVisuParControl::SetScadaGroupID)
            .Integer<TVisuParControl>(QStringLiteral("TerminalID"), cardinal, &TVisuParControl::GetTerminalID,
                                      &TVisuParControl::SetTerminalID)
            .Text<TVisuParControl>(QStringLiteral("TerminalName"), tkWString, wide, &TVisuParControl::GetTerminalName);
        return l;
    }();
    return list;
}

void TVisuParControl::SetParID(std::int32_t value)
{
    // The binding holds unsigned numbers: -1 is stored as 0xFFFFFFFF, and the getter's cast turns
    // it back into -1.
    binding->SetParID(static_cast<std::uint32_t>(value));
}

void TVisuParControl::SetScadaGroupID(std::int32_t value)
{
    // The same number again returns early and does not trigger another Resolve.
    if (static_cast<std::uint32_t>(value) == binding->ScadaGroupID)
        return;
    binding->ScadaGroupID = static_cast<std::uint32_t>(value);
    binding->Resolve();
}

void TVisuParControl::SetTerminalID(std::int32_t value)
{
    binding->SetTerminalID(static_cast<std::uint32_t>(value));
}

// Looks the parameter up by number in the group's own definitions. A missing group, list or
// definition gives an empty name, so the property can be read on an unbound control.
QString TVisuParControl::GetParName() const
{
    TImplScadaGroupItem* group = binding->GetGroup();
    if (!group || !group->DefParameters)
        return {};
    const TDefParameter* definition = group->DefParameters->FindByParID(binding->ParID);
    return definition ? const_cast<TDefParameter*>(definition)->GetCaption() : QString();
}

QString TVisuParControl::GetScadaName() const
{
    TImplScadaGroupItem* group = binding->GetGroup();
    return group ? group->GetCaption() : QString();
}

QString TVisuParControl::GetTerminalName() const
{
    // Each step may find nothing: no client, no terminal list, no terminal with this number, or a
    // terminal without data. All of these give an empty name.
    if (!Client || !Client->Terminals)
        return {};
    const TExTerminalDevice* terminal = Client->Terminals->FindByID(binding->TerminalID);
    const TBaseDeviceData* data = terminal ? terminal->GetData() : nullptr;
    return data ? data->Name : QString();
}

void TVisuParControl::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuBase::GetPropertyList(list);
    // The first text is the caption, the second the published property it refers to; they differ
    // for ScadaName. The last argument is false for exactly the lines whose property has no
    // setter.
    AddPropertyLine(list, PartName + QStringLiteral(".TerminalID"), QStringLiteral("TerminalID"), true);
    AddPropertyLine(list, PartName + QStringLiteral(".TerminalName"), QStringLiteral("TerminalName"), false);
    AddPropertyLine(list, PartName + QStringLiteral(".ScadaGroupID"), QStringLiteral("ScadaGroupID"), true);
    AddPropertyLine(list, PartName + QStringLiteral(".ScadaGroupName"), QStringLiteral("ScadaName"), false);
    AddPropertyLine(list, PartName + QStringLiteral(".ParID"), QStringLiteral("ParID"), true);
    AddPropertyLine(list, PartName + QStringLiteral(".ParName"), QStringLiteral("ParName"), false);
}

void TVisuParControl::DragOver(QObject*, int, int, ui::TDragState, bool& accept)
{
    // Refuses first, so every early return leaves the drag rejected. Only a parameter drag in
    // design mode gets past the test.
    accept = false;
    if (!IsDesignMode() || !AsParameterDragObject(ui::DragManager::Object()))
        return;
    accept = true;
    if (BrakvelControls::TBrakvelUIHost* host = GetUIHost())
        host->SetSelectedControl(this);
}

void TVisuParControl::ChildDragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept)
{
    // A drag over a child counts as one over the control itself; the coordinates are passed on
    // unchanged.
    DragOver(source, X, Y, state, accept);
}

void TVisuParControl::DragDrop(QObject* source, int X, int Y)
{
    // Binds nothing itself: the handler decides what the drop does, and without one the drop has
    // no effect.
    if (OnDropped)
        OnDropped(this, source, X, Y);
}

void TVisuParControl::ValueShown()
{
    Invalidate();
    // The picture under a transparent control shows through it: only that area is drawn again,
    // not every control on the picture.
    if (IsTransparent())
        if (auto* parent = dynamic_cast<BrakvelControls::TBrakvelControl*>(Parent))
            parent->InvalidateRect(parent, GetBoundsRect());
}

QColor TVisuParControl::ValueTextColor(rtl::TColor fontColor) const
{
    // The not-current colour needs both a lost link and a resolved binding. An unresolved control
    // has no last known value to mark, so it keeps its own colour.
    return VisuColor(ValuesCurrent || !Binding().Resolved ? fontColor : NotCurrentValueColor);
}
