// A picture dropped on the Digitizing page opens as Open picture opens it;
// the open dialog starts in the folder of the picture opened last.
#include "tests/curve_studio/cs_test_util.h"
#include "tests/common/drop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QScrollArea>

using cs::test::Studio;

TEST(DigitizingDrop, PictureDroppedOnThePageOpensAsOpenPictureDoes)
{
    Studio s;
    cs::CurveStudioWindow& w = *s.form;
    w.PageControl1->setCurrentIndex(1);
    QDir(s.dir.path()).mkdir(QStringLiteral("pictures"));
    QImage pic(40, 20, QImage::Format_RGB32);
    pic.fill(Qt::white);
    const QString bmp = s.path(QStringLiteral("pictures/curve.bmp"));
    ASSERT_TRUE(pic.save(bmp, "BMP"));

    EXPECT_EQ(kor::test::dropFile(w.TabSheet2, bmp), std::make_pair(true, true));
    EXPECT_TRUE(s.dialogs.errors.isEmpty()) << s.dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(w.WorkingBitmap.size(), QSize(40, 20));
    EXPECT_EQ(w.Image1->size(), QSize(40, 20));
    EXPECT_TRUE(w.SavePictureAction->isEnabled());
    EXPECT_EQ(s.dialogs.messages.size(), 1);  // choose the colour

    // What cannot be read as a picture gives the reader's message; the
    // picture shown stays.
    const QString bad = kor::test::writeTemp(s.dir, QStringLiteral("notes.txt"), "words");
    kor::test::dropFile(w.TabSheet2, bad);
    EXPECT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_EQ(w.WorkingBitmap.size(), QSize(40, 20));

    // The open dialog remembers the folder of the picture opened through it.
    s.dialogs.answerFile(bmp);
    w.OpenPictureAction->trigger();
    s.dialogs.cancelFile();
    w.OpenPictureAction->trigger();
    ASSERT_EQ(s.dialogs.fileRequests.size(), 2);
    EXPECT_EQ(s.dialogs.fileRequests[1].folder, s.path(QStringLiteral("pictures")));
}
