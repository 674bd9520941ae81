// The legends of the two portraits stand clear of the axis captions laid
// over the charts, at the sizes the window takes.
#include "workbench/MainWindow.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "tests/common/fake_desktop.h"
#include "ui/chart.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>

namespace {

// Where the text of a label lies in its parent.
QRect textRect(const QLabel* l)
{
    const QFontMetrics fm(l->font());
    const QRect text(QPoint(0, 0), fm.size(0, l->text()));
    // The text takes up part of the label, so it is placed by the label's alignment inside
    // contentsRect() and then moved by pos() from label to parent coordinates. Testing the whole
    // widget instead would report overlaps with its blank margins.
    return QStyle::alignedRect(l->layoutDirection(), l->alignment(), text.size(), l->contentsRect())
        .translated(l->pos());
}

}  // namespace

// Lays out the pages at three sizes and checks the legend rectangle of both portraits in two ways:
// by geometry against the two captions, and by pixels for what was painted into it.
TEST(PortraitLegends, CoverNoCaption)
{
    kor::FakeDesktop dialogs;
    wb::MainWindow w;
    struct Row {
        kor::Chart* chart;
        QLabel* vertical;
        QLabel* horizontal;
    };
    const Row rows[] = {{w.phasePage()->Chart2, w.phasePage()->Label1, w.phasePage()->Label2},
                        {w.pseudoPhasePage()->Chart3, w.pseudoPhasePage()->Label22, w.pseudoPhasePage()->Label23}};
    for (const QSize page : {QSize(800, 591), QSize(926, 591), QSize(1400, 900)}) {
        w.layoutPages(page.width(), page.height());
        for (const Row& r : rows) {
            SCOPED_TRACE(r.chart->objectName().toStdString() + " " + std::to_string(page.width()));
            r.chart->series(0)->setTitle(QStringLiteral("Ускорение X, м/с2"));
            r.chart->drawing().setLegendVisible(true);
            r.vertical->setText(QStringLiteral("d(Ускорение X, м/с2)"));
            r.horizontal->setText(QStringLiteral("Ускорение X, м/с2"));
            // The new title and the legend's visibility have to be in the picture before
            // legendArea() is read, so the chart is replotted here and not left to the event loop.
            r.chart->replotNow(true);
            const QRect legend = r.chart->drawing().legendArea();
            ASSERT_FALSE(legend.isEmpty());
            EXPECT_FALSE(legend.intersects(textRect(r.vertical))) << "on the vertical axis's caption";
            EXPECT_FALSE(legend.intersects(textRect(r.horizontal))) << "on the horizontal axis's caption";
            EXPECT_TRUE(r.chart->rect().contains(legend));
            // Titles without line symbols: no pixel of the series colour.
            const QImage img = r.chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // rgb() gives an opaque colour, and RGB32 pixels read back with alpha 255 too, so the
            // two compare as plain numbers.
            const QRgb colour = r.chart->series(0)->color().rgb();
            int coloured = 0;
            for (int y = legend.top(); y <= legend.bottom(); ++y)
                for (int x = legend.left(); x <= legend.right(); ++x)
                    if (img.pixel(x, y) == colour) ++coloured;
            EXPECT_EQ(coloured, 0);
        }
    }
}
