#include "ui/pictures.h"

#include "ui/chart.h"
#include "core/error.h"
#include "core/textfile.h"

#include <QCoreApplication>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIconEngine>
#include <QLabel>
#include <QHash>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QWaitCondition>
#include <qcustomplot.h>

#include <algorithm>
#include <utility>

namespace kor {

namespace {

// The SVG picture at path drawn over the whole of `device`, size large;
// nothing when it cannot be read.
void drawSvg(QPaintDevice* device, const QString& path, QSize size)
{
    QSvgRenderer r(path);
    if (!r.isValid()) return;
    QPainter p(device);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p, QRectF(0, 0, size.width(), size.height()));
}

}  // namespace

QPixmap picture(const QString& name, QSize size)
{
    const QString path = name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":/pictures/") + name;
    QPixmap pm(size);
    pm.fill(Qt::white);
    if (path.endsWith(QLatin1String(".svg"))) {
        drawSvg(&pm, path, size);
        return pm;
    }
    QPixmap loaded(path);
    if (!loaded.isNull()) return loaded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}

namespace {

// An SVG picture drawn on a transparent ground, px pixels large.
QImage iconImage(const QString& path, QSize px)
{
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    drawSvg(&img, path, px);
    return img;
}

// The key of an icon's picture in the pixmap cache, and of one drawn ahead
// (mode -1).
QString iconKey(const QString& path, QSize px, int mode)
{
    return QStringLiteral("korvane-icon:%1:%2x%3:%4").arg(path).arg(px.width()).arg(px.height()).arg(mode);
}

// The icon pictures to be drawn ahead, being drawn, or drawn until a paint
// takes them. Shared with a thread of the global pool, which the application
// waits for before it ends.
struct IconAhead {
    QImage image;
    bool started = false;
};

struct IconsAhead {
    QMutex mutex;
    QWaitCondition drawn;
    QHash<QString, IconAhead> icons;
};

IconsAhead& iconsAhead()
{
    static IconsAhead ahead;
    return ahead;
}

// The picture at key if it was drawn ahead (waiting while it is being
// drawn), else a null image: one not started yet is left to the caller.
QImage takeIconDrawnAhead(const QString& key)
{
    IconsAhead& a = iconsAhead();
    QMutexLocker lock(&a.mutex);
    auto it = a.icons.find(key);
    while (it != a.icons.end() && it->started && it->image.isNull()) {
        a.drawn.wait(&a.mutex);
        it = a.icons.find(key);
    }
    if (it == a.icons.end()) return {};
    QImage img = std::move(it->image);
    a.icons.erase(it);
    return img;
}

class PictureIconEngine : public QIconEngine {
public:
    explicit PictureIconEngine(QString path) : m_path(std::move(path)) {}

    QIconEngine* clone() const override { return new PictureIconEngine(m_path); }
    QString key() const override { return QStringLiteral("korvane-picture"); }
    bool isNull() override { return !QFile::exists(m_path); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, double scale) override
    {
        const QSize px = size * scale;
        if (px.isEmpty()) return {};
        const QString cacheKey = iconKey(m_path, px, int(mode));
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm)) return pm;
        QImage img = takeIconDrawnAhead(iconKey(m_path, px, -1));
        if (img.isNull()) img = iconImage(m_path, px);
        pm = QPixmap::fromImage(std::move(img));
        if (mode != QIcon::Normal && qApp) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
        }
        pm.setDevicePixelRatio(scale);
        QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const double scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

private:
    QString m_path;
};

}  // namespace

QIcon pictureIcon(const QString& name)
{
    return QIcon(new PictureIconEngine(QStringLiteral(":/pictures/") + name));
}

void drawIconsAhead(const QStringList& names, QSize size)
{
    const QSize px = size * qApp->devicePixelRatio();
    if (px.isEmpty()) return;
    QList<std::pair<QString, QString>> keys;  // key, path
    IconsAhead& a = iconsAhead();
    {
        QMutexLocker lock(&a.mutex);
        for (const QString& name : names) {
            const QString path = QStringLiteral(":/pictures/") + name;
            const QString key = iconKey(path, px, -1);
            if (a.icons.contains(key) || QPixmapCache::find(iconKey(path, px, int(QIcon::Normal)), nullptr)) continue;
            a.icons.insert(key, IconAhead());
            keys.append({key, path});
        }
    }
    if (keys.isEmpty()) return;
    QThreadPool::globalInstance()->start([keys, px] {
        IconsAhead& ahead = iconsAhead();
        for (const auto& [key, path] : keys) {
            {
                QMutexLocker lock(&ahead.mutex);
                auto it = ahead.icons.find(key);
                if (it == ahead.icons.end()) continue;  // drawn by a paint meanwhile
                it->started = true;
            }
            QImage img = iconImage(path, px);  // never null: px is not empty
            QMutexLocker lock(&ahead.mutex);
            ahead.icons[key].image = std::move(img);
            ahead.drawn.wakeAll();
        }
    });
}

// ------------------------------------------------------------------ chart pictures

namespace {

const QString kCreator = QStringLiteral("KORVANE system");

// Every chart brought up to date; its size is then that of its plot.
QSize upToDateSize(Chart* chart)
{
    chart->replotNow();
    return chart->plot()->size();
}

// The resolution the charts' fonts are sized for on screen: a vector picture
// at it has its texts as large against the lines as on screen.
int screenResolution(const QList<Chart*>& charts)
{
    const int dpi = charts.isEmpty() ? 96 : charts.first()->logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

// The captions laid over a chart (the axes' names of a portrait, the
// schedule's "t") drawn where they stand over its plot, as on screen.
void paintChartLabels(QPainter& painter, Chart* chart)
{
    const QPoint plotAt = chart->plot()->mapTo(chart, QPoint(0, 0));
    for (QLabel* l : chart->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (l->isHidden() || l->text().isEmpty()) continue;
        l->render(&painter, l->pos() - plotAt, QRegion(), QWidget::DrawChildren);
    }
}

// Draws the charts stacked as vectors into a painter of the picture's size.
void paintVector(QCPPainter& painter, const QList<Chart*>& charts)
{
    // Vectors (no rounding to pixels) and no cached pixmaps of the labels:
    // texts stay texts, and the series draw themselves as lines.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    int y = 0;
    for (Chart* c : charts) {
        const QSize s = upToDateSize(c);
        painter.save();
        painter.translate(0, y);
        painter.setClipRect(QRect(QPoint(0, 0), s));
        c->plot()->toPainter(&painter, s.width(), s.height());
        paintChartLabels(painter, c);
        painter.restore();
        y += s.height();
    }
}

QByteArray encodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, format);
    if (image.isNull() || !w.write(image))
        throw Error(QCoreApplication::translate("kor::pictures", "The picture could not be made. %1").arg(w.errorString()));
    return bytes;
}

QByteArray svgPicture(const QList<Chart*>& charts, const QString& title)
{
    const QSize size = chartsPictureSize(charts);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(screenResolution(charts));
    svg.setTitle(title);
    svg.setDescription(kCreator);
    QCPPainter painter;
    if (!painter.begin(&svg)) throw Error(QCoreApplication::translate("kor::pictures", "The SVG picture could not be made."));
    paintVector(painter, charts);
    painter.end();
    // The root's size in pixels, as the picture was drawn: a length in
    // millimetres comes back a pixel larger when it is rounded up.
    const qsizetype root = bytes.indexOf("<svg");
    const qsizetype end = root < 0 ? -1 : bytes.indexOf('>', root);
    if (end > root) {
        QByteArray head = bytes.mid(root, end - root);
        static const QRegularExpression width(QStringLiteral("\\swidth=\"[^\"]*\"")),
            height(QStringLiteral("\\sheight=\"[^\"]*\""));
        QString text = QString::fromLatin1(head);
        text.replace(width, QStringLiteral(" width=\"%1\"").arg(size.width()));
        text.replace(height, QStringLiteral(" height=\"%1\"").arg(size.height()));
        bytes.replace(root, end - root, text.toLatin1());
    }
    return bytes;
}

QByteArray pdfPicture(const QList<Chart*>& charts, const QString& title)
{
    const QSize size = chartsPictureSize(charts);
    const int dpi = screenResolution(charts);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // One page of the picture's size: a pixel of the screen is a unit of
        // the page at the screen's resolution.
        QPdfWriter pdf(&buffer);
        pdf.setCreator(kCreator);
        pdf.setTitle(title);
        pdf.setResolution(dpi);
        const QSizeF points(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi);
        pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QCPPainter painter;
        if (!painter.begin(&pdf)) throw Error(QCoreApplication::translate("kor::pictures", "The PDF document could not be made."));
        paintVector(painter, charts);
        painter.end();
    }
    return bytes;
}

}  // namespace

bool pictureFormatOf(const QString& path, PictureFormat* format)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    PictureFormat f;
    if (ext == QLatin1String("bmp")) f = PictureFormat::Bmp;
    else if (ext == QLatin1String("png")) f = PictureFormat::Png;
    else if (ext == QLatin1String("svg")) f = PictureFormat::Svg;
    else if (ext == QLatin1String("pdf")) f = PictureFormat::Pdf;
    else return false;
    if (format) *format = f;
    return true;
}

QString pictureExtension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Bmp: return QStringLiteral(".bmp");
    case PictureFormat::Png: return QStringLiteral(".png");
    case PictureFormat::Svg: return QStringLiteral(".svg");
    case PictureFormat::Pdf: return QStringLiteral(".pdf");
    }
    return QString();
}

QSize chartsPictureSize(const QList<Chart*>& charts)
{
    QSize total(0, 0);
    for (Chart* c : charts) {
        const QSize s = upToDateSize(c);
        total = QSize(std::max(total.width(), s.width()), total.height() + s.height());
    }
    return total;
}

QImage chartsImage(const QList<Chart*>& charts)
{
    if (charts.size() == 1) {
        QImage one = charts.first()->pictures().toImage();
        if (!one.isNull()) {
            QPainter p(&one);
            paintChartLabels(p, charts.first());
        }
        return one;
    }
    const QSize size = chartsPictureSize(charts);
    if (size.isEmpty()) return QImage();
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    int y = 0;
    for (Chart* c : charts) {
        const QImage one = c->pictures().toImage();
        p.drawImage(QPoint(0, y), one);
        p.save();
        p.translate(0, y);
        paintChartLabels(p, c);
        p.restore();
        y += one.height();
    }
    return out;
}

QByteArray chartsPicture(const QList<Chart*>& charts, PictureFormat format, const QString& title)
{
    if (charts.isEmpty() || chartsPictureSize(charts).isEmpty())
        throw Error(QCoreApplication::translate("kor::pictures", "The chart has no size: there is no picture to make."));
    switch (format) {
    case PictureFormat::Bmp: return encodeImage(chartsImage(charts), "bmp");
    case PictureFormat::Png: return encodeImage(chartsImage(charts), "png");
    case PictureFormat::Svg: return svgPicture(charts, title);
    case PictureFormat::Pdf: return pdfPicture(charts, title);
    }
    return QByteArray();
}

void saveChartsPicture(const QList<Chart*>& charts, PictureFormat format, const QString& path)
{
    writeFileSafely(path, chartsPicture(charts, format, QFileInfo(path).completeBaseName()));
}

void copyChartsToClipboard(const QList<Chart*>& charts)
{
    const QImage image = chartsImage(charts);
    if (image.isNull()) return;
    QGuiApplication::clipboard()->setImage(image);
}

}  // namespace kor
