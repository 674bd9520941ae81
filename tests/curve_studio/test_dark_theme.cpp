// The curve tool under a dark desktop theme: every text of its window
// readable against the white it is designed with.
#include "tests/curve_studio/cs_test_util.h"
#include "tests/common/readable.h"

#include <gtest/gtest.h>

#include <QStyleFactory>

using namespace kor::test;

TEST(CurveStudioDarkTheme, EveryTextIsReadableUnderADarkPalette)
{
    const QString saved = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    {
        ApplicationPalette dark(darkPalette());
        cs::test::Studio s;
        const QStringList bad = unreadableTexts(s.form.get());
        EXPECT_TRUE(bad.isEmpty()) << bad.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s.form->palette().color(QPalette::Window), QColor(Qt::white));
        EXPECT_EQ(s.form->TabSheet1->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    QApplication::setStyle(QStyleFactory::create(saved));
}
