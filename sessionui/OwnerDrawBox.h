#pragma once
#include <QString>

#include <functional>

class QImage;
class QPainter;
class QRect;

// What the session's fillers use of an owner-drawn list or combo box: items of text and object,
// the selected index, variable-height owner drawing and the draw and measure callbacks. The
// extended controls implement it.
class IOwnerDrawBox {
public:
    // (painter, item rectangle, item index).
    using TDrawItem = std::function<void(QPainter& painter, const QRect& rect, int index)>;
    // (item index, height in and out).
    using TMeasureItem = std::function<void(int index, int& height)>;

    virtual ~IOwnerDrawBox() = default;

    // A combo box (which has a measure step and an edit part) rather than a list box.
    virtual bool IsComboBox() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;
    virtual int AddItem(const QString& text, void* object) = 0;
    virtual int Count() const = 0;
    virtual void* Object(int index) const = 0;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual void SetOwnerDrawVariable() = 0;
    virtual void SetDoubleBuffered(bool on) = 0;
    virtual void SetDrawItem(TDrawItem handler) = 0;
    virtual void SetMeasureItem(TMeasureItem handler) = 0;
};

// Where the fillers take their glyphs: the named picture at a square size, or null.
class IGlyphSource {
public:
    virtual ~IGlyphSource() = default;
    virtual const QImage* Glyph(const QString& name, int size) const = 0;
};

// The program's glyph resources.
const IGlyphSource& ResourceGlyphs();
