// Owning handles for GStreamer objects, and the one-time library start-up. Every GStreamer
// reference the engine holds lives in one of these, so a torn-down graph leaks nothing.
#pragma once

#include <gst/gst.h>

#include <utility>

// Starts GStreamer once per process; safe to call from every constructor that needs it.
void EnsureGstInitialised();

// A strong reference to a GstObject (element, bus, pad, device); unrefs on destruction.
template <class T>
class TgstRef {
public:
    TgstRef() noexcept = default;
    // Takes over a reference the caller owns (a "transfer full" result).
    static TgstRef Adopt(T* p) noexcept {
        TgstRef r;
        r.FPtr = p;
        return r;
    }
    // Adds a reference of its own (a "transfer none" result).
    static TgstRef Share(T* p) noexcept {
        if (p) gst_object_ref(p);
        return Adopt(p);
    }
    TgstRef(const TgstRef& o) noexcept : FPtr(o.FPtr) {
        if (FPtr) gst_object_ref(FPtr);
    }
    TgstRef(TgstRef&& o) noexcept : FPtr(std::exchange(o.FPtr, nullptr)) {}
    TgstRef& operator=(TgstRef o) noexcept {
        std::swap(FPtr, o.FPtr);
        return *this;
    }
    ~TgstRef() { Reset(); }

    void Reset() noexcept {
        if (T* p = std::exchange(FPtr, nullptr)) gst_object_unref(p);
    }
    T* Get() const noexcept { return FPtr; }
    explicit operator bool() const noexcept { return FPtr != nullptr; }
    // Hands the reference to a "transfer full" consumer.
    T* Release() noexcept { return std::exchange(FPtr, nullptr); }

private:
    T* FPtr = nullptr;
};

using TgstElementRef = TgstRef<GstElement>;

// A GstMessage reference; unrefs on destruction.
class TgstMessageRef {
public:
    explicit TgstMessageRef(GstMessage* adopted = nullptr) noexcept : FMsg(adopted) {}
    TgstMessageRef(const TgstMessageRef&) = delete;
    TgstMessageRef& operator=(const TgstMessageRef&) = delete;
    TgstMessageRef(TgstMessageRef&& o) noexcept : FMsg(std::exchange(o.FMsg, nullptr)) {}
    ~TgstMessageRef() {
        if (FMsg) gst_message_unref(FMsg);
    }
    GstMessage* Get() const noexcept { return FMsg; }

private:
    GstMessage* FMsg;
};

// A GstCaps reference; unrefs on destruction.
class TgstCapsRef {
public:
    explicit TgstCapsRef(GstCaps* adopted = nullptr) noexcept : FCaps(adopted) {}
    TgstCapsRef(const TgstCapsRef&) = delete;
    TgstCapsRef& operator=(const TgstCapsRef&) = delete;
    ~TgstCapsRef() {
        if (FCaps) gst_caps_unref(FCaps);
    }
    GstCaps* Get() const noexcept { return FCaps; }

private:
    GstCaps* FCaps;
};
