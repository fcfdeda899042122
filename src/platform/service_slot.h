#pragma once
// A service the program uses through one interface, which a test may replace
// (the dialogs, the printer, the clock): the replacement when one is set,
// else the program's own, made on first use.
namespace orvanta::services {

template <class Interface, class Default>
class ServiceSlot {
public:
    Interface& get() {
        static Default own;
        return replacement_ ? *replacement_ : own;
    }
    void set(Interface* replacement) { replacement_ = replacement; }

private:
    Interface* replacement_ = nullptr;
};

}  // namespace orvanta::services
