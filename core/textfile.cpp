#include "textfile.h"

#include "error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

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

QByteArray encodeLines(const QStringList& lines)
{
    QByteArray out;
    qsizetype total = 0;
    for (const QString& l : lines) total += l.size() + 2;
    out.reserve(total);
    for (const QString& l : lines) {
        out.append(l.toUtf8());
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

QStringList readTextLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(cannotOpenMessage(path, f.errorString()));
    if (QFileInfo(path).isDir()) throw Error(cannotOpenMessage(path, QStringLiteral("It is a folder.")));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) throw Error(cannotOpenMessage(path, f.errorString()));
    return splitLines(decodeText(bytes));
}

void writeFileSafely(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw Error(cannotCreateMessage(path, f.errorString()));
    if (f.write(bytes) != bytes.size()) {
        const QString why = f.errorString();
        f.cancelWriting();
        throw Error(cannotCreateMessage(path, why));
    }
    if (!f.commit()) throw Error(cannotCreateMessage(path, f.errorString()));
}

void writeTextLines(const QString& path, const QStringList& lines)
{
    writeFileSafely(path, encodeLines(lines));
}

}  // namespace kor
