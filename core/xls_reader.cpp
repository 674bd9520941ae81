#include "core/xls_reader.h"

#include "core/numbers.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <freexl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <poll.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kor::xls {

namespace {

quint32 u32(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 u16(const QByteArray& b, int at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
    return quint16(p[0] | p[1] << 8);
}

constexpr quint32 kEndOfChain = 0xFFFFFFFEu;
constexpr quint32 kFree = 0xFFFFFFFFu;

Error damaged(const QString& what)
{
    return Error(QStringLiteral("its compound document header is damaged (%1)").arg(what));
}

QString freexlText(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("it cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("there is not enough memory to read it");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
    case FREEXL_CFBF_EMPTY_FAT_CHAIN:
    case FREEXL_CFBF_ILLEGAL_FAT_ENTRY:
    case FREEXL_INVALID_MINI_STREAM:
    case FREEXL_CFBF_ILLEGAL_MINI_FAT_ENTRY:
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return QStringLiteral("its compound document is damaged or cut short");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("the compound document holds no workbook");
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_INVALID_SST:
    case FREEXL_BIFF_ILLEGAL_SST_INDEX:
    case FREEXL_ILLEGAL_RK_VALUE: return QStringLiteral("its workbook stream is damaged");
    case FREEXL_INVALID_CHARACTER:
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("its text is in a character set that cannot be read");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("it is damaged beyond reading (possibly made so on purpose)");
    default: return QStringLiteral("it cannot be read as an .xls workbook (code %1)").arg(rc);
    }
}

struct Handle {
    const void* h = nullptr;
    ~Handle()
    {
        if (h) freexl_close(h);
    }
};

}  // namespace

void checkCompoundHeader(const QByteArray& head, qint64 fileSize)
{
    static const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (head.size() < 512 || fileSize < 512 || !head.startsWith(QByteArray(sig, 8)))
        throw damaged(QStringLiteral("too short"));
    if (u16(head, 28) != 0xFFFE) throw damaged(QStringLiteral("byte order"));
    const quint16 major = u16(head, 26);
    const quint16 shift = u16(head, 30);
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)))
        throw damaged(QStringLiteral("version and sector size"));
    if (u16(head, 32) != 6) throw damaged(QStringLiteral("mini sector size"));
    if (u32(head, 56) != 4096) throw damaged(QStringLiteral("mini stream cutoff"));
    const qint64 sector = qint64(1) << shift;
    if (fileSize < 2 * sector) throw damaged(QStringLiteral("no sector after the header"));
    // Sectors after the header, a partial last one included.
    const qint64 sectors = (fileSize - sector + sector - 1) / sector;
    const quint32 fatSectors = u32(head, 44);
    if (fatSectors < 1 || fatSectors > sectors) throw damaged(QStringLiteral("allocation table size"));
    const quint32 dir = u32(head, 48);
    if (dir >= sectors) throw damaged(QStringLiteral("directory location"));
    const quint32 miniFat = u32(head, 60), miniFatSectors = u32(head, 64);
    if (miniFatSectors > sectors || (miniFat != kEndOfChain && miniFat != kFree && miniFat >= sectors))
        throw damaged(QStringLiteral("mini allocation table"));
    const quint32 difat = u32(head, 68), difatSectors = u32(head, 72);
    if (difatSectors > sectors || (difat != kEndOfChain && difat != kFree && difat >= sectors))
        throw damaged(QStringLiteral("allocation table index"));
    if (fatSectors > 109 && difatSectors == 0) throw damaged(QStringLiteral("allocation table index"));
    for (quint32 i = 0; i < fatSectors && i < 109; ++i)
        if (u32(head, 76 + 4 * int(i)) >= sectors) throw damaged(QStringLiteral("allocation table location"));
}

namespace {

// ------------------------------------------------------------ booleans ----
// freexl gives a boolean cell as the number 1 or 0. Which cells of the first
// worksheet are booleans is read here from the workbook stream itself: its
// compound document's allocation tables and directory lead to the stream,
// and the BOOLERR records of the first worksheet name the cells. Anything
// unexpected (a damaged table, a loop, a record past the end) gives up
// quietly: the cells then read as freexl gives them.

// The bytes of a chain of sectors from `start`: `size` bytes, or the whole
// chain for a size below 0; empty when the chain is broken or short.
QByteArray readChain(const QByteArray& file, const std::vector<quint32>& fat, quint32 start, qint64 sectorSize,
                     qint64 size, qint64 headerSize)
{
    QByteArray out;
    const qint64 sectors = qint64(fat.size());
    for (quint32 s = start, steps = 0; s != kEndOfChain && (size < 0 || out.size() < size); s = fat[s], ++steps) {
        // A sound chain visits each sector once: one longer than the file loops.
        if (s >= quint32(sectors) || steps > quint32(sectors) || out.size() > file.size()) return QByteArray();
        const qint64 at = headerSize + qint64(s) * sectorSize;
        if (at + sectorSize > file.size()) {
            if (at >= file.size()) return QByteArray();
            out += file.mid(at);
            break;
        }
        out += file.mid(at, sectorSize);
    }
    if (size < 0) return out;
    if (out.size() < size) return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

// The workbook stream ("Workbook", or "Book" of older files); empty when it
// cannot be found.
QByteArray workbookStream(const QByteArray& file)
{
    if (file.size() < 512) return QByteArray();
    const quint16 shift = u16(file, 30);
    if (shift != 9 && shift != 12) return QByteArray();
    const qint64 sector = qint64(1) << shift;
    const qint64 perSector = sector / 4;
    // The allocation table's sectors: 109 in the header, more in the index chain.
    std::vector<quint32> fatSectors;
    const quint32 fatCount = u32(file, 44);
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(file, 76 + 4 * i));
    const qint64 fileSectors = (file.size() - sector + sector - 1) / sector;
    for (quint32 d = u32(file, 68), steps = 0; fatSectors.size() < fatCount && d != kEndOfChain; ++steps) {
        const qint64 at = sector + qint64(d) * sector;
        if (d >= quint32(fileSectors) || steps > quint32(fileSectors) || at + sector > file.size()) return QByteArray();
        for (qint64 k = 0; k + 1 < perSector && fatSectors.size() < fatCount; ++k)
            fatSectors.push_back(u32(file, int(at + 4 * k)));
        d = u32(file, int(at + 4 * (perSector - 1)));
    }
    if (fatSectors.size() != fatCount || qint64(fatCount) > fileSectors) return QByteArray();
    std::vector<quint32> fat;
    fat.reserve(size_t(fatCount) * size_t(perSector));
    for (const quint32 s : fatSectors) {
        const qint64 at = sector + qint64(s) * sector;
        if (s >= quint32(fileSectors) || at + sector > file.size()) return QByteArray();
        for (qint64 k = 0; k < perSector; ++k) fat.push_back(u32(file, int(at + 4 * k)));
    }
    const QByteArray dir = readChain(file, fat, u32(file, 48), sector, -1, sector);
    quint32 rootStart = kEndOfChain, bookStart = kEndOfChain;
    qint64 rootSize = 0, bookSize = -1;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int at = int(e);
        const quint16 nameBytes = u16(dir, at + 64);
        const uchar type = uchar(dir[at + 66]);
        const QString name = nameBytes >= 2 && nameBytes <= 64
                                 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at), nameBytes / 2 - 1)
                                 : QString();
        if (type == 5) {
            rootStart = u32(dir, at + 116);
            rootSize = u32(dir, at + 120);
        } else if (type == 2 && bookSize < 0 && (name == u"Workbook" || name == u"Book")) {
            bookStart = u32(dir, at + 116);
            bookSize = u32(dir, at + 120);
        }
    }
    if (bookSize <= 0 || bookSize > file.size()) return QByteArray();
    if (bookSize >= 4096) return readChain(file, fat, bookStart, sector, bookSize, sector);
    // A small stream lies in the mini stream, in sectors of 64 bytes.
    const QByteArray mini = readChain(file, fat, rootStart, sector, rootSize, sector);
    const qint64 miniFatBytes = qint64(u32(file, 64)) * sector;
    if (mini.isEmpty() || miniFatBytes <= 0 || miniFatBytes > file.size()) return QByteArray();
    const QByteArray miniFatBytesRead = readChain(file, fat, u32(file, 60), sector, miniFatBytes, sector);
    std::vector<quint32> miniFat;
    for (qsizetype k = 0; k + 4 <= miniFatBytesRead.size(); k += 4) miniFat.push_back(u32(miniFatBytesRead, int(k)));
    return readChain(mini, miniFat, bookStart, 64, bookSize, 0);
}

// The boolean cells of the first worksheet as (row << 16 | col) -> value.
QHash<quint64, bool> booleanCellsOf(const QByteArray& encodedPath)
{
    QHash<quint64, bool> out;
    QFile f(QFile::decodeName(encodedPath));
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxXlsBytes) return out;
    const QByteArray book = workbookStream(f.readAll());
    const qint64 n = book.size();
    // The globals: the first worksheet's BOUNDSHEET gives where it begins.
    qint64 sheetAt = -1;
    for (qint64 at = 0; at + 4 <= n;) {
        const quint16 type = u16(book, int(at)), len = u16(book, int(at + 2));
        if (at + 4 + len > n) return out;
        if (type == 0x0085 && len >= 6 && uchar(book[at + 4 + 5]) == 0) {
            sheetAt = u32(book, int(at + 4));
            break;
        }
        if (type == 0x000A) break;  // the end of the globals
        at += 4 + len;
    }
    if (sheetAt < 0 || sheetAt >= n) return out;
    for (qint64 at = sheetAt; at + 4 <= n;) {
        const quint16 type = u16(book, int(at)), len = u16(book, int(at + 2));
        if (at + 4 + len > n || type == 0x000A) break;
        if (type == 0x0205 && len >= 8 && book[at + 4 + 7] == 0)
            out.insert(quint64(u16(book, int(at + 4))) << 16 | u16(book, int(at + 6)), book[at + 4 + 6] != 0);
        at += 4 + len;
    }
    return out;
}

// booleanCellsOf(), or none when even that fails (out of memory).
QHash<quint64, bool> booleanCells(const QByteArray& encodedPath)
{
    try {
        return booleanCellsOf(encodedPath);
    } catch (...) {
        return {};
    }
}

// A date cell as freexl gives it ("2024-03-01", "2024-03-01 13:05:09" or
// "13:05:09") in the locale's words, as the .xlsx reader gives a date; text
// of another form as it is.
QString dateText(const char* text)
{
    const QString t = QString::fromUtf8(text);
    const QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid()) return dateTimeText(dt.date(), dt.time(), true, dt.time() != QTime(0, 0));
    const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) return dateTimeText(d, QTime(), true, false);
    const QTime tm = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
    if (tm.isValid()) return dateTimeText(QDate(), tm, false, true);
    return t;
}

// The cells of the first worksheet, read by freexl, handed to add(); errors
// thrown as kor::Error.
template <typename Add>
void readWithFreexl(const QByteArray& encodedPath, Add&& add)
{
    Handle h;
    const int rc = freexl_open(encodedPath.constData(), &h.h);
    if (rc != FREEXL_OK) throw Error(freexlText(rc));
    // freexl may give up on a workbook stream without a code.
    if (!h.h) throw Error(QStringLiteral("its workbook stream holds records that cannot be read (damaged, or beyond what the .xls reader takes)"));

    unsigned int info = 0;
    if (freexl_get_info(h.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw Error(QStringLiteral("the workbook is protected by a password"));
    const int counted = freexl_get_info(h.h, FREEXL_BIFF_SHEET_COUNT, &info);
    if (counted != FREEXL_OK) throw Error(freexlText(counted));
    if (info == 0) throw Error(QStringLiteral("the workbook holds no worksheet (its workbook stream lists no sheet)"));
    int e = freexl_select_active_worksheet(h.h, 0);
    if (e != FREEXL_OK) throw Error(freexlText(e));
    unsigned int rows = 0;
    unsigned short cols = 0;
    e = freexl_worksheet_dimensions(h.h, &rows, &cols);
    if (e != FREEXL_OK) throw Error(freexlText(e));

    const QChar sep = decimalSeparator();
    const QHash<quint64, bool> booleans = booleanCells(encodedPath);
    for (unsigned int r = 0; r < rows && r < unsigned(kSheetMaxRows); ++r) {
        for (unsigned int c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            e = freexl_get_cell_value(h.h, r, static_cast<unsigned short>(c), &v);
            if (e != FREEXL_OK) throw Error(freexlText(e));
            switch (v.type) {
            case FREEXL_CELL_INT: {
                const auto b = booleans.constFind(quint64(r) << 16 | c);
                add(int(c), int(r), b != booleans.cend() ? booleanText(*b) : formatGeneral(double(v.value.int_value), sep));
                break;
            }
            case FREEXL_CELL_DOUBLE:
                // A number record may hold the bits of NaN or an infinity: no number.
                if (!std::isfinite(v.value.double_value))
                    throw Error(QStringLiteral("cell %1 holds a value that is not a number (%2)")
                                    .arg(cellName(int(c), int(r)), formatGeneral(v.value.double_value, sep)));
                add(int(c), int(r), formatGeneral(v.value.double_value, sep));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                if (v.value.text_value) add(int(c), int(r), QString::fromUtf8(v.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value) add(int(c), int(r), dateText(v.value.text_value));
                break;
            default: break;
            }
        }
    }
}

// freexl runs in a child process: the library is not hardened against
// crafted files, so a fault in it (or an allocation sized from a lying
// header) must end only the child. The child streams records to the parent:
// (col, row, length, UTF-8 text); col -1 carries an error message, col -2
// ends the stream.
constexpr int kRecordError = -1;
constexpr int kRecordEnd = -2;
// The whole read stays within the readers' 10 s: the child has 8 s, the
// parent waits at most 9 s for its next block.
constexpr int kChildSeconds = 8;
constexpr int kParentWaitMs = 9000;
constexpr rlim_t kChildMemory = rlim_t(1) << 30;

bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Records are gathered and written in blocks of about 64 KB.
class RecordWriter {
public:
    explicit RecordWriter(int fd) : m_fd(fd) { m_buf.reserve(1 << 17); }
    bool send(qint32 col, qint32 row, const QByteArray& text)
    {
        const qint32 head[3] = {col, row, qint32(text.size())};
        m_buf.append(reinterpret_cast<const char*>(head), sizeof head);
        m_buf.append(text);
        return m_buf.size() < (1 << 16) || flush();
    }
    bool flush()
    {
        const bool ok = writeAll(m_fd, m_buf.constData(), size_t(m_buf.size()));
        m_buf.clear();
        return ok;
    }

private:
    int m_fd;
    QByteArray m_buf;
};

// Set by sanitizer runtimes (a test harness may have installed a callback
// that must not run in this child); absent in ordinary builds.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

// The address space the process maps now (0 when it cannot be told).
rlim_t mappedBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128] = {};
    const ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const unsigned long long pages = std::strtoull(buf, nullptr, 10);
    return rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
}

[[noreturn]] void childMain(int fd, const QByteArray& encodedPath)
{
    // A fault or the alarm ends this process plainly, whatever handlers the
    // parent had installed.
    for (int sig : {SIGALRM, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTERM, SIGINT})
        std::signal(sig, SIG_DFL);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    // What the library or a checker prints when it fails belongs to this
    // process only; the parent reports the failure in its own words.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDERR_FILENO);
        ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }
    // AddressSanitizer reserves terabytes of address space at start: no limit
    // on it then (GCC says so with __SANITIZE_ADDRESS__, clang with
    // __has_feature).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOR_ADDRESS_SANITIZER 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(KOR_ADDRESS_SANITIZER)
    // The limit counts from what the process already maps (a parent with a
    // large table, or many threads, maps much more than a fresh program):
    // an absolute one could leave the library no room to start at all.
    const rlim_t limit = mappedBytes() + kChildMemory;
    rlimit mem{limit, limit};
    setrlimit(RLIMIT_AS, &mem);
#endif
    alarm(kChildSeconds);
    int status = 0;
    RecordWriter out(fd);
    try {
        readWithFreexl(encodedPath, [&out](int c, int r, QString&& text) {
            if (!text.isEmpty() && !out.send(c, r, text.toUtf8())) _exit(3);
        });
        out.send(kRecordEnd, 0, QByteArray());
    } catch (const Error& e) {
        out.send(kRecordError, 0, e.message().toUtf8());
    } catch (const std::bad_alloc&) {
        out.send(kRecordError, 0, QByteArrayLiteral("there is not enough memory to read it"));
    } catch (...) {
        status = 4;
    }
    if (!out.flush()) status = 3;
    ::close(fd);
    _exit(status);
}

class PipeReader {
public:
    explicit PipeReader(int fd) : m_fd(fd) {}
    // Reads exactly n bytes; false at the end of the stream or on timeout.
    bool read(char* p, size_t n)
    {
        while (n > 0) {
            if (m_pos == m_len && !fill()) return false;
            const size_t k = std::min(n, m_len - m_pos);
            std::memcpy(p, m_buf + m_pos, k);
            m_pos += k;
            p += k;
            n -= k;
        }
        return true;
    }

private:
    bool fill()
    {
        for (;;) {
            pollfd pfd{m_fd, POLLIN, 0};
            const int pr = ::poll(&pfd, 1, kParentWaitMs);
            if (pr < 0 && errno == EINTR) continue;
            if (pr <= 0) return false;
            const ssize_t r = ::read(m_fd, m_buf, sizeof m_buf);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            m_pos = 0;
            m_len = size_t(r);
            return true;
        }
    }

    int m_fd;
    char m_buf[1 << 16];
    size_t m_pos = 0, m_len = 0;
};

Error unreadable()
{
    return Error(QStringLiteral("it is damaged beyond reading (the .xls reader gave up on it)"));
}

}  // namespace

SheetContent readWorkbook(const QString& path, int maxCount)
{
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("it cannot be opened (%1)").arg(f.errorString()));
        const qint64 size = f.size();
        if (size > kMaxXlsBytes)
            throw Error(QStringLiteral("an .xls workbook of more than %1 MB is not read").arg(kMaxXlsBytes >> 20));
        checkCompoundHeader(f.read(512), size);
    }

    const QByteArray encoded = QFile::encodeName(path);
    int fds[2];
    if (::pipe(fds) != 0) throw Error(QStringLiteral("it cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw Error(QStringLiteral("it cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (pid == 0) {
        ::close(fds[0]);
        childMain(fds[1], encoded);
    }
    ::close(fds[1]);

    // A workbook of this format holds at most 65,536 rows: the budget of its
    // own keeps an amplifying one (a long text shown in many cells) short.
    SheetBudget budget;
    budget.maxChars = 32000000;
    SheetCollector cells(maxCount, budget);
    QString failure;
    bool ended = false;
    try {
        PipeReader in(fds[0]);
        for (;;) {
            qint32 head[3];
            if (!in.read(reinterpret_cast<char*>(head), sizeof head)) break;
            if (head[2] < 0 || head[2] > (64 << 20)) break;
            QByteArray text(head[2], Qt::Uninitialized);
            if (!in.read(text.data(), size_t(text.size()))) break;
            if (head[0] == kRecordEnd) {
                ended = true;
                break;
            }
            if (head[0] == kRecordError) {
                failure = QString::fromUtf8(text);
                break;
            }
            cells.add(head[0], head[1], QString::fromUtf8(text));
        }
    } catch (...) {
        ::kill(pid, SIGKILL);
        ::close(fds[0]);
        ::waitpid(pid, nullptr, 0);
        throw;
    }
    ::close(fds[0]);
    int status = 0;
    if (!ended && failure.isEmpty()) ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!failure.isEmpty()) throw Error(failure);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw unreadable();
    return cells.take();
}

}  // namespace kor::xls
