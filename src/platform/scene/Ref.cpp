/*
 * Holds a per-thread pointer to the list that collects copied references, and makes type names
 * readable for messages.
 */
#include "platform/scene/Ref.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace platform::detail {

std::vector<RefBase*>*& copiedRefs() {
    thread_local std::vector<RefBase*>* list = nullptr;
    return list;
}

void forgetCopied(RefBase* ref) {
    auto* list = copiedRefs();
    // Searches from the back, where the latest entries are; next(found).base() is the forward
    // iterator to that same element.
    auto found = std::find(list->rbegin(), list->rend(), ref);
    if (found != list->rend()) list->erase(std::next(found).base());
}

std::string readableTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // The demangler allocates with malloc, and free accepts the null it returns on failure.
    std::free(demangled);
    // "platform::AudioSource" reads as "AudioSource"; templates keep their full name.
    if (name.find('<') == std::string::npos) {
        auto colon = name.rfind("::");
        if (colon != std::string::npos) name = name.substr(colon + 2);
    }
    return name;
}

}  // namespace platform::detail
