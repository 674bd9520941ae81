#include "ui/pictures.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QPainter>
#include <QSvgRenderer>

#include <utility>

namespace kor {

QPixmap picture(const QString& name, QSize size)
{
    const QString path = name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":/pictures/") + name;
    QPixmap pm(size);
    pm.fill(Qt::white);
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer r(path);
        if (r.isValid()) {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            r.render(&p, QRectF(0, 0, size.width(), size.height()));
        }
        return pm;
    }
    QPixmap loaded(path);
    if (!loaded.isNull()) return loaded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pm;
}

namespace {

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
        const QString cacheKey = QStringLiteral("korvane-icon:%1:%2x%3:%4").arg(m_path).arg(px.width()).arg(px.height()).arg(int(mode));
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm)) return pm;
        pm = QPixmap(px);
        pm.fill(Qt::transparent);
        QSvgRenderer r(m_path);
        if (r.isValid()) {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            r.render(&p, QRectF(0, 0, px.width(), px.height()));
        }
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

}  // namespace kor
