// An event slot that costs one pointer until a handler is set: track lists exist by the hundred
// thousand (an album, an artist, a genre each is one) and almost none of them has handlers, so
// a std::function held inline (32 bytes) in each of a list's eight slots was most of its size.
// Reads and assigns like the std::function it wraps.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <class Tsignature>
class TlazyEvent;

template <class R, class... Args>
class TlazyEvent<R(Args...)> {
public:
    using Tfunction = std::function<R(Args...)>;

    TlazyEvent() noexcept = default;
    TlazyEvent(std::nullptr_t) noexcept {}
    TlazyEvent(const TlazyEvent& other) { *this = other; }
    TlazyEvent(TlazyEvent&&) noexcept = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TlazyEvent> &&
                                                std::is_constructible_v<Tfunction, F&&>>>
    TlazyEvent(F&& handler) {
        Set(Tfunction(std::forward<F>(handler)));
    }

    TlazyEvent& operator=(const TlazyEvent& other) {
        if (this != &other) Set(other.FHandler ? *other.FHandler : Tfunction());
        return *this;
    }
    TlazyEvent& operator=(TlazyEvent&&) noexcept = default;
    TlazyEvent& operator=(std::nullptr_t) noexcept {
        FHandler.reset();
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TlazyEvent> &&
                                                std::is_constructible_v<Tfunction, F&&>>>
    TlazyEvent& operator=(F&& handler) {
        Set(Tfunction(std::forward<F>(handler)));
        return *this;
    }

    explicit operator bool() const noexcept { return FHandler != nullptr; }
    friend bool operator==(const TlazyEvent& e, std::nullptr_t) noexcept { return !e; }

    // Calling an empty slot throws std::bad_function_call, as the std::function would.
    R operator()(Args... args) const {
        if (!FHandler) throw std::bad_function_call();
        return (*FHandler)(std::forward<Args>(args)...);
    }

    // A copy of the handler (empty when none), for callers that keep or pass it on.
    operator Tfunction() const { return FHandler ? *FHandler : Tfunction(); }

private:
    void Set(Tfunction handler) {
        if (!handler)
            FHandler.reset();
        else if (FHandler)
            *FHandler = std::move(handler);
        else
            FHandler = std::make_unique<Tfunction>(std::move(handler));
    }

    std::unique_ptr<Tfunction> FHandler;
};
