/*
 * Turns 32-bit colour values into Qt colours. A value with the top bit set is looked up in the
 * application's palette by its low byte; another is unpacked byte by byte. toQColor makes that
 * choice, and systemRgb leans on it to serve as the palette branch of the header's inline toRgb.
 */
#include "toolkit/colorvalue.h"

#include <QGuiApplication>
#include <QPalette>

namespace linfunc {

namespace {

QColor systemColor(int index)
{
    // Fetched on each call, so a changed desktop theme shows at the next look-up.
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0x00: return pal.color(QPalette::Dark);      // scroll bars
    case 0x01: return pal.color(QPalette::Window);    // desktop
    case 0x02: return pal.color(QPalette::Highlight); // active title bar
    case 0x03: return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 0x04: return pal.color(QPalette::Base);            // menu
    case 0x05: return pal.color(QPalette::Base);            // window background
    case 0x06: return pal.color(QPalette::Shadow);          // window frame
    case 0x07: return pal.color(QPalette::Text);            // menu text
    case 0x08: return pal.color(QPalette::Text);            // window text
    case 0x09: return pal.color(QPalette::HighlightedText); // title bar text
    case 0x0A: return pal.color(QPalette::Mid);
    case 0x0B: return pal.color(QPalette::Inactive, QPalette::Mid);
    case 0x0C: return pal.color(QPalette::Dark);
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x0F: return pal.color(QPalette::Button);
    case 0x10: return pal.color(QPalette::Dark);
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x13: return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 0x14: return pal.color(QPalette::Light);
    case 0x15: return pal.color(QPalette::Shadow);
    case 0x16: return pal.color(QPalette::Midlight);
    case 0x17: return pal.color(QPalette::ToolTipText);
    case 0x18: return pal.color(QPalette::ToolTipBase);
    // Indices above 0x18 end here, so a palette value still gives a usable colour.
    default: return pal.color(QPalette::WindowText);
    }
}

} // namespace

QRgb systemRgb(ColorValue value)
{
    return toQColor(value).rgb();
}

QColor toQColor(ColorValue value)
{
    // Bits 8 to 30 are ignored: 0x8000000E gives index 0x0E, the highlighted text.
    if (isSystemColor(value))
        return systemColor(int(value & 0xFF));
    // Red is the lowest byte, the reverse of QRgb: 0x00FF0000 gives (0, 0, 255), pure blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace linfunc
