#pragma once

#include "toolkit/drawingsurface.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QWindow>
#include <utility>

namespace linfunc {

// A widget showing a drawing surface, the shape Window and PictureBox share:
// it paints from the surface's picture, repaints what drawing changed, and
// draws the picture again when the widget reaches a screen of another pixel
// ratio. Base is the Qt widget class underneath.
template<typename Base>
class SurfaceWidget : public Base, public DrawingSurface
{
public:
    // Where the drawing area starts within the widget, in logical pixels.
    virtual QPoint surfaceOrigin() const { return QPoint(0, 0); }

protected:
    template<typename... BaseArgs>
    SurfaceWidget(ColorValue back, const QFont &font, ColorValue fore, BaseArgs &&...baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...)
        , DrawingSurface(back, font, fore)
    {
        // Everything in the drawing area is painted from the picture.
        this->setAttribute(Qt::WA_OpaquePaintEvent);
        this->setAttribute(Qt::WA_StaticContents);
    }

    void paintEvent(QPaintEvent *event) override
    {
        const QRect surfaceArea(surfaceOrigin(), surfaceSize());
        // A frame around the drawing area is the base class's to paint.
        if (!surfaceArea.contains(event->rect()))
            Base::paintEvent(event);
        const QRect area = event->rect() & surfaceArea;
        if (area.isEmpty())
            return;
        const qreal dpr = image().devicePixelRatio();
        const QRect local = area.translated(-surfaceArea.topLeft());
        const QRectF source(local.x() * dpr, local.y() * dpr, local.width() * dpr, local.height() * dpr);
        QPainter painter(this);
        painter.drawImage(QRectF(area), image(), source);
    }

    void showEvent(QShowEvent *event) override
    {
        setSurfaceDevicePixelRatio(this->devicePixelRatioF());
        // A widget has a window handle only once its window is shown.
        QWindow *handle = this->window()->windowHandle();
        if (handle && handle != m_screenSource) {
            m_screenSource = handle;
            QObject::connect(handle, &QWindow::screenChanged, this,
                             [this] { setSurfaceDevicePixelRatio(this->devicePixelRatioF()); });
        }
        Base::showEvent(event);
    }

    void surfaceChanged() override
    {
        // Many drawing calls in a row become one repaint of what they touched.
        QMetaObject::invokeMethod(
                this, [this] { this->update(takeDirtyRect().translated(surfaceOrigin())); }, Qt::QueuedConnection);
    }

private:
    QPointer<QWindow> m_screenSource;
};

} // namespace linfunc
