#include "app/statistics_module_qt.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <dlfcn.h>

#include "orvanta/config.h"
#include "platform/dialogs_qt.h"
#include "app/frmMDI1.h"
#include "shell/shell_qt.h"

namespace orvanta {
namespace {

constexpr char kModuleName[] = "orvanta-statistics.so";

}  // namespace

QString StatisticsModulePath() {
    const QString name = QString::fromLatin1(kModuleName);
    const QString fromEnv = qEnvironmentVariable("ORVANTA_MODULE_DIR");
    if (!fromEnv.isEmpty()) return fromEnv + QLatin1Char('/') + name;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QString beside = appDir + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside)) return beside;
    return QFileInfo(appDir + QStringLiteral("/" ORVANTA_MODULES_FROM_BIN "/") + name).absoluteFilePath();
}

void OpenStatisticsWindow() {
    using OpenFunction = void (*)();
    // A build with the window linked in (the window tests) has the entry
    // point already.
    static OpenFunction open = reinterpret_cast<OpenFunction>(dlsym(RTLD_DEFAULT, "orvanta_open_statistics"));
    if (!open) {
        const QString path = StatisticsModulePath();
        QLibrary module(path);
        // Every symbol is bound at once, so a module that does not fit this
        // program fails here, with a reason, and not at some later click.
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (module.load()) open = reinterpret_cast<OpenFunction>(module.resolve("orvanta_open_statistics"));
        if (!open) {
            services::dialogs().message(DialogParent(), kStatisticsNotLoaded + QStringLiteral("\n\n") + module.errorString(),
                                        MsgIcon::Critical);
            return;
        }
    }
    open();
}

}  // namespace orvanta
