#include "toolkit/textprinter.h"

#include <QImage>
#include <QPainter>

namespace linfunc {

namespace {

// Callers tend to print the same few dozen texts over and over; this many
// covers them without letting the cache grow.
constexpr qsizetype kLayoutsKept = 64;

} // namespace

TextPrinter::TextPrinter(QImage &image, const QFont &font) : m_image(image), m_font(font) {}

TextPrinter::~TextPrinter() = default;

void TextPrinter::setBold(bool bold)
{
    if (m_font.bold() == bold)
        return;
    m_font.setBold(bold);
    forgetLayouts();
}

const QFontMetrics &TextPrinter::metrics()
{
    if (!m_metrics)
        m_metrics.emplace(m_font, &m_image);
    return *m_metrics;
}

QRect TextPrinter::print(QPoint topLeft, const QString &text, QColor colour)
{
    const Layout &laidOut = layout(text);
    painter(colour).drawStaticText(QPointF(topLeft), laidOut.text);
    return laidOut.box.translated(topLeft);
}

const TextPrinter::Layout &TextPrinter::layout(const QString &text)
{
    const auto known = m_layouts.constFind(text);
    if (known != m_layouts.constEnd())
        return *known;
    Layout laidOut;
    // The ink box: the glyphs' bounds and the advance, with room for
    // antialiasing.
    const QFontMetrics &fm = metrics();
    laidOut.box = fm.boundingRect(text)
                          .translated(0, fm.ascent())
                          .united(QRect(0, 0, fm.horizontalAdvance(text), fm.height()))
                          .adjusted(-2, -2, 2, 2);
    laidOut.text.setText(text);
    laidOut.text.setTextFormat(Qt::PlainText);
    laidOut.text.prepare(QTransform(), m_font);
    if (m_layouts.size() >= kLayoutsKept)
        m_layouts.clear();
    return *m_layouts.insert(text, laidOut);
}

QPainter &TextPrinter::painter(QColor colour)
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_pinnedBits = m_image.bits();
        m_painterFontStale = true;
    }
    // A static text is drawn in the painter's font; another one would lay it
    // out again.
    if (m_painterFontStale) {
        m_painter->setFont(m_font);
        m_painterFontStale = false;
    }
    if (m_painter->pen().color() != colour)
        m_painter->setPen(colour);
    return *m_painter;
}

void TextPrinter::close()
{
    m_painter.reset();
    m_pinnedBits = nullptr;
}

void TextPrinter::imageReplaced()
{
    close();
    forgetLayouts();
}

void TextPrinter::forgetLayouts()
{
    m_metrics.reset();
    m_layouts.clear();
    m_painterFontStale = true;
}

} // namespace linfunc
