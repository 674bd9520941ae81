#pragma once
// A logger to follow: writes a CSV of a time column and six signals at a
// given rate in bursts, as an acquisition program writes its capture. It can
// replace the file by renaming a new one over it, truncate it and write it
// again, and leave its last line torn for a while. Used by the tests of the
// live view and by the benchmarks.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace kor::test {

struct LoggerStyle {
    char delimiter = ';';
    char decimal = ',';
    int rateHz = 1000;     // samples a second
    int burstMs = 10;      // one write every burstMs, of rateHz * burstMs / 1000 records
    int tornPauseMs = 0;   // > 0: each burst ends inside a line and the rest follows after this pause
};

// One record: the time and six signals of sample `i`, with its line break.
QByteArray loggerRecord(std::int64_t i, const LoggerStyle& style);
QByteArray loggerHeader(const LoggerStyle& style);
// The whole file as it is after `records` records.
QByteArray loggerFile(std::int64_t records, const LoggerStyle& style);
// The value the file holds in `column` (0 the time) of sample i.
double loggerValue(std::int64_t i, int column, int rateHz);

class TestLogger {
public:
    TestLogger(QString path, LoggerStyle style = {});
    ~TestLogger();
    // Writes the header and starts writing bursts on a thread of its own.
    void start();
    // Stops after the burst being written; every record written is whole.
    void stop();
    std::int64_t written() const { return m_written.load(); }
    // Called on the logger's thread after each burst is written, with the
    // records written so far (set before start()).
    std::function<void(std::int64_t)> onBurst;

    // Between bursts (the thread paused): the file replaced by a rename of
    // a new file holding the same records and `extra` more; truncated and
    // written again with the first `keep` records.
    void replaceByRename(int extra = 0);
    void truncateTo(std::int64_t keep);

private:
    void run();
    void writeBurst();

    QString m_path;
    LoggerStyle m_style;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::int64_t> m_written{0};
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_paused{false};
    void pause();
    void resume();
};

}  // namespace kor::test
