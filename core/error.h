#pragma once
#include <QString>
#include <stdexcept>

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

// "'%s' is not a valid floating point value"
Error notAFloat(const QString& text);
// "'%s' is not a valid integer value"
Error notAnInteger(const QString& text);

}  // namespace kor
