#pragma once
// The desktop for tests, installed for its lifetime: file answers and
// question answers queued in advance; every request, message, error and
// question recorded; modal windows shown without blocking and recorded; the
// program's folder given by the test, documents opened, programs started and
// program endings recorded instead of made.
#include "ui/desktop.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace kor {

class FakeDesktop : public Desktop {
public:
    FakeDesktop() : m_previous(setDesktop(this)) {}
    ~FakeDesktop() override { setDesktop(m_previous); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // Queued answers for openFile/saveFile, taken in order; when none is
    // queued the dialog counts as cancelled.
    QList<FileAnswer> fileAnswers;
    QList<Answer> questionAnswers;

    // The import dialogs of delimited text files asked for, and how each is
    // answered, in order: a function that may change the layout preselected
    // and returns false to cancel. With none queued the guess is taken.
    QList<DelimitedRequest> delimitedRequests;
    QList<std::function<bool(DelimitedFormat&)>> delimitedAnswers;

    QList<FileRequest> fileRequests;
    QStringList messages;
    QStringList errors;
    QStringList questions;

    void answerFile(const QString& path, int filterIndex = 1) { fileAnswers.append({true, path, filterIndex}); }
    void cancelFile() { fileAnswers.append({false, QString(), 1}); }

    // Modal windows shown (each is shown and left open), and the result
    // every one of them gives; with execModal, they run as the real desktop
    // runs them (until closed), still recorded.
    QList<QDialog*> modal;
    int modalResult = 0;
    bool execModal = false;

    // The program's folder; empty: the real one.
    QString folder;
    QList<QUrl> urls;
    QStringList programs;
    int ends = 0;
    // The default printer; unset: the real default printer.
    std::function<std::unique_ptr<QPrinter>()> printer;

    FileAnswer openFile(QWidget*, const FileRequest& r) override;
    FileAnswer saveFile(QWidget*, const FileRequest& r) override;
    void message(QWidget*, const QString& text) override { messages.append(text); }
    void error(QWidget*, const QString& text) override { errors.append(text); }
    Answer question(QWidget*, const QString& text, bool) override;
    bool chooseDelimited(QWidget*, const DelimitedRequest& request, DelimitedFormat* format) override;
    int runModal(QDialog* dialog) override;
    QString programFolder() override;
    void openUrl(const QUrl& url) override { urls.append(url); }
    void startProgram(const QString& program) override { programs.append(program); }
    std::unique_ptr<QPrinter> defaultPrinter() override;
    void endProgram() override { ++ends; }

private:
    Desktop* m_previous;
};

}  // namespace kor
