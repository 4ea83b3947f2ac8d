#pragma once

#include "toolkit/colorvalue.h"
#include "toolkit/raster.h"
#include "toolkit/scalemapping.h"
#include "toolkit/textprinter.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

namespace linfunc {

// Immediate drawing with a user scale, as a window's client area and a
// picture box offer it. The picture is kept in an image at device resolution
// and survives any repaint the desktop asks for.
//
// This class keeps the drawing state (scale, pen, colours, current
// position) and the areas to repaint and to clear. The mapping itself is
// ScaleMapping (scalemapping.h), the pixels are written by raster.h, text
// by TextPrinter (textprinter.h); SurfaceWidget (surfacewidget.h) shows the
// picture in a widget.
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
    // Calls draw(pset) once; each pset(x, y) it makes does what
    // PSet(x, y, colour) does, at about the cost of the stores: the scale,
    // the pen and the clip are read once, and the area to repaint and the
    // current position are settled when draw returns. Nothing else may draw
    // on the surface meanwhile.
    template<typename Draw>
    void PSetMany(ColorValue colour, Draw &&draw);
    void Print(const QStringList &texts);
    template<typename... Texts>
    void Print(const Texts &...texts)
    {
        Print(QStringList{QString(texts)...});
    }
    void Cls();
    void ForeColor(ColorValue colour) { m_fore = colour; }
    ColorValue ForeColor() const { return m_fore; }
    void FontBold(bool bold) { m_text.setBold(bold); }
    bool FontBold() const { return m_text.font().bold(); }

    double CurrentX() const { return m_curX; }
    double CurrentY() const { return m_curY; }
    double ScaleLeft() const { return m_scale.left(); }
    double ScaleTop() const { return m_scale.top(); }
    double ScaleRight() const { return m_scale.right(); }
    double ScaleBottom() const { return m_scale.bottom(); }
    // True once Scale has replaced the twips a surface starts with.
    bool hasUserScale() const { return m_userScale; }
    int drawWidth() const { return m_penWidth; }
    ColorValue BackColor() const { return m_back; }
    const QFont &surfaceFont() const { return m_text.font(); }

    // The picture at device resolution; its devicePixelRatio is set.
    const QImage &image() const { return m_image; }
    // Size of the drawing area in logical pixels.
    QSize surfaceSize() const { return m_size; }
    // User coordinates to logical pixel coordinates, and back.
    QPointF toPixel(double x, double y) const { return m_scale.toPixel(x, y); }
    QPointF toUser(QPointF pixel) const { return m_scale.fromPixel(pixel); }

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
    // A line of text was printed with its top on the surface.
    virtual void linePrinted(const QString &) {}
    // Cls has run.
    virtual void cleared() {}
    // The changed area in logical pixels since the last call.
    QRect takeDirtyRect();

private:
    const RasterImage &raster()
    {
        // bits() detaches the image from any copy handed out by image().
        m_raster.bits = m_text.pinnedBits() ? m_text.pinnedBits() : m_image.bits();
        return m_raster;
    }
    void drawn(QRect area);
    void queueRepaint(QRect area);
    void addDrawingToInk();

    ColorValue m_back;
    ColorValue m_fore;
    QImage m_image;
    // m_image opened for drawing; raster() renews the pixel pointer.
    RasterImage m_raster;
    QSize m_size;
    qreal m_dpr = 1.0;
    int m_penWidth = 1;
    ScaleMapping m_scale;
    bool m_userScale = false;
    double m_curX = 0, m_curY = 0;
    // Still to be repainted; null when no repaint is queued.
    QRect m_dirty;
    // Whether m_dirty holds drawing, which joins m_ink when it is taken;
    // what Cls cleared does not.
    bool m_dirtyHoldsDrawing = false;
    // Everything drawn since the surface was last blank; null when it is.
    QRect m_ink;
    // Declared after m_image: it closes its painter on the image first.
    TextPrinter m_text;
};

template<typename Draw>
void DrawingSurface::PSetMany(ColorValue colour, Draw &&draw)
{
    const AxisMapping x = m_scale.x();
    const AxisMapping y = m_scale.y();
    // A dot this far out cannot touch the surface (most of a steep curve is);
    // the test also keeps huge values and NaN from integer arithmetic.
    const double reach = m_penWidth + 1.0;
    const double right = m_size.width() + reach;
    const double bottom = m_size.height() + reach;
    SquareDots squares(raster(), m_penWidth, toRgb(colour));
    double lastX = m_curX, lastY = m_curY;
    draw([&](double ux, double uy) {
        lastX = ux;
        lastY = uy;
        const double px = x.toPixel(ux);
        const double py = y.toPixel(uy);
        if (px > -reach && px < right && py > -reach && py < bottom)
            squares.put(px, py);
    });
    m_curX = lastX;
    m_curY = lastY;
    drawn(squares.filled());
}

} // namespace linfunc
