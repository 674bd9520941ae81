#pragma once
// Helpers shared by the curve tool's tests.
#include <QString>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

#include "curve_studio/CurveStudioWindow.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace cs::test {

// A shown main window with recorded dialogs and a folder for its files.
struct Studio {
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    std::unique_ptr<CurveStudioWindow> form;

    Studio()
    {
        form = std::make_unique<CurveStudioWindow>();
        form->show();
        form->activateWindow();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The lines of a written file, without their CR LF.
    static QStringList lines(const QString& file)
    {
        QByteArray b = kor::test::readAll(file);
        QStringList out;
        while (!b.isEmpty()) {
            const qsizetype e = b.indexOf("\r\n");
            if (e < 0) {
                out.append(QStringLiteral("<no CR LF>") + QString::fromUtf8(b));
                break;
            }
            out.append(QString::fromUtf8(b.left(e)));
            b.remove(0, e + 2);
        }
        return out;
    }
};

}  // namespace cs::test
