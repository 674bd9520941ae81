#include "core/textfile.h"

#include "core/error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kor {

namespace {

// Windows-1251, bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
const char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

}  // namespace

QString decodeCp1251(const char* p, qsizetype n)
{
    QString out(n, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(p[i]);
        char16_t u;
        if (b < 0x80) u = b;
        else if (b < 0xC0) u = kCp1251High[b - 0x80];
        else u = char16_t(0x0410 + (b - 0xC0));
        d[i] = QChar(u);
    }
    return out;
}

namespace {

bool isAscii(const char* p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

}  // namespace

QString decodeText(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    auto u = [&](qsizetype i) { return static_cast<unsigned char>(p[i]); };
    if (n >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF)
        return QString::fromUtf8(p + 3, n - 3);
    if (n >= 2 && u(0) == 0xFF && u(1) == 0xFE) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec.decode(QByteArrayView(p + 2, n - 2));
    }
    if (n >= 2 && u(0) == 0xFE && u(1) == 0xFF) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec.decode(QByteArrayView(p + 2, n - 2));
    }
    if (isAscii(p, n)) return QString::fromLatin1(p, n);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(QByteArrayView(p, n));
    if (!dec.hasError()) return s;
    return decodeCp1251(p, n);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && d[i + 1].unicode() == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString singleLine(const QString& text)
{
    const QChar* d = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && d[i] != u'\r' && d[i] != u'\n') ++i;
    if (i == n) return text;
    QString out;
    out.reserve(n);
    out.append(d, i);
    for (; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'\r' || c == u'\n') {
            out.append(QLatin1Char(' '));
            if (c == u'\r' && i + 1 < n && d[i + 1].unicode() == u'\n') ++i;
        } else {
            out.append(d[i]);
        }
    }
    return out;
}

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    qsizetype total = 0;
    for (const QString& l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const QString& l : lines) {
        out.append(singleLine(l).toUtf8());
        out.append("\r\n", 2);
    }
    return out;
}

QString cannotOpenMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString cannotCreateMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString irregularFileReason(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();  // opening says why
    if (S_ISREG(st.st_mode)) return QString();
    if (S_ISDIR(st.st_mode)) return QStringLiteral("it is a folder");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("it is a pipe (FIFO), not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a regular file");
}

void requireRegularFile(const QString& path)
{
    QString why = irregularFileReason(path);
    if (why.isEmpty()) return;
    why[0] = why[0].toUpper();
    throw Error(cannotOpenMessage(path, why + QLatin1Char('.')));
}

QByteArray readFileBytes(const QString& path)
{
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(cannotOpenMessage(path, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Error(cannotOpenMessage(path, f.errorString()));
    return bytes;
}

LineReader::LineReader(QByteArray bytes, qsizetype blockBytes)
    : m_bytes(std::move(bytes)), m_blockBytes(std::max<qsizetype>(blockBytes, 4))
{
    // The same choice as decodeText().
    const char* p = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    auto u = [&](qsizetype i) { return static_cast<unsigned char>(p[i]); };
    if (n >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
        m_encoding = Encoding::Utf8;
        m_pos = m_start = 3;
    } else if (n >= 2 && u(0) == 0xFF && u(1) == 0xFE) {
        m_encoding = Encoding::Utf16LE;
        m_utf16 = QStringDecoder(QStringDecoder::Utf16LE);
        m_pos = m_start = 2;
    } else if (n >= 2 && u(0) == 0xFE && u(1) == 0xFF) {
        m_encoding = Encoding::Utf16BE;
        m_utf16 = QStringDecoder(QStringDecoder::Utf16BE);
        m_pos = m_start = 2;
    } else if (isAscii(p, n)) {
        m_encoding = Encoding::Latin1;
    } else {
        m_encoding = QByteArrayView(m_bytes).isValidUtf8() ? Encoding::Utf8 : Encoding::Cp1251;
    }
}

LineReader LineReader::open(const QString& path) { return LineReader(readFileBytes(path)); }

// Where the block that starts at byte `from` ends: just after a line break
// (after both characters of a CR LF), near m_blockBytes on, or after the first
// break beyond that when the block holds none. A break is one ASCII byte in
// the 8-bit encodings and UTF-8 (never part of a longer sequence) and one
// code unit in UTF-16, so a block decodes to the same text as within the
// whole file.
qsizetype LineReader::blockEnd(qsizetype from) const
{
    const qsizetype n = m_bytes.size();
    if (n - from <= m_blockBytes) return n;
    const bool wide = m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE;
    const qsizetype unit = wide ? 2 : 1;
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    auto at = [&](qsizetype i) -> unsigned {
        if (!wide) return p[i];
        return m_encoding == Encoding::Utf16LE ? unsigned(p[i] | p[i + 1] << 8) : unsigned(p[i] << 8 | p[i + 1]);
    };
    auto isBreak = [&](qsizetype i) { return at(i) == '\r' || at(i) == '\n'; };
    auto after = [&](qsizetype i) {
        qsizetype j = i + unit;
        if (at(i) == '\r' && j + unit <= n && at(j) == '\n') j += unit;
        return j;
    };
    const qsizetype limit = from + (m_blockBytes / unit) * unit;
    for (qsizetype i = limit - unit; i >= from; i -= unit)
        if (isBreak(i)) return after(i);
    for (qsizetype i = limit; i + unit <= n; i += unit)
        if (isBreak(i)) return after(i);
    return n;
}

bool LineReader::decodeBlock()
{
    const qsizetype n = m_bytes.size();
    if (m_pos >= n) return false;
    const qsizetype end = blockEnd(m_pos);
    const char* p = m_bytes.constData() + m_pos;
    const qsizetype len = end - m_pos;
    QString text;
    switch (m_encoding) {
    case Encoding::Latin1:
        text = QString::fromLatin1(p, len);
        break;
    case Encoding::Utf8:
        // The first block as the whole text would be decoded (a mark at its
        // start is dropped); a mark that begins a later block is text.
        if (m_pos == m_start) text = QString::fromUtf8(p, len);
        else text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom).decode(QByteArrayView(p, len));
        break;
    case Encoding::Cp1251:
        text = decodeCp1251(p, len);
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        text = m_utf16.decode(QByteArrayView(p, len));
        break;
    }
    m_pos = end;
    // A block ends with a break, so nothing is left of the last one; were
    // anything left, it would begin the new block.
    if (m_at < m_block.size()) text.prepend(QStringView(m_block).mid(m_at));
    m_block = std::move(text);
    m_at = 0;
    return true;
}

bool LineReader::next(QStringView* line)
{
    for (;;) {
        const QChar* d = m_block.constData();
        const qsizetype n = m_block.size();
        for (qsizetype i = m_at; i < n; ++i) {
            const char16_t c = d[i].unicode();
            if (c == u'\r' || c == u'\n') {
                *line = QStringView(d + m_at, i - m_at);
                if (c == u'\r' && i + 1 < n && d[i + 1].unicode() == u'\n') ++i;
                m_at = i + 1;
                ++m_count;
                return true;
            }
        }
        if (m_pos >= m_bytes.size()) {
            if (m_at >= n) return false;
            *line = QStringView(d + m_at, n - m_at);  // the last line, without a break
            m_at = n;
            ++m_count;
            return true;
        }
        decodeBlock();
    }
}

QStringList readTextLines(const QString& path)
{
    LineReader reader = LineReader::open(path);
    QStringList lines;
    QStringView line;
    while (reader.next(&line)) lines.append(line.toString());
    return lines;
}

namespace {

// The temporary file of a save: ".NAME.korvane-save.HOST.PID.XXXXXX" beside
// the target. The host and the process id tell a save still running from
// one whose process is gone.
const char kSaveTag[] = ".korvane-save.";

QByteArray hostName()
{
    char h[256] = {};
    if (gethostname(h, sizeof h - 1) != 0 || !h[0]) return QByteArrayLiteral("host");
    QByteArray out(h);
    out.replace('.', '_');
    out.replace('/', '_');
    return out;
}

QString reasonOf(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The permissions a new file gets: 0666 less the process's umask, read
// without changing it.
mode_t newFileMode()
{
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint m = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) mask = mode_t(m & 0777);
        }
    }
    return mode_t(0666 & ~mask);
}

// Temporary files of saves whose process is gone (killed, or the machine
// stopped) are removed: only files of this exact name pattern, regular,
// owned by this user, made on this host by a process that no longer runs.
void clearStaleTemporaries(const QString& folder)
{
    const QByteArray host = hostName();
    const QByteArray dirName = QFile::encodeName(folder);
    DIR* dir = opendir(dirName.constData());
    if (!dir) return;
    const QByteArray mine = QByteArray(kSaveTag) + host + '.';
    while (const dirent* e = readdir(dir)) {
        const QByteArray name(e->d_name);
        if (!name.startsWith('.')) continue;
        const qsizetype at = name.lastIndexOf(mine);
        if (at <= 0) continue;
        // PID.XXXXXX after the tag.
        const QByteArray rest = name.mid(at + mine.size());
        const qsizetype dot = rest.indexOf('.');
        if (dot <= 0 || rest.size() - dot - 1 != 6) continue;
        bool ok = false;
        const long pid = rest.left(dot).toLong(&ok);
        if (!ok || pid <= 0 || pid == long(getpid())) continue;
        if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        unlinkat(dirfd(dir), e->d_name, 0);
    }
    closedir(dir);
}

// The file a save replaces: a symbolic link is followed, so the link stays.
QString saveTarget(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink()) {
        const QString target = fi.symLinkTarget();
        if (!target.isEmpty()) return target;
    }
    return fi.absoluteFilePath();
}

// Writes all bytes or returns the errno of the write that failed (a full
// disk, a file size limit, an input/output error).
int writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return ENOSPC;
        p += w;
        n -= size_t(w);
    }
    return 0;
}

}  // namespace

QString saveFileSafely(const QString& path, const QByteArray& bytes)
{
    const QString target = saveTarget(path);
    const QFileInfo fi(target);
    if (fi.isDir()) return QStringLiteral("It is a folder.");
    const QString folder = fi.absolutePath();
    clearStaleTemporaries(folder);

    // The target's name, cut so that a long one still leaves room for the tag.
    QByteArray temp = QFile::encodeName(folder) + "/." + QFile::encodeName(fi.fileName()).left(100) + kSaveTag +
                      hostName() + '.' + QByteArray::number(qint64(getpid())) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return reasonOf(errno);
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.constData());
        return reasonOf(err);
    };
    // An existing file keeps its permissions; a new one gets those of an
    // ordinary new file.
    struct stat old {};
    const QByteArray targetName = QFile::encodeName(target);
    const mode_t mode = ::stat(targetName.constData(), &old) == 0 ? mode_t(old.st_mode & 07777) : newFileMode();
    if (fchmod(fd, mode) != 0) return fail(errno);
    if (const int err = writeAll(fd, bytes.constData(), size_t(bytes.size()))) return fail(err);
    // On the disk before it replaces anything: a full disk or a failing
    // device shows here at the latest.
    if (fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return reasonOf(err);
    }
    if (std::rename(temp.constData(), targetName.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return reasonOf(err);
    }
    // The new name on the disk too (best effort: not every file system can).
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return QString();
}

void writeFileSafely(const QString& path, const QByteArray& bytes)
{
    const QString reason = saveFileSafely(path, bytes);
    if (!reason.isEmpty()) throw Error(cannotCreateMessage(path, reason));
}

void writeTextLines(const QString& path, const QStringList& lines)
{
    writeFileSafely(path, encodeLines(lines));
}

}  // namespace kor
