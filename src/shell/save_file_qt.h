#pragma once
// What every window that saves a file under a new name asks and says.
#include <QString>

namespace orvanta {

inline const QString kOverwriteQuestion = QStringLiteral("File already exists.  Overwrite?");
// The Save and Open dialogs of every CSV export and import.
inline const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");

}  // namespace orvanta
