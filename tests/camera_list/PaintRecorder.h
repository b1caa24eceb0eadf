#pragma once

// A paint device that keeps the texts a painter draws, so that a cell's words can be read back.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QList>
#include <QRectF>
#include <QStringList>

class TextRecordingEngine : public QPaintEngine {
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF& target, const QPixmap&, const QRectF&) override {
        ++pixmaps;
        pixmapRects.append(target);
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& baseline, const QTextItem& item) override {
        texts.append(item.text());
        // The band from the ascent to the descent, for measuring where a text stands.
        textRects.append(QRectF(baseline.x(), baseline.y() - item.ascent(), item.width(),
                                item.ascent() + item.descent()));
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
    QList<QRectF> textRects;  // one per text, device coordinates of an untransformed painter
    QList<QRectF> pixmapRects;
    int pixmaps = 0;
};

class TextRecorder : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList Texts() const { return m_engine.texts; }
    QList<QRectF> TextRects() const { return m_engine.textRects; }
    QList<QRectF> PixmapRects() const { return m_engine.pixmapRects; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return 400;
        case PdmHeight: return 300;
        case PdmWidthMM: return 106;
        case PdmHeightMM: return 79;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        }
        return 0;
    }

private:
    mutable TextRecordingEngine m_engine;
};
