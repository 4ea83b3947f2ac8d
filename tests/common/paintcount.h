#pragma once

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace linfunc::test {

// Counts the paint events one widget receives and notes what they covered.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    PaintCount(const PaintCount &) = delete;
    PaintCount &operator=(const PaintCount &) = delete;
    ~PaintCount() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }

    int paints() const { return m_paints; }
    // Everything painted, each pixel once.
    QRegion painted() const { return m_painted; }
    qint64 paintedArea() const { return area(m_painted); }
    // Pixels painted summed over the events: a pixel painted twice counts twice.
    qint64 pixels() const { return m_pixels; }

    void reset()
    {
        m_paints = 0;
        m_pixels = 0;
        m_painted = QRegion();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            ++m_paints;
            m_pixels += area(region);
            m_painted += region;
        }
        return false;
    }

private:
    static qint64 area(const QRegion &region)
    {
        qint64 pixels = 0;
        for (const QRect &r : region)
            pixels += qint64(r.width()) * r.height();
        return pixels;
    }

    QPointer<QWidget> m_widget;
    int m_paints = 0;
    qint64 m_pixels = 0;
    QRegion m_painted;
};

} // namespace linfunc::test
