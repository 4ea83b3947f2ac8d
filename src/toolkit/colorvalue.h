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

constexpr bool isSystemColor(ColorValue value) { return (value & 0x80000000u) != 0; }

constexpr ColorValue kBlack = 0x00000000;
constexpr ColorValue kWhite = 0x00FFFFFF;
constexpr ColorValue kGreen = 0x0000FF00;
constexpr ColorValue kSelectedText = 0x8000000E;

QColor toQColor(ColorValue value);

// The same colour as a 32-bit pixel, opaque.
QRgb toRgb(ColorValue value);

} // namespace linfunc
