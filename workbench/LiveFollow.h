#pragma once
// The open file followed while a logger writes it, with the work on every tab
// kept.
//
// A reload (File > Reload, or a change the watch sees) makes every
// construction of every tab again on the new table, as a project's replay
// makes them: the same columns by name, smoothing and options, the zoom and
// the cursors where they were, the five schedules too. A construction that
// no longer fits is dropped with one line in the status bar.
//
// While "Reload when the file changes" is on, a delimited or text file that
// only grew is read as an append (only the new whole lines; a torn last
// line waits), taken at most once a frame; a file read whole (a data base,
// a workbook, a file truncated or replaced) at most once an interval for as
// long as changes arrive. The constructions are made again at most once a
// frame, and no more often than keeps the window's thread within a tenth of
// a processor; on screen only the tab shown, each other tab when it is
// shown. A column's samples are kept from one remake to the next, only the
// rows appended since read. A file deleted keeps the last table and is
// followed again when it comes back.
//
// "Follow" on the Schedule and 5 Schedules tabs keeps the last N seconds of
// the drawn curves in view as rows arrive; a zoom or pan by hand ends it.
#include "core/delimited.h"
#include "core/follow.h"
#include "core/timebase.h"
#include "workbench/FollowControls.h"
#include "ui/chart.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <array>
#include <deque>
#include <map>
#include <vector>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QTimer;

namespace wb {

class MainWindow;

class LiveFollow : public QObject {
    Q_OBJECT
public:
    explicit LiveFollow(MainWindow& w);
    ~LiveFollow() override;

    // The shortest time between two reads of the whole file (milliseconds,
    // 250 unless set).
    void setInterval(int ms);
    int interval() const { return m_interval; }

    // Another file was opened (or the same one again): followed anew.
    void opened();
    // The option changed: watched from now on when the
    // option is on, or no longer.
    void watch();
    // File > Reload: the open file read again, every construction kept.
    void reload();

    // The page's Follow controls were made: they act from now on.
    void followOn(QWidget* page, const FollowControls& controls);

    // While the constructions are made again: the samples of `column` given
    // to the analysis state as its reading would give them, from those read
    // at the last remake and the rows appended since (false: read it whole).
    bool readColumn(int column);
    // After a whole reading of `column` there: its samples kept for the next.
    void keepColumn(int column);

    // Reads and remakes done so far (for tests and benchmarks).
    int appends() const { return m_appends; }
    int wholeReads() const { return m_wholeReads; }
    int remakes() const { return m_remakes; }
    // A remake of the constructions is due (rows came since the last one).
    bool remakePending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Work;
    void noticed();
    void update();
    void updateNow();
    // The file read whole into the window's table; `watched`: a change the
    // watch saw (a torn last line waits), else Reload.
    void readWhole(bool watched);
    void takeAppend(const kor::FileFollow::Result& r);
    // The whole lines the followed file gained since the last look joined
    // to the table (a file rewritten: m_wholeWanted); false: the file is gone.
    bool takeAppends();
    void scheduleRemake();
    void remake();
    // The pages a remake makes again.
    static constexpr unsigned kSchedulePage = 1, kPhasePage = 2, kPseudoPhasePage = 4, kFivePage = 8, kEveryPage = 15;
    Work keepWork(unsigned pages) const;
    // The pages to make again now: the one shown (the others then wait to be
    // shown), or every one while the window is not on screen.
    unsigned pagesToRemake();
    unsigned shownPages() const;
    unsigned pagesWithWork() const;
    void tabShown();
    QStringList makeAgain(const Work& work);
    // makeAgain, or the work kept waiting when the table has no rows yet.
    void makeAgainOrWait(Work work);
    void showDropped(const QStringList& dropped);
    void gone();
    void rewatch();
    bool followsAppends() const;
    void keepInView();
    // The seconds between samples on the constructions' clock (a time
    // column's mean step), kept while the table and the choice stay.
    double secondsPerSample(int samples);
    void leaveFollow(QWidget* page);

    MainWindow& w;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_update = nullptr;  // the next look at the file
    QTimer* m_remake = nullptr;  // the next remake of the constructions
    // A look every second besides the watch's notices: a notice can be lost
    // (a file gone and back, a network file system), a look never is.
    QTimer* m_poll = nullptr;
    int m_interval = 250;
    QElapsedTimer m_sinceWhole;   // since the file was last read whole
    QElapsedTimer m_sinceRemake;  // since the constructions were last made
    // The starts of the last remakes (the wall clock and the thread's
    // processor time, in nanoseconds), the oldest first: the processor time
    // spent since the oldest, shared among them, sets the next start.
    struct RemakeStart {
        qint64 wallNs = 0, busyNs = 0;
    };
    std::deque<RemakeStart> m_remakeStarts;
    QElapsedTimer m_wall;          // the clock of m_remakeStarts
    qint64 m_nextRemakeNs = 0;     // the earliest start of the next remake on it
    bool m_wholeWanted = false;   // the next look reads the file whole
    bool m_isGone = false;
    bool m_inView = false;        // the view is being moved by Follow itself
    kor::FileFollow m_follow;
    std::optional<kor::DelimitedFormat> m_format;  // the layout a delimited file was read with
    struct Page {
        QPointer<QWidget> page;
        FollowControls controls;
    };
    QList<Page> m_pages;
    // The constructions wait for rows while the table has none (a logger
    // started again has written its names only).
    std::unique_ptr<Work> m_waiting;
    int m_drawnSamples = -1;  // the rows the constructions were made on
    struct Samples {
        std::vector<double> values;
        int rows = 0;       // the column's stored rows they were read from
        QString last;       // the text of the last of them
    };
    std::map<int, Samples> m_samples;  // by column, kept while appends come
    bool m_inRemake = false;
    unsigned m_stale = 0;  // pages whose constructions wait to be shown
    int m_appends = 0, m_wholeReads = 0, m_remakes = 0;
    struct {
        kor::TimeChoice choice;
        int samples = -1;
        double seconds = kor::kStandardInterval;
    } m_clock;
};

}  // namespace wb
