// Included ahead of every source of the browser build. Its standard library (libc++ of
// Emscripten 3.1.6) lacks std::bit_cast, which the compiler itself can do, and std::from_chars for
// floating-point numbers, done here with the C library (whose locale in the page is always "C").
#pragma once
#ifdef __cplusplus
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
namespace std {
namespace quorvel_web {
// The longest prefix of [first, last) that from_chars reads in `fmt`, or none: no leading space
// or '+', no hexadecimal, and no exponent in the fixed format.
inline bool floatingPrefix(const char* first, const char* last, chars_format fmt, string& out) {
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return false;
    out.assign(first, last);
    const size_t digits = out[0] == '-' ? 1 : 0;
    if (out.size() > digits + 1 && out[digits] == '0' &&
        (out[digits + 1] == 'x' || out[digits + 1] == 'X'))
        out.resize(digits + 1);
    if (fmt == chars_format::fixed) {
        const size_t e = out.find_first_of("eE");
        if (e != string::npos && out.find_first_of("iInN") == string::npos) out.resize(e);
    }
    return true;
}
template <class T>
from_chars_result floating(const char* first, const char* last, T& value, chars_format fmt) {
    string text;
    if (!floatingPrefix(first, last, fmt, text)) return {first, errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const long double v = strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    const T t = static_cast<T>(v);
    // Finite text that is too large for T, or too small for any of its numbers but zero.
    if (errno == ERANGE || (isfinite(v) && !isfinite(t)))
        return {stop, errc::result_out_of_range};
    value = t;
    return {stop, errc{}};
}
template <class T>
to_chars_result printed(char* first, char* last, T value, chars_format fmt, int precision) {
    const char* pattern = fmt == chars_format::scientific ? "%.*Le"
                          : fmt == chars_format::fixed    ? "%.*Lf"
                                                          : "%.*Lg";
    const int n = snprintf(nullptr, 0, pattern, precision, static_cast<long double>(value));
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    string text(static_cast<size_t>(n) + 1, '\0');
    snprintf(text.data(), text.size(), pattern, precision, static_cast<long double>(value));
    for (int i = 0; i < n; ++i) first[i] = text[static_cast<size_t>(i)];
    return {first + n, errc{}};
}
}  // namespace quorvel_web
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return quorvel_web::floating(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return quorvel_web::floating(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt,
                                int precision) {
    return quorvel_web::printed(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt,
                                int precision) {
    return quorvel_web::printed(first, last, value, fmt, precision);
}
}  // namespace std
#endif
#endif
