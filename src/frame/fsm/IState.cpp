/*
 * Numbers states as they are constructed and turns a state's runtime type into a short readable
 * name, falling back to the mangled one.
 */
#include "frame/fsm/IState.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace Creator::FSM {

namespace {
std::atomic<int> g_nextHashCode{1};
}

IState::IState() : _hashCode(g_nextHashCode.fetch_add(1, std::memory_order_relaxed)) {}

std::string ShortTypeName(const IState& state) {
    const char* mangled = typeid(state).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    std::free(demangled);
    // Drop template arguments, then the namespaces.
    if (size_t lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    // Template arguments must go first: A::Foo<B::Bar> becomes A::Foo, then Foo, whereas cutting
    // at the last :: straight away would leave Bar>.
    if (size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace Creator::FSM
