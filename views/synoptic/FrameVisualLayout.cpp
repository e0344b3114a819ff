// The controls as a live image of the form's object records, and the palette of kinds.
#include "views/synoptic/FrameVisual.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/ObjectsPerFormExList.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuClickRegion.h"
#include "views/synoptic/VisuColorBox.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuPaletteEntry.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuPropertyLines.h"
#include "views/synoptic/VisuPushButton.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"
#include "views/synoptic/VisuSwitch.h"
#include "views/synoptic/VisualViewInfoItem.h"

#include <QScopeGuard>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr std::int32_t BadValueTextID = 17402;
const QString ParentKey = QStringLiteral("ParentObjID");

struct TPaletteSpec {
    std::int32_t TypeID;
    std::int32_t TextID;
};

// In the order the palette shows them.
constexpr TPaletteSpec PaletteSpecs[] = {{2, 11001},  {12, 11027}, {129, 11002}, {11, 11009}, {10, 11008},
                                         {121, 11037}, {1, 11000},  {122, 11044}, {123, 11045}};

} // namespace

void TFrameVisual::FreePalette()
{
    for (int i = 0; i < controlTypes.Count(); ++i)
        delete controlTypes.Objects(i);
    controlTypes.Clear();
}

void TFrameVisual::BuildPalette()
{
    FreePalette();
    for (const TPaletteSpec& spec : PaletteSpecs)
        controlTypes.AddObject(CoreText(spec.TextID), new TPaletteEntry(spec.TypeID, spec.TextID));
}

TVisuBase* TFrameVisual::CreateVisuControl(std::int32_t type, std::int32_t left, std::int32_t top)
{
    TVisuBase* control = nullptr;
    switch (type) {
    case TVisuBase::KindParameter:
        control = new TVisuParameter;
        break;
    case TVisuBase::KindColorBox:
        control = new TVisuColorBox;
        break;
    case TVisuBase::KindSwitch:
        control = new TVisuSwitch;
        break;
    case TVisuBase::KindLabel:
        control = new TVisuLabel;
        break;
    case TVisuBase::KindPushButton:
        control = new TVisuPushButton;
        break;
    case TVisuBase::KindParCell:
        control = new TVisuParCell;
        break;
    case TVisuBase::KindClickRegion:
        control = new TVisuClickRegion;
        break;
    case TVisuBase::KindBalloon:
        control = new TVisuBalloon;
        break;
    case TVisuBase::KindParList:
        control = new TVisuParList;
        break;
    default:
        return nullptr;
    }
    // Placed before it joins the background: a control without a place is stacked after its
    // siblings, and working that out walks all of them on every realign.
    control->SetVisible(false);
    control->SetLeftPx(left);
    control->SetTopPx(top);
    Background->AddChild(control);
    control->SetOnBoundsChanged([this](TVisuBase* c) { ControlResized(c); });
    control->PopupMenu = mnuControl;
    control->OnQueryDesignMode = [this](bool& designMode) { QueryDesignMode(designMode); };
    control->OnMouseDown = BrakvelControls::TMouseEvent(this, &TFrameVisual::ControlMouseDown);
    control->OnMouseMove = BrakvelControls::TMouseMoveEvent(this, &TFrameVisual::HostMouseMove);
    control->OnKeyDown = BrakvelControls::TKeyEvent(this, &TFrameVisual::HostKeyDown);
    control->OnPartFreed = [this](TVisuBase* part) { ForgetControl(part); };
    if (dynamic_cast<TVisuParControl*>(control) || control->Kind == TVisuBase::KindBalloon ||
        control->Kind == TVisuBase::KindParList)
        control->OnDropped = [this](TVisuBase* target, QObject* source, int x, int y) {
            PictureDragDrop(target, source, x, y);
        };
    return control;
}

namespace {

// Runs `visit` on the controls FindControl looks at, in its order: each control on the
// background, then the inner control of a balloon; false from `visit` stops the walk.
template <typename Visit>
void VisitFindable(const TVisuImage* background, Visit visit)
{
    for (TBox* child : background->Children) {
        auto* control = dynamic_cast<TVisuBase*>(child);
        if (!control || control == background->Picture)
            continue;
        if (!visit(control))
            return;
        if (auto* balloon = dynamic_cast<TVisuBalloon*>(control))
            if (TVisuBase* inner = balloon->Child(); inner && !visit(inner))
                return;
    }
}

} // namespace

// What one pass over the layout knows by id: the controls FindControl would find (the first of
// an id, as it does), the records bound to a control of the background, and those controls.
struct TLayoutPass {
    std::unordered_map<std::int32_t, TVisuBase*> controls;
    std::unordered_set<std::int32_t> bound;
    // The first control of an id on the background: what a removed bound record frees. A
    // balloon's inner control may carry the same id, but it is the balloon's to free.
    std::unordered_map<std::int32_t, TVisuBase*> placed;
    // The list index of each record, made when a first child asks for its parent's.
    std::unordered_map<const rtl::TObject*, int> indexes;

    int IndexOf(const TObjectsPerFormExList& list, const rtl::TObject* record)
    {
        if (indexes.empty())
            for (int i = 0; i < list.Count(); ++i)
                indexes.emplace(list.ObjectAt(i), i);
        const auto it = indexes.find(record);
        return it == indexes.end() ? -1 : it->second;
    }

    TVisuBase* Find(std::int32_t id) const { return Lookup(controls, id); }
    TVisuBase* FindPlaced(std::int32_t id) const { return Lookup(placed, id); }
    static TVisuBase* Lookup(const std::unordered_map<std::int32_t, TVisuBase*>& in, std::int32_t id)
    {
        const auto it = in.find(id);
        return it == in.end() ? nullptr : it->second;
    }
    // Forgets a control about to be freed with every control inside it, under whatever id the pass
    // holds them: freeing a box frees its children, and a picture's parent chains and repeated ids
    // can put any control below another or under a second id.
    void Forget(const TBox* control)
    {
        std::unordered_set<const TBox*> dying{control};
        CollectInside(*control, dying);
        const auto isDying = [&dying](const auto& entry) { return dying.contains(entry.second); };
        std::erase_if(controls, isDying);
        std::erase_if(placed, isDying);
    }
    static void CollectInside(const TBox& box, std::unordered_set<const TBox*>& into)
    {
        for (int i = 0; i < box.GetChildCount(); ++i) {
            const TBox* child = box.GetChild(i);
            into.insert(child);
            CollectInside(*child, into);
        }
    }
};

void TFrameVisual::ForgetInLayoutPass(const TBox* dying)
{
    if (runningPass)
        runningPass->Forget(dying);
}

TVisuBase* TFrameVisual::FindControl(std::int32_t objectID) const
{
    if (!Background)
        return nullptr;
    TVisuBase* found = nullptr;
    VisitFindable(Background, [&](TVisuBase* control) {
        if (control->ObjectID == objectID)
            found = control;
        return !found;
    });
    return found;
}

void TFrameVisual::ReportBadValue(std::int32_t recordID, const QString& key)
{
    if (!reportedRecords.insert(recordID).second)
        return;
    ShowPopupMessage(CoreText(BadValueTextID).replace(QStringLiteral("%s1"), QString::number(recordID))
                         .replace(QStringLiteral("%s2"), key));
}

void TFrameVisual::LoadRecord(std::int32_t recordIndex, bool asChild, TVisuBase* parent, TLayoutPass& pass)
{
    TObjectPerFormRecord* record = viewInfo->Objects->ObjectAt(recordIndex);
    if (!record)
        return;
    const std::int32_t id = record->ID;
    // A control is made and given its properties one by one, each of which would realign it.
    const TRealignHold hold;
    TVisuBase* control = nullptr;
    if (!asChild && pass.bound.contains(id)) {
        control = pass.Find(id);
    } else {
        if (controlTypes.Count() == 0)
            return;
        if (asChild) {
            // A balloon that takes a new inner control frees the one it had: the pass hears of it
            // through ForgetControl, under whatever id it holds it.
            control = (parent ? parent : Background)->AddChildObject(id, static_cast<std::uint8_t>(record->ObjectNo));
        } else {
            boundRecords.push_back(id);
            pass.bound.insert(id);
            control = CreateVisuControl(record->ObjectNo, 10, 10);
        }
        if (!control)
            return;
        control->SetClient(Session());
        control->ObjectID = id;
        // Findable as FindControl finds: on the background, or inside a balloon there.
        const auto* balloon = dynamic_cast<const TVisuBalloon*>(parent);
        if (control->Parent == Background || (balloon && balloon->Parent == Background && balloon->Child() == control))
            pass.controls.emplace(id, control);
        if (control->Parent == Background)
            pass.placed.emplace(id, control);
    }
    if (!control)
        return;
    // A value that does not convert ends that record's lines; the other records still load.
    try {
        ApplyPropertyLines(*control, record->Properties.CommaText());
    } catch (const EPropertyValueError& error) {
        ReportBadValue(id, error.Property);
    }
    if (!sessionUsable)
        ShowValuesCurrent(control);
    control->SetVisible(true);
}

void TFrameVisual::LayoutChanged(TNotificationList*)
{
    if (!viewInfo || Closing)
        return;
    TObjectsPerFormExList& list = *viewInfo->Objects;
    TLayoutPass pass;
    TLayoutPass* const outerPass = std::exchange(runningPass, &pass);
    const auto passEnded = qScopeGuard([this, outerPass] { runningPass = outerPass; });
    pass.bound.insert(boundRecords.begin(), boundRecords.end());
    VisitFindable(Background, [this, &pass](TVisuBase* control) {
        pass.controls.emplace(control->ObjectID, control);
        if (control->Parent == Background)
            pass.placed.emplace(control->ObjectID, control);
        return true;
    });
    for (int i = 0; i < list.Count(); ++i) {
        TObjectPerFormRecord* record = list.ObjectAt(i);
        if (!record)
            continue;
        if (record->Properties.IndexOfName(ParentKey) < 0) {
            LoadRecord(i, false, nullptr, pass);
            continue;
        }
        bool ok = false;
        std::int32_t parentID = record->Properties.Values(ParentKey).trimmed().toInt(&ok, 10);
        if (!ok)
            parentID = 0;
        TVisuBase* parent = nullptr;
        if (TObjectPerFormRecord* parentRecord = parentID >= 1 ? list.FindByID(parentID) : nullptr) {
            parent = pass.Find(parentID);
            if (!parent) {
                // The parent is made first, then the child inside it; a parent that makes no
                // control leaves its child without one in this pass.
                const int parentIndex = pass.IndexOf(list, parentRecord);
                LoadRecord(parentIndex, false, nullptr, pass);
                if (parentRecord == record)
                    continue;
                parent = pass.Find(parentID);
                if (!parent)
                    continue;
            }
        }
        LoadRecord(i, true, parent, pass);
    }

    bool freed = false;
    for (auto it = boundRecords.end(); it != boundRecords.begin();) {
        --it;
        if (list.FindByID(*it))
            continue;
        TVisuBase* control = pass.FindPlaced(*it);
        if (control)
            ForgetControl(control);
        delete control;
        it = boundRecords.erase(it);
        freed = true;
    }
    if (freed)
        Background->Notify(0);
    RebuildZOrderList();
    FitBackgroundToControls();
    // A record may have moved or sized a selected control: its frame draws its squares anew.
    if (Resizers)
        for (TVisuResizer* frame : Resizers->Frames())
            if (frame->Target)
                frame->Invalidate();

    // Only content the server sent counts: opening the list announces it empty before that.
    if (FirstLoadPending && list.Changed && (list.Loaded || list.Local)) {
        FirstLoadPending = false;
        SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
    }
}
