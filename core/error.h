#pragma once
#include <QString>
#include <QStringView>

#include <stdexcept>
#include <string_view>

namespace kor {

// The one error type of core: it carries the text the user sees and, when
// a reader knows it, the line of the file it is about (0-based), and
// whether that line was missing (the file ended before it).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    Error(const QString& message, qsizetype line, bool missing = false)
        : std::runtime_error(message.toStdString()), m_message(message), m_line(line), m_missing(missing) {}
    const QString& message() const noexcept { return m_message; }
    qsizetype line() const noexcept { return m_line; }
    bool lineMissing() const noexcept { return m_missing; }

private:
    QString m_message;
    qsizetype m_line = -1;
    bool m_missing = false;
};

// "List index out of bounds (n)": line n of a file is missing.
Error missingLine(qsizetype index);

// The error a reader of the file at `path` threw, saying where: "<name> is
// empty." when its first line is missing, "<name>, line <n>: <message>"
// (n counted from 1) when the error knows its line, else unchanged.
Error inFile(const QString& path, const Error& e);

// Runs f, which reads the file at `path`; an Error it throws leaves with
// inFile() added.
template <typename F>
auto readingFile(const QString& path, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Error& e) {
        throw inFile(path, e);
    }
}

// How a message quotes text from the user's input: at most
// kExcerptChars characters, and "..." when there was more; a control
// character (a byte of a binary file) is shown as "?". Copies no more
// than that, so a message about a line of any length is made at once.
constexpr qsizetype kExcerptChars = 40;
QString excerpt(QStringView text);
// The same for UTF-8 text (a cut never splits a character).
QString excerptUtf8(std::string_view text);
// How a message quotes a path: by the same rule, with room for a path as
// long as paths usually are (kExcerptPathChars), and its end kept, so that
// the file's name still shows: "/home/user/da ... ments/report.kvb" (the
// blanks let a message box break the line there).
constexpr qsizetype kExcerptPathChars = 160;
QString excerptPath(QStringView path);

// "'%s' is not a valid floating point value", the text quoted by excerpt().
Error notAFloat(QStringView text);
// "'%s' is not a valid integer value", the text quoted by excerpt().
Error notAnInteger(QStringView text);

}  // namespace kor
