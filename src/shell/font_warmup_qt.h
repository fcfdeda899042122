#pragma once
// Reading the font configuration is the largest single cost of showing the
// first window. It runs here on a second thread while the application
// connects to the display; once the application exists, Qt's font database
// is filled on that thread too, while the main thread starts on the window.
#include <future>
#include <thread>

namespace orvanta {

class FontWarmUp {
public:
    // Starts reading the font configuration; make it before the QApplication.
    FontWarmUp();
    // Waits for the thread; it leaves Qt alone unless applicationReady was called.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Once the QApplication exists.
    void applicationReady();

private:
    std::promise<bool> ready_;
    bool handedOver_ = false;
    std::thread thread_;
};

}  // namespace orvanta
