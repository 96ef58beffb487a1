// Every export runs its body through Guarded: an exception never leaves the library, the
// export gives its failure value instead.
#pragma once

#include <utility>

namespace scenovar {

template <class R, class F>
R Guarded(R failure, F&& body) noexcept {
    try {
        return std::forward<F>(body)();
    } catch (...) {
        return failure;
    }
}

template <class F>
void GuardedVoid(F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (...) {}
}

} // namespace scenovar
