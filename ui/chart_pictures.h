#pragma once
// A chart as a picture: the image drawn on screen, a Windows bitmap of it,
// vector drawing into any painter (SVG, PDF, printing) and printing.
#include <QImage>
#include <QRect>
#include <QString>

class QPainter;
class QPrinter;

namespace kor {

class Chart;

class ChartPictures {
public:
    explicit ChartPictures(Chart* chart) : m_chart(chart) {}

    // The chart as drawn on screen, at its size.
    QImage toImage();
    // Writes a Windows bitmap of the chart as drawn, at its size, through a
    // safe save (the old file survives a failed write); throws kor::Error.
    void saveToBitmap(const QString& path);
    // Draws the chart into rect of painter, stretched to it (printing, pictures).
    void render(QPainter* painter, const QRect& rect);
    // Prints on printer stretched to the page, with margins as a fraction of
    // the page on every side (0.05 for 5 %); throws kor::Error.
    void print(QPrinter* printer, double marginFraction);

private:
    Chart* m_chart;
};

}  // namespace kor
