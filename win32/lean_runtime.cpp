// Linked into the Windows executables in place of three parts of the
// statically linked C++ runtime that Lumora has no use for: the terminate
// handler that prints demangled type names (it brings the demangler and
// printf), the standard exceptions of the library's own checks (they bring a
// second, copy-on-write string), and an operator new that throws.
//
// Nothing in Lumora catches any of these: a string past its maximum size
// would end the program through std::terminate anyway. Here it ends the same
// way, at the same point, with one line on standard error. Memory running
// out is something a user can meet (a huge title): the program says so and
// ends with status 4, as lumora-tags documents, never as a crash.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

void Say(const char* what) {
  std::fputs("Lumora: ", stderr);
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
}

[[noreturn]] void Fail(const char* what) {
  Say(what);
  std::abort();
}

[[noreturn]] void OutOfMemory() {
  Say("out of memory");
  std::fflush(nullptr);
  std::_Exit(4);
}

}  // namespace

// Replaceable by the program, as the language allows; delete stays the
// library's, which frees what malloc gave.
void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  OutOfMemory();
}

void* operator new[](std::size_t size) { return operator new(size); }

// The names below are the runtime's own (GCC's libstdc++); defining them here
// keeps its versions out of the link. A newer runtime with other names fails
// to link loudly rather than silently.
namespace __gnu_cxx {
[[noreturn]] void __verbose_terminate_handler() { Fail("terminated"); }
}  // namespace __gnu_cxx

namespace std {
[[noreturn]] void __throw_bad_exception() { Fail("bad exception"); }
[[noreturn]] void __throw_bad_alloc() { OutOfMemory(); }
[[noreturn]] void __throw_bad_array_new_length() { Fail("bad array length"); }
[[noreturn]] void __throw_bad_cast() { Fail("bad cast"); }
[[noreturn]] void __throw_bad_typeid() { Fail("bad typeid"); }
[[noreturn]] void __throw_logic_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_domain_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_invalid_argument(const char* what) { Fail(what); }
[[noreturn]] void __throw_length_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_out_of_range(const char* what) { Fail(what); }
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) { Fail(what); }
[[noreturn]] void __throw_runtime_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_range_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_overflow_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_underflow_error(const char* what) { Fail(what); }
[[noreturn]] void __throw_bad_function_call() { Fail("bad function call"); }
}  // namespace std
