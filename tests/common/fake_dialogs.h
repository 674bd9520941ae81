#pragma once
// Dialogs for tests: answers queued in advance, every request recorded.
#include "dialogs.h"

#include <QList>
#include <QString>

namespace kor {

class FakeDialogs : public Dialogs {
public:
    FakeDialogs() { setDialogs(this); }
    ~FakeDialogs() override { setDialogs(nullptr); }

    // Queued answers for openFile/saveFile, taken in order; when none is
    // queued the dialog counts as cancelled.
    QList<FileAnswer> fileAnswers;
    QList<Answer> questionAnswers;

    QList<FileRequest> fileRequests;
    QStringList messages;
    QStringList errors;
    QStringList questions;

    void answerFile(const QString& path, int filterIndex = 1) { fileAnswers.append({true, path, filterIndex}); }
    void cancelFile() { fileAnswers.append({false, QString(), 1}); }

    FileAnswer openFile(QWidget*, const FileRequest& r) override;
    FileAnswer saveFile(QWidget*, const FileRequest& r) override;
    void message(QWidget*, const QString& text) override { messages.append(text); }
    void error(QWidget*, const QString& text) override { errors.append(text); }
    Answer question(QWidget*, const QString& text, bool) override;
};

}  // namespace kor
