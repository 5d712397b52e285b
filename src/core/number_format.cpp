#include "core/number_format.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>

namespace {

// One item of a named locale's number format, or `fallback` when it gives none.
std::string ReadNumeric(const std::string& localeName, nl_item item, const char* fallback) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    if (!loc) return fallback;
    std::string value = nl_langinfo_l(item, loc);
    freelocale(loc);
    return value.empty() ? fallback : value;
}

std::string& Separator() {
    static std::string sep = ReadNumeric("", THOUSEP, ",");
    return sep;
}

std::string& DecimalMark() {
    static std::string mark = ReadNumeric("", RADIXCHAR, ".");
    return mark;
}

}  // namespace

std::string UseNumberLocale(const std::string& localeName) {
    Separator() = ReadNumeric(localeName, THOUSEP, ",");
    DecimalMark() = ReadNumeric(localeName, RADIXCHAR, ".");
    return Separator();
}

std::string FormatGeneral(double value, int digits) {
    char text[64];
    // The C library writes a point here: the program never switches its numeric locale.
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    std::string out = text;
    if (const auto point = out.find('.'); point != std::string::npos)
        out.replace(point, 1, DecimalMark());
    return out;
}

std::string FormatPlain(std::int64_t value) {
    return std::to_string(value);
}

std::string FormatGrouped(std::int64_t value) {
    // The magnitude as unsigned, so the most negative value has one too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    const std::string& sep = Separator();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}
