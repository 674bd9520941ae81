/*
 * Grows a CSV whose text depends only on sample index and style, so a file rewritten in one go
 * matches one built up in bursts. Values become records, and records become a burst that a
 * background thread appends. The shared record count tells which sample comes next; the rewriting
 * methods set it while the thread is held. To hold it, the caller raises one flag and waits for
 * the loop to raise another between bursts.
 */
#include "tests/common/test_logger.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace kor::test {

double loggerValue(std::int64_t i, int column, int rateHz)
{
    const double t = double(i) / rateHz;
    switch (column) {
    case 0: return t;
    case 1: return std::round(1000.0 * std::sin(2 * M_PI * 5 * t)) / 1000.0;
    case 2: return std::round(1000.0 * std::cos(2 * M_PI * 2 * t)) / 1000.0;
    case 3: return double(i % 100);
    case 4: return std::round(100.0 * (t * 0.5)) / 100.0;
    case 5: return double((i * 7919) % 1000) / 10.0;
    // Negated as an integer, so a multiple of 37 gives 0 and not a negative zero, which would
    // print as "-0".
    default: return double(-(i % 37));
    }
}

namespace {

void appendNumber(QByteArray& out, double v, char decimal)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.15g", v);
    for (int k = 0; k < n; ++k) out += buf[k] == '.' ? decimal : buf[k];
}

}  // namespace

QByteArray loggerHeader(const LoggerStyle& s)
{
    QByteArray h = "Time";
    for (int c = 1; c <= 6; ++c) h += s.delimiter + QByteArray("S") + QByteArray::number(c);
    return h + "\r\n";
}

QByteArray loggerRecord(std::int64_t i, const LoggerStyle& s)
{
    QByteArray out;
    for (int c = 0; c <= 6; ++c) {
        if (c) out += s.delimiter;
        appendNumber(out, loggerValue(i, c, s.rateHz), s.decimal);
    }
    return out + "\r\n";
}

QByteArray loggerFile(std::int64_t records, const LoggerStyle& s)
{
    QByteArray out = loggerHeader(s);
    for (std::int64_t i = 0; i < records; ++i) out += loggerRecord(i, s);
    return out;
}

TestLogger::TestLogger(QString path, LoggerStyle style) : m_path(std::move(path)), m_style(style) {}

TestLogger::~TestLogger() { stop(); }

void TestLogger::start()
{
    QFile f(m_path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(loggerHeader(m_style));
    f.close();
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void TestLogger::stop()
{
    // The loop tests this flag only between bursts, so the join also waits for the rest of a torn
    // line.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void TestLogger::run()
{
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    while (!m_stop) {
        if (m_pause) {
            m_paused = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        m_paused = false;
        writeBurst();
        // Stepping from the last deadline, not from now, keeps the average rate: late bursts
        // follow without sleep until caught up.
        next += std::chrono::milliseconds(m_style.burstMs);
        std::this_thread::sleep_until(next);
    }
}

void TestLogger::writeBurst()
{
    // 1000 Hz and 10 ms give 10 records; 50 Hz and 10 ms would give 0, raised to 1.
    const int n = std::max(1, m_style.rateHz * m_style.burstMs / 1000);
    QByteArray burst;
    const std::int64_t first = m_written.load();
    for (int k = 0; k < n; ++k) burst += loggerRecord(first + k, m_style);
    QFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    if (m_style.tornPauseMs > 0) {
        // The burst ends in the middle of its last line, which is finished
        // after a pause.
        const qsizetype cut = burst.size() - 4;
        f.write(burst.constData(), cut);
        // Without the flush the first part could stay in QFile's buffer during the pause, and no
        // reader would see the torn line.
        f.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(m_style.tornPauseMs));
        f.write(burst.constData() + cut, burst.size() - cut);
    } else {
        f.write(burst);
    }
    f.close();
    m_written += n;
    if (onBurst) onBurst(m_written.load());
}

void TestLogger::pause()
{
    // Must not be reached from onBurst: that runs on the very thread whose answer is awaited here.
    m_pause = true;
    while (m_thread.joinable() && !m_paused && !m_stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TestLogger::resume()
{
    m_paused = false;
    m_pause = false;
}

void TestLogger::replaceByRename(int extra)
{
    pause();
    const std::int64_t n = m_written.load() + extra;
    const QString tmp = m_path + QStringLiteral(".new");
    QFile f(tmp);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(loggerFile(n, m_style));
    f.close();
    // Unlike QFile::rename, this replaces an existing target.
    std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(m_path).constData());
    // Set before resuming, so the next burst starts at the record after the new file's last.
    m_written = n;
    resume();
}

void TestLogger::truncateTo(std::int64_t keep)
{
    pause();
    QFile f(m_path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(loggerFile(keep, m_style));
    f.close();
    m_written = keep;
    resume();
}

}  // namespace kor::test
