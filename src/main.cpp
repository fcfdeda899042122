#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "shell/frmMDI1.h"
#include "shell/shell_qt.h"
#include "platform/ui_qt.h"

int main(int argc, char** argv) {
    const bool haveDisplay = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
                             qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fprintf(stderr,
                     "orvanta: no display found. Start it inside a desktop session, or without one as:\n"
                     "  xvfb-run -a make run\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    QApplication::setWindowIcon(QIcon(orvanta::DataDirectory() + QStringLiteral("/icons/orvanta.png")));
    orvanta::InstallFontSubstitutions();
    orvanta::frmMDI1 window;
    if (orvanta::Shell().exiting) return 0;
    window.show();
    return app.exec();
}
