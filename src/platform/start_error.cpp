/*
 * Builds the one-line error report and the two values it names. errorKind prefers the kind our own
 * Error gives and otherwise uses the run-time type name, demangled where the compiler is
 * GNU-compatible. moduleOffset asks the system loader which module holds an address and subtracts
 * that module's base.
 */
#include "start_error.h"

#include <cstdio>
#include <memory>
#include <typeinfo>

#include "errors.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace pom {

std::string applicationErrorText(const std::string& kind, const std::string& module,
                                 std::uint32_t location, const std::string& message)
{
    // Eight hex digits and the NUL: a 32-bit location never needs more, so 0x1A2B prints as
    // 00001A2B.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(location));
    return "Exception " + kind + " in module " + module + " at " + hex + ".\n"
        + withFullStop(message);
}

std::string errorKind(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return ours->kind();
    const char* name = typeid(error).name();
#if defined(__GNUG__)
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free; a failure leaves the mangled
    // name.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable)
        return readable.get();
#endif
    return name;
}

std::uint32_t moduleOffset(const void* address)
{
    // Stays 0 when no module is found, so the result is then the address itself, cut to 32 bits.
    std::uintptr_t base = 0;
#if defined(_WIN32)
    HMODULE module = nullptr;
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
                               | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module))
        base = reinterpret_cast<std::uintptr_t>(module);
#else
    Dl_info info{};
    if (dladdr(address, &info) != 0)
        base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
#endif
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) - base);
}

} // namespace pom
