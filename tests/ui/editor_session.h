#pragma once
// A started program for the document window tests: a settings file pointing
// at a temporary root, the scripted services, and the main window active.
#include <QApplication>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include "editor/document_edit_qt.h"
#include "editor/frmEditor.h"
#include "app/frmMDI1.h"
#include "test_support.h"

namespace orvanta {

struct EditorSession {
    UiTestEnv env;
    frmMDI1* main = nullptr;

    EditorSession() {
        env.writeSettings();
        main = env.start();
        QApplication::setActiveWindow(main);
        if (!QTest::qWaitForWindowActive(main)) qWarning("main window not active");
    }

    QString path(const QString& name) const { return env.root() + QLatin1Char('/') + name; }

    QList<frmEditor*> documents() const {
        QList<frmEditor*> list;
        for (ChildWindow* child : main->childrenInLoadOrder())
            if (auto* doc = qobject_cast<frmEditor*>(child)) list << doc;
        return list;
    }
    frmEditor* active() const { return qobject_cast<frmEditor*>(main->activeChild()); }

    // A key the way the user presses it in the main window, which a dialog
    // of the program may have left inactive.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(main);
        QWidget* target = active() ? static_cast<QWidget*>(active()->txtEdit) : main;
        QTest::keyClick(target, key, modifiers);
    }
    void type(const QString& text) { QTest::keyClicks(active()->txtEdit, text); }

    frmEditor* open(const QString& name, const QByteArray& bytes) {
        env.writeFile(path(name), bytes);
        env.dialogs.openAnswers << path(name);
        // The toolbar's Open works whichever window is active.
        QTest::mouseClick(main->cmdOpen, Qt::LeftButton);
        return active();
    }
    frmEditor* newDocument() {
        if (main->activeChild()) main->mnuFNew->trigger();
        else key(Qt::Key_N, Qt::ControlModifier);
        return active();
    }
    // An untitled window holding text as if it had been loaded.
    frmEditor* document(const QString& text) {
        frmEditor* doc = newDocument();
        doc->loadText(text);
        return doc;
    }
    void select(int start, int length) {
        QTextCursor cursor = active()->txtEdit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        active()->txtEdit->setTextCursor(cursor);
    }
    void selectAll() {
        QTextCursor cursor = active()->txtEdit->textCursor();
        cursor.select(QTextCursor::Document);
        active()->txtEdit->setTextCursor(cursor);
    }
};

}  // namespace orvanta
