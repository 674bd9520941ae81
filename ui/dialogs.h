#pragma once
// The one seam through which every window asks for files and shows messages.
// The real implementation uses QFileDialog and QMessageBox; tests install one
// that answers and records (setDialogs()).
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace kor {

// A file dialog request. `filter` is given as description|pattern pairs joined
// by '|', for example "Excel files|*.xls;*.xlsx|TXT|*.txt".
struct FileRequest {
    QString title;
    QString filter;
    QString defaultSuffix;  // without the dot; added when the name has none
    int filterIndex = 1;    // 1-based, the entry selected when the dialog opens
};

struct FileAnswer {
    bool accepted = false;
    QString path;
    int filterIndex = 1;  // 1-based entry chosen by the user
};

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual FileAnswer openFile(QWidget* parent, const FileRequest& request) = 0;
    virtual FileAnswer saveFile(QWidget* parent, const FileRequest& request) = 0;
    // An information box with OK.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // An error box with OK.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No (and Cancel when asked for).
    virtual Answer question(QWidget* parent, const QString& text, bool withCancel = false) = 0;
};

// The installed implementation (the real one unless a test set another).
Dialogs& dialogs();
// Installs d (not owned); nullptr returns to the real dialogs.
void setDialogs(Dialogs* d);

// Turns a description|pattern filter into QFileDialog name filters.
QStringList nameFilters(const QString& filter);

// Runs f; an error it throws (kor::Error or any std::exception) is shown in the
// error box, and the window stays usable. Returns false when f threw.
bool guarded(QWidget* parent, const std::function<void()>& f);

}  // namespace kor
