/*
 * Keeps one process-wide map from exact type to a type-erased service pointer, behind the typed
 * templates of the header. An entry for an engine object also carries the object's id; binding,
 * lookup and listing check through it that the object still exists, so a destroyed service reads
 * as unregistered even if it never unbound itself. Dead entries are erased when their key is next
 * bound or looked up.
 */
#include "framework/core/ServiceLocator.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/core/Log.h"

namespace Corvane {

namespace detail {
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter; on failure the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}
}  // namespace detail

namespace {
struct Registry {
    std::unordered_map<std::type_index, detail::ServiceEntry> services;
};
Registry& R() {
    static Registry r;
    return r;
}

// The stored pointer is only compared, not dereferenced, since it may dangle. An entry without an
// engine object has no id to check and counts as alive until it is unbound or replaced.
bool Alive(const detail::ServiceEntry& e) { return !e.object || eng::detail::Resolve(e.id) == e.object; }
}  // namespace

void ServiceLocator::BindEntry(const std::type_info& key, Entry entry) {
    if (entry.object) entry.id = entry.object->id();
    auto& services = R().services;
    auto it = services.find(key);
    if (it != services.end() && !Alive(it->second)) {
        services.erase(it);  // its service is gone: this is a fresh binding, not an override
        it = services.end();
    }
    if (it != services.end()) {
        eng::Log::Info("ServiceLocator.Bind override " + entry.name);
        it->second = std::move(entry);
    } else {
        eng::Log::Info("ServiceLocator.Bind new " + entry.name);
        services.emplace(key, std::move(entry));
    }
}

void ServiceLocator::UnbindEntry(const std::type_info& key, const void* instance) {
    auto& services = R().services;
    auto it = services.find(key);
    if (it != services.end() && it->second.instance == instance) services.erase(it);
}

void* ServiceLocator::Lookup(const std::type_info& key, bool withoutWarnings) {
    auto& services = R().services;
    auto it = services.find(key);
    if (it != services.end() && !Alive(it->second)) {
        services.erase(it);
        it = services.end();
    }
    if (it == services.end()) {
        if (!withoutWarnings)
            eng::Log::Warning("The requested service is not registered " + detail::ReadableTypeName(key));
        return nullptr;
    }
    // This is the T* that Bind<T> stored under the same key, so Get<T> can cast it straight back.
    return it->second.instance;
}

std::vector<std::string> ServiceLocator::RegisteredNames() {
    std::vector<std::string> names;
    for (auto& [key, entry] : R().services)
        if (Alive(entry)) names.push_back(entry.name);
    // The map has no defined order; sorting keeps the list stable.
    std::sort(names.begin(), names.end());
    return names;
}

void ServiceLocator::Clear() { R().services.clear(); }

}  // namespace Corvane
