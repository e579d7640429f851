#pragma once
// <coroutine> where the standard library has it. The browser build's library (libc++ of clang 14)
// still keeps the same types in <experimental/coroutine>; they are brought into std here under
// their standard names, and the compiler finds the traits there on its own.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
