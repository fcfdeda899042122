#pragma once
// Base of every child window of the main window.
#include <QList>
#include <QMenu>
#include <QWidget>

class QKeyEvent;
class QPushButton;
class QShowEvent;

namespace orvanta {

class ChildWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Non-empty: these menus replace the main window's while this child is active.
    virtual QList<QMenu*> menuBarMenus() const { return {}; }
    // Help topic F1 opens while this window is active.
    virtual int helpContext() const = 0;
    // File > Exit runs this for every child before the program ends, so a
    // window can offer to save what would otherwise be lost. False keeps the
    // program running (a save the user asked for failed).
    virtual bool beforeProgramExit() { return true; }

protected:
    // Runs once, as the window is first shown: the place to size its frame
    // and give the first control the focus.
    virtual void firstShown() {}
    void showEvent(QShowEvent* event) override;

    // A form's Enter and Esc: Enter presses the focused button of this window,
    // else defaultButton; Esc presses cancelButton. True when event was one
    // of the two keys.
    bool pressDialogButton(QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton);

private:
    bool shown_ = false;
};

}  // namespace orvanta
