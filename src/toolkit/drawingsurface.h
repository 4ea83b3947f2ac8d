#pragma once

#include "toolkit/colorvalue.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPainter;

namespace linfunc {

// Immediate drawing with a user scale, as a window's client area and a
// picture box offer it. The picture is kept in an image at device resolution
// and survives any repaint the desktop asks for.
//
// Coordinates: the user corners set by Scale map onto the outermost pixels of
// the surface, so a line drawn at the right or bottom edge is still visible.
class DrawingSurface
{
public:
    DrawingSurface(const DrawingSurface &) = delete;
    DrawingSurface &operator=(const DrawingSurface &) = delete;
    virtual ~DrawingSurface();

    void Scale(double x1, double y1, double x2, double y2);
    void DrawWidth(int pixels);
    void Line(double x1, double y1, double x2, double y2, ColorValue colour);
    void PSet(double x, double y);
    void PSet(double x, double y, ColorValue colour);
    void Print(const QStringList &texts);
    template <typename... Texts>
    void Print(const Texts &...texts)
    {
        Print(QStringList{QString(texts)...});
    }
    void Cls();
    void ForeColor(ColorValue colour) { m_fore = colour; }
    ColorValue ForeColor() const { return m_fore; }
    void FontBold(bool bold);
    bool FontBold() const { return m_font.bold(); }

    double CurrentX() const { return m_curX; }
    double CurrentY() const { return m_curY; }
    double ScaleLeft() const { return m_x1; }
    double ScaleTop() const { return m_y1; }
    double ScaleRight() const { return m_x2; }
    double ScaleBottom() const { return m_y2; }
    // True once Scale has replaced the twips a surface starts with.
    bool hasUserScale() const { return m_userScale; }
    int drawWidth() const { return m_penWidth; }
    ColorValue BackColor() const { return m_back; }
    const QFont &surfaceFont() const { return m_font; }

    // The picture at device resolution; its devicePixelRatio is set.
    const QImage &image() const { return m_image; }
    // Size of the drawing area in logical pixels.
    QSize surfaceSize() const { return QSize(m_w, m_h); }
    // User coordinates to logical pixel coordinates, and back.
    QPointF toPixel(double x, double y) const;
    QPointF toUser(QPointF pixel) const;
    // Visible lines printed since the last Cls, kept for screen readers when
    // recordPrintedLines is on.
    const QStringList &printedLines() const { return m_printed; }
    void recordPrintedLines(bool on) { m_recordPrinted = on; }

protected:
    DrawingSurface(ColorValue back, const QFont &font, ColorValue fore);

    // Creates the image; the scale becomes twips from the top-left corner.
    void setupSurface(QSize logicalSize, qreal devicePixelRatio);
    // Follows a change of screen, keeping the picture.
    void setSurfaceDevicePixelRatio(qreal devicePixelRatio);
    // Called once when the picture changes after the last takeDirtyRect().
    virtual void surfaceChanged() = 0;
    // What Cls paints over the background colour. It must paint opaque
    // pixels: Cls clears only what was drawn and paints this over the rest.
    virtual void paintBackground(QImage &) {}
    // The changed area in logical pixels since the last call.
    QRect takeDirtyRect();

private:
    void fillLogical(int left, int top, int right, int bottom, QRgb rgb);
    void fillScaled(int left, int top, int right, int bottom, QRgb rgb);
    // A dot of the pen width centred on a point in logical pixels.
    void dot(double px, double py, QRgb rgb);
    void markDirty(int left, int top, int right, int bottom);
    void queueRepaint(int left, int top, int right, int bottom);
    void startRepaint(int left, int top, int right, int bottom);
    void keepDirtyAsInk();
    void updateMapping();
    void clearImage();
    void clearArea(int left, int top, int right, int bottom);
    const QFontMetrics &metrics();
    struct PrintedText;
    const PrintedText &printedText(const QString &text);
    QPainter &textPainter(bool withFont);
    void endTextPainter();
    void fontChanged();

    ColorValue m_back;
    ColorValue m_fore;
    QFont m_font;
    QImage m_image;
    int m_w = 0;
    int m_h = 0;
    qreal m_dpr = 1.0;
    int m_penWidth = 1;
    double m_x1 = 0, m_y1 = 0, m_x2 = 1, m_y2 = 1;
    double m_sx = 1, m_sy = 1; // logical pixels per user unit
    double m_curX = 0, m_curY = 0;
    int m_dirtyL = 0, m_dirtyT = 0, m_dirtyR = 0, m_dirtyB = 0; // exclusive right/bottom
    bool m_dirtyPending = false;
    bool m_dirtyIsInk = false; // the pending repaint holds drawing
    // Everything drawn since the surface was last blank, exclusive right/bottom.
    int m_inkL = 0, m_inkT = 0, m_inkR = 0, m_inkB = 0;
    bool m_inked = false;
    qsizetype m_stride = 0;
    std::optional<QFontMetrics> m_metrics;
    // A recently printed text, laid out once: shaping costs several times
    // more than drawing the glyphs.
    struct PrintedText {
        QRect box;             // where it puts ink, from its top-left corner
        QList<QGlyphRun> runs; // empty: drawn with drawText
        qreal runsAscent = 0;  // the runs' baseline below their origin
    };
    QHash<QString, PrintedText> m_texts;
    // Kept open from one Print to the next: opening a painter and giving it
    // the font cost more than the text. While it is open, any copy of the
    // image is a deep one. Declared after m_image, so it closes first.
    std::unique_ptr<QPainter> m_painter;
    // The image's pixels while the painter is open: nothing can detach it then.
    uchar *m_paintedBits = nullptr;
    bool m_painterFontStale = false;
    bool m_recordPrinted = false;
    bool m_userScale = false;
    QStringList m_printed;
};

} // namespace linfunc
