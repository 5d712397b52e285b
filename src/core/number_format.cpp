#include "core/number_format.h"

#include <langinfo.h>
#include <locale.h>

namespace {

std::string ReadSeparator(const std::string& localeName) {
    locale_t loc = newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(nullptr));
    if (!loc) return ",";
    std::string sep = nl_langinfo_l(THOUSEP, loc);
    freelocale(loc);
    return sep.empty() ? "," : sep;
}

std::string& Separator() {
    static std::string sep = ReadSeparator("");
    return sep;
}

}  // namespace

std::string UseNumberLocale(const std::string& localeName) {
    Separator() = ReadSeparator(localeName);
    return Separator();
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
