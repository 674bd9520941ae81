#pragma once
// The one seam between the programs and the desktop: file dialogs, messages
// and questions, modal windows, and the platform calls (the program's folder,
// opening a document, starting a program, the default printer, ending the
// program). The base class makes the real calls (QFileDialog, QMessageBox,
// QDialog::exec, QDesktopServices, QProcess, QPrinterInfo); tests and the
// command line install one of their own (setDesktop()) that overrides what
// it must answer or record.
#include "core/delimited.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class QDialog;
class QPrinter;
class QUrl;
class QWidget;

namespace kor {

// A file dialog request. `filter` is given as description|pattern pairs joined
// by '|', for example "Excel files|*.xls;*.xlsx|TXT|*.txt".
struct FileRequest {
    FileRequest(QString title_ = QString(), QString filter_ = QString(), QString defaultSuffix_ = QString(),
                int filterIndex_ = 1, QString folder_ = QString())
        : title(std::move(title_)), filter(std::move(filter_)), defaultSuffix(std::move(defaultSuffix_)),
          filterIndex(filterIndex_), folder(std::move(folder_))
    {
    }
    QString title;
    QString filter;
    QString defaultSuffix;  // without the dot; added when the name has none
    int filterIndex = 1;    // 1-based, the entry selected when the dialog opens
    QString folder;         // the folder the dialog starts in; empty: the platform's choice
};

struct FileAnswer {
    bool accepted = false;
    QString path;
    int filterIndex = 1;  // 1-based entry chosen by the user
};

enum class Answer { Yes, No, Cancel };

// A delimited text file to import: its first lines and the layout detected
// from them.
struct DelimitedRequest {
    QString path;
    DelimitedSample sample;
    DelimitedFormat guess;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // ------------------------------------------------------------ dialogs
    virtual FileAnswer openFile(QWidget* parent, const FileRequest& request);
    virtual FileAnswer saveFile(QWidget* parent, const FileRequest& request);
    // An information box with OK.
    virtual void message(QWidget* parent, const QString& text);
    // An error box with OK.
    virtual void error(QWidget* parent, const QString& text);
    // A question with Yes and No (and Cancel when asked for).
    virtual Answer question(QWidget* parent, const QString& text, bool withCancel = false);
    // The import dialog of a delimited text file, the guess preselected:
    // true with the layout chosen in *format, false when cancelled.
    virtual bool chooseDelimited(QWidget* parent, const DelimitedRequest& request, DelimitedFormat* format);

    // ------------------------------------------------------------ modal windows
    // Shows one of the programs' own modal windows (about box, options,
    // management window) and returns its result; null returns 0.
    virtual int runModal(QDialog* dialog);

    // ------------------------------------------------------------ platform
    // The folder of the program file, where Languages/, Help/ and the
    // sibling programs lie.
    virtual QString programFolder();
    // Opens a document with the desktop's default application.
    virtual void openUrl(const QUrl& url);
    // Starts a program without arguments and without waiting for it.
    virtual void startProgram(const QString& program);
    // The default printer, or null when no printer is installed.
    virtual std::unique_ptr<QPrinter> defaultPrinter();
    // Ends the program at once, without closing the main window.
    virtual void endProgram();
};

// The installed desktop (the real one unless another was set).
Desktop& desktop();
// Installs d (not owned) and returns the one it replaces; nullptr returns to
// the real desktop.
Desktop* setDesktop(Desktop* d);

// Turns a description|pattern filter into QFileDialog name filters.
QStringList nameFilters(const QString& filter);

// Runs f; an error it throws (kor::Error or any std::exception) is shown in the
// error box, and the window stays usable. Returns false when f threw.
bool guarded(QWidget* parent, const std::function<void()>& f);
// Runs f and returns the message of the error it throws, as guarded() would
// show it; empty when f did not throw.
QString failureOf(const std::function<void()>& f);

}  // namespace kor
