#pragma once

#include <QColor>
#include <QtGlobal>

namespace linfunc {

// 0x00BBGGRR; with the top bit set, the low byte names a colour of the
// desktop's palette instead.
using ColorValue = quint32;

constexpr ColorValue rgbValue(int red, int green, int blue)
{
    return ColorValue(red) | (ColorValue(green) << 8) | (ColorValue(blue) << 16);
}

constexpr bool isSystemColor(ColorValue value)
{
    return (value & 0x80000000u) != 0;
}

constexpr ColorValue kBlack = 0x00000000;
constexpr ColorValue kWhite = 0x00FFFFFF;
constexpr ColorValue kGreen = 0x0000FF00;
constexpr ColorValue kSelectedText = 0x8000000E;

QColor toQColor(ColorValue value);

// A colour of the desktop's palette as a 32-bit pixel.
QRgb systemRgb(ColorValue value);

// The same colour as a 32-bit pixel, opaque. Inline, since every dot of a
// curve comes through here and a plain value needs no look-up in the palette.
inline QRgb toRgb(ColorValue value)
{
    if (isSystemColor(value))
        return systemRgb(value);
    return qRgb(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace linfunc
