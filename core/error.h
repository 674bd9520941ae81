#pragma once
#include <QString>
#include <QStringView>

#include <stdexcept>
#include <string_view>

namespace kor {

// The one error type of core: it carries the text the user sees.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

// How a message quotes text from the user's input: at most
// kExcerptChars characters, and "..." when there was more. Copies no more
// than that, so a message about a line of any length is made at once.
constexpr qsizetype kExcerptChars = 40;
QString excerpt(QStringView text);
// The same for UTF-8 text (a cut never splits a character).
QString excerptUtf8(std::string_view text);

// "'%s' is not a valid floating point value", the text quoted by excerpt().
Error notAFloat(QStringView text);
// "'%s' is not a valid integer value", the text quoted by excerpt().
Error notAnInteger(QStringView text);

}  // namespace kor
