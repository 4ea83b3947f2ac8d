#pragma once

#include "toolkit/drawingsurface.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <type_traits>

namespace linfunc::test {

// Where the pixels that a test looks for lie, and how many there are, in
// logical pixels.
struct Ink {
    QRect box;
    int count = 0;
};

// The logical pixels of an image with their device pixel ratio.
inline QRect logicalRect(const QImage &image)
{
    return QRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
}

// The same pixels with one logical pixel to each device pixel, for a test
// that counts device pixels.
inline QImage devicePixels(QImage image)
{
    image.setDevicePixelRatio(1.0);
    return image;
}

// Every pixel of the area for which `is` holds; `is` takes the pixel as the
// image holds it, alpha included, and may also take its position.
template<typename Is>
Ink findInk(const QImage &image, const QRect &area, Is is)
{
    Ink ink;
    const qreal dpr = image.devicePixelRatio();
    const QRect inside = area & logicalRect(image);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(int(x * dpr), int(y * dpr));
            bool found;
            if constexpr (std::is_invocable_v<Is, QRgb, QPoint>)
                found = is(p, QPoint(x, y));
            else
                found = is(p);
            if (found) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.count;
            }
        }
    return ink;
}

inline bool sameColour(QRgb a, QRgb b)
{
    return (a | 0xFF000000u) == (b | 0xFF000000u);
}

// The pixels of one colour; the whole image unless an area is given.
inline Ink inkOf(const QImage &image, QRgb colour, const QRect &area = {})
{
    return findInk(image, area.isNull() ? logicalRect(image) : area,
                   [colour](QRgb p) { return sameColour(p, colour); });
}

// The pixels of any other colour than the background.
inline Ink inkOtherThan(const QImage &image, QRgb background, const QRect &area = {})
{
    return findInk(image, area.isNull() ? logicalRect(image) : area,
                   [background](QRgb p) { return !sameColour(p, background); });
}

// The same on a drawing surface's whole drawing area.
inline QRect surfaceRect(const DrawingSurface &surface)
{
    return QRect(QPoint(0, 0), surface.surfaceSize());
}
inline Ink inkOf(const DrawingSurface &surface, QRgb colour)
{
    return inkOf(surface.image(), colour, surfaceRect(surface));
}
inline Ink inkOtherThan(const DrawingSurface &surface, QRgb background)
{
    return inkOtherThan(surface.image(), background, surfaceRect(surface));
}

} // namespace linfunc::test
