#include "shell/font_warmup_qt.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <utility>

#include "shell/startup_qt.h"

namespace orvanta {

FontWarmUp::FontWarmUp()
    : thread_([ready = fonts_.get_future()]() mutable {
          // Qt calls FcInit itself; whichever call comes second finds the
          // configuration loaded.
          FcInit();
          StartupCheckpoint("font configuration read");
          const std::vector<QFont> fonts = ready.get();
          if (fonts.empty()) return;
          QFontDatabase::families();
          for (const QFont& font : fonts) QFontMetrics(font).height();
          StartupCheckpoint("fonts looked up");
      }) {}

FontWarmUp::~FontWarmUp() {
    if (!handedOver_) fonts_.set_value({});
    thread_.join();
}

void FontWarmUp::applicationReady(std::vector<QFont> fonts) {
    if (handedOver_) return;
    handedOver_ = true;
    fonts_.set_value(std::move(fonts));
}

}  // namespace orvanta
