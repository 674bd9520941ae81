#pragma once
// A file dragged onto a widget and dropped there, as the desktop's file
// manager delivers it: a drag entering with the file's URL, then the drop.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace kor::test {

// Whether the widget took the drag and the drop; the events the drop posts
// (the opening itself) have run when it returns.
inline std::pair<bool, bool> dropFile(QWidget* target, const QString& path)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QApplication::processEvents();
    return {enter.isAccepted(), dropped.isAccepted()};
}

}  // namespace kor::test
