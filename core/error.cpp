#include "core/error.h"

#include <QFileInfo>

namespace kor {

namespace {

QString withoutControls(QString text)
{
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QLatin1Char('?');
    return text;
}

}  // namespace

QString excerpt(QStringView text)
{
    if (text.size() <= kExcerptChars) return withoutControls(text.toString());
    qsizetype n = kExcerptChars;
    // A character outside the basic plane is never cut in two.
    if (text[n - 1].isHighSurrogate()) --n;
    return withoutControls(text.left(n).toString()) + QStringLiteral("...");
}

QString excerptPath(QStringView path)
{
    if (path.size() <= kExcerptPathChars) return withoutControls(path.toString());
    // " ... " with blanks: a message box can break its line there.
    const qsizetype keep = (kExcerptPathChars - 5) / 2;
    qsizetype head = keep, tail = keep;
    if (path[head - 1].isHighSurrogate()) --head;
    if (path[path.size() - tail].isLowSurrogate()) --tail;
    return withoutControls(path.left(head).toString()) + QStringLiteral(" ... ") +
           withoutControls(path.right(tail).toString());
}

Error missingLine(qsizetype index)
{
    return Error(QStringLiteral("List index out of bounds (%1)").arg(index), index, true);
}

Error inFile(const QString& path, const Error& e)
{
    const QString name = QFileInfo(path).fileName();
    if (e.line() < 0) return e;
    if (e.lineMissing() && e.line() == 0) return Error(QStringLiteral("%1 is empty.").arg(name));
    return Error(QStringLiteral("%1, line %2: %3").arg(name).arg(e.line() + 1).arg(e.message()));
}

QString excerptUtf8(std::string_view text)
{
    // kExcerptChars + 1 characters take at most four bytes each: enough to
    // tell whether there is more than kExcerptChars.
    const size_t enough = size_t(kExcerptChars + 1) * 4;
    std::string_view head = text.substr(0, enough);
    if (head.size() < text.size()) {
        // Back to the start of a character.
        size_t end = head.size();
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        head = head.substr(0, end);
    }
    const QString decoded = QString::fromUtf8(head.data(), qsizetype(head.size()));
    if (head.size() < text.size() && decoded.size() <= kExcerptChars) return withoutControls(decoded) + QStringLiteral("...");
    return excerpt(decoded);
}

Error notAFloat(QStringView text)
{
    return Error(QStringLiteral("'%1' is not a valid floating point value").arg(excerpt(text)));
}

Error notAnInteger(QStringView text)
{
    return Error(QStringLiteral("'%1' is not a valid integer value").arg(excerpt(text)));
}

}  // namespace kor
