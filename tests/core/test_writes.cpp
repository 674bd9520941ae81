// Writes that lose nothing: a save that meets a full disk or a file size
// limit keeps the old file and says why in the system's words, a killed save
// leaves nothing that the next save into the folder does not clear, a line
// break inside a cell never splits an entry of a line-based file, and the
// spreadsheet export prints numbers with a decimal point whatever the C
// library's locale, visiting only the cells the table holds.
#include "core/database.h"
#include "core/datatable.h"
#include "core/error.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/startup.h"
#include "core/textfile.h"
#include "core/curvefile.h"

#include <gtest/gtest.h>

#include "tests/common/test_util.h"
#include "tests/core/sheet_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <zip.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using kor::DataTable;

// A small table (a few KB in every format): version v in its name cell.
DataTable smallTable(int version)
{
    DataTable t;
    t.setColCount(2);
    t.setRowCount(120);
    for (int c = 0; c < 2; ++c) {
        t.setCell(c, 0, QStringLiteral("v%1 c%2").arg(version).arg(c));
        for (int r = 1; r < 120; ++r) t.setCell(c, r, QStringLiteral("%1,25").arg(r * (version + 1)));
    }
    return t;
}

// Every way the suite saves a user file, each a few KB: the sizes that a
// buffered save used to lose without a word.
struct Save {
    const char* name;
    const char* file;
    std::function<void(const QString& path, int version)> write;
};

std::vector<Save> saves()
{
    return {
        {"data base", "t.kvb", [](const QString& p, int v) { kor::writeDataBase(smallTable(v), p); }},
        {"project", "t.kvp",
         [](const QString& p, int v) { kor::writeTextLines(p, kor::projectLines(smallTable(v), {})); }},
        {"text column", "t.txt", [](const QString& p, int v) { kor::writeTextColumn(smallTable(v), p); }},
        {"curve file", "c.txt",
         [](const QString& p, int v) {
             QStringList values;
             for (int i = 0; i < 300; ++i) values << QString::number(i * (v + 1));
             kor::writeCurveFile(p, QStringLiteral("curve %1").arg(v), values);
         }},
        {"spreadsheet", "t.xlsx", [](const QString& p, int v) { kor::exportSpreadsheet(smallTable(v), 2, 120, p); }},
        {"picture", "p.png",
         [](const QString& p, int v) { kor::writeFileSafely(p, QByteArray(3000, char('a' + v))); }},
    };
}

QStringList folderEntries(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Runs body in a child process and returns what it wrote to its pipe. The
// child is single-threaded, so it may enter namespaces of its own.
QString inChild(const std::function<QString()>& body)
{
    int fds[2];
    if (pipe(fds) != 0) return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QByteArray out;
        try {
            out = body().toUtf8();
        } catch (const std::exception& e) {
            out = QByteArray("exception: ") + e.what();
        }
        if (write(fds[1], out.constData(), size_t(out.size())) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    QByteArray out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) out += "\nthe child ended by signal " + QByteArray::number(WTERMSIG(status));
    return QString::fromUtf8(out);
}

// Saves version 1 over version 0 of every kind; the report names each save
// that did not keep the old file, left a file behind, or did not give
// `reason` (empty when all held).
QString failingSavesReport(const QString& dir, const QString& reason, const std::function<void()>& fillUp)
{
    QString report;
    const std::vector<Save> all = saves();
    for (const Save& s : all) s.write(dir + QLatin1Char('/') + QLatin1String(s.file), 0);
    QHash<QString, QByteArray> old;
    for (const Save& s : all) old[s.file] = kor::test::readAll(dir + QLatin1Char('/') + QLatin1String(s.file));
    fillUp();
    const QStringList before = folderEntries(dir);
    for (const Save& s : all) {
        const QString target = dir + QLatin1Char('/') + QLatin1String(s.file);
        QString msg;
        try {
            s.write(target, 1);
        } catch (const kor::Error& e) {
            msg = e.message();
        }
        if (!msg.contains(reason) || !msg.contains(target))
            report += QStringLiteral("%1: the message \"%2\"\n").arg(QLatin1String(s.name), msg);
        if (msg.contains(QLatin1String("Unknown error")) || msg.contains(QLatin1String("ZIP_")))
            report += QStringLiteral("%1: a library's code in \"%2\"\n").arg(QLatin1String(s.name), msg);
        if (kor::test::readAll(target) != old[s.file])
            report += QStringLiteral("%1: the old file changed\n").arg(QLatin1String(s.name));
        if (folderEntries(dir) != before)
            report += QStringLiteral("%1: left %2\n").arg(QLatin1String(s.name), folderEntries(dir).join(QLatin1Char(' ')));
    }
    return report;
}

}  // namespace

// A file size limit holds for every user, root too, and needs no privilege:
// the writes fail with EFBIG as on a full disk.
TEST(Writes, FileSizeLimitKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = inChild([&] {
        kor::startProcess();  // SIGXFSZ ignored, as in every program
        return failingSavesReport(dir.path(), QStringLiteral("File too large"), [] {
            rlimit lim{512, 512};
            setrlimit(RLIMIT_FSIZE, &lim);
        });
    });
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}

// A real full disk: a tmpfs of 64 KB mounted in a mount namespace of the
// child's own, filled up before the saves.
TEST(Writes, FullDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray mnt = QFile::encodeName(dir.path());
    const QString report = inChild([&]() -> QString {
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("SKIP no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("korvane-test", mnt.constData(), "tmpfs", 0, "size=64k") != 0)
            return QStringLiteral("SKIP tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return failingSavesReport(dir.path(), QStringLiteral("No space left on device"), [&] {
            const int fd = open((mnt + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
            const QByteArray block(512, 'f');
            while (write(fd, block.constData(), size_t(block.size())) > 0) {}
            while (write(fd, block.constData(), 1) > 0) {}
            close(fd);
        });
    });
    if (report.startsWith(QLatin1String("SKIP"))) GTEST_SKIP() << report.toStdString();
    EXPECT_TRUE(report.isEmpty()) << report.toStdString();
}

namespace {

QString ourTemporary(const QString& name, const QByteArray& host, long pid)
{
    return QStringLiteral(".%1.korvane-save.%2.%3.Ab12Cd").arg(name, QString::fromLatin1(host)).arg(pid);
}

QByteArray thisHost()
{
    char h[256] = {};
    gethostname(h, sizeof h - 1);
    QByteArray b(h);
    b.replace('.', '_');
    return b;
}

}  // namespace

// A killed save leaves its temporary file; the next save into the folder
// removes it, and nothing that is not a temporary file of ours whose process
// is gone.
TEST(Writes, NextSaveClearsWhatKilledSavesLeft)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("big.kvb"));
    const QByteArray bytes(16 << 20, 'k');
    kor::writeFileSafely(target, bytes);
    int leftBehind = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
                try {
                    kor::writeFileSafely(target, bytes);
                } catch (...) {
                    _exit(3);
                }
            }
        }
        usleep(useconds_t(5000 + attempt * 7000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        leftBehind += int(folderEntries(dir.path()).size()) - 1;
    }

    // Beside them: files that look alike but are not ours to remove.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const QByteArray host = thisHost();
    const QStringList keep{
        ourTemporary(QStringLiteral("x.kvb"), host, long(getpid())),        // a save still running
        ourTemporary(QStringLiteral("x.kvb"), "other_host", long(gone)),    // another machine's
        QStringLiteral(".out.xlsx.Ab12Cd"),                                 // another program's
        QStringLiteral("x.kvb.korvane-save.%1.%2.Ab12Cd").arg(QString::fromLatin1(host)).arg(gone),  // not hidden
        QStringLiteral(".x.kvb.korvane-save.%1.%2.Ab12C").arg(QString::fromLatin1(host)).arg(gone),  // wrong length
    };
    for (const QString& k : keep) kor::test::writeTemp(dir, k, "not ours");
    const QString stale = ourTemporary(QStringLiteral("y.xlsx"), host, long(gone));
    kor::test::writeTemp(dir, stale, "a killed save's");
    ASSERT_TRUE(QDir().mkdir(dir.filePath(ourTemporary(QStringLiteral("d"), host, long(gone)))));

    kor::exportSpreadsheet(smallTable(0), 2, 120, dir.filePath(QStringLiteral("y.xlsx")));
    QStringList want = keep;
    want << QStringLiteral("big.kvb") << QStringLiteral("y.xlsx");
    want.sort();
    EXPECT_EQ(folderEntries(dir.path()), want);
    EXPECT_TRUE(QFileInfo(dir.filePath(ourTemporary(QStringLiteral("d"), host, long(gone)))).isDir());
    std::printf("[ temporary files left by 8 killed saves before the next save: %d ]\n", leftBehind);
}

// A cell's line break (Alt+Enter in a spreadsheet, &#10; in its XML) is
// written as a blank: every entry stays one line and the file reads back as
// the same table.
TEST(Writes, LineBreakInsideACellIsWrittenAsABlank)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char16_t* cell;
        const char16_t* kvb;    // blanks are dropped from every .kvb and project entry
        const char16_t* curve;  // a curve file's title is written as it is otherwise
    };
    const Case cases[] = {
        {u"a\nb", u"ab", u"a b"},          {u"a\r\nb", u"ab", u"a b"},
        {u"a\rb", u"ab", u"a b"},          {u"a\n\nb", u"ab", u"a  b"},
        {u"Name\r\n", u"Name", u"Name "},  {u"\nName", u"Name", u" Name"},
        {u"x\n\r\ny", u"xy", u"x  y"},     {u"plain", u"plain", u"plain"},
    };
    for (const Case& k : cases) {
        const QString cell = QString::fromUtf16(k.cell);
        SCOPED_TRACE(cell.toStdString());
        DataTable t;
        t.setColCount(3);
        t.setRowCount(3);
        t.setCell(0, 0, QStringLiteral("first"));
        t.setCell(0, 1, QStringLiteral("1"));
        t.setCell(1, 0, cell);
        t.setCell(1, 1, QStringLiteral("2"));
        t.setCell(2, 0, QStringLiteral("last"));
        t.setCell(2, 1, QStringLiteral("3"));

        const QString kvb = dir.filePath(QStringLiteral("t.kvb"));
        kor::writeDataBase(t, kvb);
        DataTable back;
        kor::loadDataBase(back, kvb);
        EXPECT_EQ(back.cell(1, 0), QString::fromUtf16(k.kvb));
        EXPECT_EQ(back.cell(2, 0), QStringLiteral("last"));
        EXPECT_EQ(back.cell(2, 1), QStringLiteral("3"));
        EXPECT_EQ(back.storedCols(), 3);

        const QString kvp = dir.filePath(QStringLiteral("t.kvp"));
        kor::writeTextLines(kvp, kor::projectLines(t, {}));
        DataTable project;
        kor::readProjectFile(kvp, project);
        EXPECT_EQ(project.cell(1, 0), QString::fromUtf16(k.kvb));
        EXPECT_EQ(project.cell(2, 1), QStringLiteral("3"));
        EXPECT_EQ(project.storedCols(), 3);

        kor::writeCurveFile(kvp, cell, {QStringLiteral("1"), QStringLiteral("2")});
        EXPECT_EQ(kor::readTextLines(kvp), (QStringList{QString::fromUtf16(k.curve), "1", "2"}));
    }
}

// A long table's data base is written a piece at a time: the very bytes of
// the one buffer, cells of every kind (texts to clean, points, blanks,
// Cyrillic, breaks, empty cells, a column of names only) included.
TEST(Writes, LongDataBaseIsWrittenInPiecesAsOneBuffer)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataTable t;
    constexpr int kRows = 1400000;  // 4.2 million cells: past the one buffer's size
    t.setColCount(4);
    t.setRowCount(kRows + 2);
    const QString odd[] = {QStringLiteral("a b"), QStringLiteral("1.5"), QStringLiteral("Время, с"), QStringLiteral("x\ny"),
                           QStringLiteral("-123,456789012346"), QString()};
    for (int r = 0; r < kRows; ++r) {
        t.setCell(0, r, QString::number(r % 9973) + QStringLiteral(",25"));
        t.setCell(1, r, r % 1009 == 0 ? odd[size_t(r / 1009) % std::size(odd)] : QString::number(r));
        if (r % 3) t.setCell(2, r, QStringLiteral("%1,%2").arg(r).arg(r % 7));
    }
    t.setCell(3, 0, QStringLiteral("names only"));
    const QString kvb = dir.filePath(QStringLiteral("long.kvb"));
    kor::writeDataBase(t, kvb);
    QFile f(kvb);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == kor::dataBaseBytes(t, t.colCount(), t.rowCount()));
}

// From a spreadsheet whose cell holds a break to a data base and back.
TEST(Writes, SpreadsheetCellWithABreakBecomesOneEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataTable t;
    t.setCell(0, 0, QStringLiteral("two\nlines"));
    t.setCell(0, 1, QStringLiteral("1,5"));
    t.setCell(1, 0, QStringLiteral("crlf\r\nname"));
    t.setCell(1, 1, QStringLiteral("2"));
    const QString xlsx = dir.filePath(QStringLiteral("b.xlsx"));
    kor::exportSpreadsheet(t, 2, 2, xlsx);
    DataTable sheet;
    kor::importSpreadsheet(sheet, xlsx);
    ASSERT_EQ(sheet.cell(0, 0), QStringLiteral("two\nlines"));
    const QString kvb = dir.filePath(QStringLiteral("b.kvb"));
    kor::writeDataBase(sheet, kvb);
    EXPECT_EQ(kor::readTextLines(kvb), (QStringList{"2", "4", "twolines", "1,5", "crlfname", "2"}));
}

// Every program makes the C library's numeric locale "C" at start, whatever
// locale the environment names.
TEST(Writes, StartLeavesTheCNumericLocaleC)
{
    const bool comma = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
    std::setlocale(LC_MESSAGES, "ru_RU.UTF-8");
    kor::startProcess();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "C");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", 1.5);
    EXPECT_STREQ(buf, "1.5");
    if (!comma && qEnvironmentVariableIsSet("KORVANE_COMMA_LOCALE"))
        ADD_FAILURE() << "the test run names a comma locale but ru_RU.UTF-8 is not installed (LOCPATH "
                      << qgetenv("LOCPATH").toStdString() << ")";
}

namespace {

QByteArray sheetXml(const QString& path) { return sheetfix::readPart(path, "xl/worksheets/sheet1.xml"); }

}  // namespace

// Under a C library locale of the decimal comma (the installed ru_RU.UTF-8)
// the export still writes numbers with a point, and reads back as written.
TEST(Writes, ExportUnderTheRussianLocaleReadsBack)
{
    const char* had = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    if (!had) {
        if (qEnvironmentVariableIsSet("KORVANE_COMMA_LOCALE")) FAIL() << "ru_RU.UTF-8 is not installed";
        GTEST_SKIP() << "ru_RU.UTF-8 is not installed here (./korvane test makes one)";
    }
    struct Restore {
        ~Restore() { kor::startProcess(); }
    } restore;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", 1.5);
    ASSERT_STREQ(buf, "1,5") << "the locale gives no decimal comma";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataTable t;
    t.setCell(0, 0, QStringLiteral("x"));
    t.setCell(0, 1, QStringLiteral("1,5"));
    t.setCell(0, 2, QStringLiteral("-0,000125"));
    t.setCell(0, 3, QStringLiteral("12345678,5"));
    const QString path = dir.filePath(QStringLiteral("ru.xlsx"));
    kor::exportSpreadsheet(t, 1, 4, path);
    const QByteArray xml = sheetXml(path);
    EXPECT_TRUE(xml.contains("<v>1.5</v>")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("<v>1,5</v>"));
    DataTable back;
    kor::importSpreadsheet(back, path);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(back.cell(0, r), t.cell(0, r));
}

// A table that declares the largest sheet and holds two cells exports the
// two cells (the walk follows what is stored, not the declared size).
TEST(Writes, ExportOfAHugeDeclaredSizeWritesWhatIsStored)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DataTable t;
    kor::loadDataBase(t, QByteArray("16384\r\n1048576\r\nA\r\n1\r\n"));
    ASSERT_EQ(t.colCount(), 16384);
    ASSERT_EQ(t.rowCount(), 1048576);
    const QString path = dir.filePath(QStringLiteral("huge.xlsx"));
    kor::exportSpreadsheet(t, t.colCount(), t.rowCount(), path);
    DataTable back;
    const kor::SheetSize s = kor::importSpreadsheet(back, path);
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(s.cols, 1);
    EXPECT_EQ(back.cell(0, 1), QStringLiteral("1"));

    // Sparse: cells far apart, in many columns, come out in their places.
    DataTable sparse;
    sparse.setColCount(5000);
    sparse.setRowCount(70000);
    for (int c = 0; c < 5000; c += 97) sparse.setCell(c, (c * 13) % 69000, QStringLiteral("c%1").arg(c));
    sparse.setCell(4999, 69999, QStringLiteral("corner"));
    sparse.setCell(3, 69999, QStringLiteral("beyond"));  // outside the rows exported
    kor::exportSpreadsheet(sparse, 5000, 69999, path);
    DataTable got;
    kor::importSpreadsheet(got, path, 100000);
    for (int c = 0; c < 5000; c += 97) EXPECT_EQ(got.cell(c, (c * 13) % 69000), QStringLiteral("c%1").arg(c));
    EXPECT_TRUE(got.isEmpty(3, 69999));
    EXPECT_TRUE(got.isEmpty(4999, 69999));
}

TEST(Writes, NextCellVisitsTheStoredCells)
{
    DataTable t;
    t.setCell(0, 5, QStringLiteral("a"));
    t.setCell(0, 9, QStringLiteral("b"));
    t.setCell(0, 7, QStringLiteral("x"));
    t.setCell(0, 7, QString());  // emptied again
    t.setCell(1, 0, QStringLiteral("name"));
    EXPECT_EQ(t.nextCell(0, 0), 5);
    EXPECT_EQ(t.nextCell(0, 5), 5);
    EXPECT_EQ(t.nextCell(0, 6), 9);
    EXPECT_EQ(t.nextCell(0, 10), -1);
    EXPECT_EQ(t.nextCell(1, 0), 0);
    EXPECT_EQ(t.nextCell(1, 1), -1);
    EXPECT_EQ(t.nextCell(2, 0), -1);
    EXPECT_EQ(t.nextCell(-1, 0), -1);
}
