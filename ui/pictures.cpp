#include "ui/pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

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

}  // namespace kor
