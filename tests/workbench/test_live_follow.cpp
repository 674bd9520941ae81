// The workbench following a file a logger writes: appends read as appends,
// reloads made while the writer writes, every construction made again on
// the new table, a torn last line never taken, the file replaced, truncated,
// deleted and back, and Follow keeping the end in view.
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/LiveFollow.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "core/delimited.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_logger.h"
#include "tests/common/test_util.h"
#include "tests/workbench/live_constructions.h"
#include "tests/workbench/test_options_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

using kor::test::LoggerStyle;
using kor::test::TestLogger;

bool waitFor(const std::function<bool()>& done, int ms = 8000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QTest::qWait(5);
    return done();
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QTest::qWait(5);
}

// Every point of every series of every chart on the page.
QList<QList<QPointF>> drawn(QWidget* page)
{
    QList<QList<QPointF>> out;
    for (kor::Chart* c : page->findChildren<kor::Chart*>())
        for (int s = 0; s < c->seriesCount(); ++s) {
            QList<QPointF> pts;
            for (int i = 0; i < c->series(s)->count(); ++i) pts.append({c->series(s)->x(i), c->series(s)->y(i)});
            out.append(pts);
        }
    return out;
}

class LiveFollowTest : public ::testing::Test {
protected:
    wbtest::StoreScope store;
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    kor::test::LocaleScope locale{kor::test::commaLocale()};

    std::string errors() const { return dialogs.errors.join('\n').toStdString(); }

    // Opens `path` and follows it, with a raw schedule of S1, a least-squares
    // schedule of S2, the phase portrait of S3, the pseudo-phase portrait of
    // S1 against S2 and the five schedules of S1, S4 and S6.
    static void openAndConstruct(wb::MainWindow& w, const QString& path, bool follow = true)
    {
        if (follow) {
            w.menuAction("ReloadOnChangeAction")->setChecked(true);
            w.setReloadDelay(250);
        }
        w.openByExtension(path);
        kor::test::constructSchedules(w);
        kor::test::constructPortraits(w);
        kor::test::constructFive(w);
    }

    // The logger started, 300 records written, then the file opened and
    // followed with every construction.
    void followRunning(TestLogger& logger, wb::MainWindow& w, const QString& path)
    {
        logger.start();
        ASSERT_TRUE(waitFor([&] { return logger.written() >= 300; }));
        openAndConstruct(w, path);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    }

    // The window's table equals a whole read of the file, cell by cell.
    static ::testing::AssertionResult tableIsTheFile(const wb::MainWindow& w, const QString& path)
    {
        kor::DataTable whole;
        kor::loadDelimited(whole, path);
        if (whole.rowCount() != w.table().rowCount() || whole.colCount() != w.table().colCount())
            return ::testing::AssertionFailure() << "rows " << w.table().rowCount() << " for " << whole.rowCount()
                                                 << ", columns " << w.table().colCount() << " for "
                                                 << whole.colCount();
        for (int c = 0; c < whole.colCount(); ++c)
            for (int r = 0; r < whole.rowCount(); ++r)
                if (whole.cell(c, r) != w.table().cell(c, r))
                    return ::testing::AssertionFailure()
                           << "cell " << c << "," << r << ": " << w.table().cell(c, r).toStdString() << " for "
                           << whole.cell(c, r).toStdString();
        return ::testing::AssertionSuccess();
    }

    // Every row holds the numbers of its sample: none torn, doubled or lost.
    static ::testing::AssertionResult rowsAreRecords(const wb::MainWindow& w, const LoggerStyle& style)
    {
        for (int r = 1; r < w.table().rowCount(); ++r)
            for (int c = 0; c < w.table().colCount(); ++c) {
                const QString text = w.table().cell(c, r);
                const double want = kor::test::loggerValue(r - 1, c, style.rateHz);
                bool ok = false;
                const double got = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
                if (!ok || got != want)
                    return ::testing::AssertionFailure() << "row " << r << ", column " << c << ": "
                                                         << text.toStdString() << " for " << want;
            }
        return ::testing::AssertionSuccess();
    }

    // What a window that opens the file now draws with the same constructions.
    QList<QList<QPointF>> drawnFresh(const QString& path, QWidget* (*page)(wb::MainWindow&))
    {
        wb::MainWindow fresh;
        openAndConstruct(fresh, path, false);
        return drawn(page(fresh));
    }

    // The page's curves become those of a fresh window on the file: a remake
    // comes at most once a frame, and later on a slow machine (its pace keeps
    // the window's processor use low), so it is waited for.
    void expectRemadeAsFresh(wb::MainWindow& w, const QString& path, QWidget* (*page)(wb::MainWindow&))
    {
        const QList<QList<QPointF>> fresh = drawnFresh(path, page);
        waitFor([&] { return drawn(page(w)) == fresh; }, 15000);
        EXPECT_EQ(drawn(page(w)), fresh);
    }
};

QWidget* schedulePage(wb::MainWindow& w) { return w.schedulePage(); }
QWidget* phasePage(wb::MainWindow& w) { return w.phasePage(); }
QWidget* pseudoPhasePage(wb::MainWindow& w) { return w.pseudoPhasePage(); }
QWidget* fivePage(wb::MainWindow& w) { return w.fiveSchedulesPage(); }

TEST_F(LiveFollowTest, AGrowingCaptureIsTheFileAtTheEndOnEveryTab)
{
    struct Case {
        const char* name;
        LoggerStyle style;
    };
    LoggerStyle point;
    point.delimiter = ',';
    point.decimal = '.';
    for (const Case& c : {Case{"semicolon-comma", LoggerStyle{}}, Case{"comma-point", point}}) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.csv").arg(QLatin1String(c.name)));
        TestLogger logger(path, c.style);
        logger.start();
        ASSERT_TRUE(waitFor([&] { return logger.written() >= 200; }));
        wb::MainWindow w;
        openAndConstruct(w, path);
        ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
        spin(1500);
        // While it writes, the table grows from the appends alone.
        EXPECT_GT(w.table().rowCount(), 1000);
        EXPECT_GT(w.liveFollow().appends(), 5);
        EXPECT_LE(w.liveFollow().wholeReads(), 1);  // the one that starts the follow
        EXPECT_TRUE(rowsAreRecords(w, c.style));
        logger.stop();
        ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == logger.written() + 1; }))
            << w.table().rowCount() << " rows for " << logger.written();
        ASSERT_TRUE(waitFor([&] { return !w.liveFollow().remakePending(); }, 15000));  // the last remake
        EXPECT_TRUE(tableIsTheFile(w, path));
        EXPECT_TRUE(rowsAreRecords(w, c.style));
        EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
        EXPECT_EQ(w.analysis().slotCounter, 2);
        EXPECT_EQ(w.schedulePage()->Chart1->series(0)->count(), logger.written());
        for (auto page : {schedulePage, phasePage, pseudoPhasePage, fivePage})
            expectRemadeAsFresh(w, path, page);
    }
}

TEST_F(LiveFollowTest, ATornLastLineIsNeverTaken)
{
    LoggerStyle torn;
    torn.burstMs = 20;
    torn.tornPauseMs = 120;  // longer than a frame and than the reload interval
    const QString path = dir.filePath(QStringLiteral("torn.csv"));
    TestLogger logger(path, torn);
    logger.start();
    ASSERT_TRUE(waitFor([&] { return logger.written() >= 40; }));
    wb::MainWindow w;
    w.menuAction("ReloadOnChangeAction")->setChecked(true);
    w.openByExtension(path);
    // Opened while a line was torn, the table may end in its first half:
    // the line's end replaces that row.
    bool whole = true;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) {
        QTest::qWait(7);
        whole = whole && rowsAreRecords(w, torn);
        if (!whole) {
            // The first row may be the torn one read at open, replaced by the first append.
            if (w.liveFollow().appends() == 0) whole = true;
            else break;
        }
    }
    EXPECT_TRUE(whole) << rowsAreRecords(w, torn).message();
    logger.stop();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == logger.written() + 1; }));
    EXPECT_TRUE(tableIsTheFile(w, path));
}

TEST_F(LiveFollowTest, ConstructionsSurviveAReplaceATruncationAndADeletion)
{
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    TestLogger logger(path);
    wb::MainWindow w;
    ASSERT_NO_FATAL_FAILURE(followRunning(logger, w, path));
    // A cursor pinned and a zoom by hand stay where they were.
    kor::Chart* chart = w.schedulePage()->Chart1;
    chart->interaction().pinCursor({0, 50});
    chart->interaction().zoomTo(0.1, 0.2, -0.5, 0.5);
    const double zoomedTime = 0.1 * double(w.table().rowCount() - 2);

    spin(400);
    logger.replaceByRename(50);
    spin(400);
    logger.truncateTo(100);
    spin(400);
    logger.stop();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == logger.written() + 1 && tableIsTheFile(w, path); }));
    ASSERT_TRUE(waitFor([&] { return !w.liveFollow().remakePending(); }, 15000));
    EXPECT_GE(w.liveFollow().wholeReads(), 3);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(w.analysis().slotCounter, 2);
    EXPECT_EQ(w.projectRecords().schedules.size(), 2);
    EXPECT_TRUE(w.projectRecords().phase.present);
    EXPECT_TRUE(w.projectRecords().pseudoPhase.present);
    EXPECT_TRUE(w.fiveSchedulesPage()->construction().made);
    for (auto page : {schedulePage, phasePage, pseudoPhasePage, fivePage}) expectRemadeAsFresh(w, path, page);
    EXPECT_EQ(chart->interaction().cursorA().index, 50);
    EXPECT_TRUE(chart->interaction().isZoomed());
    EXPECT_NEAR(chart->drawing().viewBottomMin() * double(w.table().rowCount() - 2), zoomedTime, 1e-6);

    // Deleted: the last table stays, with one line in the status bar.
    const int rows = w.table().rowCount();
    QFile::remove(path);
    ASSERT_TRUE(waitFor([&] { return w.statusBar()->currentMessage().contains(QStringLiteral("is gone")); }));
    EXPECT_EQ(w.table().rowCount(), rows);
    EXPECT_EQ(w.analysis().slotCounter, 2);
    // Back: followed again.
    TestLogger again(path);
    again.start();
    ASSERT_TRUE(waitFor([&] { return again.written() >= 150; }));
    again.stop();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == again.written() + 1; }));
    EXPECT_TRUE(tableIsTheFile(w, path));
    EXPECT_EQ(w.analysis().slotCounter, 2);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
}

TEST_F(LiveFollowTest, AConstructionThatNoLongerFitsIsDroppedWithOneStatusLine)
{
    const QString path = dir.filePath(QStringLiteral("few.csv"));
    kor::test::writeTemp(dir, QStringLiteral("few.csv"), kor::test::loggerFile(50, LoggerStyle{}));
    wb::MainWindow w;
    openAndConstruct(w, path);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << errors();
    // Written again without S2 and S3: the least-squares schedule of S2, the
    // phase portrait of S3 and the pseudo-phase portrait go; the rest stays.
    QByteArray bytes = "Time;S1;S4;S5;S6\r\n";
    for (int i = 0; i < 60; ++i) bytes += "1;" + QByteArray::number(i) + ";2;3;4\r\n";
    kor::test::writeTemp(dir, QStringLiteral("few.csv"), bytes);
    w.menuAction("ReloadAction")->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
    EXPECT_EQ(w.table().rowCount(), 61);
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_EQ(w.schedulePage()->Chart1->series(0)->count(), 60);
    EXPECT_FALSE(w.projectRecords().phase.present);
    EXPECT_FALSE(w.projectRecords().pseudoPhase.present);
    EXPECT_TRUE(w.fiveSchedulesPage()->construction().made);
    const QString line = w.statusBar()->currentMessage();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Reload: 3 constructions no longer fit"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"S2\""))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"S3\""))) << line.toStdString();
}

TEST_F(LiveFollowTest, ReloadsKeepComingWhileAWriterReplacesTheFile)
{
    // A data base is read whole at every change: a new one renamed over it
    // every 50 ms gives a reload every interval, not one after the writer stops.
    const QString path = dir.filePath(QStringLiteral("log.kvb"));
    auto write = [&](int n) {
        QStringList col{"Count"};
        for (int i = 0; i < n; ++i) col.append(QString::number(i));
        const QString side = kor::test::writeTemp(dir, QStringLiteral("log.kvb.part"), kor::test::dataBaseBytes({col}, n + 1));
        std::rename(QFile::encodeName(side).constData(), QFile::encodeName(path).constData());
    };
    write(10);
    wb::MainWindow w;
    w.menuAction("ReloadOnChangeAction")->setChecked(true);
    w.setReloadDelay(250);
    w.openByExtension(path);
    w.schedulePage()->consGraph->click();
    QElapsedTimer t;
    t.start();
    QList<int> seen;
    // At least 2 s of writing, and on a slow machine until five reloads came
    // (never, if the wait for them restarted at every change).
    for (int n = 11; t.elapsed() < 2000 || (w.liveFollow().wholeReads() < 5 && t.elapsed() < 20000); ++n) {
        write(n);
        QTest::qWait(50);
        if (seen.isEmpty() || seen.last() != w.table().rowCount()) seen.append(w.table().rowCount());
    }
    const int reads = w.liveFollow().wholeReads();
    EXPECT_GE(reads, 5) << "reloads while the writer wrote";
    EXPECT_LE(reads, int(t.elapsed() / 250) + 2);
    EXPECT_GE(seen.size(), 5);
    EXPECT_EQ(w.analysis().slotCounter, 1);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
}

TEST_F(LiveFollowTest, FollowKeepsTheLastSecondsInViewUntilAZoomByHand)
{
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    TestLogger logger(path);
    wb::MainWindow w;
    ASSERT_NO_FATAL_FAILURE(followRunning(logger, w, path));
    wb::SchedulePage* s = w.schedulePage();
    wb::FiveSchedulesPage* f = w.fiveSchedulesPage();
    ASSERT_NE(s->Follow.on, nullptr);
    EXPECT_FALSE(s->Follow.on->isChecked());  // off unless chosen
    EXPECT_FALSE(f->Follow.on->isChecked());
    s->Follow.seconds->setValue(20);  // 40 samples
    s->Follow.on->setChecked(true);
    f->Follow.seconds->setValue(50);
    f->Follow.on->setChecked(true);

    auto expectEnd = [&] {
        const int n = w.table().rowCount() - 1;
        EXPECT_TRUE(s->Chart1->interaction().isZoomed());
        EXPECT_DOUBLE_EQ(s->Chart1->drawing().viewBottomMax(), 1.0);
        EXPECT_NEAR(s->Chart1->drawing().viewBottomMin(), 1.0 - 40.0 / (n - 1), 1e-9);
        EXPECT_DOUBLE_EQ(s->Chart1->drawing().viewLeftMin(), s->Chart1->drawing().leftMin());
        for (kor::Chart* c : f->fiveCharts()) {
            if (c->series(0)->count() == 0 && c->series(1)->count() == 0 && c->series(3)->count() == 0 &&
                c->series(5)->count() == 0 && c->series(2)->count() == 0 && c->series(4)->count() == 0)
                continue;
            EXPECT_DOUBLE_EQ(c->drawing().viewBottomMax(), c->drawing().bottomMax());
            EXPECT_NEAR(c->drawing().viewBottomMax() - c->drawing().viewBottomMin(),
                        100.0 * (c->drawing().bottomMax() - c->drawing().bottomMin()) / (n - 1), 1e-6);
        }
    };
    spin(600);
    logger.stop();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == logger.written() + 1; }));
    ASSERT_TRUE(waitFor([&] { return !w.liveFollow().remakePending(); }, 15000));
    expectEnd();
    EXPECT_TRUE(s->Follow.on->isChecked());

    // A zoom by hand (the wheel) leaves follow mode on that tab only.
    s->Chart1->interaction().wheelZoom(s->Chart1->drawing().plotArea().center(), 0.5);
    EXPECT_FALSE(s->Follow.on->isChecked());
    EXPECT_TRUE(f->Follow.on->isChecked());
    const double x0 = s->Chart1->drawing().viewBottomMin();
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::Append));
    for (std::int64_t i = logger.written(); i < logger.written() + 200; ++i) log.write(kor::test::loggerRecord(i, LoggerStyle{}));
    log.close();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == logger.written() + 201; }));
    ASSERT_TRUE(waitFor([&] { return !w.liveFollow().remakePending(); }, 15000));
    EXPECT_NE(s->Chart1->drawing().viewBottomMin(), 1.0 - 40.0 / (w.table().rowCount() - 2));
    (void)x0;
    s->Follow.on->setChecked(true);  // on again: at the end at once
    expectEnd();

    // The seconds are those of the constructions' clock: at 0,25 s a sample
    // the last 20 s are 80 samples.
    w.timeChoice().interval = 0.25;
    s->Follow.on->setChecked(false);
    s->Follow.on->setChecked(true);
    const int n = w.table().rowCount() - 1;
    EXPECT_NEAR(s->Chart1->drawing().viewBottomMin(), 1.0 - 80.0 / (n - 1), 1e-9);
}

}  // namespace

namespace {

TEST_F(LiveFollowTest, TheFiveSchedulesDrawnAtOnceAreWhatTheirTicksDraw)
{
    const QString path = kor::test::writeTemp(dir, QStringLiteral("five.csv"), kor::test::loggerFile(203, LoggerStyle{}));
    for (QRadioButton* (*kind)(wb::FiveSchedulesPage*) :
         {+[](wb::FiveSchedulesPage* f) { return f->RadioButton8; }, +[](wb::FiveSchedulesPage* f) { return f->RadioButton9; },
          +[](wb::FiveSchedulesPage* f) { return f->RadioButton10; }}) {
        QList<QList<QPointF>> pictures[2];
        QStringList labels[2];
        for (int atOnce = 0; atOnce < 2; ++atOnce) {
            wb::MainWindow w;
            w.openByExtension(path);
            wb::FiveSchedulesPage* f = w.fiveSchedulesPage();
            f->ComboBox5->setCurrentIndex(2);
            f->ComboBox6->setCurrentIndex(4);
            kind(f)->setChecked(true);
            f->Button9->click();
            ASSERT_TRUE(f->running());
            if (atOnce) f->finishAtOnce();
            for (int guard = 0; f->running() && guard < 100000; ++guard) f->tick();
            EXPECT_FALSE(f->running());
            pictures[atOnce] = drawn(f);
            for (QLabel* l : f->findChildren<QLabel*>()) labels[atOnce].append(l->text());
            for (QProgressBar* p : f->findChildren<QProgressBar*>()) labels[atOnce].append(QString::number(p->value()));
        }
        EXPECT_EQ(pictures[1], pictures[0]);
        EXPECT_EQ(labels[1], labels[0]);
        EXPECT_FALSE(pictures[0].isEmpty());
    }
}

}  // namespace

namespace {

TEST_F(LiveFollowTest, OnScreenTheTabShownIsMadeAgainAndTheOthersWhenShown)
{
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    TestLogger logger(path);
    wb::MainWindow w;
    ASSERT_NO_FATAL_FAILURE(followRunning(logger, w, path));
    w.show();
    w.tabs()->setCurrentIndex(1);
    spin(600);
    logger.stop();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == logger.written() + 1; }));
    ASSERT_TRUE(waitFor([&] { return !w.liveFollow().remakePending(); }, 15000));
    // The schedule's tab is up to date; the five schedules wait to be shown.
    EXPECT_EQ(drawn(w.schedulePage()), drawnFresh(path, schedulePage));
    EXPECT_NE(drawn(w.fiveSchedulesPage()), drawnFresh(path, fivePage));
    w.tabs()->setCurrentIndex(4);
    EXPECT_EQ(drawn(w.fiveSchedulesPage()), drawnFresh(path, fivePage));
    w.tabs()->setCurrentIndex(2);
    EXPECT_EQ(drawn(w.phasePage()), drawnFresh(path, phasePage));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
}

}  // namespace

namespace {

TEST_F(LiveFollowTest, AConstructionPastTheLimitIsDroppedOnceAndNotMadeAgain)
{
    const LoggerStyle style;
    const QString path =
        kor::test::writeTemp(dir, QStringLiteral("long.csv"), kor::test::loggerFile(kor::kMaxSamples - 10, style));
    wb::MainWindow w;
    w.menuAction("ReloadOnChangeAction")->setChecked(true);
    w.openByExtension(path);
    kor::test::constructSchedules(w);
    kor::test::constructFive(w);
    ASSERT_EQ(w.analysis().slotCounter, 2);
    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::Append));
    for (int i = kor::kMaxSamples - 10; i < kor::kMaxSamples + 10; ++i) log.write(kor::test::loggerRecord(i, style));
    log.flush();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == kor::kMaxSamples + 11; }));
    ASSERT_TRUE(waitFor([&] { return w.analysis().slotCounter == 0; }));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << errors();
    const QString line = w.statusBar()->currentMessage();
    EXPECT_TRUE(line.startsWith(QStringLiteral("Reload: 3 constructions no longer fit"))) << line.toStdString();
    EXPECT_FALSE(w.fiveSchedulesPage()->construction().made);
    const int remakes = w.liveFollow().remakes();
    log.write(kor::test::loggerRecord(kor::kMaxSamples + 10, style));
    log.flush();
    ASSERT_TRUE(waitFor([&] { return w.table().rowCount() == kor::kMaxSamples + 12; }));
    spin(200);
    EXPECT_EQ(w.liveFollow().remakes(), remakes);
}

}  // namespace
