// korvane_batch on a disk that takes no more, and under the C library's
// locale of the decimal comma.
#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/resource.h>

namespace {

using kor::test::readAll;

// A data base of a few KB: two columns of 300 rows.
QByteArray smallDataBase()
{
    QByteArray kvb = "2\r\n300\r\nA\r\n";
    for (int r = 1; r < 300; ++r) kvb += QByteArray::number(r) + ",25\r\n";
    kvb += "B\r\n";
    for (int r = 1; r < 300; ++r) kvb += QByteArray::number(r * 3) + "\r\n";
    return kvb;
}

kb::test::Result batchWithFileSizeLimit(const QStringList& args, rlim_t bytes)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([bytes] {
        rlimit lim{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &lim);
    });
    p.start(kb::test::kBatch, args);
    return kb::test::finish(p);
}

}  // namespace

// Every kind of output file: exit status 1, the reason in plain words, the
// old file whole, nothing left beside it.
TEST(BatchWrites, FileSizeLimitEndsWithStatusOneAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = kor::test::writeTemp(dir, QStringLiteral("in.kvb"), smallDataBase());
    const QString old = QStringLiteral("the old file");
    for (const char* out : {"out.kvb", "out.txt", "out.xlsx"}) {
        SCOPED_TRACE(out);
        const QString target = dir.filePath(QLatin1String(out));
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(old.toUtf8());
        }
        const kb::test::Result r = batchWithFileSizeLimit({QStringLiteral("convert"), in, target}, 512);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("File too large")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("Unknown error")) << r.err.toStdString();
        EXPECT_EQ(readAll(target), old.toUtf8());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("in.kvb"), QLatin1String(out)}));
        QFile::remove(target);
    }
}

// The workbook written under LC_ALL=ru_RU.UTF-8 (installed by the test run)
// holds numbers with a decimal point and converts back to the same data base.
TEST(BatchWrites, SpreadsheetUnderTheRussianLocaleReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = kor::test::writeTemp(dir, QStringLiteral("in.kvb"), smallDataBase());
    const QString xlsx = dir.filePath(QStringLiteral("out.xlsx"));
    const QString back = dir.filePath(QStringLiteral("back.kvb"));
    kb::test::Result r = kb::test::batch({QStringLiteral("convert"), in, xlsx});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st), 0);
    QByteArray xml(qsizetype(st.size), '\0');
    zip_file_t* f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0);
    ASSERT_NE(f, nullptr);
    zip_fread(f, xml.data(), st.size);
    zip_fclose(f);
    zip_discard(z);
    EXPECT_TRUE(xml.contains("<v>1.25</v>")) << xml.left(400).toStdString();
    EXPECT_FALSE(xml.contains("<v>1,25</v>"));
    r = kb::test::batch({QStringLiteral("convert"), xlsx, back});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray got = readAll(back);
    EXPECT_TRUE(got.startsWith("2\r\n302\r\nA\r\n1,25\r\n2,25\r\n")) << got.left(80).toStdString() << r.err.toStdString();
    EXPECT_TRUE(got.contains("\r\nB\r\n3\r\n6\r\n"));
}
