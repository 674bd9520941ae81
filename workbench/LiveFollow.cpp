#include "workbench/LiveFollow.h"

#include "workbench/DataBasePage.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/MainWindow.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "core/database.h"
#include "core/error.h"
#include "core/textfile.h"
#include <kvn.h>
#include "workbench/DataGrid.h"
#include "ui/table_model.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <functional>

namespace wb {

namespace {
// How often a followed file is looked at besides the watch's notices.
constexpr int kPollMs = 1000;
}  // namespace

namespace {

// A look at a growing file at most once a frame.
constexpr qint64 kFrameMs = 16;
// Following takes under a tenth of a processor: the remakes are spaced so
// that the window's thread, which does all of the work (reading, remaking,
// repainting), is busy for at most this share of the time from the start of
// one remake to the start of the next. The processor time of a remake and of
// what came between is taken as the mean over the last ones begun within ten
// seconds (one of an hour's samples comes about once a second), so that the
// remakes come evenly: one dearer than the others does not make the next
// wait longer than the rest (the wait bounds the latency).
constexpr double kBusyShare = 0.09;
constexpr size_t kBusyWindow = 16;
constexpr qint64 kBusyWindowNs = 10000000000;

// The processor time of the calling thread (the window's), in nanoseconds.
qint64 threadBusyNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool followsAppends(kor::TableReader r) { return r == kor::TableReader::Delimited || r == kor::TableReader::Text; }

QStringList columnNames(const kor::DataTable& t)
{
    QStringList names;
    names.reserve(t.colCount());
    for (int c = 0; c < t.colCount(); ++c) names.append(t.cell(c, 0));
    return names;
}

// A refusal of a record's setting without the project line it begins with.
QString withoutLine(const QString& refusal)
{
    static const QString kLine = QStringLiteral("line ");
    if (!refusal.startsWith(kLine)) return refusal;
    const qsizetype colon = refusal.indexOf(QStringLiteral(": "));
    return colon < 0 ? refusal : refusal.mid(colon + 2);
}

}  // namespace

// ------------------------------------------------------------------ what a remake keeps

struct LiveFollow::Work {
    unsigned pages = 0;  // the pages made again (kSchedulePage ...)
    QStringList names;  // the columns of the table the constructions were made on
    int samples = 0;    // its rows below the names
    QList<kor::ScheduleRecord> schedules;
    kor::PhaseRecord phase;
    kor::PseudoPhaseRecord pseudoPhase;
    FiveSchedulesPage::Construction five;
    // The controls as the user left them.
    QList<QPair<QPointer<QComboBox>, QString>> lists;
    QList<QPair<QPointer<QCheckBox>, bool>> checks;
    QList<QPair<QPointer<QSpinBox>, int>> spins;
    QList<std::function<void()>> smoothings;
    struct View {
        QPointer<kor::Chart> chart;
        bool moved = false;
        bool byTime = false;  // X is the share of the schedule's time (Chart1)
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        kor::Chart::PointRef a, b;
    };
    QList<View> views;
    bool saveEnabled = false;
    bool any() const { return !schedules.isEmpty() || phase.present || pseudoPhase.present || five.made; }
};

LiveFollow::Work LiveFollow::keepWork(unsigned pages) const
{
    Work k;
    k.pages = pages;
    k.names = columnNames(w.dataTable);
    k.samples = m_drawnSamples >= 0 ? m_drawnSamples : std::max(w.dataTable.rowCount() - 1, 0);
    k.schedules = w.records.schedules;
    k.phase = w.records.phase;
    k.pseudoPhase = w.records.pseudoPhase;
    if (FiveSchedulesPage* f = w.madeFiveSchedulesPage()) k.five = f->construction();
    k.saveEnabled = w.SaveProjectAction->isEnabled();

    SchedulePage* s = pages & kSchedulePage ? w.schedulePage() : nullptr;
    PhasePage* ph = pages & kPhasePage ? w.madePhasePage() : nullptr;
    PseudoPhasePage* ps = pages & kPseudoPhasePage ? w.madePseudoPhasePage() : nullptr;
    FiveSchedulesPage* fv = pages & kFivePage ? w.madeFiveSchedulesPage() : nullptr;
    auto keepSmoothing = [&k](auto* page) {
        if (!page) return;
        const kor::Smoothing chosen = page->chosenSmoothing();
        k.smoothings.append([page = QPointer<std::remove_pointer_t<decltype(page)>>(page), chosen] {
            if (page) page->chooseSmoothing(chosen);
        });
    };
    keepSmoothing(s);
    keepSmoothing(ph);
    keepSmoothing(ps);
    keepSmoothing(fv);
    for (QWidget* page : std::initializer_list<QWidget*>{s, ph, ps, fv}) {
        if (!page) continue;
        for (QComboBox* c : page->findChildren<QComboBox*>()) k.lists.append({c, c->currentText()});
        for (QCheckBox* c : page->findChildren<QCheckBox*>()) k.checks.append({c, c->isChecked()});
        for (QSpinBox* c : page->findChildren<QSpinBox*>()) k.spins.append({c, c->value()});
        for (kor::Chart* c : page->findChildren<kor::Chart*>()) {
            Work::View v;
            v.chart = c;
            v.byTime = s && c == s->Chart1;
            v.x0 = c->drawing().viewBottomMin();
            v.x1 = c->drawing().viewBottomMax();
            v.y0 = c->drawing().viewLeftMin();
            v.y1 = c->drawing().viewLeftMax();
            v.moved = c->interaction().isZoomed() || v.x0 != c->drawing().bottomMin() ||
                      v.x1 != c->drawing().bottomMax() || v.y0 != c->drawing().leftMin() ||
                      v.y1 != c->drawing().leftMax();
            v.a = c->interaction().cursorA();
            v.b = c->interaction().cursorB();
            k.views.append(v);
        }
    }
    return k;
}

QStringList LiveFollow::makeAgain(const Work& k)
{
    QStringList dropped;
    const QStringList names = columnNames(w.dataTable);
    auto columnOf = [&](int old) { return old < 0 || old >= k.names.size() ? -1 : int(names.indexOf(k.names[old])); };
    auto nameOf = [&](int old) { return k.names.value(old); };
    auto attempt = [&dropped](const QString& what, const std::function<QString()>& prepare,
                              const std::function<void()>& construct) {
        const QString bad = prepare();
        if (!bad.isEmpty()) {
            dropped.append(what + QStringLiteral(": ") + withoutLine(bad));
            return;
        }
        try {
            construct();
        } catch (const kor::Error& e) {
            dropped.append(what + QStringLiteral(": ") + e.message());
        }
    };
    const QString gone = QStringLiteral("its column is gone");

    SchedulePage* s = k.pages & kSchedulePage ? w.schedulePage() : nullptr;
    PhasePage* ph = k.pages & kPhasePage ? w.madePhasePage() : nullptr;
    PseudoPhasePage* ps = k.pages & kPseudoPhasePage ? w.madePseudoPhasePage() : nullptr;
    FiveSchedulesPage* fv = k.pages & kFivePage ? w.madeFiveSchedulesPage() : nullptr;
    m_stale &= ~k.pages;

    // What the old table drew is taken away; the records follow the remake.
    if (s) {
        w.ClearAction->trigger();
        w.records.schedules.clear();
        s->CheckBox1->setChecked(false);  // made at once, never animated
    }
    if (ph) {
        ph->forgetTable();
        w.records.phase.present = false;
        ph->CheckBox2->setChecked(false);
    }
    if (ps) {
        ps->forgetTable();
        w.records.pseudoPhase.present = false;
        ps->CheckBox3->setChecked(false);
    }
    if (fv) fv->forgetTable();

    for (const kor::ScheduleRecord& old : s ? k.schedules : QList<kor::ScheduleRecord>()) {
        const QString what = QStringLiteral("the schedule of \"%1\"").arg(nameOf(old.column));
        kor::ScheduleRecord r = old;
        r.column = columnOf(old.column);
        if (r.column < 0) {
            dropped.append(what + QStringLiteral(": ") + gone);
            continue;
        }
        s->CheckBox5->setChecked(false);
        attempt(what, [&] { return s->showRecord(r, std::min(w.st.slotCounter, kor::kProjectSlots - 1)); },
                [s] { s->consGraphClick(); });
    }
    if (k.phase.present && ph) {
        const QString what = QStringLiteral("the phase portrait of \"%1\"").arg(nameOf(k.phase.column));
        kor::PhaseRecord r = k.phase;
        r.column = columnOf(k.phase.column);
        if (r.column < 0) dropped.append(what + QStringLiteral(": ") + gone);
        else attempt(what, [&] { return ph->showRecord(r); }, [ph] { ph->Button5Click(); });
    }
    if (k.pseudoPhase.present && ps) {
        const QString what = QStringLiteral("the pseudo-phase portrait of \"%1\" and \"%2\"")
                                 .arg(nameOf(k.pseudoPhase.xColumn), nameOf(k.pseudoPhase.yColumn));
        kor::PseudoPhaseRecord r = k.pseudoPhase;
        r.xColumn = columnOf(k.pseudoPhase.xColumn);
        r.yColumn = columnOf(k.pseudoPhase.yColumn);
        if (r.xColumn < 0 || r.yColumn < 0) dropped.append(what + QStringLiteral(": ") + gone);
        else attempt(what, [&] { return ps->showRecord(r); }, [ps] { ps->Button6Click(); });
    }
    if (k.five.made && fv) {
        const QString what = QStringLiteral("the five schedules");
        attempt(
            what,
            [&]() -> QString {
                const QList<QComboBox*> lists = fv->columnLists();
                for (int i = 0; i < 5; ++i) {
                    const QString& name = k.five.columns[size_t(i)];
                    const int at = name.isEmpty() ? 0 : lists[i]->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
                    if (at < 0 || (!name.isEmpty() && at == 0)) return QStringLiteral("the column \"%1\" is gone").arg(name);
                    lists[i]->setCurrentIndex(at);
                }
                fv->chooseSmoothing(k.five.smoothing);
                return QString();
            },
            [fv] {
                fv->Button9Click();
                fv->finishAtOnce();  // always a run: drawn to its end now
            });
    }

    // The controls as the user left them, the views and the cursors.
    for (const auto& f : k.smoothings) f();
    for (const auto& [list, text] : k.lists) {
        if (!list) continue;
        const int at = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at >= 0) list->setCurrentIndex(at);
    }
    for (const auto& [box, on] : k.checks)
        if (box) box->setChecked(on);
    for (const auto& [spin, value] : k.spins)
        if (spin) spin->setValue(value);
    const int samples = std::max(w.dataTable.rowCount() - 1, 0);
    for (const Work::View& v : k.views) {
        if (!v.chart) continue;
        if (v.moved) {
            // A schedule's X is its share of the time: the same times are
            // a smaller share of a longer record.
            const double scale = v.byTime && samples > 1 && k.samples > 1 ? double(k.samples - 1) / (samples - 1) : 1.0;
            v.chart->interaction().zoomTo(v.x0 * scale, v.x1 * scale, v.y0, v.y1, false);
        }
        v.chart->interaction().removeCursors();
        for (const kor::Chart::PointRef& p : {v.a, v.b})
            if (p.valid() && p.series < v.chart->seriesCount() && p.index < v.chart->series(p.series)->count())
                v.chart->interaction().pinCursor(p);
    }
    w.RedoAction->setEnabled(false);
    w.SaveProjectAction->setEnabled(k.saveEnabled || w.SaveProjectAction->isEnabled());
    if (s) m_drawnSamples = samples;
    return dropped;
}

unsigned LiveFollow::shownPages() const
{
    // On screen, the tab shown is made again now and the others when they
    // are shown; a window not on screen (the command line's) makes every one.
    if (!w.isVisible()) return kEveryPage;
    const int tab = w.PageControl1->currentIndex();
    return tab == 1 ? kSchedulePage : tab == 2 ? kPhasePage : tab == 3 ? kPseudoPhasePage : tab == 4 ? kFivePage : 0u;
}

unsigned LiveFollow::pagesToRemake()
{
    const unsigned shown = shownPages();
    m_stale |= kEveryPage & ~shown;
    return shown;
}

void LiveFollow::tabShown()
{
    const unsigned want = shownPages() & m_stale;
    if (!want) return;
    if (m_waiting || w.m_runs.active()) {
        scheduleRemake();
        return;
    }
    m_inView = true;
    m_inRemake = true;
    const QStringList dropped = makeAgain(keepWork(want));
    m_inRemake = false;
    keepInView();
    m_inView = false;
    showDropped(dropped);
}

void LiveFollow::makeAgainOrWait(Work work)
{
    if (m_waiting) {
        work = std::move(*m_waiting);
        work.pages = kEveryPage;
    }
    m_waiting.reset();
    const QStringList dropped = makeAgain(work);
    if (!dropped.isEmpty() && w.dataTable.rowCount() < 3 && work.any()) {
        // Names without numbers: made when the rows come.
        m_waiting = std::make_unique<Work>(std::move(work));
        w.statusBar()->showMessage(QStringLiteral("%1 holds no rows now: its constructions are made when they come.")
                                       .arg(QFileInfo(w.m_openPath).fileName()));
        return;
    }
    showDropped(dropped);
}

void LiveFollow::showDropped(const QStringList& dropped)
{
    if (dropped.isEmpty()) return;
    const QString head = dropped.size() == 1 ? QStringLiteral("Reload: a construction no longer fits and was dropped: ")
                                             : QStringLiteral("Reload: %1 constructions no longer fit and were dropped: ")
                                                   .arg(dropped.size());
    w.statusBar()->showMessage(head + dropped.join(QStringLiteral("; ")));
}

// ------------------------------------------------------------------ the follower

LiveFollow::LiveFollow(MainWindow& window) : QObject(&window), w(window)
{
    m_watcher = new QFileSystemWatcher(this);
    m_update = new QTimer(this);
    m_update->setSingleShot(true);
    m_remake = new QTimer(this);
    m_remake->setSingleShot(true);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &LiveFollow::noticed);
    // A file replaced by a rename over it, or gone and back, shows in its folder.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        const QString& path = w.m_openPath;
        if (path.isEmpty()) return;
        if (m_isGone || !m_watcher->files().contains(path) || !QFileInfo(path).isFile()) noticed();
    });
    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, &LiveFollow::noticed);
    connect(m_update, &QTimer::timeout, this, &LiveFollow::update);
    connect(m_remake, &QTimer::timeout, this, &LiveFollow::remake);
    m_sinceWhole.start();
    m_sinceRemake.start();
    m_wall.start();
}

LiveFollow::~LiveFollow() = default;

void LiveFollow::setInterval(int ms) { m_interval = std::max(ms, 0); }

bool LiveFollow::followsAppends() const { return w.m_openReader && wb::followsAppends(*w.m_openReader); }

void LiveFollow::rewatch()
{
    const QString& path = w.m_openPath;
    const bool on = w.ReloadOnChangeAction->isChecked() && !path.isEmpty();
    const QString folder = on ? QFileInfo(path).absolutePath() : QString();
    const QStringList files = m_watcher->files();
    const QStringList folders = m_watcher->directories();
    for (const QString& f : files)
        if (!on || f != path) m_watcher->removePath(f);
    for (const QString& d : folders)
        if (d != folder) m_watcher->removePath(d);
    if (!on) {
        m_poll->stop();
        return;
    }
    if (!m_poll->isActive()) m_poll->start();
    if (!files.contains(path) && QFileInfo(path).isFile()) m_watcher->addPath(path);
    if (!m_watcher->directories().contains(folder)) m_watcher->addPath(folder);
}

void LiveFollow::opened()
{
    m_waiting.reset();
    m_samples.clear();
    m_stale = 0;
    m_drawnSamples = -1;
    m_format = w.m_openFormat;
    m_follow.stop();
    m_wholeWanted = false;
    watch();
}

void LiveFollow::watch()
{
    const QString& path = w.m_openPath;
    const bool on = w.ReloadOnChangeAction->isChecked() && !path.isEmpty();
    m_isGone = false;
    rewatch();
    if (!on) {
        m_update->stop();
        m_follow.stop();
        return;
    }
    // Followed from the bytes its table is read from: read once more now,
    // so that no row between the first read and the follow is lost.
    if (followsAppends() && !(m_follow.following() && m_follow.path() == path)) {
        const QString failure = kor::failureOf([this] { readWhole(false); });
        if (!failure.isEmpty()) w.statusBar()->showMessage(failure);
    }
}

void LiveFollow::reload()
{
    if (w.m_runs.active() || w.m_openPath.isEmpty()) return;
    readWhole(false);
    rewatch();
}

void LiveFollow::noticed()
{
    if (!w.ReloadOnChangeAction->isChecked() || w.m_openPath.isEmpty()) return;
    // A look is on its way: it is never put off by later changes.
    if (m_update->isActive()) return;
    if (!followsAppends() || !m_follow.following()) m_wholeWanted = true;
    m_update->start(m_wholeWanted ? int(std::max<qint64>(0, m_interval - m_sinceWhole.elapsed())) : int(kFrameMs));
}

void LiveFollow::update()
{
    if (!w.ReloadOnChangeAction->isChecked() || w.m_openPath.isEmpty()) return;
    // Never under a run, nor under a message or dialog: tried again later.
    if (w.m_runs.active() || QApplication::activeModalWidget()) {
        m_update->start(std::max(m_interval, int(kFrameMs)));
        return;
    }
    updateNow();
    rewatch();
}

void LiveFollow::updateNow()
{
    const QString& path = w.m_openPath;
    if (!QFileInfo(path).isFile()) {
        gone();
        return;
    }
    if (m_isGone) {
        m_isGone = false;
        m_wholeWanted = true;
    }
    if (!takeAppends() || !m_wholeWanted) return;
    const qint64 since = m_sinceWhole.elapsed();
    if (since < m_interval) {
        m_update->start(int(m_interval - since));
        return;
    }
    m_wholeWanted = false;
    const QString failure = kor::failureOf([this] { readWhole(true); });
    if (!failure.isEmpty()) {
        // Being written (a data base half way through): read again at the next change.
        m_wholeWanted = true;
        w.statusBar()->showMessage(
            QStringLiteral("%1 could not be read now: %2").arg(QFileInfo(path).fileName(), failure));
    }
}

bool LiveFollow::takeAppends()
{
    if (m_wholeWanted || !followsAppends() || !m_follow.following()) return true;
    const kor::FileFollow::Result r = m_follow.poll();
    switch (r.change) {
    case kor::FileFollow::Change::None: break;
    case kor::FileFollow::Change::Appended: takeAppend(r); break;
    case kor::FileFollow::Change::Rewritten: m_wholeWanted = true; break;
    case kor::FileFollow::Change::Gone: gone(); return false;
    }
    return true;
}

void LiveFollow::gone()
{
    m_follow.stop();
    if (m_isGone) return;
    m_isGone = true;
    w.statusBar()->showMessage(
        QStringLiteral("%1 is gone: the last table is kept, and read again when the file comes back.")
            .arg(QFileInfo(w.m_openPath).fileName()));
}

void LiveFollow::readWhole(bool watched)
{
    const QString path = w.m_openPath;
    if (!w.m_openReader) {
        w.openProject(path);  // its replay makes its constructions itself
        return;
    }
    const kor::TableReader reader = *w.m_openReader;
    ++m_wholeReads;
    m_sinceWhole.restart();

    // Into a table of its own first: a file that cannot be read now leaves
    // the window as it was.
    kor::DataTable incoming;
    QString layout;
    if (wb::followsAppends(reader)) {
        const QByteArray bytes = kor::readingFile(path, [&] { return kor::readFileBytes(path); });
        // Seen by the watch, a last line without its break waits for it.
        const QByteArray used = watched ? kor::FileFollow::completeLines(bytes) : bytes;
        if (used.isEmpty() && watched) {
            m_follow.stop();
            m_wholeWanted = true;
            return;
        }
        if (reader == kor::TableReader::Delimited) {
            const kor::DelimitedFormat f =
                kor::readingFile(path, [&] { return kor::readDelimited(incoming, used, m_format ? &*m_format : nullptr); });
            m_format = f;
            layout = kor::describeDelimited(f);
        } else {
            kor::LineReader lines(used);
            kor::readingFile(path, [&] { kor::loadTextFile(incoming, lines); });
        }
        m_follow.start(path, used, !watched);
    } else {
        layout = w.readTable(incoming, reader, path, m_format ? &*m_format : nullptr);
        m_follow.stop();
    }

    m_samples.clear();
    const Work work = keepWork(kEveryPage);
    const QString project = w.projectFileName;
    m_inView = true;
    w.emptyTable();
    w.dataTable = std::move(incoming);
    w.refreshDataGrid();
    w.fillColumnLists();
    w.m_schedule->setConstructAvailable(true);
    w.setLanguageGroupEnabled(true);
    w.forgetConstructions();
    w.projectFileName = project;  // the same work, read again
    if (!watched) {
        w.m_delimitedShown = layout;
        w.showLoaded(path);
    }
    makeAgainOrWait(work);
    keepInView();
    m_inView = false;
    m_sinceRemake.restart();
}

bool LiveFollow::readColumn(int column)
{
    if (!m_inRemake) return false;
    const kor::DataTable& table = w.dataTable;
    const int rows = table.storedRows(column);
    kor::AnalysisState& st = w.st;
    auto it = m_samples.find(column);
    const bool usable = it != m_samples.end() && it->second.rows >= 2 && it->second.rows <= rows &&
                        table.cellView(column, it->second.rows - 1) == it->second.last;
    if (!usable) {
        if (it != m_samples.end()) m_samples.erase(it);
        return false;  // read whole; kept below once read
    }
    Samples& kept = it->second;
    // A column that ended above its last stored row (an empty cell) ends there still.
    if (kept.rows < rows && int(kept.values.size()) == kept.rows - 1) {
        kor::DataTable added;
        added.setColCount(1);
        added.setRowCount(rows - kept.rows + 1);
        added.setCell(0, 0, QStringLiteral("-"));
        for (int r = kept.rows; r < rows; ++r) added.setCell(0, r - kept.rows + 1, table.cellView(column, r));
        std::vector<double> more;
        try {
            more = kor::columnSamples(added, 0, st.sampleLimit);
        } catch (const kor::Error&) {
            m_samples.erase(it);
            return false;  // the whole reading says what it says of them
        }
        if (more.size() != size_t(rows - kept.rows) || kept.values.size() + more.size() > size_t(st.sampleLimit)) {
            m_samples.erase(it);
            return false;
        }
        kept.values.insert(kept.values.end(), more.begin(), more.end());
        kept.rows = rows;
        kept.last = table.cell(column, rows - 1);
    }
    st.noNumber = false;
    st.samples = kept.values;
    st.sampleCount = int(st.samples.size());
    st.sampleNorm = kvn::Maxa(st.samples.data(), st.samples.size());
    return true;
}

void LiveFollow::keepColumn(int column)
{
    if (!m_inRemake || w.st.samples.empty()) return;
    const int rows = w.dataTable.storedRows(column);
    if (rows < 2) return;
    m_samples[column] = {w.st.samples, rows, w.dataTable.cell(column, rows - 1)};
}

void LiveFollow::takeAppend(const kor::FileFollow::Result& r)
{
    if (r.replacesLastRow) m_samples.clear();
    const int cols = w.dataTable.colCount();
    try {
        if (*w.m_openReader == kor::TableReader::Delimited) {
            if (!m_format) throw kor::Error(QStringLiteral("no layout"));
            kor::appendDelimitedRows(w.dataTable, r.bytes, *m_format, r.replacesLastRow);
        } else {
            kor::appendTextRows(w.dataTable, r.bytes, r.replacesLastRow);
        }
    } catch (const kor::Error&) {
        m_wholeWanted = true;  // the full read says what is wrong
        return;
    }
    if (w.dataTable.colCount() != cols) {
        // A wider row: the column lists change, so it is read whole.
        m_wholeWanted = true;
        return;
    }
    ++m_appends;
    // The grid told of the new rows alone; one not made yet is made from the table.
    if (w.m_dataBase->made()) w.m_dataBase->StringGrid1Model->rowsAppended();
    else w.refreshDataGrid();
    scheduleRemake();
}

unsigned LiveFollow::pagesWithWork() const
{
    if (m_waiting) return kEveryPage;
    const FiveSchedulesPage* five = w.madeFiveSchedulesPage();
    return (w.records.schedules.isEmpty() ? 0u : kSchedulePage) | (w.records.phase.present ? kPhasePage : 0u) |
           (w.records.pseudoPhase.present ? kPseudoPhasePage : 0u) |
           (five && five->construction().made ? kFivePage : 0u);
}

bool LiveFollow::remakePending() const { return m_remake->isActive(); }

void LiveFollow::scheduleRemake()
{
    if (m_remake->isActive()) return;
    const unsigned work = pagesWithWork();
    if (!work) return;
    if (!m_waiting && !(work & shownPages())) {
        m_stale |= work;  // made when their tab is shown
        return;
    }
    const qint64 frame = kFrameMs - m_sinceRemake.elapsed();
    const qint64 budget = (m_nextRemakeNs - m_wall.nsecsElapsed() + 999999) / 1000000;
    m_remake->start(int(std::max<qint64>({0, frame, budget})));
}

void LiveFollow::remake()
{
    if (w.m_runs.active() || QApplication::activeModalWidget()) {
        m_remake->start(std::max(m_interval, int(kFrameMs)));
        return;
    }
    // The lines written since the last look are taken now, so that what
    // is drawn is the file as it is, not as it was a frame ago.
    if (!takeAppends()) return;
    m_remake->stop();  // this remake shows them
    if (m_wholeWanted) noticed();  // rewritten: read whole within its interval
    const qint64 startNs = m_wall.nsecsElapsed();
    while (!m_remakeStarts.empty() &&
           (m_remakeStarts.size() >= kBusyWindow || startNs - m_remakeStarts.front().wallNs > kBusyWindowNs))
        m_remakeStarts.pop_front();
    m_remakeStarts.push_back({startNs, threadBusyNs()});
    m_inView = true;
    m_inRemake = true;
    try {
        makeAgainOrWait(keepWork(pagesToRemake()));
    } catch (...) {
        m_inRemake = false;
        m_inView = false;
        throw;
    }
    m_inRemake = false;
    keepInView();
    m_inView = false;
    // The charts on screen repainted now, so that the cost that paces the
    // remakes is the whole of it.
    for (kor::Chart* c : w.findChildren<kor::Chart*>())
        if (c->isVisible()) c->replotNow();
    ++m_remakes;
    // What the thread spent from the oldest start kept to this one, over
    // the remakes between (this one alone when it is the first): the
    // processor time of one from its start to the next one's, that share of
    // the time between them.
    const RemakeStart& oldest = m_remakeStarts.front();
    const size_t between = m_remakeStarts.size() - 1;
    const double perRemakeNs = between ? double(m_remakeStarts.back().busyNs - oldest.busyNs) / double(between)
                                       : double(threadBusyNs() - oldest.busyNs);
    m_nextRemakeNs = startNs + qint64(perRemakeNs / kBusyShare);
    m_sinceRemake.restart();
}

// ------------------------------------------------------------------ follow the end

void LiveFollow::followOn(QWidget* page, const FollowControls& controls)
{
    if (m_pages.isEmpty() && w.PageControl1)
        connect(w.PageControl1, &QTabWidget::currentChanged, this, &LiveFollow::tabShown);
    m_pages.append({page, controls});
    connect(controls.on, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) return;
        const bool was = m_inView;
        m_inView = true;
        keepInView();
        m_inView = was;
    });
    connect(controls.seconds, &QSpinBox::valueChanged, this, [this] {
        const bool was = m_inView;
        m_inView = true;
        keepInView();
        m_inView = was;
    });
    for (kor::Chart* c : page->findChildren<kor::Chart*>()) {
        connect(c, &kor::Chart::zoomed, this, [this, page] { leaveFollow(page); });
        connect(c, &kor::Chart::undoZoomed, this, [this, page] { leaveFollow(page); });
        c->plot()->installEventFilter(this);
    }
}

bool LiveFollow::eventFilter(QObject* watched, QEvent* event)
{
    // Panning (the middle button) moves the view by hand.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
        for (const Page& p : m_pages)
            if (p.page && p.page->isAncestorOf(static_cast<QWidget*>(watched))) leaveFollow(p.page);
    return QObject::eventFilter(watched, event);
}

void LiveFollow::leaveFollow(QWidget* page)
{
    if (m_inView) return;
    for (const Page& p : m_pages)
        if (p.page == page && p.controls.on->isChecked()) p.controls.on->setChecked(false);
}

void LiveFollow::keepInView()
{
    const int samples = std::max(w.dataTable.rowCount() - 1, 0);
    for (const Page& p : m_pages) {
        if (!p.page || !p.controls.following()) continue;
        const double span = p.controls.seconds->value() / secondsPerSample(samples);
        const double share = samples > 1 ? std::min(1.0, span / (samples - 1)) : 1.0;
        for (kor::Chart* c : p.page->findChildren<kor::Chart*>()) {
            bool drawn = false;
            for (int s = 0; s < c->seriesCount() && !drawn; ++s) drawn = c->series(s)->count() > 0;
            if (!drawn) continue;
            if (share >= 1.0) {
                if (c->interaction().isZoomed()) c->interaction().undoZoom();
                continue;
            }
            const double x1 = c->drawing().bottomMax();
            c->interaction().zoomTo(x1 - share * (x1 - c->drawing().bottomMin()), x1, c->drawing().leftMin(),
                                    c->drawing().leftMax(), false);
        }
    }
}

double LiveFollow::secondsPerSample(int samples)
{
    if (w.time.column.isEmpty()) return w.time.interval;
    if (m_clock.samples == samples && m_clock.choice == w.time) return m_clock.seconds;
    QString fallback;  // a column that does not fit: the interval, as the constructions take it
    double seconds = w.time.interval;
    try {
        seconds = kor::timeBaseOf(w.time, w.dataTable, samples, &fallback).interval();
    } catch (const kor::Error&) {
    }
    m_clock = {w.time, samples, seconds};
    return seconds;
}

}  // namespace wb
