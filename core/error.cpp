#include "error.h"

namespace kor {

Error notAFloat(const QString& text)
{
    return Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

Error notAnInteger(const QString& text)
{
    return Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace kor
