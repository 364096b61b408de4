# The core compiled to WebAssembly for the page: Debian's clang with its
# wasm32 target, wasi-libc and libc++ (packages clang, lld, wasi-libc,
# libc++-dev-wasm32 and their kin). No WASI call is imported: the module
# talks to the page only.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Nothing in the page's build throws or asks a type at run time; block
# copies are one instruction (the tag text is built by appending). The
# modules are downloaded with every page and plugin: optimised for size
# across the core and the exports at once.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti -mbulk-memory -flto")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-flto")
