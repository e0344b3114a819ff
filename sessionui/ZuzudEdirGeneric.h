#pragma once
#include "client/ScadaGroupImpl.h"

#include <QRect>

class QImage;
class TImplScadaGroupItem;

// Draws the compact value cell of a generic measuring or control group into `rect`: a 12 x 12
// state glyph (manual mode, switched off) and the formatted value of the group's main parameter,
// grey for a measurement that reports the corresponding state bit. The variant follows the group's
// segment function (0x0B00 control, 0x0A00 measurement). True when a value text was drawn; the
// pen is as it was on every way out.
bool PaintGenericValue(const TImplScadaGroupItem* group, QPainter& painter, const QRect& rect);

// Draws a cell's 12 x 12 glyph at (left + 2, top + 2) and returns where the text goes: 16 pixels
// further right, or the whole rectangle when there is no glyph.
QRect DrawCellGlyph(QPainter& painter, const QRect& rect, const QImage* glyph);

// Generic measurement groups (group definition 807); they publish ParIDs 7, 4 and 8.
class TZuzudEdirGenericMeasure : public TScadaGroupImpl {
public:
    TZuzudEdirGenericMeasure(TScadaConnection* connection, TImplScadaGroupItem* group);

    void ValuesChanged() override {}
    bool PaintValue(std::intptr_t context, QPainter& painter, const QRect& rect) override;
};

// Generic control groups (group definition 781); they publish ParID 11.
class TZuzudEdirGenericControl : public TScadaGroupImpl {
public:
    TZuzudEdirGenericControl(TScadaConnection* connection, TImplScadaGroupItem* group);

    void ValuesChanged() override {}
    bool PaintValue(std::intptr_t context, QPainter& painter, const QRect& rect) override;
};

// Registers both implementations; called once at start-up.
void RegisterGenericImpls();
