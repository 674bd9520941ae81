// The file readers' messages say where: the file's name and the line (from
// 1) of a bad or missing line, "is empty" for an empty file, and never a raw
// control character of a binary file, with the platform-like wording kept.
#include "core/database.h"
#include "core/error.h"
#include "core/project.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

QString refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kor::Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

TEST(ReaderMessages, EveryFileReaderSaysTheFileAndTheLine)
{
    QTemporaryDir dir;
    QByteArray project = "2\r\n3\r\n";
    for (int i = 2; i < 26; ++i) project += "-1\r\n";
    project += "0\r\n2,5\r\n";  // the phase portrait's smoothing line is no whole number

    enum Reader { DataBase, Text, ProjectFile };
    const struct {
        const char* name;
        Reader reader;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty.kvb", DataBase, "", "empty.kvb is empty."},
        {"empty.txt", Text, "", "empty.txt is empty."},
        {"empty.kvp", ProjectFile, "", "empty.kvp is empty."},
        {"count.kvb", DataBase, "2,5\r\n3\r\n", "count.kvb, line 1: '2,5' is not a valid integer value"},
        {"rows.kvb", DataBase, "2\r\n2,5\r\n", "rows.kvb, line 2: '2,5' is not a valid integer value"},
        {"one.kvb", DataBase, "2\r\n", "one.kvb, line 2: List index out of bounds (1)"},
        {"huge.kvb", DataBase, "70000\r\n3\r\n",
         "huge.kvb, line 1: The file declares 70000 columns; at most 65535 can be shown."},
        {"count.kvp", ProjectFile, "x\r\n", "count.kvp, line 1: 'x' is not a valid integer value"},
        {"phase.kvp", ProjectFile, project, "phase.kvp, line 28: '2,5' is not a valid integer value"},
        // Bytes of a binary file: shown as "?", never as control characters.
        {"binary.kvb", DataBase, QByteArray("\x01\x02PK\x03\x04\x7f\r\n", 9),
         QStringLiteral("binary.kvb, line 1: '%1' is not a valid integer value").arg(QStringLiteral("??PK???"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = kor::test::writeTemp(dir, QLatin1String(c.name), c.bytes);
        kor::DataTable t;
        QString message;
        switch (c.reader) {
        case DataBase: message = refusal([&] { kor::loadDataBase(t, path); }); break;
        case Text: message = refusal([&] { kor::loadTextFile(t, path); }); break;
        case ProjectFile: message = refusal([&] {
                const kor::Project p = kor::readProjectFile(path, t);
                // The records' error is kept for the replay, with its line.
                if (!p.failure.isEmpty())
                    throw kor::inFile(path, kor::Error(p.failure, p.failureLine, p.failureLineMissing));
            });
            break;
        }
        EXPECT_EQ(message, c.message);
        for (QChar ch : message) EXPECT_NE(ch.category(), QChar::Other_Control) << int(ch.unicode());
    }
}

TEST(ReaderMessages, ListReadersKeepThePlatformWordingAndKnowTheLine)
{
    kor::DataTable t;
    try {
        kor::readDataBase(t, {QStringLiteral("2"), QStringLiteral("2,5")});
        ADD_FAILURE();
    } catch (const kor::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'2,5' is not a valid integer value"));
        EXPECT_EQ(e.line(), 1);
        EXPECT_FALSE(e.lineMissing());
    }
    try {
        kor::readTextFile(t, {});
        ADD_FAILURE();
    } catch (const kor::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("List index out of bounds (0)"));
        EXPECT_TRUE(e.lineMissing());
    }
    // An error that knows no line is passed on as it is.
    const kor::Error plain(QStringLiteral("Cannot open file"));
    EXPECT_EQ(kor::inFile(QStringLiteral("/x/a.kvb"), plain).message(), plain.message());
    EXPECT_EQ(kor::excerpt(QStringLiteral("a\tb\nc")), QStringLiteral("a?b?c"));
}
