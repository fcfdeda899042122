#pragma once
// Reading the font configuration is the largest single cost of showing the
// first window. It runs here on a second thread while the application
// connects to the display, and then Qt's font database is filled and the
// first window's fonts looked up on that thread, while the main thread
// builds the window.
#include <QFont>
#include <future>
#include <thread>
#include <vector>

namespace orvanta {

class FontWarmUp {
public:
    // Starts reading the font configuration; make it before the QApplication.
    FontWarmUp();
    // Waits for the thread; it looks up no fonts unless applicationReady was called.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Once the QApplication exists: fills the font database and resolves
    // fonts (their fallback lists are shared with the main thread).
    void applicationReady(std::vector<QFont> fonts);

private:
    std::promise<std::vector<QFont>> fonts_;
    bool handedOver_ = false;
    std::thread thread_;
};

}  // namespace orvanta
