#pragma once
// Fixtures for the options, language and management window tests: a settings
// store made and removed per test (inside the temporary home of the test
// main), and a program folder of its own with the language files, where the
// desktop calls are recorded instead of made.
#include "workbench/Settings.h"
#include "tests/common/fake_desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <memory>

namespace wbtest {

// The settings store: absent at the start of every test and at its end.
class StoreScope {
public:
    StoreScope() { remove(); }
    ~StoreScope() { remove(); }

    static QString path() { return wb::SettingsStore::filePath(); }
    // Makes the store (empty) and puts the values in it.
    void create(const QList<QPair<QString, QVariant>>& values = {})
    {
        QDir().mkpath(QFileInfo(path()).path());
        QFile f(path());
        f.open(QIODevice::WriteOnly);
        f.close();
        set(values);
    }
    void set(const QList<QPair<QString, QVariant>>& values)
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                    QStringLiteral("Korvane System"));
        for (const auto& [k, v] : values) s.setValue(k, v);
        s.sync();
    }
    // The raw value under exactly this spelling (invalid when absent).
    QVariant raw(const QString& name) const
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                    QStringLiteral("Korvane System"));
        return s.value(name);
    }
    QStringList keys() const
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                    QStringLiteral("Korvane System"));
        return s.childKeys();
    }
    static bool exists() { return QFileInfo::exists(path()); }
    static QByteArray bytes()
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    static void remove()
    {
        QFile::remove(path());
        // Let QSettings notice that the file is gone.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                    QStringLiteral("Korvane System"));
        s.sync();
        QFile::remove(path());
    }
};

// The desktop of a test with a program folder of its own, holding
// Languages/ copied from the sources; the desktop calls recorded.
class ProgramScope : public kor::FakeDesktop {
public:
    ProgramScope()
    {
        folder = dir.path();
        QDir().mkpath(folder + QStringLiteral("/Languages"));
        for (const char* code : {"Eng", "Rus"}) {
            const QString name = QStringLiteral("/Languages/%1.ln").arg(QLatin1String(code));
            QFile::copy(QStringLiteral(KORVANE_SOURCE_DIR "/resources") + name, folder + name);
        }
        // The translations built beside the programs.
        const QDir built(QStringLiteral(KORVANE_BIN_DIR "/Languages"));
        for (const QString& qm : built.entryList({QStringLiteral("*.qm")}))
            QFile::copy(built.filePath(qm), folder + QStringLiteral("/Languages/") + qm);
    }

    QString file(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
    void put(const QString& relative, const QByteArray& bytes = "x") const
    {
        QDir().mkpath(QFileInfo(file(relative)).path());
        QFile f(file(relative));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    QTemporaryDir dir;
};

}  // namespace wbtest
