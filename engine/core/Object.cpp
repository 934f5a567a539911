/*
 * Gives each object a unique id and a shared life flag that outlasts it, and turns compiler type
 * names into readable ones.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace eng {

namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : life_(std::make_shared<bool>(true)), instanceId_(g_nextInstanceId++) {}

Object::~Object() { *life_ = false; }

std::string TypeNameOf(const std::type_info& info) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && demangled) ? demangled : info.name();
    std::free(demangled);
    // Drop namespaces: "eng::Foo" reads "Foo".
    auto pos = out.rfind("::");
    // Template names stay whole, since their last "::" may lie inside an argument.
    if (pos != std::string::npos && out.find('<') == std::string::npos) out = out.substr(pos + 2);
    return out;
}

}  // namespace eng
