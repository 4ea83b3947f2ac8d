#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <memory>
#include <optional>

class QImage;
class QPainter;

namespace linfunc {

// Prints lines of text into a drawing surface's image, pixel for pixel as
// QPainter::drawText puts them, but cheaply: each text is laid out once as a
// QStaticText, and the painter stays open from one line to the next (opening
// it and giving it the font for every line makes a Build a fifth dearer).
class TextPrinter
{
public:
    TextPrinter(QImage &image, const QFont &font);
    TextPrinter(const TextPrinter &) = delete;
    TextPrinter &operator=(const TextPrinter &) = delete;
    ~TextPrinter();

    const QFont &font() const { return m_font; }
    void setBold(bool bold);
    // Measured at the image's resolution.
    const QFontMetrics &metrics();

    // Draws the text with the top-left corner of its line at `topLeft`, in
    // logical pixels, and returns where it may have put ink, unclipped.
    QRect print(QPoint topLeft, const QString &text, QColor colour);

    // Ends painting; call it before anything else paints into the image.
    void close();
    // Call it when the image was replaced: layouts depend on its resolution.
    void imageReplaced();
    // The image's pixels while the painter is open, or null. No copy of the
    // image can share them then, so they need no detaching.
    uchar *pinnedBits() const { return m_pinnedBits; }

private:
    struct Layout {
        QRect box; // where it puts ink, from its top-left corner
        QStaticText text;
    };
    const Layout &layout(const QString &text);
    QPainter &painter(QColor colour);
    void forgetLayouts();

    QImage &m_image;
    QFont m_font;
    std::optional<QFontMetrics> m_metrics;
    // Shaping costs several times more than drawing the glyphs.
    QHash<QString, Layout> m_layouts;
    // While it is open, any copy of the image is a deep one.
    std::unique_ptr<QPainter> m_painter;
    uchar *m_pinnedBits = nullptr;
    bool m_painterFontStale = true;
};

} // namespace linfunc
