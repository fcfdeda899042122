#include "platform/number.h"

#include <cmath>
#include <string>

namespace orvanta {

double Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(text[i++]);
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        number.push_back(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number.push_back(text[i++]);
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            number.push_back(text[i++]);
            digits = true;
        }
    }
    if (!digits) return 0.0;
    return std::stod(number);
}

long long RoundHalfEven(double value) {
    double floor = std::floor(value);
    double diff = value - floor;
    long long base = static_cast<long long>(floor);
    if (diff > 0.5) return base + 1;
    if (diff < 0.5) return base;
    return (base % 2 == 0) ? base : base + 1;
}

bool InInt16(long long value) { return value >= -32768 && value <= 32767; }

std::optional<std::int16_t> RoundToInt16(double value) {
    // Far-off values never reach the integer conversion.
    if (!(std::fabs(value) < 65536.0)) return std::nullopt;
    const long long rounded = RoundHalfEven(value);
    if (!InInt16(rounded)) return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

}  // namespace orvanta
