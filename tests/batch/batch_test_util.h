#pragma once
// Running korvane_batch from a test: the built program, the test's own
// locale of the decimal comma unless told otherwise, the offscreen platform.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kb::test {

inline const QString kBatch = QStringLiteral(KORVANE_BIN_DIR "/korvane_batch");
inline const QString kExamples = QStringLiteral(KORVANE_SOURCE_DIR "/examples/");

struct Result {
    int code = -1;  // -1 timed out, -2 crashed
    QByteArray out, err;
};

// Waits for a started korvane_batch (two minutes at most) and takes what it said.
inline Result finish(QProcess& p)
{
    Result r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline Result batch(const QStringList& args, const QByteArray& locale = "ru_RU.UTF-8")
{
    // The test's runtime folder as Qt wants it, so the program has nothing to
    // warn about.
    static const bool runtime = QFile::setPermissions(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Q_UNUSED(runtime);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(kBatch, args);
    return finish(p);
}

}  // namespace kb::test
