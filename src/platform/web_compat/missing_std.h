// What the libraries of the browser build lack, for every file of that build (it is included
// ahead of each): of its libc++, std::bit_cast and the floating-point std::from_chars and
// std::to_chars beside its integer ones; of its libc, Linux's renameat2, which it answers
// with ENOSYS as an old kernel does (its callers then fall back). Parsing follows the standard's rules for the general format: no leading space or '+', no
// "0x" prefix, the longest match taken; printing gives the shortest text that reads back the
// same value.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)

namespace std {

namespace charconv_floats {

template <class T>
inline from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod would also take spaces, a '+' and hexadecimal, which the general format does not.
    const bool digitOrDot = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
    const bool word = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
    if (!digitOrDot && !word) return {first, errc::invalid_argument};
    std::string text(first, last);
    if (p + 1 < last && *p == '0' && (p[1] == 'x' || p[1] == 'X'))
        text.resize(static_cast<std::size_t>(p - first) + 1);
    char* end = nullptr;
    errno = 0;
    const long double parsed = std::strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    const T narrowed = static_cast<T>(parsed);
    if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(parsed)) ||
        (narrowed == 0 && parsed != 0))
        return {stop, errc::result_out_of_range};
    value = narrowed;
    return {stop, errc{}};
}

template <class T>
inline to_chars_result Print(char* first, char* last, T value, int most) {
    char buffer[64];
    int length = 0;
    for (int precision = 1; precision <= most; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*Lg", precision,
                               static_cast<long double>(value));
        if (!std::isfinite(value) ||
            static_cast<T>(std::strtold(buffer, nullptr)) == value)
            break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = buffer[i];
    return {first + length, errc{}};
}

}  // namespace charconv_floats

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return charconv_floats::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return charconv_floats::Parse(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return charconv_floats::Print(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return charconv_floats::Print(first, last, value, 17);
}

}  // namespace std

#endif

#if defined(__EMSCRIPTEN__) && !defined(RENAME_NOREPLACE)
#include <fcntl.h>
#define RENAME_NOREPLACE (1 << 0)
inline int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}
#endif
