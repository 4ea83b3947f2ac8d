#include "toolkit/textprinter.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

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
    const int baseline = topLeft.y() + metrics().ascent();
    if (laidOut.runs.isEmpty()) {
        painter(true, colour).drawText(QPoint(topLeft.x(), baseline), text);
    } else {
        // The same glyphs at the same places as drawText would put them.
        QPainter &p = painter(false, colour);
        const QPointF origin(topLeft.x(), baseline - laidOut.runsAscent);
        for (const QGlyphRun &run : laidOut.runs)
            p.drawGlyphRun(origin, run);
    }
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
    QTextLayout textLayout(text, m_font, &m_image);
    textLayout.beginLayout();
    QTextLine line = textLayout.createLine();
    textLayout.endLayout();
    // Anything that is not one plain line (a line break, say) is left to drawText.
    if (line.isValid() && textLayout.lineCount() == 1 && line.textLength() == text.size()) {
        laidOut.runs = textLayout.glyphRuns();
        laidOut.runsAscent = line.ascent();
    }
    if (m_layouts.size() >= kLayoutsKept)
        m_layouts.clear();
    return *m_layouts.insert(text, laidOut);
}

QPainter &TextPrinter::painter(bool withFont, QColor colour)
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_pinnedBits = m_image.bits();
        m_painterFontStale = true;
    }
    if (withFont && m_painterFontStale) {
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
