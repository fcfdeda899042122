// SPDX-License-Identifier: GPL-3.0-or-later
#include "stats/stats_table_qt.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/ui_qt.h"

namespace orvanta {
namespace {

double NumberOf(const std::string& cell) {
    double value = 0;
    const char* end = cell.data() + cell.size();
    std::from_chars(cell.data(), end, value);
    return value;
}

// Each column as wide as its widest text and its heading. A long table's
// (the firsts of a logbook are a hundred thousand rows) is measured on the
// rows with the longest texts of each column, found by their bytes: Qt
// measures the first thousand rows, which takes tens of milliseconds and
// misses a longer text further down.
void FitColumns(QTableView* view, const StatsTableModel& model, const QSortFilterProxyModel& proxy) {
    const auto& rows = model.table().rows;
    constexpr std::size_t kMeasuredWhole = 1000, kLongest = 8;
    if (rows.size() <= kMeasuredWhole) {
        view->resizeColumnsToContents();
        return;
    }
    for (int column = 0; column < model.columnCount(); ++column) {
        const auto c = static_cast<std::size_t>(column);
        // The rows of the kLongest longest texts, longest first.
        std::vector<std::pair<std::size_t, std::size_t>> longest;  // bytes, row
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::size_t bytes = c < rows[r].size() ? rows[r][c].size() : 0;
            if (longest.size() == kLongest && bytes <= longest.back().first) continue;
            if (longest.size() == kLongest) longest.pop_back();
            longest.insert(std::upper_bound(longest.begin(), longest.end(), std::pair(bytes, r),
                                            [](const auto& a, const auto& b) { return a.first > b.first; }),
                           {bytes, r});
        }
        int width = 0;
        for (const auto& [bytes, r] : longest)
            width = std::max(width, view->sizeHintForIndex(proxy.mapFromSource(model.index(static_cast<int>(r), column)))
                                        .width());
        if (view->showGrid()) ++width;
        view->setColumnWidth(column, std::max(width, view->horizontalHeader()->sectionSizeHint(column)));
    }
}

}  // namespace

StatsTableModel::StatsTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void StatsTableModel::setTable(TextTable table) {
    beginResetModel();
    std::swap(table_, table);
    endResetModel();
    FreeRows(table.rows);
}

void StatsTableModel::clear() { setTable({}); }

int StatsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int StatsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

QVariant StatsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const std::vector<std::string>& row = table_.rows[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    const std::string empty;
    const std::string& cell = column < row.size() ? row[column] : empty;
    const bool numeric = column < table_.numeric.size() && table_.numeric[column];
    switch (role) {
    case Qt::DisplayRole: return FromCp1252(cell);
    case kSortRole:
        if (numeric) return NumberOf(cell);
        // Text sorts without regard to case; equal texts keep the core's order (the sort is stable).
        return FromCp1252(cell).toCaseFolded();
    case Qt::TextAlignmentRole:
        return numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (index.column() == fixedPitchColumn_) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
        return {};
    default: return {};
    }
}

QVariant StatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < columnCount()) {
        // A heading stands over its column's text: a text column can be
        // far wider than the window, with its heading's middle out of view.
        const bool numeric = static_cast<std::size_t>(section) < table_.numeric.size() &&
                             table_.numeric[static_cast<std::size_t>(section)];
        return numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    return FromCp1252(table_.header[static_cast<std::size_t>(section)]);
}

TextTable TableAsShown(const QTableView* view) {
    const QAbstractItemModel* shown = view->model();
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(shown);
    const auto* source = qobject_cast<const StatsTableModel*>(proxy ? proxy->sourceModel() : shown);
    if (!source) return {};
    TextTable table = source->table();
    if (!proxy) return table;
    table.rows.clear();
    for (int r = 0; r < proxy->rowCount(); ++r)
        table.rows.push_back(source->table().rows[static_cast<std::size_t>(proxy->mapToSource(proxy->index(r, 0)).row())]);
    return table;
}

void ShowSortable(QTableView* view, StatsTableModel* model) {
    auto* proxy = new QSortFilterProxyModel(view);
    proxy->setSourceModel(model);
    proxy->setSortRole(StatsTableModel::kSortRole);
    view->setModel(proxy);
    // No sort column: the rows as the core ordered them until a heading is clicked.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->setSortingEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // Tab leaves the table for the next control instead of walking its cells.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    QObject::connect(model, &QAbstractItemModel::modelReset, view,
                     [view, model, proxy] { FitColumns(view, *model, *proxy); });
}

}  // namespace orvanta
