// The tool bar's icons drawn ahead, off the GUI thread, are the icons drawn
// when shown: the same pixels in every mode, taken once, and nothing held
// back when a size was never drawn ahead.
#include "ui/pictures.h"

#include <QIcon>
#include <QImage>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace {

QImage shown(const QString& name, QSize size, QIcon::Mode mode)
{
    return kor::pictureIcon(name).pixmap(size, mode).toImage();
}

}  // namespace

TEST(PictureIcons, DrawnAheadAreTheIconsDrawnWhenShown)
{
    const QStringList names{QStringLiteral("wb_open.svg"), QStringLiteral("wb_open_project.svg"),
                            QStringLiteral("wb_save_project.svg"), QStringLiteral("wb_print.svg")};
    for (const QSize size : {QSize(32, 32), QSize(16, 16)}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            SCOPED_TRACE(std::to_string(size.width()) + " mode " + std::to_string(int(mode)));
            QPixmapCache::clear();
            std::vector<QImage> direct;
            for (const QString& n : names) direct.push_back(shown(n, size, mode));
            QPixmapCache::clear();
            kor::drawIconsAhead(names, size);
            kor::drawIconsAhead(names, size);  // asked twice: drawn once
            for (size_t i = 0; i < direct.size(); ++i) {
                const QImage ahead = shown(names[qsizetype(i)], size, mode);
                ASSERT_FALSE(ahead.isNull());
                EXPECT_EQ(ahead, direct[i]) << names[qsizetype(i)].toStdString();
            }
            // Taken: the next request draws again, the same.
            QPixmapCache::clear();
            EXPECT_EQ(shown(names.first(), size, mode), direct.front());
        }
    }
    // Drawn ahead at one size, shown at another: drawn when shown.
    QPixmapCache::clear();
    const QImage at24 = shown(names.first(), QSize(24, 24), QIcon::Normal);
    QPixmapCache::clear();
    kor::drawIconsAhead({names.first()}, QSize(48, 48));
    EXPECT_EQ(shown(names.first(), QSize(24, 24), QIcon::Normal), at24);
}
