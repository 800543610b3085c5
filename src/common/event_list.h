// Multicast events: an ordered list of subscriptions, each a handler and the object it was
// registered with. Subscribing appends; firing calls every subscription in order; unsubscribing
// removes the subscriptions of that handler on that object only, so two listeners of one class
// never cut each other off. The list never owns its subscribers.
#pragma once

#include <QByteArray>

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
        Append(object, MethodKey(method), [object, method](Args... args) { (object->*method)(args...); });
    }

    // Subscribes a callable under an identity chosen by the caller (object plus an optional tag).
    void Add(const void* object, Handler handler, const void* tag = nullptr) {
        QByteArray key(reinterpret_cast<const char*>(&tag), sizeof tag);
        Append(object, key, std::move(handler));
    }

    template <class C, class R, class... P>
    void Remove(C* object, R (C::*method)(P...)) {
        RemoveKey(object, MethodKey(method));
    }

    void Remove(const void* object, const void* tag = nullptr) {
        RemoveKey(object, QByteArray(reinterpret_cast<const char*>(&tag), sizeof tag));
    }

    // Removes every subscription registered with that object, whatever its handler.
    void RemoveObject(const void* object) {
        std::erase_if(FItems, [object](const auto& s) { return s->Object == object; });
    }

    // Handlers may subscribe or unsubscribe while the event fires: the walk works on a snapshot,
    // and an entry removed during the walk is not called any more.
    void Fire(Args... args) const {
        const auto snapshot = FItems;
        for (const auto& s : snapshot) {
            if (s->Removed) continue;
            s->Call(args...);
        }
    }

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    void Clear() noexcept {
        for (auto& s : FItems) s->Removed = true;
        FItems.clear();
    }

private:
    struct Subscription {
        const void* Object;
        QByteArray Key;
        Handler Call;
        bool Removed = false;
    };

    template <class M>
    static QByteArray MethodKey(M method) {
        return QByteArray(reinterpret_cast<const char*>(&method), sizeof method);
    }

    void Append(const void* object, const QByteArray& key, Handler handler) {
        FItems.push_back(std::make_shared<Subscription>(Subscription{object, key, std::move(handler)}));
    }

    void RemoveKey(const void* object, const QByteArray& key) {
        std::erase_if(FItems, [&](const auto& s) {
            if (s->Object != object || s->Key != key) return false;
            s->Removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Subscription>> FItems;
};
