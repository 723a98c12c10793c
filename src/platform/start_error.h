#pragma once
// The report of an error that ends a start, the same from every front end:
// "Exception <kind> in module <module> at <location, 8 hex digits>." LF message.
#include <cstdint>
#include <exception>
#include <string>

namespace pom {

std::string applicationErrorText(const std::string& kind, const std::string& module,
                                 std::uint32_t location, const std::string& message);
// The error's kind as the report names it.
std::string errorKind(const std::exception& error);
// Where code lies in the module that holds it: its address less the module's base.
std::uint32_t moduleOffset(const void* address);

} // namespace pom
