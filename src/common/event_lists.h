// One event list per event shape, and the named lists the main window publishes player events on.
#pragma once

#include "common/errors.h"
#include "common/event_list.h"
#include "common/media_play_state.h"
#include "common/tobject.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class TaudioTagList;

using TnotifyEvent = std::function<void(TObject* Sender)>;

using TnotifyEventList = TcustomEventList<TObject*>;
using TlistPlaylistChangeEventList = TcustomEventList<TObject*, TaudioTagList*>;
using TnewStateChangeEventList = TcustomEventList<TObject*, TmediaPlayState>;
using TnewVolumeChangeEventList = TcustomEventList<TObject*, std::uint8_t>;
using TfileEventList = TcustomEventList<TObject*, const QString&>;
using TmediaTagTimeEventList = TcustomEventList<TObject*, std::uint32_t, std::uint32_t>;
using TtrackTextChangeEventList = TcustomEventList<TObject*, const QString&>;

// A sorted set of named notify lists. Names compare case-insensitively; adding a name twice is an
// error; firing a name that is not there does nothing.
class TnotifyEventListList {
public:
    TnotifyEventList& AddList(const QString& name) {
        const QString key = name.toLower();
        if (FLists.count(key)) throw EvjError(QStringLiteral("Duplicate event list name: %1").arg(name));
        return *(FLists[key] = std::make_unique<TnotifyEventList>());
    }
    TnotifyEventList* Find(const QString& name) const {
        const auto it = FLists.find(name.toLower());
        return it == FLists.end() ? nullptr : it->second.get();
    }
    bool Contains(const QString& name) const { return Find(name) != nullptr; }
    int Count() const noexcept { return static_cast<int>(FLists.size()); }

    template <class C, class R, class... P>
    void Subscribe(const QString& name, C* object, R (C::*method)(P...)) {
        if (auto* list = Find(name)) list->Add(object, method);
    }
    void Subscribe(const QString& name, const void* object, TnotifyEvent handler) {
        if (auto* list = Find(name)) list->Add(object, std::move(handler));
    }
    void Unsubscribe(const QString& name, const void* object) {
        if (auto* list = Find(name)) list->RemoveObject(object);
    }
    void Fire(const QString& name, TObject* sender) const {
        if (auto* list = Find(name)) list->Fire(sender);
    }

private:
    std::map<QString, std::unique_ptr<TnotifyEventList>> FLists;
};
