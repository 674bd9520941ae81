// korvane_batch and the user's settings store: read for the options a run
// needs, never written, whatever the run does and however many run at once;
// a store far larger than the programs write is refused with its size.
#include "ui/settings_store.h"
#include "workbench/Settings.h"

#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using kb::test::batch;
using kb::test::kBatch;
using kb::test::kExamples;
using kb::test::Result;
using kor::test::readAll;

namespace {

// The test process's own store, made as the installer makes it and removed
// afterwards.
class BatchStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString store = kor::SettingsStore::filePath();

    void SetUp() override
    {
        QFile::remove(store);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    }
    void TearDown() override { QFile::remove(store); }

    void writeStore(const QByteArray& bytes)
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList render(const QString& input, const QString& out) const
    {
        return {QStringLiteral("render"), input, QStringLiteral("--tab"), QStringLiteral("schedule"),
                QStringLiteral("--column"), QStringLiteral("1"), QStringLiteral("--size"),
                QStringLiteral("200x150"), QStringLiteral("-o"), out};
    }
};

}  // namespace

TEST_F(BatchStore, RunsLeaveTheStoreByteForByte)
{
    ASSERT_TRUE(wb::SettingsStore::installDesigned());
    {
        kor::SettingsStore s;
        s.writeText(QStringLiteral("SystemRecentFile1"), QStringLiteral("/home/user/mine.kvb"));
        s.writeText(QStringLiteral("SystemLastFolder"), QStringLiteral("/home/user"));
        s.sync();
    }
    const QByteArray before = readAll(store);
    ASSERT_TRUE(before.contains("SystemRecentFile1"));
    const QDateTime stamp = QFileInfo(store).lastModified();

    // A run that draws, one whose input is missing, one whose column is not there.
    const QString kvb = kExamples + QStringLiteral("pendulum.kvb");
    const Result ok = batch(render(kvb, dir.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(batch(render(dir.filePath(QStringLiteral("none.kvb")), dir.filePath(QStringLiteral("b.png")))).code, 1);
    QStringList wrongColumn = render(kvb, dir.filePath(QStringLiteral("c.png")));
    wrongColumn[5] = QStringLiteral("99");
    EXPECT_NE(batch(wrongColumn).code, 0);
    EXPECT_EQ(readAll(store), before);

    // Eight at once, each from a copy of its own.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 8; ++i) {
        const QString copy = dir.filePath(QStringLiteral("in%1.kvb").arg(i));
        ASSERT_TRUE(QFile::copy(kvb, copy));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(kBatch, render(copy, dir.filePath(QStringLiteral("p%1.png").arg(i))));
        runs.push_back(std::move(p));
    }
    for (auto& p : runs) {
        const Result r = kb::test::finish(*p);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
    EXPECT_EQ(readAll(store), before);
    EXPECT_EQ(QFileInfo(store).lastModified(), stamp);
}

TEST_F(BatchStore, AStoreFarLargerThanTheProgramsWriteIsRefusedWithItsSize)
{
    // The designed options, then names enough to pass the bound.
    QByteArray bytes = "[General]\nLanguages=Eng\n";
    for (int i = 0; bytes.size() < 2 * kor::SettingsStore::kMaxBytes; ++i)
        bytes += "Name" + QByteArray::number(i) + "=1\n";
    writeStore(bytes);
    const Result r = batch(render(kExamples + QStringLiteral("pendulum.kvb"), dir.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("is not read: it is 2.0 MB, more than the 1.0 MB a store "
                                                                 "of settings may take.")))
        << r.err.toStdString();
    EXPECT_EQ(readAll(store), bytes);
}
