#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/SurfaceStamps.h"
#include "platform/rtl/RtlObject.h"
#include "views/synoptic/VisuProperties.h"

#include <QString>

#include <cstdint>
#include <functional>

class TVuskClient;
namespace rtl {
class TStringList;
}

// One line of the property editor: the published property it edits and how.
class TVisuPropItem : public rtl::TObject {
public:
    const TVisuPropInfo* PropInfo = nullptr;
    std::int32_t Param1 = 0;
    std::int32_t Param2 = 0;
    bool Editable = false;
    bool SameValue = true;
};

// Frees the property items a list of editor lines holds and empties it.
void FreePropertyItems(rtl::TStringList& list);

// The base of every control on a synoptic picture: a kind, published properties that the frame
// stores as Name=Value lines, editor lines, the hooks the frame edits through, and the hint.
class TVisuBase : public BrakvelControls::TBrakvelControl {
public:
    using TQueryDesignMode = std::function<void(bool& designMode)>;
    using TBoundsChanged = std::function<void(TVisuBase* control)>;
    using TDropped = std::function<void(TVisuBase* sender, QObject* source, int X, int Y)>;
    using TPartFreed = std::function<void(TVisuBase* part)>;

    // Positions and sizes a picture keeps within: stored layouts may hold any number.
    static constexpr std::int32_t MaxCoordinate = 8192;

    // Control kinds as the layout records store them.
    static constexpr std::uint8_t KindParameter = 1;
    static constexpr std::uint8_t KindColorBox = 2;
    static constexpr std::uint8_t KindSwitch = 10;
    static constexpr std::uint8_t KindLabel = 11;
    static constexpr std::uint8_t KindPushButton = 12;
    static constexpr std::uint8_t KindImage = 20;
    static constexpr std::uint8_t KindBalloon = 121;
    static constexpr std::uint8_t KindParCell = 122;
    static constexpr std::uint8_t KindParList = 123;
    static constexpr std::uint8_t KindClickRegion = 129;

    TVisuBase();
    ~TVisuBase() override;

    TQueryDesignMode OnQueryDesignMode;
    std::int32_t ObjectID = 0;
    TBoundsChanged OnBoundsChanged;
    TDropped OnDropped;
    // A container hears here that it is about to free one of its inner controls, so that nothing
    // keeps pointing at it.
    TPartFreed OnPartFreed;
    void* FrameData = nullptr;
    QString DefaultHint;
    bool KeepRatio = false;
    std::int32_t KindTextID = 0;
    std::uint8_t Kind = 0;
    TVuskClient* Client = nullptr;
    // Whether the editor may change the size; controls sized by their container clear it.
    bool Resizable = true;

    // ---- published properties ----
    virtual const TVisuPropList& PublishedProperties() const { return ClassProperties(); }
    static const TVisuPropList& ClassProperties();
    bool IsTransparent() const { return transparent; }
    void SetTransparent(bool value);

    // ---- framework hooks ----
    // Draws the control; the base draws nothing.
    void PaintContent(QPainter& g, const rtl::TRect& update) override;
    // The tooltip: none while designing, else the hint or the computed default hint.
    QString GetHint() const override;
    void DoEndDrag(QObject*, int, int) override {}
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;
    // A container hands a drag over its inner area to its inner control here.
    virtual void ChildDragOver(QObject* source, int X, int Y, ui::TDragState state, bool& accept);

    // ---- operations of the synoptic controls ----
    virtual TVisuBase* GetSelectedPart() { return nullptr; }
    virtual void GetPropertyList(rtl::TStringList* list);
    void SetHint(const QString& text) override { Hint = text; }
    virtual void UpdateDefaultHint() {}
    virtual void SetOnBoundsChanged(const TBoundsChanged& handler) { OnBoundsChanged = handler; }
    virtual void SetClient(TVuskClient* client) { Client = client; }
    virtual void SetWidth(std::int32_t w);
    virtual void SetHeight(std::int32_t h);
    virtual bool DeleteSelectedPart() { return false; }
    // Places the control; overrides may adjust the four values before the base applies them.
    virtual void SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height);
    virtual TVisuBase* AddChildObject(std::int32_t objectID, std::uint8_t kind);
    virtual TVisuBase* CreateChild(std::uint8_t kind);
    virtual void SaveChildProperties(rtl::TStringList* values) { (void)values; }

    bool IsDesignMode() const;
    // Whether the control is the inner control of a balloon.
    bool IsBalloonChild() const;
    virtual bool IsBalloon() const { return false; }

    // Pixel positions and sizes as the published properties read and write them.
    std::int32_t GetLeftPx() const { return GetLeft(); }
    std::int32_t GetTopPx() const { return GetTop(); }
    std::int32_t GetWidthPx() const { return GetWidth(); }
    std::int32_t GetHeightPx() const { return GetHeight(); }
    void SetLeftPx(std::int32_t v);
    void SetTopPx(std::int32_t v);

protected:
    // Clears the surface and draws the box drawing `draw`, which depends only on the control's
    // size, its see-through clearing and `values`, from a kept picture of it (DrawStamped): the
    // first step of a PaintContent whose control says that its content clears the surface.
    void PaintStamped(QPainter& g, const decltype(TStampKey::Values)& values,
                      const std::function<void(QPainter&)>& draw) const;
    // The first values of a description of the control's drawing: its kind, its see-through
    // clearing and whether it is drawn as the one selected in design.
    void DescribeBase(TDrawingKey& key) const;
    bool SelectedInDesign() const;
    // Adds an editor line for the published property `name`.
    void AddPropertyLine(rtl::TStringList* list, const QString& caption, const QString& name, bool editable);
    // The caption of a text id in the current language.
    static QString Text(std::int32_t textID);

private:
    // Property accessors for the box fields.
    std::int32_t GetVAlignOrd() const { return static_cast<std::int32_t>(VAlign); }
    void SetVAlignOrd(std::int32_t v);
    std::int32_t GetHAlignOrd() const { return static_cast<std::int32_t>(HAlign); }
    void SetHAlignOrd(std::int32_t v);
    bool GetClip() const { return Clip; }
    void SetClipFlag(bool v) { SetClip(v); }
    bool GetLocked() const { return Locked; }
    void SetLocked(bool v) { Locked = v; }
    std::int32_t GetScrollBarsOrd() const { return static_cast<std::int32_t>(ScrollBars); }
    void SetScrollBarsOrd(std::int32_t v);
    bool GetVisible() const { return Visible; }
    void SetVisibleFlag(bool v) { SetVisible(v); }
    std::int32_t GetObjectID() const { return ObjectID; }
    void SetObjectID(std::int32_t v) { ObjectID = v; }
    void SetWidthProp(std::int32_t v) { SetWidth(v); }
    void SetHeightProp(std::int32_t v) { SetHeight(v); }
    QString GetHintText() const { return Hint; }
    void SetHintText(const QString& v) { SetHint(v); }
    bool GetKeepRatio() const { return KeepRatio; }
    void SetKeepRatio(bool v) { KeepRatio = v; }

    bool transparent = false;
};
