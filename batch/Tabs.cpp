#include "batch/Tabs.h"
#include "batch/Analysis.h"

#include "workbench/FiveSchedulesPage.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"

#include "core/analysis.h"
#include "core/datatable.h"
#include "core/error.h"
#include "core/project.h"
#include "core/textfile.h"
#include "core/timebase.h"
#include "ui/chart.h"
#include "ui/desktop.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

#include <cstdio>
#include <functional>
#include <utility>

namespace kb {

namespace {

// The window's desktop while it works for the command line: no dialog opens
// (nothing would answer it) but the one open dialog asked for a data base,
// answered with its file and the filter that takes it (a delimited text
// file's import dialog with the layout detected); messages and errors
// go to standard error and are counted, a file or a question is declined, a
// modal window of the workbench's own is not shown (nobody is there to close
// it), no program is started and no document opened.
class StderrDesktop final : public kor::Desktop {
public:
    StderrDesktop() : m_previous(kor::setDesktop(this)) {}
    ~StderrDesktop() override { kor::setDesktop(m_previous); }
    StderrDesktop(const StderrDesktop&) = delete;
    StderrDesktop& operator=(const StderrDesktop&) = delete;

    kor::FileAnswer openFile(QWidget*, const kor::FileRequest& r) override
    {
        kor::FileAnswer a;
        if (open.isEmpty()) return a;
        a.filterIndex = filterTaking(r.filter, open);
        if (a.filterIndex == 0) throw kor::Error(QStringLiteral("'%1': the workbench opens no such file.").arg(open));
        a.accepted = true;
        a.path = open;
        open.clear();
        return a;
    }
    kor::FileAnswer saveFile(QWidget*, const kor::FileRequest&) override { return {}; }
    void message(QWidget*, const QString& text) override { print(text); }
    void error(QWidget*, const QString& text) override
    {
        ++errors;
        print(text);
    }
    kor::Answer question(QWidget*, const QString& text, bool) override
    {
        print(text);
        return kor::Answer::No;
    }
    int runModal(QDialog*) override { return 0; }
    // A delimited text file is read with the layout detected, as the import
    // dialog offers it.
    bool chooseDelimited(QWidget*, const kor::DelimitedRequest&, kor::DelimitedFormat*) override { return true; }
    void openUrl(const QUrl&) override {}
    void startProgram(const QString&) override {}
    void endProgram() override {}

    QString open;  // the file the next open dialog answers
    int errors = 0;

private:
    // The first filter (from 1) whose patterns take the file's name; 0 none.
    static int filterTaking(const QString& filter, const QString& path)
    {
        const QStringList parts = filter.split(QLatin1Char('|'));
        const QString name = QFileInfo(path).fileName();
        for (qsizetype i = 1; i < parts.size(); i += 2)
            for (const QString& pattern : parts[i].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern.trimmed()),
                                            QRegularExpression::CaseInsensitiveOption);
                if (re.match(name).hasMatch()) return int(i / 2) + 1;
            }
        return 0;
    }
    static void print(const QString& text)
    {
        const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
        std::fflush(stderr);
    }
    kor::Desktop* m_previous;
};

const OptionSpec kColumnOption{QStringLiteral("column"), QChar(), true, true};

int maxColumns(Tab t)
{
    switch (t) {
    case Tab::Schedule: return kor::kProjectSlots;
    case Tab::Phase: return 1;
    case Tab::PseudoPhase: return 0;
    case Tab::Five: return 5;
    }
    return 0;
}

QString tabName(Tab t)
{
    switch (t) {
    case Tab::Schedule: return QStringLiteral("schedule");
    case Tab::Phase: return QStringLiteral("phase");
    case Tab::PseudoPhase: return QStringLiteral("pseudo-phase");
    case Tab::Five: return QStringLiteral("five");
    }
    return QString();
}

QWidget* pageOf(wb::MainWindow& w, Tab t)
{
    switch (t) {
    case Tab::Schedule: return w.schedulePage();
    case Tab::Phase: return w.phasePage();
    case Tab::PseudoPhase: return w.pseudoPhasePage();
    case Tab::Five: return w.fiveSchedulesPage();
    }
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ the options

QList<OptionSpec> drawingOptions()
{
    return QList<OptionSpec>{{QStringLiteral("tab"), QChar(), true},
                             kColumnOption,
                             {QStringLiteral("x"), QChar(), true},
                             {QStringLiteral("y"), QChar(), true},
                             {QStringLiteral("derivative"), QChar(), false},
                             longOption()} +
           smoothingOptionSpecs() + timeOptions();
}

QString drawingHelp()
{
    return QStringLiteral(
        "IN is a project (.kvp), replayed as Open project does, or a data base\n"
        "(.kvb, .txt, .xls, .xlsx and what else Open data base reads), read as\n"
        "Open data base reads it. What to draw is then set on the tab's controls\n"
        "and Construct pressed (after a project, besides what it drew):\n"
        "\n"
        "--tab T           schedule, phase (the phase portrait), pseudo-phase or five\n"
        "                  (the five schedules)\n"
        "--column C        a column, by its name in row 0 or its index from 0; given\n"
        "                  up to six times on schedule (one schedule each), once on\n"
        "                  phase, up to five times on five (top to bottom)\n"
        "--x C, --y C      the two columns of the pseudo-phase portrait\n"
        "%1"
        "--derivative      the derivative (schedule only, with a smoothing other\n"
        "                  than --none)\n"
        "--long            long records: every number of a column, up to 100 million\n"
        "                  (without it at most 65535, as in the window with the option\n"
        "                  \"Long records\" off)\n"
        "%2")
        .arg(smoothingHelp(true), timeHelp());
}

Tab tabOf(const QString& name)
{
    for (Tab t : {Tab::Schedule, Tab::Phase, Tab::PseudoPhase, Tab::Five})
        if (name == tabName(t)) return t;
    throw WrongCall{QStringLiteral("--tab is schedule, phase, pseudo-phase or five, not '%1'").arg(name)};
}

Drawing drawingOf(const Arguments& a)
{
    a.requirePositional(1, QStringLiteral("IN, a project or a data base"));
    Drawing d;
    d.input = a.positional()[0];
    d.project = d.input.endsWith(QLatin1String(".kvp"), Qt::CaseInsensitive);
    d.tab = tabOf(a.required(QStringLiteral("tab")));
    d.columns = a.values(QStringLiteral("column"));
    d.x = a.value(QStringLiteral("x"));
    d.y = a.value(QStringLiteral("y"));
    d.longRecords = a.has(longOption().name);
    d.time = timeChoiceOf(a);
    const QString tab = tabName(d.tab);

    const int most = maxColumns(d.tab);
    if (most == 0 && !d.columns.isEmpty())
        throw WrongCall{QStringLiteral("--tab %1 takes its columns as --x and --y, not --column").arg(tab)};
    if (d.columns.size() > most)
        throw WrongCall{QStringLiteral("--tab %1 draws at most %2 column(s); --column is given %3 times")
                            .arg(tab)
                            .arg(most)
                            .arg(d.columns.size())};
    const bool xy = a.has(QStringLiteral("x")) || a.has(QStringLiteral("y"));
    if (d.tab == Tab::PseudoPhase) {
        if (xy && (d.x.isEmpty() || d.y.isEmpty()))
            throw WrongCall{QStringLiteral("--tab pseudo-phase needs both --x and --y")};
    } else if (xy) {
        throw WrongCall{QStringLiteral("--x and --y are the columns of --tab pseudo-phase only")};
    }
    if (!d.project && !d.constructs())
        throw WrongCall{QStringLiteral("'%1' is a data base: say what to draw with %2")
                            .arg(d.input, d.tab == Tab::PseudoPhase ? QStringLiteral("--x and --y")
                                                                    : QStringLiteral("--column"))};
    if (d.project && d.tab == Tab::Five && !d.constructs())
        throw WrongCall{QStringLiteral("a project keeps no five schedules: choose them with --column")};

    d.smoothing = smoothingOf(a);
    d.derivative = a.has(QStringLiteral("derivative"));
    const bool portrait = d.tab == Tab::Phase || d.tab == Tab::PseudoPhase;
    if (portrait && !kor::offeredOnPortraits(d.smoothing.kind)) {
        const auto offered = [](kor::SmoothingKind k) { return kor::offeredOnPortraits(k); };
        const auto notOffered = [](kor::SmoothingKind k) { return !kor::offeredOnPortraits(k); };
        throw WrongCall{QStringLiteral("--tab %1 smooths by %2; %3 is for schedule and five")
                            .arg(tab, kor::optionList(offered, false), kor::optionList(notOffered, false))};
    }
    if (d.derivative && d.tab != Tab::Schedule)
        throw WrongCall{QStringLiteral("--derivative is for --tab schedule only")};
    if (d.derivative && !d.smoothing.smooths()) throw WrongCall{derivativeRefusal()};
    if (d.constructs() && !portrait && d.columns.isEmpty())
        throw WrongCall{QStringLiteral("--tab %1 needs --column").arg(tab)};
    return d;
}

// ------------------------------------------------------------------ the window

struct DrawnTab::Impl {
    StderrDesktop dialogs;  // installed before the window is made
    wb::MainWindow window;
    Tab tab = Tab::Schedule;

    void open(const Drawing& d);
    // --time-column named on the table's column, once it is read.
    void takeTimeColumn(const Drawing& d, const kor::DataTable& table);
    void construct(const Drawing& d);
    void constructSchedules(const Drawing& d, const QList<int>& columns);
    void constructPhase(const Drawing& d, int column);
    void constructPseudoPhase(const Drawing& d, int x, int y);
    void constructFive(const Drawing& d, const QList<int>& columns);
    // Runs a construction; its error is told after the file and the columns
    // its values came from. False when it failed.
    bool constructing(const Drawing& d, const QList<int>& columns, const std::function<void()>& f);
};

bool DrawnTab::Impl::constructing(const Drawing& d, const QList<int>& columns, const std::function<void()>& f)
{
    const QString failure = kor::failureOf(f);
    if (failure.isEmpty()) return true;
    QStringList names;
    for (int c : columns) names.append(window.table().cell(c, 0));
    dialogs.error(&window, fromWhere(fromColumns(d.input, names), failure));
    return false;
}

void DrawnTab::Impl::open(const Drawing& d)
{
    // The user's options (legend, 3D look, line widths, the second charts),
    // as the window reads them when it first shows; nothing is written back.
    window.optionsDialog()->readSettings();
    // Long records as the command line says, whatever the store holds.
    window.optionsDialog()->LongRecordsCheck->setChecked(d.longRecords);
    window.analysis().sampleLimit = d.longRecords ? kor::kMaxLongSamples : kor::kMaxSamples;
    // The clock as the command line says, whatever the store holds; a time
    // column is named once the table is open.
    window.timeChoice() = kor::TimeChoice{d.time.interval, QString()};
    window.setRefuseTimeFallback(true);
    if (d.project) {
        // The project's bytes, read once. A file that is no project (a bad
        // size line) ends here; an error that ends the opening is thrown on;
        // a construction that cannot be made is reported and the others drawn.
        QByteArray file = kor::readFileBytes(d.input);
        {
            kor::DataTable check;
            kor::readingFile(d.input, [&] { kor::readProject(kor::projectHeader(file), check); });
            takeTimeColumn(d, check);
        }
        window.OpenProjPostr(std::move(file), d.input);
        return;
    }
    // Open data base, its dialog answered with the file.
    if (!QFileInfo(d.input).isFile()) kor::readFileBytes(d.input);  // the reader's own message
    dialogs.open = d.input;
    window.OpenActionExecute();
    dialogs.open.clear();
    takeTimeColumn(d, window.table());
}

void DrawnTab::Impl::takeTimeColumn(const Drawing& d, const kor::DataTable& table)
{
    if (d.time.column.isEmpty()) return;
    // By name or index, checked to rise before anything is drawn on it.
    const int column = columnOf(table, d.time.column);
    kor::TimeBase::fromTimes(kor::columnSamples(table, column, window.analysis().sampleLimit));
    window.timeChoice().column = table.cell(column, 0);
}

void DrawnTab::Impl::construct(const Drawing& d)
{
    if (!d.constructs()) return;
    QList<int> columns;
    for (const QString& c : d.columns) columns.append(columnOf(window.table(), c));
    switch (d.tab) {
    case Tab::Schedule: constructSchedules(d, columns); break;
    case Tab::Phase: constructPhase(d, columns.value(0)); break;
    case Tab::PseudoPhase:
        constructPseudoPhase(d, columnOf(window.table(), d.x), columnOf(window.table(), d.y));
        break;
    case Tab::Five: constructFive(d, columns); break;
    }
}

void DrawnTab::Impl::constructSchedules(const Drawing& d, const QList<int>& columns)
{
    wb::SchedulePage* p = window.schedulePage();
    p->CheckBox1->setChecked(false);  // drawn at once
    for (int c : columns) {
        if (window.analysis().slotCounter >= kor::kProjectSlots)
            throw kor::Error(QStringLiteral("The schedule chart holds six schedules: '%1' is not drawn.")
                                 .arg(window.table().cell(c, 0)));
        p->chooseSmoothing(d.smoothing);
        p->CheckBox5->setChecked(d.derivative);
        p->ComboBox1->setCurrentIndex(c);
        constructing(d, {c}, [p] { p->consGraphClick(); });
    }
}

void DrawnTab::Impl::constructPhase(const Drawing& d, int column)
{
    wb::PhasePage* p = window.phasePage();
    p->CheckBox2->setChecked(false);
    p->chooseSmoothing(d.smoothing);
    p->ComboBox2->setCurrentIndex(column);
    constructing(d, {column}, [p] { p->Button5Click(); });
}

void DrawnTab::Impl::constructPseudoPhase(const Drawing& d, int x, int y)
{
    wb::PseudoPhasePage* p = window.pseudoPhasePage();
    p->CheckBox3->setChecked(false);
    p->chooseSmoothing(d.smoothing);
    p->ComboBox3->setCurrentIndex(x);
    p->ComboBox4->setCurrentIndex(y);
    constructing(d, {x, y}, [p] { p->Button6Click(); });
}

void DrawnTab::Impl::constructFive(const Drawing& d, const QList<int>& columns)
{
    wb::FiveSchedulesPage* p = window.fiveSchedulesPage();
    p->chooseSmoothing(d.smoothing);
    const QList<QComboBox*> lists = p->columnLists();
    // Item 0 of each list is the empty one.
    for (int k = 0; k < lists.size(); ++k) lists[k]->setCurrentIndex(k < columns.size() ? columns[k] + 1 : 0);
    if (!constructing(d, columns, [p] { p->Button9Click(); })) return;
    // The five schedules are always a run: its ticks, one after the other,
    // without waiting for the timer. A run ends after at most a tick a point.
    for (long tick = 0; p->running() && tick <= 2L * window.analysis().sampleLimit + 2; ++tick)
        constructing(d, columns, [p] { p->tick(); });
}

DrawnTab::DrawnTab(const Drawing& d, CurveNumbers numbers) : m(new Impl)
{
    if (numbers == CurveNumbers::PictureOnly)
        for (kor::Chart* c : m->window.findChildren<kor::Chart*>()) c->store().setKeepsSources(false);
    m->tab = d.tab;
    m->open(d);
    m->construct(d);
}

DrawnTab::~DrawnTab() = default;

wb::MainWindow& DrawnTab::window() { return m->window; }

int DrawnTab::errors() const { return m->dialogs.errors; }

void DrawnTab::showAt(QSize size)
{
    wb::MainWindow& w = m->window;
    w.tabs()->setCurrentWidget(pageOf(w, m->tab));
    // Shown, though never on a screen, so that the charts lay themselves out
    // and draw at the size given as they would on screen (a hidden chart
    // keeps the layout of its first size).
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.show();
    if (m->tab != Tab::Five) {
        kor::Chart* chart = m->tab == Tab::Schedule ? w.schedulePage()->Chart1
                            : m->tab == Tab::Phase  ? w.phasePage()->Chart2
                                                    : w.pseudoPhasePage()->Chart3;
        chart->resize(size);
        return;
    }
    // The five charts share the height, the first ones a pixel more when it
    // does not divide by five.
    const QList<kor::Chart*> five = w.fiveSchedulesPage()->fiveCharts();
    for (int k = 0; k < five.size(); ++k)
        five[k]->resize(size.width(), size.height() / 5 + (k < size.height() % 5 ? 1 : 0));
}

}  // namespace kb
