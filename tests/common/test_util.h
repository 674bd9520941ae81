#pragma once
// Small helpers for tests: temporary files and reading them back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <utility>

namespace kor::test {

inline QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString p = dir.filePath(name);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return p;
}

// A file of `size` bytes that holds no data (sparse: it costs no disk); an
// empty path where the file system cannot make one.
inline QString writeSparse(const QTemporaryDir& dir, const QString& name, qint64 size)
{
    const QString p = dir.filePath(name);
    QFile f(p);
    return f.open(QIODevice::WriteOnly) && f.resize(size) ? p : QString();
}

// A data base file: the counts, then each column's name and values.
inline QByteArray dataBaseBytes(const QList<QStringList>& columns, int rows)
{
    QByteArray out = QByteArray::number(columns.size()) + "\r\n" + QByteArray::number(rows) + "\r\n";
    for (const QStringList& c : columns)
        for (const QString& s : c) out += s.toUtf8() + "\r\n";
    return out;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the default locale for the lifetime of the object.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& l) : m_old(QLocale()) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};

// Files of this process may not grow beyond `bytes` while the object lives,
// as on a full disk (the programs ignore SIGXFSZ, so such a write fails with
// "File too large").
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
};

inline QLocale commaLocale() { return QLocale(QLocale::Russian, QLocale::Russia); }
inline QLocale pointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }

// The python3 on the path or the system's that runs `check` (a line of
// imports) without an error, with true; or any python3 there is, with false
// (empty when there is none).
inline std::pair<QString, bool> pythonWith(const QString& check)
{
    const QStringList candidates{QStandardPaths::findExecutable(QStringLiteral("python3")),
                                 QStringLiteral("/usr/bin/python3")};
    QString any;
    for (const QString& p : candidates) {
        if (p.isEmpty() || !QFile::exists(p)) continue;
        if (any.isEmpty()) any = p;
        QProcess q;
        q.start(p, {QStringLiteral("-c"), check});
        if (q.waitForFinished(60000) && q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0) return {p, true};
    }
    return {any, false};
}

}  // namespace kor::test
