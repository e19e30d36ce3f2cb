/*
 * Implements the clamping, random and type-name helpers.
 */
#include "game/core/Utils.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Random.h"

namespace Brimvale::Utilities {

double Utils::Clamp01(double value) {
    if (value < 0) return 0;
    // NaN fails both comparisons and comes out as 1.
    return value < 1 ? value : 1;
}

bool Utils::RandomBool() {
    // The integer range excludes its upper bound, so this draws 0 or 1.
    return Engine::Random::Range(0, 2) == 1;
}

float Utils::RandomRange(Engine::Vector2 v) {
    return Engine::Random::Range(v.x, v.y);
}

std::string Utils::ShortTypeName(const Engine::Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    // The demangler allocates with malloc, hence the free deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    size_t template_start = name.find('<');
    // Searching back from the first '<' skips namespaces inside template arguments:
    // "A::Pool<B::C>" gives "Pool<B::C>".
    size_t cut = name.rfind("::", template_start);
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

}  // namespace Brimvale::Utilities
