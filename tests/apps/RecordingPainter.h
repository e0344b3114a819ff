#pragma once
// A paint device that records what it is asked to draw instead of drawing it, one device pixel per
// 0.1 mm (254 dots per inch) on an A4 page, so tests can ask where a text or a picture went.
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QString>
#include <QTextItem>
#include <vector>

// What the painter asked to draw: texts with the left edge of their first glyph, and pictures.
class RecordingEngine : public QPaintEngine {
public:
    struct Text {
        QString text;
        QPointF at;
    };
    struct Picture {
        QRectF rect;
        QImage image;
    };
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override { pictures.push_back({r, pm.toImage()}); }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        pictures.push_back({r, image.copy(source.toRect())});
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override { texts.push_back({item.text(), p}); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return User; }

    const Text* Find(const QString& text) const
    {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    std::vector<Text> texts;
    std::vector<Picture> pictures;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 2100;
        case PdmHeight: return 2970;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 254; // one pixel per 0.1 mm
        case PdmDepth: return 32;
        default: return QPaintDevice::metric(metric);
        }
    }
};
