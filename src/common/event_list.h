// Multicast events: an ordered list of subscriptions, each a handler and the object it was
// registered with. Subscribing appends; firing calls every subscription in order; unsubscribing
// removes the subscriptions of that handler on that object only, so two listeners of one class
// never cut each other off. The list never owns its subscribers.
#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <typename... Args>
class TcustomEventList {
public:
    using Handler = std::function<void(Args...)>;

    // Subscribes a member function; (object, method) is the subscription's identity.
    template <class C, class R, class... P>
    void Add(C* object, R (C::*method)(P...)) {
        Append(object, KeyOf(method), [object, method](Args... args) { (object->*method)(args...); });
    }

    // Subscribes a callable under an identity chosen by the caller (object plus an optional tag).
    void Add(const void* object, Handler handler, const void* tag = nullptr) {
        Append(object, KeyOf(tag), std::move(handler));
    }

    template <class C, class R, class... P>
    void Remove(C* object, R (C::*method)(P...)) {
        RemoveKey(object, KeyOf(method));
    }

    void Remove(const void* object, const void* tag = nullptr) { RemoveKey(object, KeyOf(tag)); }

    // Removes every subscription registered with that object, whatever its handler.
    void RemoveObject(const void* object) {
        RemoveIf([object](const Subscription& s) { return s.Object == object; });
    }

    // Handlers may subscribe or unsubscribe while the event fires: entries removed during the
    // walk are skipped and erased once the outermost firing ends; entries added during the walk
    // are called from the next firing on.
    void Fire(Args... args) const {
        if (FItems.empty()) return;
        const std::size_t count = FItems.size();
        ++FFiring;
        try {
            for (std::size_t i = 0; i < count; ++i) {
                Subscription* s = FItems[i].get();
                if (!s->Removed) s->Call(args...);
            }
        } catch (...) {
            EndFiring();
            throw;
        }
        EndFiring();
    }

    int Count() const noexcept {
        int n = 0;
        for (const auto& s : FItems) n += s->Removed ? 0 : 1;
        return n;
    }
    void Clear() noexcept {
        for (auto& s : FItems) s->Removed = true;
        if (FFiring == 0)
            FItems.clear();
        else
            FDirty = true;
    }

private:
    // The bytes of a member-function pointer or a tag pointer, held in place: lists with a
    // subscription or two exist by the hundred thousand (every album of a library).
    struct Tkey {
        std::array<char, 2 * sizeof(void*)> Bytes{};
        friend bool operator==(const Tkey&, const Tkey&) = default;
    };
    template <class M>
    static Tkey KeyOf(M value) noexcept {
        static_assert(sizeof value <= sizeof(Tkey::Bytes), "a key of this kind does not fit");
        Tkey key;
        std::memcpy(key.Bytes.data(), &value, sizeof value);
        return key;
    }

    struct Subscription {
        const void* Object;
        Tkey Key;
        Handler Call;
        bool Removed = false;
    };

    void Append(const void* object, const Tkey& key, Handler handler) {
        FItems.push_back(std::make_unique<Subscription>(Subscription{object, key, std::move(handler)}));
    }

    void RemoveKey(const void* object, const Tkey& key) {
        RemoveIf([&](const Subscription& s) { return s.Object == object && s.Key == key; });
    }

    template <class Pred>
    void RemoveIf(Pred pred) {
        for (auto& s : FItems)
            if (!s->Removed && pred(*s)) {
                s->Removed = true;
                FDirty = true;
            }
        if (FFiring == 0) Compact();
    }

    void Compact() const {
        if (!FDirty) return;
        std::erase_if(FItems, [](const auto& s) { return s->Removed; });
        FDirty = false;
    }

    void EndFiring() const {
        if (--FFiring == 0) Compact();
    }

    // Mutable so that a const Fire can defer the erasing of entries removed by its handlers.
    mutable std::vector<std::unique_ptr<Subscription>> FItems;
    mutable int FFiring = 0;
    mutable bool FDirty = false;
};
