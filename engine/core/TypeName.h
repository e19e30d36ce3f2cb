// Readable C++ type names for messages ("Brimvale::Configs::FinishConfig", not the mangled form).
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

/// The demangled name of a type; the raw name when it cannot be demangled.
std::string TypeName(const std::type_info& type);

template <typename T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace Engine
