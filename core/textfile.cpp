#include "core/textfile.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// The first byte of 0x80 or above; n when there is none. Eight bytes at a time.
qsizetype firstNonAscii(const char* p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
    return n;
}

bool isAscii(const char* p, qsizetype n) { return firstNonAscii(p, n) == n; }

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
    return QCoreApplication::translate("kor::Error", "Cannot open file \"%1\". %2").arg(excerptPath(path), reason);
}

QString cannotCreateMessage(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("kor::Error", "Cannot create file \"%1\". %2").arg(excerptPath(path), reason);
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

QString fileTooLargeReason(qint64 size)
{
    if (size <= kMaxReadBytes) return QString();
    QString bytes = QString::number(size);
    for (qsizetype i = bytes.size() - 3; i > 0; i -= 3) bytes.insert(i, u' ');
    return QCoreApplication::translate("kor::Error", "it is %1 GB (%2 bytes), larger than the %3 GB a file may be")
        .arg(double(size) / double(qint64(1) << 30), 0, 'f', 1)
        .arg(bytes)
        .arg(kMaxReadBytes >> 30);
}

QByteArray readFileBytes(const QString& path)
{
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(cannotOpenMessage(path, f.errorString()));
    const QString tooLarge = fileTooLargeReason(f.size());
    if (!tooLarge.isEmpty()) throw Error(cannotOpenMessage(path, QLatin1Char('I') + tooLarge.mid(1) + QLatin1Char('.')));
    // Read into a buffer of the file's size (readAll() would double its
    // buffer up to twice the file); a file that grows meanwhile, or whose
    // size is not told, is read on to its end.
    QByteArray bytes(std::max<qint64>(f.size(), 0), Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const qint64 r = f.read(bytes.data() + got, bytes.size() - got);
        if (r <= 0) break;
        got += r;
    }
    if (f.error() != QFileDevice::NoError) throw Error(cannotOpenMessage(path, f.errorString()));
    if (got < bytes.size()) {
        bytes.truncate(got);
    } else {
        // The rest a piece at a time: a buffer of all a file may still hold
        // would be asked of the system at every read.
        constexpr qint64 kPiece = qint64(1) << 20;
        for (;;) {
            const qint64 room = std::min<qint64>(kPiece, kMaxReadBytes - bytes.size() + 1);
            const QByteArray rest = f.read(room);
            if (f.error() != QFileDevice::NoError) throw Error(cannotOpenMessage(path, f.errorString()));
            bytes += rest;
            if (!fileTooLargeReason(bytes.size()).isEmpty())
                throw Error(cannotOpenMessage(path, QCoreApplication::translate("kor::Error", "It grows past the %1 GB a file may be.").arg(kMaxReadBytes >> 30)));
            if (rest.size() < room) break;
        }
    }
    return bytes;
}

LineReader::LineReader(QByteArray bytes) : m_bytes(std::move(bytes))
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
    } else {
        const qsizetype high = firstNonAscii(p, n);
        if (high == n) m_encoding = Encoding::Latin1;
        else m_encoding = QByteArrayView(p + high, n - high).isValidUtf8() ? Encoding::Utf8 : Encoding::Cp1251;
    }
}

LineReader LineReader::open(const QString& path) { return LineReader(readFileBytes(path)); }

bool LineReader::next(Line* line)
{
    if (m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE) return nextWide(line);
    const qsizetype n = m_bytes.size();
    if (m_pos >= n) return false;
    const char* data = m_bytes.constData();
    const char* p = data + m_pos;
    // A short line's break is found by looking at its bytes; a longer one's
    // with memchr, the next LF looked for once and kept, so that a file of
    // CR breaks only is not searched to its end for every line.
    const qsizetype near = std::min<qsizetype>(n - m_pos, 48);
    qsizetype k = 0;
    while (k < near && p[k] != '\n' && p[k] != '\r') ++k;
    if (k < near) {
        qsizetype after = m_pos + k + 1;
        if (p[k] == '\r' && after < n && data[after] == '\n') ++after;
        return giveLine(line, p, k, after);
    }
    if (m_lf < m_pos) {
        const void* lf = std::memchr(p, '\n', size_t(n - m_pos));
        m_lf = lf ? static_cast<const char*>(lf) - data : n;
    }
    const char* stop = data + m_lf;
    const char* end = static_cast<const char*>(std::memchr(p, '\r', size_t(stop - p)));
    qsizetype after;
    if (end) {
        after = end - data + 1;
        if (after < n && data[after] == '\n') ++after;
    } else {
        end = stop;
        after = m_lf < n ? m_lf + 1 : n;
    }
    return giveLine(line, p, end - p, after);
}

bool LineReader::takeAsciiRest(const char** bytes, qsizetype* size)
{
    if (m_encoding != Encoding::Latin1) return false;
    const qsizetype n = m_bytes.size();
    *bytes = m_bytes.constData() + std::min(m_pos, n);
    *size = std::max<qsizetype>(n - m_pos, 0);
    m_pos = n;
    return true;
}

// The line of `size` bytes at p, the next one beginning at byte `after`.
bool LineReader::giveLine(Line* line, const char* p, qsizetype size, qsizetype after)
{
    const char* data = m_bytes.constData();
    const bool first = m_pos == m_start;
    m_pos = after;
    if (m_encoding == Encoding::Latin1 || firstNonAscii(p, size) == size) {
        line->ascii = true;
        line->bytes = QLatin1String(p, size);
        line->text = QStringView();
        ++m_count;
        return true;
    }
    if (m_encoding == Encoding::Cp1251) {
        m_text = decodeCp1251(p, size);
    } else {
        // The line with its break, decoded as it is within the whole text:
        // the first line as the text's start (a mark there is dropped), a
        // mark that begins a later line is text.
        const QByteArrayView withBreak(p, after - (p - data));
        if (first) m_text = QString::fromUtf8(withBreak);
        else m_text = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom).decode(withBreak);
        m_text.chop(withBreak.size() - size);  // the break's characters are its bytes
        // The whole text ended with what decodes to nothing: no last line.
        if (m_text.isEmpty() && withBreak.size() == size) return false;
    }
    line->ascii = false;
    line->bytes = QLatin1String();
    line->text = m_text;
    ++m_count;
    return true;
}

// UTF-16: a break is one code unit; the line with its break goes through the
// one decoder of the whole text, so a character never falls apart.
bool LineReader::nextWide(Line* line)
{
    const qsizetype n = m_bytes.size();
    if (m_pos >= n) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData());
    const bool le = m_encoding == Encoding::Utf16LE;
    auto at = [&](qsizetype i) -> unsigned { return le ? unsigned(p[i] | p[i + 1] << 8) : unsigned(p[i] << 8 | p[i + 1]); };
    qsizetype i = m_pos;
    while (i + 2 <= n && at(i) != '\r' && at(i) != '\n') i += 2;
    qsizetype after = n, breakUnits = 0;
    if (i + 2 <= n) {
        after = i + 2;
        breakUnits = 1;
        if (at(i) == '\r' && after + 2 <= n && at(after) == '\n') {
            after += 2;
            breakUnits = 2;
        }
    }
    const qsizetype from = m_pos;
    m_pos = after;
    m_text = m_utf16.decode(QByteArrayView(m_bytes.constData() + from, after - from));
    m_text.chop(breakUnits);
    if (breakUnits == 0 && m_text.isEmpty()) return false;
    line->ascii = false;
    line->bytes = QLatin1String();
    line->text = m_text;
    ++m_count;
    return true;
}

bool LineReader::next(QStringView* line)
{
    Line l;
    if (!next(&l)) return false;
    if (l.ascii) {
        m_text = QString(l.bytes);
        *line = m_text;
    } else {
        *line = l.text;
    }
    return true;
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
    return saveFileSafely(path, [&](const ByteSink& sink) { sink(bytes.constData(), bytes.size()); });
}

QString saveFileSafely(const QString& path, const std::function<void(const ByteSink&)>& produce)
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
    int written = 0;
    try {
        produce([&](const char* data, qsizetype size) {
            if (!written && size > 0) written = writeAll(fd, data, size_t(size));
        });
    } catch (...) {
        ::close(fd);
        ::unlink(temp.constData());
        throw;
    }
    if (written) return fail(written);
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

void writeFileSafely(const QString& path, const std::function<void(const ByteSink&)>& produce)
{
    const QString reason = saveFileSafely(path, produce);
    if (!reason.isEmpty()) throw Error(cannotCreateMessage(path, reason));
}

void writeTextLines(const QString& path, const QStringList& lines)
{
    writeFileSafely(path, encodeLines(lines));
}

}  // namespace kor
