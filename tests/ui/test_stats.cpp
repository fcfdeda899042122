// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: opening it, choosing the files, a run that fills
// the tables and charts, sorting by value, a cancelled run, CSV and picture
// export, printing, the unit history and the roster coverage, and its keys.
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "editor/frmEditor.h"
#include "platform/file_lists_qt.h"
#include "roster/roster_file.h"
#include "app/frmMDI1.h"
#include "app/statistics_module_qt.h"
#include "named_control.h"
#include "shell/help_qt.h"
#include "shell/statistics_module.h"
#include "stats/frmStats.h"
#include "started_program.h"

using namespace orvanta;

namespace {

// A locomotive line in the columns the report form writes.
QByteArray Loco(const char* date, const char* municipality, const char* region, const char* time, const char* train,
                const char* sequence, const char* unit, const char* model, const char* builder, const char* built) {
    auto pad = [](const char* text, int width) { return QByteArray(text).leftJustified(width, ' ', true); };
    return pad(date, 8) + ' ' + pad(municipality, 10) + ' ' + "NY" + ' ' + pad(region, 13) + ' ' + pad(time, 5) +
           ' ' + pad(train, 12) + ' ' + pad(sequence, 2) + ' ' + pad(unit, 9) + ' ' + pad(model, 7) + ' ' +
           pad(builder, 6) + ' ' + pad(built, 11) + "  \r\n";
}

// January: four locomotive lines, a train-symbol-only line and a hand-typed
// note on line 6; February: two more.
const QByteArray kJanuary = Loco("01/04/97", "Elmira", "Southern Tier", "08:15", "21Q", "01", "CR 6620", "SD40-2", "EMD", "1978") +
                            Loco("01/04/97", "Elmira", "Southern Tier", "08:15", "21Q", "02", "NS 1073", "C40-9", "GE", "1995") +
                            Loco("01/05/97", "Corning", "Station", "12:10", "ML4", "01", "CR 6620", "SD40-2", "EMD", "1978") +
                            "01/05/97 Corning    NY Station       12:30 ML5          --  westbound\r\n" +
                            Loco("01/05/97", "Corning", "Station", "12:10", "ML4", "02", "CR 6621", "SD40-2", "EMD", "1978") +
                            "The 12:45 was annulled\r\n";
const QByteArray kFebruary = Loco("02/01/97", "Selkirk", "Selkirk Yard", "09:30", "SEBU", "01", "CSXT 7720", "SD40-2", "EMD", "1980") +
                             Loco("02/01/97", "Selkirk", "Selkirk Yard", "09:30", "SEBU", "02", "CR 6622", "SD40-2", "EMD", "1978");

// The names the tabs' tables and charts are known by, tbl or cht before them.
constexpr std::array<const char*, frmStats::kTabs> kTabNames = {
    "Summary", "Month", "Railroad", "Model", "Builder", "Place", "YearBuilt", "Firsts", "Unit", "Coverage"};

// The program running with two report files and a notes file in its root
// folder, the statistics window opened by its key.
struct Session : StartedProgram {
    frmStats* form = nullptr;

    explicit Session(bool open = true) : StartedProgram(Start::Later) {
        write(QStringLiteral("REC9701.TXT"), kJanuary);
        write(QStringLiteral("REC9702.TXT"), kFebruary);
        write(QStringLiteral("notes.txt"), "not a report file\r\n");
        start();
        if (open) {
            QTest::keyClick(main, Qt::Key_F5);
            form = StatsWindow();
        }
    }

    // Run over the selected files, to its end.
    void run() const {
        QTest::keyClick(form, Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY(!form->running());
    }
    QTabWidget* tabs() const { return Named<QTabWidget>(form, "tabStats"); }
    FileListBox* files() const { return Named<FileListBox>(form, "File1"); }
    QLabel* status() const { return Named<QLabel>(form, "lblStatus"); }
    QTableView* table(frmStats::Tab tab) const {
        return Named<QTableView>(form, QStringLiteral("tbl") + QLatin1String(kTabNames[tab]));
    }
    QChartView* chart(frmStats::Tab tab) const {
        return Named<QChartView>(form, QStringLiteral("cht") + QLatin1String(kTabNames[tab]));
    }
    void tab(frmStats::Tab tab) const { tabs()->setCurrentIndex(tab); }
    QStringList listed() const { return ListedFiles(files()); }
    // The cells of a tab's table as shown, a row a string, cells joined by "|".
    QStringList rows(frmStats::Tab tab) const { return rows(table(tab)); }
    static QStringList rows(QTableView* view) {
        QStringList list;
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
            list << cells.join(QLatin1Char('|'));
        }
        return list;
    }
    // The value of one line of the summary.
    QString total(const QString& what) const {
        for (const QString& row : rows(frmStats::Summary))
            if (row.startsWith(what + QLatin1Char('|'))) return row.section(QLatin1Char('|'), 1);
        return {};
    }
    // Bar values of a chart, in the order the series holds them.
    QList<qreal> bars(frmStats::Tab tab) const {
        const QList<QAbstractSeries*> series = chart(tab)->chart()->series();
        if (series.isEmpty()) return {};
        auto* bars = qobject_cast<QAbstractBarSeries*>(series.first());
        QList<qreal> values;
        for (int i = 0; bars && i < bars->barSets().first()->count(); ++i) values << bars->barSets().first()->at(i);
        return values;
    }
    void clickHeading(frmStats::Tab tab, int column) const {
        QHeaderView* header = table(tab)->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

}  // namespace

class StatsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window is linked into this test program: F5 opens it from here.
    void initTestCase() { UseStatisticsModule(orvanta_statistics_module()); }
    void opensFromTheSearchMenuWithTheReportFilesSelected();
    void runFillsEveryTableAndChart();
    void monthChartsShowEveryMonthAndBreakLongGaps();
    void patternAndFolderChooseTheFilesAndSelectThemAll();
    void headingSortsNumbersByValue();
    void cancelledRunLeavesNothingHalfShown();
    void exportWritesTheTableAsShown();
    void exportOfAnEmptyTableOrWithNoChartIsRefused();
    void saveChartWritesAPicture();
    void printSendsTheTableAsLines();
    void unitHistoryListsEverySightingOldestFirst();
    void rowsThatNameALineOpenTheReportThere_data();
    void rowsThatNameALineOpenTheReportThere();
    void rosterCoverageOfARosterInTheRosterFolder();
    void historyAndCoverageNeedARunFirst();
    void keysReachEveryTabAndEscapeCloses();
    void anUnreadableFileStopsTheRunAndSaysWhich();
    void otherLinesPastAThousandAreCountedNotListed();
    void longTablesFitTheirColumnsToTextsPastTheFirstThousandRows();
};

void StatsTest::opensFromTheSearchMenuWithTheReportFilesSelected() {
    Session s;
    QVERIFY(s.form);
    QCOMPARE(MainControl<QAction>(s.main, "mnuSearchStats")->text(), QStringLiteral("S&tatistics"));
    QCOMPARE(MainControl<QAction>(s.main, "mnuSearchStats")->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Logbook Statistics"));
    QCOMPARE(s.main->activeHelpContext(), 520);
    QTest::keyClick(s.files(), Qt::Key_F1);
    QCOMPARE(CurrentHelpTopic(), 520);
    QVERIFY(QFileInfo::exists(HelpTopicPath(520)));
    QCOMPARE(Named<DirListBox>(s.form, "Dir1")->path(), QDir(s.env.root()).absolutePath());
    QCOMPARE(Named<QLineEdit>(s.form, "txtWhichFiles")->text(), QStringLiteral("REC*.TXT"));
    QCOMPARE(s.listed(), (QStringList{"REC9701.TXT", "REC9702.TXT"}));
    QCOMPARE(s.files()->selectedNames().size(), std::size_t(2));
    QVERIFY(Named<QPushButton>(s.form, "cmdRun")->isEnabled());
    QVERIFY(!Named<QPushButton>(s.form, "cmdCancel")->isEnabled());
    QVERIFY(Named<QProgressBar>(s.form, "prgRun")->isHidden());
    QStringList tabs;
    for (int t = 0; t < s.tabs()->count(); ++t) tabs << s.tabs()->tabText(t);
    QCOMPARE(tabs, (QStringList{"&Summary", "By &Month", "By &Railroad", "By M&odel", "By &Builder", "By Pl&ace",
                                "By &Year Built", "&Firsts", "Unit &History", "Roster Co&verage"}));
    // A second F5 brings the open window forward instead of another.
    QTest::keyClick(s.main, Qt::Key_F5);
    QCOMPARE(s.main->mdiArea()->subWindowList().size(), 1);
}

void StatsTest::runFillsEveryTableAndChart() {
    Session s;
    s.run();
    QCOMPARE(s.total(QStringLiteral("Files")), QStringLiteral("2"));
    QCOMPARE(s.total(QStringLiteral("Lines")), QStringLiteral("8"));
    QCOMPARE(s.total(QStringLiteral("Report lines")), QStringLiteral("7"));
    QCOMPARE(s.total(QStringLiteral("Locomotive sightings")), QStringLiteral("6"));
    QCOMPARE(s.total(QStringLiteral("Train-symbol-only lines")), QStringLiteral("1"));
    QCOMPARE(s.total(QStringLiteral("Other lines")), QStringLiteral("1"));
    QCOMPARE(s.total(QStringLiteral("Distinct units")), QStringLiteral("5"));
    QCOMPARE(s.total(QStringLiteral("First date")), QStringLiteral("1997-01-04"));
    QCOMPARE(s.total(QStringLiteral("Last date")), QStringLiteral("1997-02-01"));
    // The hand-typed note is named where it is, not guessed at.
    QCOMPARE(Session::rows(Named<QTableView>(s.form, "tblOther")),
             QStringList{"REC9701.TXT|6|too short|The 12:45 was annulled"});

    QCOMPARE(s.rows(frmStats::ByModel), (QStringList{"SD40-2|5|4", "C40-9|1|1"}));
    QCOMPARE(s.rows(frmStats::ByRailroad), (QStringList{"CR|4|3", "CSXT|1|1", "NS|1|1"}));
    QCOMPARE(s.rows(frmStats::ByMonth).size(), 2);
    QVERIFY(s.rows(frmStats::ByMonth).first().startsWith(QStringLiteral("1997-01|")));
    QCOMPARE(s.rows(frmStats::Firsts).size(), 5);
    QVERIFY(s.rows(frmStats::Firsts).first().startsWith(QStringLiteral("CR 6620|1997-01-04|")));

    // The charts: sightings per month, the leaders with the largest on top
    // (the last bar of the series), new units per month.
    QCOMPARE(s.bars(frmStats::ByMonth), (QList<qreal>{4, 2}));
    QCOMPARE(s.bars(frmStats::ByModel), (QList<qreal>{1, 5}));
    QCOMPARE(s.bars(frmStats::Firsts), (QList<qreal>{3, 2}));
    QVERIFY(s.form->findChild<QChartView*>(QStringLiteral("chtSummary")) == nullptr);
    QVERIFY(s.status()->text().contains(QStringLiteral("2 file(s) read")));
    QVERIFY(Named<QProgressBar>(s.form, "prgRun")->isHidden());
    QVERIFY(Named<QPushButton>(s.form, "cmdRun")->isEnabled());
}

void StatsTest::monthChartsShowEveryMonthAndBreakLongGaps() {
    Session s(false);
    // January and February 1997, April 1997, then nothing until January 2026.
    s.write(QStringLiteral("REC9704.TXT"),
            Loco("04/12/97", "Elmira", "Southern Tier", "08:15", "21Q", "01", "CR 6623", "SD40-2", "EMD", "1978"));
    s.write(QStringLiteral("REC2601.TXT"),
            Loco("01/10/26", "Elmira", "Southern Tier", "08:15", "21Q", "01", "CR 6624", "SD40-2", "EMD", "1978"));
    QTest::keyClick(s.main, Qt::Key_F5);
    s.form = StatsWindow();
    s.run();
    // The tables list the months that have sightings, as before.
    QCOMPARE(s.rows(frmStats::ByMonth).size(), 4);
    const QStringList axis{"1997-01", "1997-02", "1997-03", "1997-04", "1997-05 to 2025-12", "2026-01"};
    const std::pair<frmStats::Tab, QList<qreal>> charts[] = {{frmStats::ByMonth, {4, 2, 0, 1, 0, 1}},
                                                             {frmStats::Firsts, {3, 2, 0, 1, 0, 1}}};
    for (const auto& [tab, bars] : charts) {
        QCOMPARE(s.bars(tab), bars);
        QChart* chart = s.chart(tab)->chart();
        auto* months = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).first());
        QVERIFY(months);
        QCOMPARE(months->categories(), axis);
        // The break is drawn across the chart: more than the bars alone.
        QVERIFY(chart->series().size() > 1);
    }
}

void StatsTest::patternAndFolderChooseTheFilesAndSelectThemAll() {
    Session s;
    QDir(s.env.root()).mkdir(QStringLiteral("1996"));
    s.write(QStringLiteral("1996/REC9612.TXT"), kJanuary);
    s.write(QStringLiteral("1996/rec9611.txt"), kFebruary);
    // The list follows the pattern as it is typed.
    QLineEdit* mask = Named<QLineEdit>(s.form, "txtWhichFiles");
    mask->selectAll();
    QTest::keyClicks(mask, QStringLiteral("*.txt"));
    QCOMPARE(s.listed(), (QStringList{"notes.txt", "REC9701.TXT", "REC9702.TXT"}));
    mask->selectAll();
    QTest::keyClicks(mask, QStringLiteral("REC9702.*"));
    QCOMPARE(s.listed(), QStringList{"REC9702.TXT"});
    QCOMPARE(s.files()->selectedNames(), std::vector<std::string>{"REC9702.TXT"});
    mask->selectAll();
    QTest::keyClicks(mask, QStringLiteral("REC*.TXT"));
    Named<DirListBox>(s.form, "Dir1")->setPath(s.path(QStringLiteral("1996")));
    // Capitals and small letters are the same; every file starts selected.
    QCOMPARE(s.listed(), (QStringList{"rec9611.txt", "REC9612.TXT"}));
    QCOMPARE(s.files()->selectedNames().size(), std::size_t(2));
    s.run();
    QCOMPARE(s.total(QStringLiteral("Files")), QStringLiteral("2"));
    QCOMPARE(s.total(QStringLiteral("First date")), QStringLiteral("1997-01-04"));

    // Nothing selected: nothing is read.
    s.files()->clearSelection();
    QTest::keyClick(s.form, Qt::Key_U, Qt::AltModifier);
    QVERIFY(!s.form->running());
    QCOMPARE(s.env.dialogs.messageTexts(), QStringList{kStatsNoFiles});
}

void StatsTest::headingSortsNumbersByValue() {
    Session s;
    QByteArray many;
    for (int i = 0; i < 10; ++i) many += Loco("03/01/97", "Enola", "Yard", "10:00", "", "", qPrintable(QStringLiteral("PRR %1").arg(8000 + i)), "GP38-2", "EMD", "1972");
    for (int i = 0; i < 9; ++i) many += Loco("03/02/97", "Enola", "Yard", "10:00", "", "", qPrintable(QStringLiteral("PRR %1").arg(6000 + i)), "SD40-2", "EMD", "1977");
    for (int i = 0; i < 2; ++i) many += Loco("03/03/97", "Enola", "Yard", "10:00", "", "", qPrintable(QStringLiteral("PRR %1").arg(4000 + i)), "C40-8", "GE", "1990");
    s.write(QStringLiteral("REC9703.TXT"), many);
    s.files()->refresh();
    s.files()->clearSelection();
    s.files()->item(2)->setSelected(true);
    s.run();
    QCOMPARE(s.rows(frmStats::ByModel), (QStringList{"GP38-2|10|10", "SD40-2|9|9", "C40-8|2|2"}));
    s.tab(frmStats::ByModel);
    // Ascending by Sightings: 2, 9, 10 (as text 10 would come first).
    s.clickHeading(frmStats::ByModel, 1);
    QCOMPARE(s.rows(frmStats::ByModel), (QStringList{"C40-8|2|2", "SD40-2|9|9", "GP38-2|10|10"}));
    s.clickHeading(frmStats::ByModel, 1);
    QCOMPARE(s.rows(frmStats::ByModel), (QStringList{"GP38-2|10|10", "SD40-2|9|9", "C40-8|2|2"}));
    // Text columns sort as text.
    s.clickHeading(frmStats::ByModel, 0);
    QCOMPARE(s.rows(frmStats::ByModel), (QStringList{"C40-8|2|2", "GP38-2|10|10", "SD40-2|9|9"}));
}

void StatsTest::cancelledRunLeavesNothingHalfShown() {
    Session s;
    QPushButton* run = Named<QPushButton>(s.form, "cmdRun");
    QPushButton* cancel = Named<QPushButton>(s.form, "cmdCancel");
    QProgressBar* progress = Named<QProgressBar>(s.form, "prgRun");
    // Cancelled before anything was shown: the tables stay empty.
    QTest::keyClick(s.form, Qt::Key_U, Qt::AltModifier);
    QVERIFY(s.form->running());
    QVERIFY(progress->isVisible());
    QVERIFY(cancel->isEnabled());
    QVERIFY(!run->isEnabled());
    // The focus left the Run button for Cancel, and comes back when the run ends.
    QCOMPARE(QApplication::focusWidget(), cancel);
    QTest::keyClick(s.form, Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(!s.form->running());
    for (int t = 0; t < frmStats::kTabs; ++t) QCOMPARE(s.rows(static_cast<frmStats::Tab>(t)), QStringList());
    QVERIFY(Session::rows(Named<QTableView>(s.form, "tblOther")).isEmpty());
    QVERIFY(s.bars(frmStats::ByMonth).isEmpty());
    QVERIFY(s.status()->text().startsWith(QStringLiteral("Cancelled.")));
    QVERIFY(progress->isHidden());
    QCOMPARE(QApplication::focusWidget(), run);

    // After a whole run, a second run over one file, stopped by Esc, leaves
    // the first run's tables and charts as they were, and the window open.
    s.run();
    const QStringList models = s.rows(frmStats::ByModel);
    s.files()->clearSelection();
    s.files()->item(1)->setSelected(true);
    QTest::keyClick(s.form, Qt::Key_U, Qt::AltModifier);
    QVERIFY(s.form->running());
    QTest::keyClick(s.files(), Qt::Key_Escape);
    QTRY_VERIFY(!s.form->running());
    QVERIFY(StatsWindow());
    QCOMPARE(s.total(QStringLiteral("Files")), QStringLiteral("2"));
    QCOMPARE(s.rows(frmStats::ByModel), models);
    QCOMPARE(s.bars(frmStats::ByMonth), (QList<qreal>{4, 2}));
    QVERIFY(s.env.dialogs.messages.isEmpty());

    // Closing the window during a run stops the run with it.
    QTest::keyClick(s.form, Qt::Key_U, Qt::AltModifier);
    QVERIFY(s.form->running());
    QTest::keyClick(s.form, Qt::Key_L, Qt::AltModifier);
    QTRY_VERIFY(!StatsWindow());
    QTRY_VERIFY(s.main->mdiArea()->subWindowList().isEmpty());
}

void StatsTest::exportWritesTheTableAsShown() {
    Session s;
    s.run();
    QTest::keyClick(s.form, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(s.tabs()->currentIndex(), int(frmStats::ByModel));
    // A name without an extension gets .csv.
    s.env.dialogs.saveAnswers << s.path(QStringLiteral("models"));
    QTest::keyClick(s.form, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(s.read(QStringLiteral("models.csv")), QByteArray("Model,Sightings,Units\r\nSD40-2,5,4\r\nC40-9,1,1\r\n"));
    QCOMPARE(s.env.dialogs.saveRequests.last().vbFilter, kCsvFilter);
    QCOMPARE(s.env.dialogs.saveRequests.last().proposedName, QStringLiteral("by-model.csv"));

    // Sorted by Units, ascending: exported as shown, over the old file once
    // the user says yes; a No asks for another name.
    s.clickHeading(frmStats::ByModel, 2);
    s.env.dialogs.saveAnswers << s.path(QStringLiteral("models.csv")) << s.path(QStringLiteral("models.csv"));
    s.env.dialogs.answers << MsgResult::No << MsgResult::Yes;
    QTest::keyClick(s.form, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.messageTexts(), (QStringList{kOverwriteQuestion, kOverwriteQuestion}));
    QCOMPARE(s.read(QStringLiteral("models.csv")), QByteArray("Model,Sightings,Units\r\nC40-9,1,1\r\nSD40-2,5,4\r\n"));

    // Cancelled: nothing written.
    QTest::keyClick(s.form, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(QDir(s.env.root()).entryList({QStringLiteral("*.csv")}), QStringList{"models.csv"});

    // A folder that cannot be written says so and names the file.
    s.env.dialogs.messages.clear();
    s.env.dialogs.saveAnswers << s.path(QStringLiteral("no/such/folder/models.csv"));
    QTest::keyClick(s.form, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.messages.size(), 1);
    QVERIFY(s.env.dialogs.messages[0].text.contains(QStringLiteral("no/such/folder/models.csv")));
    QCOMPARE(s.env.dialogs.messages[0].icon, MsgIcon::Critical);
}

void StatsTest::exportOfAnEmptyTableOrWithNoChartIsRefused() {
    Session s;
    QTest::keyClick(s.form, Qt::Key_E, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.messageTexts(), QStringList{kStatsNothingToExport});
    QVERIFY(s.env.dialogs.saveRequests.isEmpty());
    s.run();
    // The summary has no chart: its button is off.
    s.tab(frmStats::Summary);
    QVERIFY(!Named<QPushButton>(s.form, "cmdChart")->isEnabled());
    s.tab(frmStats::ByMonth);
    QVERIFY(Named<QPushButton>(s.form, "cmdChart")->isEnabled());
}

void StatsTest::saveChartWritesAPicture() {
    Session s;
    s.run();
    QTest::keyClick(s.form, Qt::Key_M, Qt::AltModifier);
    s.env.dialogs.saveAnswers << s.path(QStringLiteral("months"));
    QTest::keyClick(s.form, Qt::Key_C, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.saveRequests.last().proposedName, QStringLiteral("by-month.png"));
    const QImage picture(s.path(QStringLiteral("months.png")));
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= s.chart(frmStats::ByMonth)->width());
    // Not a blank page: the bars are drawn in more than one colour.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 7)
        for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
    QVERIFY(colours.size() > 3);
}

void StatsTest::printSendsTheTableAsLines() {
    Session s;
    s.run();
    s.tab(frmStats::ByModel);
    s.env.dialogs.printAnswers << PrintChoice::All;
    QTest::keyClick(s.form, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(s.env.printer.jobs.size(), 1);
    const QStringList lines = s.env.printer.jobs[0].lines;
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QStringLiteral("Logbook Statistics: By Model"));
    QCOMPARE(lines[2], QStringLiteral("Model   Sightings  Units"));
    QCOMPARE(lines[4], QStringLiteral("SD40-2          5      4"));
    QCOMPARE(lines[5], QStringLiteral("C40-9           1      1"));
    // A numeric first column stays right-aligned (the roster line numbers).
    RosterLines roster;
    for (int i = 0; i < 10; ++i) roster[i] = *CellsToLine({"CR", std::to_string(6620 + i), "", "SD40-2", "", "", ""});
    QVERIFY(!WriteRosterFile(NativePath(s.path(QStringLiteral("ROS/CR.ros"))), roster));
    s.tab(frmStats::Coverage);
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    s.env.dialogs.printAnswers << PrintChoice::All;
    QTest::keyClick(s.form, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(s.env.printer.jobs.size(), 2);
    QCOMPARE(s.env.printer.jobs[1].lines[0], QStringLiteral("Logbook Statistics: Roster Coverage"));
    QVERIFY(s.env.printer.jobs[1].lines[4].startsWith(QStringLiteral("   1  CR")));
    QVERIFY(s.env.printer.jobs[1].lines[13].startsWith(QStringLiteral("  10  CR")));
    // Cancelled in the dialog, or with no printer: nothing printed.
    QTest::keyClick(s.form, Qt::Key_P, Qt::AltModifier);
    s.env.printer.isAvailable = false;
    s.env.dialogs.printAnswers << PrintChoice::All;
    QTest::keyClick(s.form, Qt::Key_P, Qt::AltModifier);
    QCOMPARE(s.env.printer.jobs.size(), 2);
    QCOMPARE(s.env.dialogs.messageTexts(), QStringList{kNoPrinterMessage});
}

void StatsTest::unitHistoryListsEverySightingOldestFirst() {
    Session s;
    QLineEdit* unit = Named<QLineEdit>(s.form, "txtUnit");
    s.run();
    QTest::keyClick(s.form, Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(s.form, Qt::Key_K, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), unit);
    QTest::keyClicks(unit, QStringLiteral("cr 6620"));
    QTest::keyClick(unit, Qt::Key_Return);
    QTRY_VERIFY(!s.form->running());
    const QStringList rows = s.rows(frmStats::UnitHistory);
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[0].startsWith(QStringLiteral("1997-01-04|08:15|Elmira, NY, Southern Tier|21Q|01|SD40-2|")), qPrintable(rows[0]));
    QVERIFY(rows[0].endsWith(QStringLiteral("|REC9701.TXT|1")));
    QVERIFY(rows[1].startsWith(QStringLiteral("1997-01-05|12:10|Corning")));
    QVERIFY(s.status()->text().startsWith(QStringLiteral("CR 6620: 2")));

    // A unit never seen: an empty history; no number typed: told how.
    unit->setText(QStringLiteral("CR 9999"));
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    QTRY_VERIFY(!s.form->running());
    QVERIFY(s.rows(frmStats::UnitHistory).isEmpty());
    unit->setText(QStringLiteral("   "));
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.messageTexts(), QStringList{kStatsNoUnit});

    // A new run empties the history of the files read before.
    unit->setText(QStringLiteral("CR 6620"));
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    QTRY_VERIFY(!s.form->running());
    QCOMPARE(s.rows(frmStats::UnitHistory).size(), 2);
    s.run();
    QVERIFY(s.rows(frmStats::UnitHistory).isEmpty());
}

void StatsTest::rowsThatNameALineOpenTheReportThere_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("sortedBackwards");  // by the first column, so view and model rows differ
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byEnter");  // else a double-click
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");  // counted from 1
    QTest::newRow("other line, Enter") << "tblOther" << false << 0 << true << "REC9701.TXT" << 6;
    // Firsts sorted Z to A: NS 1073, CSXT 7720, then CR 6622 (February, line 2);
    // unsorted the third row is CR 6621 (January, line 5).
    QTest::newRow("first sighting, double-click, sorted") << "tblFirsts" << true << 2 << false << "REC9702.TXT" << 2;
    QTest::newRow("first sighting, Enter") << "tblFirsts" << false << 2 << true << "REC9701.TXT" << 5;
    QTest::newRow("unit history, Enter") << "tblUnit" << false << 1 << true << "REC9701.TXT" << 3;
    QTest::newRow("unit history, double-click") << "tblUnit" << false << 0 << false << "REC9701.TXT" << 1;
}

void StatsTest::rowsThatNameALineOpenTheReportThere() {
    QFETCH(QString, table);
    QFETCH(bool, sortedBackwards);
    QFETCH(int, row);
    QFETCH(bool, byEnter);
    QFETCH(QString, file);
    QFETCH(int, line);
    Session s;
    s.run();
    if (table == QLatin1String("tblUnit")) {
        s.tab(frmStats::UnitHistory);
        Named<QLineEdit>(s.form, "txtUnit")->setText(QStringLiteral("CR 6620"));
        QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(!s.form->running());
    } else if (table == QLatin1String("tblFirsts")) {
        s.tab(frmStats::Firsts);
    }
    auto* view = Named<QTableView>(s.form, table);
    if (sortedBackwards) view->sortByColumn(0, Qt::DescendingOrder);
    const QModelIndex index = view->model()->index(row, 0);
    QVERIFY(index.isValid());
    view->setFocus();
    view->setCurrentIndex(index);
    if (byEnter) {
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        // A double-click is a click and then the second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Enter opened the report and did not start another run.
    QVERIFY(!s.form->running());
    auto* doc = qobject_cast<frmEditor*>(s.main->activeChild());
    QVERIFY(doc);
    QCOMPARE(doc->fileName(), s.path(file));
    const QList<QByteArray> lines = s.read(file).split('\n');
    auto* box = Named<QPlainTextEdit>(doc, "txtEdit");
    QCOMPARE(box->textCursor().selectedText().toLatin1() + "\r", lines[line - 1]);
    QCOMPARE(box->textCursor().blockNumber(), line - 1);

    // The same row again: the open window is used, not a second one.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(s.documents().size(), 1);
    QCOMPARE(s.main->activeChild(), doc);
}

void StatsTest::rosterCoverageOfARosterInTheRosterFolder() {
    Session s;
    // The roster folder in another letter case, as the user may have it.
    QDir root(s.env.root());
    QVERIFY(root.rename(QStringLiteral("ROS"), QStringLiteral("ros")));
    RosterLines lines;
    lines[0] = *CellsToLine({"CR", "6618", "6622", "SD40-2", "EMD", "1978", ""});
    lines[1] = *CellsToLine({"", "6620", "6620", "SD40-2", "EMD", "1978", "no marks"});
    QVERIFY(!WriteRosterFile(NativePath(s.path(QStringLiteral("ros/cr.ROS"))), lines));
    QVERIFY(!WriteRosterFile(NativePath(s.path(QStringLiteral("ros/NS.ros"))), RosterLines{}));
    s.run();
    QTest::keyClick(s.form, Qt::Key_V, Qt::AltModifier);
    // Every roster of the folder but the template.
    QComboBox* rosters = Named<QComboBox>(s.form, "cboRoster");
    QStringList offered;
    for (int i = 0; i < rosters->count(); ++i) offered << rosters->itemText(i);
    QCOMPARE(offered, (QStringList{"NS.ros", "cr.ROS"}));
    rosters->setCurrentIndex(1);
    QTest::keyClick(s.form, Qt::Key_I, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), rosters);
    QTest::keyClick(rosters, Qt::Key_Return);
    // Line 2 has no initials: it takes the marks of the roster's name.
    QCOMPARE(s.rows(frmStats::Coverage),
             (QStringList{"1|CR|6618|6622|SD40-2|5|3|60.0|6618-6619", "2|CR|6620|6620|SD40-2|1|1|100.0|"}));
    // A text heading stands at the left of its column, in view however wide the column grows.
    const QAbstractItemModel* shown = s.table(frmStats::Coverage)->model();
    QCOMPARE(shown->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Unseen"));
    QCOMPARE(shown->headerData(8, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
             int(Qt::AlignLeft));
    QCOMPARE(shown->headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
             int(Qt::AlignRight));
    // The side line tells of the tab in view.
    QCOMPARE(s.status()->text(), QStringLiteral("Coverage of cr.ROS."));
    s.tab(frmStats::ByModel);
    QVERIFY2(s.status()->text().contains(QStringLiteral("file(s) read")), qPrintable(s.status()->text()));
    s.tab(frmStats::Coverage);
    QCOMPARE(s.status()->text(), QStringLiteral("Coverage of cr.ROS."));
}

void StatsTest::historyAndCoverageNeedARunFirst() {
    Session s;
    s.tab(frmStats::UnitHistory);
    Named<QLineEdit>(s.form, "txtUnit")->setText(QStringLiteral("CR 6620"));
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    s.tab(frmStats::Coverage);
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.messageTexts(), (QStringList{kStatsRunFirst, kStatsRunFirst}));
    QVERIFY(!s.form->running());
    // With no roster in the folder, coverage says so.
    s.run();
    QTest::keyClick(s.form, Qt::Key_W, Qt::AltModifier);
    QCOMPARE(s.env.dialogs.messageTexts().last(), kStatsNoRoster);
}

void StatsTest::keysReachEveryTabAndEscapeCloses() {
    Session s;
    // Enter in the file list runs.
    s.files()->setFocus();
    QTest::keyClick(s.files(), Qt::Key_Return);
    QTRY_VERIFY(!s.form->running());
    QCOMPARE(s.total(QStringLiteral("Files")), QStringLiteral("2"));
    // Each tab by its access key, whatever control has the focus.
    const char keys[] = "SMROBAYFHV";
    for (int t = 0; t < frmStats::kTabs; ++t) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[t]), Qt::AltModifier);
        QCOMPARE(s.tabs()->currentIndex(), t);
    }
    // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs.
    s.tab(frmStats::ByModel);
    s.table(frmStats::ByModel)->setFocus();
    QTest::keyClick(s.table(frmStats::ByModel), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(s.tabs()->currentIndex(), int(frmStats::ByBuilder));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(s.tabs()->currentIndex(), int(frmStats::ByModel));
    // Every button has an access key of its own.
    QSet<QKeySequence> seen;
    QPushButton* coverage = Named<QPushButton>(s.form, "cmdCoverage");
    for (QPushButton* b : s.form->findChildren<QPushButton*>()) {
        const QKeySequence key = QKeySequence::mnemonic(b->text());
        QVERIFY2(!key.isEmpty(), qPrintable(b->objectName()));
        if (b != coverage) QVERIFY2(!seen.contains(key), qPrintable(b->objectName()));
        seen.insert(key);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!StatsWindow());
    QVERIFY(s.main->mdiArea()->subWindowList().isEmpty());
}

void StatsTest::anUnreadableFileStopsTheRunAndSaysWhich() {
    Session s;
    s.run();
    const QStringList models = s.rows(frmStats::ByModel);
    // Gone since the list was shown.
    QVERIFY(QFile::remove(s.path(QStringLiteral("REC9702.TXT"))));
    s.run();
    QCOMPARE(s.env.dialogs.messages.size(), 1);
    QVERIFY(s.env.dialogs.messages[0].text.contains(QStringLiteral("REC9702.TXT")));
    QCOMPARE(s.env.dialogs.messages[0].icon, MsgIcon::Critical);
    QVERIFY(s.status()->text().contains(QStringLiteral("REC9702.TXT")));
    // Nothing half counted: the tables of the run before stay.
    QCOMPARE(s.rows(frmStats::ByModel), models);
}

// Every other line is counted; the first thousand are listed, in file
// order, and a last row counts the rest.
void StatsTest::otherLinesPastAThousandAreCountedNotListed() {
    Session s(false);
    QByteArray typed;
    for (int i = 1; i <= 1200; ++i) typed += "typed by hand " + QByteArray::number(i) + "\r\n";
    s.write(QStringLiteral("REC9703.TXT"), typed);
    QTest::keyClick(s.main, Qt::Key_F5);
    s.form = StatsWindow();
    QVERIFY(s.form);
    s.run();
    QCOMPARE(s.total(QStringLiteral("Other lines")), QStringLiteral("1201"));
    const QStringList rows = Session::rows(Named<QTableView>(s.form, "tblOther"));
    QCOMPARE(rows.size(), 1001);
    QVERIFY2(rows.first().startsWith(QStringLiteral("REC9701.TXT|6|")), qPrintable(rows.first()));
    QVERIFY2(rows[999].startsWith(QStringLiteral("REC9703.TXT|999|")), qPrintable(rows[999]));
    QVERIFY2(rows[999].endsWith(QStringLiteral("|typed by hand 999")), qPrintable(rows[999]));
    QCOMPARE(rows.last(), QStringLiteral("+201 more not listed|||"));
}

// 1,500 firsts, the newest with a wider place than any before it: its column
// is made wide enough for it, not only for the first thousand rows.
void StatsTest::longTablesFitTheirColumnsToTextsPastTheFirstThousandRows() {
    Session s(false);
    QByteArray march;
    for (int i = 0; i < 1500; ++i) {
        const QByteArray unit = "CR " + QByteArray::number(10000 + i);
        march += i < 1499 ? Loco("03/01/97", "Elmira", "Station", "08:15", "21Q", "01", unit, "SD40-2", "EMD", "1978")
                          : Loco("03/31/97", "Elmira", "WWWWWWWWWWWWW", "08:15", "21Q", "01", unit, "SD40-2", "EMD",
                                 "1978");
    }
    s.write(QStringLiteral("REC9703.TXT"), march);
    QTest::keyClick(s.main, Qt::Key_F5);
    s.form = StatsWindow();
    QVERIFY(s.form);
    s.run();
    QTableView* view = s.table(frmStats::Firsts);
    const QModelIndex newest = view->model()->index(view->model()->rowCount() - 1, 2);
    QCOMPARE(newest.data().toString(), QStringLiteral("Elmira, NY, WWWWWWWWWWWWW"));
    QVERIFY2(view->columnWidth(2) >= view->sizeHintForIndex(newest).width(),
             qPrintable(QStringLiteral("%1 < %2").arg(view->columnWidth(2)).arg(view->sizeHintForIndex(newest).width())));
    // The short columns are as wide as their headings at least.
    for (int c = 0; c < view->model()->columnCount(); ++c)
        QVERIFY(view->columnWidth(c) >= view->horizontalHeader()->sectionSizeHint(c));
}

QTEST_MAIN(StatsTest)
#include "test_stats.moc"
