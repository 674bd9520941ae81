/*
 * Turns the chart's plot into a screen image, a bitmap file, a stretched vector drawing or a
 * printed page. saveToBitmap() builds on toImage() and print() on render(), so both basic paths
 * start with replotNow(). The flags that change what is drawn are set just before the drawing call
 * and reset right after it.
 */
#include "ui/chart.h"

#include "ui/chart_plot.h"
#include "core/error.h"
#include "core/textfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <algorithm>

namespace kor {

QImage ChartPictures::toImage()
{
    m_chart->replotNow();
    ChartPlot* plot = m_chart->drawing().m_plot;
    QImage img(plot->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    plot->hideReadout = true;
    plot->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    plot->hideReadout = false;
    return img;
}

void ChartPictures::saveToBitmap(const QString& path)
{
    const QImage img = toImage();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "bmp");
    // The bitmap is encoded in memory first, so a failure here throws before the file at path is
    // touched.
    if (img.isNull() || !w.write(img))
        throw Error(cannotCreateMessage(path, w.errorString()));
    writeFileSafely(path, bytes);
}

void ChartPictures::render(QPainter* painter, const QRect& rect)
{
    if (!painter || rect.isEmpty()) return;
    m_chart->replotNow();
    ChartDrawing& drawing = m_chart->drawing();
    const QSize s = drawing.m_plot->size();
    if (s.isEmpty()) return;
    // Recorded once at the chart's size as vectors, then stretched.
    QPicture pic;
    {
        // This painter has its own scope because its destructor ends the recording, which must
        // happen before the picture is replayed.
        QCPPainter p(&pic);
        drawing.m_exporting = true;
        drawing.m_plot->toPainter(&p, s.width(), s.height());
        drawing.m_exporting = false;
    }
    painter->save();
    painter->setClipRect(rect, Qt::IntersectClip);
    painter->translate(rect.topLeft());
    // The two factors are independent: an 800 x 400 plot in a 1600 x 1200 rect is scaled by 2 and
    // 3.
    painter->scale(double(rect.width()) / s.width(), double(rect.height()) / s.height());
    painter->drawPicture(0, 0, pic);
    painter->restore();
}

void ChartPictures::print(QPrinter* printer, double marginFraction)
{
    QPainter p;
    if (!printer || !p.begin(printer))
        throw Error(QCoreApplication::translate("kor::Chart", "The printer could not be started."));
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    // At most 0.45 a side leaves about a tenth of the page; 0.05 of 1000 pixels gives margins of
    // 50 and a width of 900.
    const double f = std::clamp(marginFraction, 0.0, 0.45);
    const int mx = int(page.width() * f), my = int(page.height() * f);
    render(&p, QRect(mx, my, page.width() - 2 * mx, page.height() - 2 * my));
    if (!p.end()) throw Error(QCoreApplication::translate("kor::Chart", "The chart could not be printed."));
}

}  // namespace kor
