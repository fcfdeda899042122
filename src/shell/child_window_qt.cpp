#include "shell/child_window_qt.h"

#include <QKeyEvent>
#include <QPushButton>

namespace orvanta {

void ChildWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    firstShown();
}

bool ChildWindow::pressDialogButton(QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton) {
    if (event->modifiers() != Qt::NoModifier) return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && isAncestorOf(focused) ? focused : defaultButton)->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cancelButton->click();
        return true;
    }
    return false;
}

}  // namespace orvanta
