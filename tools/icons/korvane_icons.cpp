// korvane_icons: draws the desktop icons' SVG pictures as PNG files of the
// sizes the icon themes keep beside the scalable one.
//   korvane_icons SIZE OUT_FOLDER SVG...
// writes OUT_FOLDER/NAME.png, SIZE x SIZE pixels, for every SVG given.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: korvane_icons SIZE OUT_FOLDER SVG...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[1]).toInt(&ok);
    if (!ok || size < 16 || size > 1024) {
        std::fprintf(stderr, "korvane_icons: '%s' is not a size of 16 to 1024\n", argv[1]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const QString svg = QString::fromLocal8Bit(argv[i]);
        QSvgRenderer renderer(svg);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "korvane_icons: %s is not a picture\n", argv[i]);
            return 1;
        }
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString target = out + QLatin1Char('/') + QFileInfo(svg).completeBaseName() + QLatin1String(".png");
        if (!image.save(target, "PNG")) {
            std::fprintf(stderr, "korvane_icons: cannot write %s\n", target.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
