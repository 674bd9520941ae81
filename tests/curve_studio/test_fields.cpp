// The curve tool's four fields: each announced by its caption as buddy, the
// step field wide enough for a step like 0,000001, a field left showing its
// text from the start; the splash's subtitle clear of its picture.
#include "tests/curve_studio/cs_test_util.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSvgRenderer>
#include <QTest>

using cs::test::Studio;

TEST(CurveFields, EachFieldHasItsCaptionAsBuddy)
{
    Studio s;
    QMap<QLineEdit*, QString> captions;
    for (QLabel* l : s.form->findChildren<QLabel*>())
        if (auto* e = qobject_cast<QLineEdit*>(l->buddy())) captions[e] = l->text();
    EXPECT_EQ(captions.value(s.form->Edit1), QStringLiteral("Function"));
    EXPECT_EQ(captions.value(s.form->Edit2), QStringLiteral("Interval"));
    EXPECT_EQ(captions.value(s.form->Edit3), QStringLiteral("to"));
    EXPECT_EQ(captions.value(s.form->Edit4), QStringLiteral("Step"));
}

TEST(CurveFields, StepFieldShowsASmallStepWhole)
{
    Studio s;
    QLineEdit* step = s.form->Edit4;
    for (const QString& text : {QStringLiteral("0,000001"), QStringLiteral("-0,0000015")}) {
        step->setFocus();
        step->selectAll();
        QTest::keyClicks(step, text);
        QTest::keyClick(step, Qt::Key_Return);  // the field is done with
        EXPECT_EQ(step->text(), text);
        EXPECT_EQ(step->cursorPosition(), 0);
        EXPECT_LE(step->fontMetrics().horizontalAdvance(text), step->contentsRect().width() - 4) << text.toStdString();
    }
}

TEST(CurveSplash, SubtitleEndsLeftOfThePicture)
{
    QSvgRenderer svg(QStringLiteral(":/pictures/splash_studio.svg"));
    ASSERT_TRUE(svg.isValid());
    const QRectF subtitle = svg.boundsOnElement(QStringLiteral("subtitle"));
    const QRectF picture = svg.boundsOnElement(QStringLiteral("picture-left"));
    ASSERT_FALSE(subtitle.isEmpty());
    EXPECT_LT(subtitle.right() + 8, picture.left());
}
