// Saves that never leave a torn file. A process writing a data base, a
// project, a curve file or a spreadsheet is killed (SIGKILL) at random
// moments; the file is then always one of the versions written whole, never
// a mix or a cut. A save that cannot be written gives a clear message and
// leaves the old file as it was.
#include "core/database.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

namespace {

using kor::DataTable;

// A table that differs in every version: its name cell says which one.
DataTable versionTable(int version, int rows)
{
    DataTable t;
    t.setColCount(3);
    t.setRowCount(rows);
    for (int c = 0; c < 3; ++c) {
        t.setCell(c, 0, QStringLiteral("v%1 col%2").arg(version).arg(c));
        for (int r = 1; r < rows; ++r) t.setCell(c, r, QStringLiteral("%1,%2").arg(r * (version + 1)).arg(c));
    }
    return t;
}

struct Writer {
    const char* name;
    const char* file;
    std::function<void(const QString& path, int version)> write;
    // The version the file holds whole, or -1.
    std::function<int(const QString& path)> version;
};

// The version whose reference file has exactly these bytes.
int byteVersion(const QString& path, const QStringList& references)
{
    const QByteArray bytes = kor::test::readAll(path);
    for (int v = 0; v < references.size(); ++v)
        if (bytes == kor::test::readAll(references[v])) return v;
    return -1;
}

constexpr int kVersions = 3;  // 0 is the old file; the child writes 1, 2, 1, 2, ...

std::vector<Writer> writers(const QString& refDir)
{
    auto refs = [refDir](const char* file) {
        QStringList r;
        for (int v = 0; v < kVersions; ++v) r << QStringLiteral("%1/ref%2-%3").arg(refDir).arg(v).arg(QLatin1String(file));
        return r;
    };
    std::vector<Writer> w;
    w.push_back({"data base", "table.kvb",
                 [](const QString& p, int v) { kor::writeDataBase(versionTable(v, 40000), p); },
                 [refs](const QString& p) { return byteVersion(p, refs("table.kvb")); }});
    w.push_back({"project", "work.kvp",
                 [](const QString& p, int v) {
                     kor::ProjectRecords records;
                     records.phase.present = true;
                     records.phase.column = v;
                     records.schedules.append({v, kor::Smoothing::leastSquares(5), false});
                     kor::writeFileSafely(p, kor::projectBytes(versionTable(v, 40000), records));
                 },
                 [refs](const QString& p) { return byteVersion(p, refs("work.kvp")); }});
    w.push_back({"curve file", "curve.txt",
                 [](const QString& p, int v) {
                     QStringList lines{QStringLiteral("x^%1").arg(v)};
                     for (int i = 0; i < 100000; ++i) lines << kor::formatGeneral(double(i) * (v + 1) / 7.0);
                     kor::writeTextLines(p, lines);
                 },
                 [refs](const QString& p) { return byteVersion(p, refs("curve.txt")); }});
    // Bytes made as they are written, handed over in pieces.
    w.push_back({"streamed pieces", "curves.csv",
                 [](const QString& p, int v) {
                     kor::writeFileSafely(p, [v](const kor::ByteSink& sink) {
                         for (int i = 0; i < 2000; ++i) {
                             const QByteArray piece = QByteArray::number(i * (v + 1)).repeated(50) + "\r\n";
                             sink(piece.constData(), piece.size());
                         }
                     });
                 },
                 [refs](const QString& p) { return byteVersion(p, refs("curves.csv")); }});
    // A workbook carries its time of writing, so it is told by its content:
    // the name cell names the version and the last row must be there.
    w.push_back({"spreadsheet", "sheet.xlsx",
                 [](const QString& p, int v) { kor::exportSpreadsheet(versionTable(v, 8000), 3, 8000, p); },
                 [](const QString& p) {
                     DataTable t;
                     try {
                         kor::importSpreadsheet(t, p);
                     } catch (const kor::Error&) {
                         return -1;
                     }
                     for (int v = 0; v < kVersions; ++v) {
                         const DataTable want = versionTable(v, 8000);
                         if (t.cell(0, 0) == want.cell(0, 0) && t.cell(2, 7999) == want.cell(2, 7999)) return v;
                     }
                     return -1;
                 }});
    return w;
}

// Files in the folder other than the target and the references: what a
// killed save leaves behind (a temporary file), removed before the next try.
int removeLeftovers(const QString& dir, const QString& target)
{
    int n = 0;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (fi.absoluteFilePath() == target || fi.fileName().startsWith(QLatin1String("ref"))) continue;
        QFile::remove(fi.absoluteFilePath());
        ++n;
    }
    return n;
}

// Writes the reference file of every version; returns the longest time one
// save took, in microseconds.
long long writeReferences(const QString& dir, const Writer& w)
{
    long long saveUs = 0;
    for (int v = 0; v < kVersions; ++v) {
        const auto t0 = std::chrono::steady_clock::now();
        w.write(QStringLiteral("%1/ref%2-%3").arg(dir).arg(v).arg(QLatin1String(w.file)), v);
        saveUs = std::max<long long>(
            saveUs, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
    }
    return saveUs;
}

}  // namespace

TEST(SafeSave, KilledWhileWritingLeavesAWholeVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(20261220);
    for (const Writer& w : writers(dir.path())) {
        SCOPED_TRACE(w.name);
        const QString target = dir.filePath(QLatin1String(w.file));
        const long long saveUs = writeReferences(dir.path(), w);
        std::uniform_int_distribution<long long> moment(0, 3 * saveUs);

        int seen[kVersions] = {};
        int leftovers = 0;
        for (int attempt = 0; attempt < 16; ++attempt) {
            w.write(target, 0);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                for (int v = 1;; v = 3 - v) {
                    try {
                        w.write(target, v);
                    } catch (...) {
                        _exit(3);
                    }
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writing process ended by itself, status " << status;
            const int v = w.version(target);
            ASSERT_GE(v, 0) << "attempt " << attempt << ": the file is no version written whole";
            ++seen[v];
            leftovers += removeLeftovers(dir.path(), target);
        }
        // Kills fell before, between and inside saves: more than one version was found.
        EXPECT_GT(seen[1] + seen[2], 0);
        std::printf("[ %s ] old %d, new %d and %d; temporary files left by a kill: %d\n", w.name, seen[0], seen[1],
                    seen[2], leftovers);
    }
}

namespace {

// Runs save in a child process whose files may not grow beyond 64 KB, as on
// a full disk; returns the message of the error the save threw (empty when
// it threw none).
QString saveWithFileSizeLimit(const std::function<void()>& save)
{
    int fds[2];
    if (pipe(fds) != 0) return QStringLiteral("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        signal(SIGXFSZ, SIG_IGN);
        rlimit lim{64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &lim);
        QByteArray msg;
        try {
            save();
        } catch (const kor::Error& e) {
            msg = e.message().toUtf8();
        }
        if (!msg.isEmpty() && write(fds[1], msg.constData(), size_t(msg.size())) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    QByteArray msg;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, n);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return QString::fromUtf8(msg);
}

}  // namespace

// A save that fails part way (the disk is full) reports it and keeps the old
// file. Made with a file size limit, which holds for root too.
TEST(SafeSave, FailedWriteKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Writer& w : writers(dir.path())) {
        SCOPED_TRACE(w.name);
        const QString target = dir.filePath(QLatin1String(w.file));
        writeReferences(dir.path(), w);
        w.write(target, 0);
        const QByteArray old = kor::test::readAll(target);
        const QString msg = saveWithFileSizeLimit([&] { w.write(target, 1); });
        EXPECT_FALSE(msg.isEmpty()) << "the failed save reported nothing";
        EXPECT_TRUE(msg.contains(target) || msg.contains(QDir::toNativeSeparators(target))) << msg.toStdString();
        EXPECT_EQ(kor::test::readAll(target), old);
        EXPECT_EQ(w.version(target), 0);
    }
}

// A streamed save whose maker fails part way removes its temporary file,
// keeps the old file and lets the failure go on.
TEST(SafeSave, AStreamedSaveThatThrowsKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("curves.csv"));
    kor::writeFileSafely(target, QByteArray("old\r\n"));
    EXPECT_THROW(kor::writeFileSafely(target,
                                      [](const kor::ByteSink& sink) {
                                          sink("new", 3);
                                          throw kor::Error(QStringLiteral("stopped"));
                                      }),
                 kor::Error);
    EXPECT_EQ(kor::test::readAll(target), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("curves.csv")});
}

// A save into a folder that may not be written.
TEST(SafeSave, ReadOnlyFolderKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::vector<Writer> all = writers(dir.path());
    for (const Writer& w : all) w.write(folder + QLatin1Char('/') + QLatin1String(w.file), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    struct Unlock {
        QString f;
        ~Unlock() { chmod(QFile::encodeName(f).constData(), 0755); }
    } unlock{folder};
    {
        QFile probe(folder + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "this process may write into a read-only folder (it runs as root); the failed write is "
                            "checked with a file size limit in FailedWriteKeepsTheOldFileAndSaysSo";
        }
    }
    for (const Writer& w : all) {
        SCOPED_TRACE(w.name);
        const QString target = folder + QLatin1Char('/') + QLatin1String(w.file);
        const QByteArray old = kor::test::readAll(target);
        QString msg;
        try {
            w.write(target, 1);
        } catch (const kor::Error& e) {
            msg = e.message();
        }
        EXPECT_TRUE(msg.contains(target) || msg.contains(QDir::toNativeSeparators(target))) << msg.toStdString();
        EXPECT_EQ(kor::test::readAll(target), old);
    }
}
