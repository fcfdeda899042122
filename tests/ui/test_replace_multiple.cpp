// The replace-multiple window: the lists and the mask, the pairs and their
// keys, the run over the selected files, a file it cannot rewrite, and the
// window keeping everything while it is put away.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "platform/file_lists_qt.h"
#include "search/frmReplace2.h"
#include "app/frmMDI1.h"
#include "named_control.h"
#include "shell/help_qt.h"
#include "started_program.h"

using namespace orvanta;

namespace {

// The program running with files in its root folder and the window opened
// by its key.
struct Session : StartedProgram {
    frmReplace2* form = nullptr;

    explicit Session(const QList<QPair<QString, QByteArray>>& files = {}) : StartedProgram(Start::Later) {
        for (const auto& [name, bytes] : files) write(name, bytes);
        start();
        open();
    }
    void open() {
        activate();
        QTest::keyClick(main, Qt::Key_F3, Qt::ShiftModifier);
        form = ReplaceWindow();
    }

    FileListBox* files() const { return Named<FileListBox>(form, "File1"); }
    QStringList listed() const { return ListedFiles(files()); }
    QStringList selected() const {
        QStringList names;
        for (const std::string& name : files()->selectedNames()) names << QString::fromStdString(name);
        return names;
    }
    void select(const QStringList& names) const { SelectFiles(files(), names); }
    void pair(int k, const QString& search, const QString& replacement) const {
        QTest::keyClicks(Named<QLineEdit>(form, "txtSearch", k), search);
        QTest::keyClicks(Named<QLineEdit>(form, "txtReplace", k), replacement);
    }
    void ok() const { QTest::mouseClick(Named<QPushButton>(form, "cmdOK"), Qt::LeftButton); }
};

}  // namespace

class ReplaceMultipleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithItsListsAndTabOrder();
    void maskIsAppliedAtEveryChange();
    void replacesInTheSelectedFilesOnly();
    void fileThatCannotBeRewrittenIsNamedAndTheOthersAreReplaced();
    void readOnlyFileIsNamedAndKeptWhileTheOthersAreReplaced();
    void clearEmptiesThePairsOnly();
    void exitKeepsEverythingForTheNextOpening();
};

void ReplaceMultipleTest::opensWithItsListsAndTabOrder() {
    Session s({{QStringLiteral("REC9701.TXT"), "x\r\n"}, {QStringLiteral("notes.doc"), "x"}});
    QVERIFY(s.form);
    FileListBox* files = s.files();
    DirListBox* dirs = Named<DirListBox>(s.form, "Dir1");
    DriveListBox* drives = Named<DriveListBox>(s.form, "D1");
    QLineEdit* mask = Named<QLineEdit>(s.form, "txtFilemask");
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Replace"));
    QCOMPARE(mask->text(), QStringLiteral("*.txt"));
    QCOMPARE(files->path(), s.env.root());
    QCOMPARE(dirs->path(), s.env.root());
    QCOMPARE(s.listed(), QStringList{"REC9701.TXT"});
    QCOMPARE(files->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (QLineEdit* box : {mask, Named<QLineEdit>(s.form, "txtSearch", 0), Named<QLineEdit>(s.form, "txtReplace", 4)})
        QCOMPARE(box->maxLength(), 50);
    QTest::keyClick(Named<QLineEdit>(s.form, "txtSearch", 0), Qt::Key_F1);
    QCOMPARE(CurrentHelpTopic(), 480);
    QVERIFY(QFile::exists(HelpTopicPath(480)));
    // Ctrl+A in the file list selects every file.
    s.write(QStringLiteral("REC9702.TXT"), "y\r\n");
    files->refresh();
    files->setFocus();
    QTest::keyClick(files, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(s.selected(), (QStringList{"REC9701.TXT", "REC9702.TXT"}));

    QStringList expected{"D1", "Dir1", "File1", "txtFilemask"};
    for (int k = 0; k < 5; ++k) expected << QStringLiteral("txtSearch%1").arg(k) << QStringLiteral("txtReplace%1").arg(k);
    expected << "cmdOK" << "cmdClear" << "cmdExit" << "D1";
    QCOMPARE(TabStops(drives, expected.size()), expected);

    // Choosing a drive shows its root directory in both lists.
    const int rootDrive = drives->findText(QStringLiteral("/"));
    QVERIFY(rootDrive >= 0);
    const int other = drives->findText(QDir::homePath());
    QVERIFY(other >= 0);
    drives->setCurrentIndex(drives->currentIndex() == rootDrive ? other : rootDrive);
    QCOMPARE(dirs->path(), drives->currentText());
    QCOMPARE(files->path(), dirs->path());
}

void ReplaceMultipleTest::maskIsAppliedAtEveryChange() {
    Session s({{QStringLiteral("a.txt"), ""}, {QStringLiteral("b.dat"), ""}, {QStringLiteral("c.DAT"), ""}});
    QLineEdit* mask = Named<QLineEdit>(s.form, "txtFilemask");
    mask->selectAll();
    QTest::keyClicks(mask, QStringLiteral("*.d"));  // half typed: applied as it stands
    QCOMPARE(s.listed(), QStringList{});
    QTest::keyClicks(mask, QStringLiteral("at"));
    QCOMPARE(s.listed(), (QStringList{"b.dat", "c.DAT"}));
    // Any change counts, not only keys; one the list cannot take keeps the old pattern.
    mask->setText(QStringLiteral("a.*"));
    QCOMPARE(s.listed(), QStringList{"a.txt"});
    mask->setText(QStringLiteral("a.*|"));
    QCOMPARE(s.files()->pattern(), QStringLiteral("a.*"));
    QCOMPARE(s.listed(), QStringList{"a.txt"});
}

void ReplaceMultipleTest::replacesInTheSelectedFilesOnly() {
    Session s({{QStringLiteral("REC9701.TXT"), "cat cat\r\nCat\rlast a"},
               {QStringLiteral("REC9702.TXT"), "a\nab\r\n"},
               {QStringLiteral("REC9703.TXT"), "cat\r\n"}});
    s.select({QStringLiteral("REC9701.TXT"), QStringLiteral("REC9702.TXT")});
    s.pair(0, QStringLiteral("cat"), QStringLiteral("dog"));
    s.pair(2, QStringLiteral("a"), QStringLiteral("b"));
    s.pair(3, QStringLiteral("b"), QStringLiteral("c"));
    s.pair(4, QStringLiteral(" "), QString());
    QTest::keyClick(Named<QLineEdit>(s.form, "txtReplace", 4), Qt::Key_Return);  // Enter presses OK
    QVERIFY(s.env.dialogs.messages.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(s.read(QStringLiteral("REC9701.TXT")), QByteArray("dogcct\r\nCct\r\nlcsta\r\n"));
    QCOMPARE(s.read(QStringLiteral("REC9702.TXT")), QByteArray("c\r\ncb\r\n"));
    QCOMPARE(s.read(QStringLiteral("REC9703.TXT")), QByteArray("cat\r\n"));
    // Pairs and selection stay for the next run.
    QCOMPARE(Named<QLineEdit>(s.form, "txtSearch", 0)->text(), QStringLiteral("cat"));
    QCOMPARE(s.selected(), (QStringList{"REC9701.TXT", "REC9702.TXT"}));
    QVERIFY(s.form->isVisible());
    // No temporary file is left beside them.
    QStringList names = QDir(s.env.root()).entryList(QDir::Files | QDir::Hidden);
    names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".ico")); });
    QCOMPARE(names, (QStringList{"REC9701.TXT", "REC9702.TXT", "REC9703.TXT"}));
}

void ReplaceMultipleTest::fileThatCannotBeRewrittenIsNamedAndTheOthersAreReplaced() {
    Session s({{QStringLiteral("A.TXT"), "old\r\n"}, {QStringLiteral("B.TXT"), "old\r\n"}, {QStringLiteral("C.TXT"), "old\r\n"}});
    s.select({QStringLiteral("A.TXT"), QStringLiteral("B.TXT"), QStringLiteral("C.TXT")});
    // Listed as a file, then a folder in its place: no one can read it, root neither.
    QFile::remove(s.path(QStringLiteral("B.TXT")));
    QDir(s.env.root()).mkdir(QStringLiteral("B.TXT"));
    s.pair(0, QStringLiteral("old"), QStringLiteral("new"));
    s.ok();
    QCOMPARE(s.env.dialogs.messages.size(), 1);
    const QString text = s.env.dialogs.messages.first().text;
    QVERIFY2(text.contains(s.path(QStringLiteral("B.TXT"))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("directory"), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY(!text.contains(s.path(QStringLiteral("A.TXT"))));
    QCOMPARE(s.read(QStringLiteral("A.TXT")), QByteArray("new\r\n"));
    QCOMPARE(s.read(QStringLiteral("C.TXT")), QByteArray("new\r\n"));
    QVERIFY(!QApplication::overrideCursor());
}

void ReplaceMultipleTest::readOnlyFileIsNamedAndKeptWhileTheOthersAreReplaced() {
    Session s({{QStringLiteral("A.TXT"), "old\r\n"}, {QStringLiteral("B.TXT"), "old\r\n"}, {QStringLiteral("C.TXT"), "old\r\n"}});
    QFile::setPermissions(s.path(QStringLiteral("B.TXT")), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    s.select({QStringLiteral("A.TXT"), QStringLiteral("B.TXT"), QStringLiteral("C.TXT")});
    s.pair(0, QStringLiteral("old"), QStringLiteral("new"));
    s.ok();
    QCOMPARE(s.env.dialogs.messages.size(), 1);
    const QString text = s.env.dialogs.messages.first().text;
    QVERIFY2(text.contains(s.path(QStringLiteral("B.TXT")) + QStringLiteral(": the file is read-only")), qPrintable(text));
    QCOMPARE(s.read(QStringLiteral("A.TXT")), QByteArray("new\r\n"));
    QCOMPARE(s.read(QStringLiteral("B.TXT")), QByteArray("old\r\n"));
    QCOMPARE(s.read(QStringLiteral("C.TXT")), QByteArray("new\r\n"));
}

void ReplaceMultipleTest::clearEmptiesThePairsOnly() {
    Session s({{QStringLiteral("A.TXT"), ""}});
    s.select({QStringLiteral("A.TXT")});
    Named<QLineEdit>(s.form, "txtFilemask")->setText(QStringLiteral("A.*"));
    for (int k = 0; k < 5; ++k) s.pair(k, QStringLiteral("s%1").arg(k), QStringLiteral("r%1").arg(k));
    QTest::keyClick(Named<QLineEdit>(s.form, "txtSearch", 2), Qt::Key_Escape);
    for (int k = 0; k < 5; ++k) {
        QVERIFY(Named<QLineEdit>(s.form, "txtSearch", k)->text().isEmpty());
        QVERIFY(Named<QLineEdit>(s.form, "txtReplace", k)->text().isEmpty());
    }
    QCOMPARE(Named<QLineEdit>(s.form, "txtFilemask")->text(), QStringLiteral("A.*"));
    QCOMPARE(s.selected(), QStringList{"A.TXT"});
    QVERIFY(s.form->isVisible());
}

void ReplaceMultipleTest::exitKeepsEverythingForTheNextOpening() {
    Session s({{QStringLiteral("keep.txt"), ""}});
    QDir(s.env.root()).mkdir(QStringLiteral("1997"));
    s.write(QStringLiteral("1997/REC9701.TXT"), "x\r\n");
    s.write(QStringLiteral("1997/REC9702.TXT"), "x\r\n");
    s.write(QStringLiteral("1997/REC9702.DAT"), "x\r\n");
    Named<DirListBox>(s.form, "Dir1")->setPath(s.path(QStringLiteral("1997")));
    Named<QLineEdit>(s.form, "txtFilemask")->setText(QStringLiteral("REC*.*"));
    s.select({QStringLiteral("REC9702.DAT"), QStringLiteral("REC9702.TXT")});
    s.pair(1, QStringLiteral("NS "), QStringLiteral(" NS"));
    frmReplace2* form = s.form;

    // Alt+X is this window's Exit, not the toolbar's.
    QTest::keyClick(Named<QLineEdit>(form, "txtSearch", 1), Qt::Key_X, Qt::AltModifier);
    QCOMPARE(s.env.quitCount, 0);
    QVERIFY(form->parentWidget()->isHidden());
    QCOMPARE(ReplaceWindow(), form);
    // Put away, it is no window of the Window menu.
    QMenu* windowMenu = MainControl<QMenu>(s.main, "mnuWin");
    Q_EMIT windowMenu->aboutToShow();
    for (QAction* action : windowMenu->actions()) QVERIFY(!action->text().contains(QStringLiteral("Replace")));

    s.open();
    QCOMPARE(s.form, form);
    QVERIFY(form->isVisible());
    QCOMPARE(s.main->activeChild(), form);
    QCOMPARE(Named<DirListBox>(form, "Dir1")->path(), s.path(QStringLiteral("1997")));
    QCOMPARE(Named<QLineEdit>(form, "txtFilemask")->text(), QStringLiteral("REC*.*"));
    QCOMPARE(s.selected(), (QStringList{"REC9702.DAT", "REC9702.TXT"}));
    QCOMPARE(Named<QLineEdit>(form, "txtSearch", 1)->text(), QStringLiteral("NS "));
    QCOMPARE(Named<QLineEdit>(form, "txtReplace", 1)->text(), QStringLiteral(" NS"));
    QCOMPARE(s.main->childrenInLoadOrder().size(), 1);
}

QTEST_MAIN(ReplaceMultipleTest)
#include "test_replace_multiple.moc"
