// The process-wide preferences every window and skinned control needs at once: on-screen
// keyboards, multi-select, rating stars and the shared skin objects. Created before any window,
// freed at process end; UI thread only. Listeners are told on every broadcast outside an update.
#pragma once

#include "common/event_lists.h"
#include "common/ini_file.h"
#include "common/tobject.h"

#include <QColor>
#include <QImage>
#include <QObject>

#include <functional>

// One shared instance is reached through Instance(). The constructor stays public, so another
// instance never shares that one's listeners or values.
class TglobalPrefs : public TObject {
public:
    TglobalPrefs() = default;
    static TglobalPrefs& Instance();

    // BeginUpdate and EndUpdate nest. Only the EndUpdate that brings the count back to zero
    // broadcasts, and setters called in between change their fields silently.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }
    // When not inside an update: OnChange first, then every listener in registration order.
    void Changed();

    // A member-function listener is identified by object and method, so removing one handler keeps
    // that object's others. RemoveListener(object) drops every subscription of that object.
    template <class C, class R, class... P>
    void AddListener(C* object, R (C::*method)(P...)) {
        FListeners.Add(object, method);
    }
    void AddListener(const void* object, TnotifyEvent handler) { FListeners.Add(object, std::move(handler)); }
    template <class C, class R, class... P>
    void RemoveListener(C* object, R (C::*method)(P...)) {
        FListeners.Remove(object, method);
    }
    void RemoveListener(const void* object) { FListeners.RemoveObject(object); }
    // A single slot, called before the listener list. Assigning it replaces the previous handler.
    TnotifyEvent OnChange;

    bool SingleClickMultiSelect() const noexcept { return FSingleClickMultiSelect; }
    void SetSingleClickMultiSelect(bool v) {
        FSingleClickMultiSelect = v;
        Changed();
    }
    int SingleClickMultiSelectDelay() const noexcept { return FSingleClickMultiSelectDelay; }
    // Unlike most setters, this one and SetNoStars do not broadcast. Listeners see the new value
    // only at the next broadcast from another setter or Changed.
    void SetSingleClickMultiSelectDelay(int v) noexcept { FSingleClickMultiSelectDelay = v; }
    int KeySize() const noexcept { return FKeySize; }
    void SetKeySize(int v) {
        FKeySize = v;
        Changed();
    }
    bool KeyboardsEnabled() const noexcept { return FKeyboardsEnabled; }
    void SetKeyboardsEnabled(bool v) {
        FKeyboardsEnabled = v;
        Changed();
    }
    bool NoStars() const noexcept { return FNoStars; }
    void SetNoStars(bool v) noexcept { FNoStars = v; }

    // Shared skin objects; the skin kit defines their types, the preferences only refer to them.
    QObject* BitmapContainer() const noexcept { return FBitmapContainer; }
    // Only the pointer is stored. The preferences do not delete these objects, so their owner must
    // keep them alive while windows read them.
    void SetBitmapContainer(QObject* v) {
        FBitmapContainer = v;
        Changed();
    }
    QObject* FontContainer() const noexcept { return FFontContainer; }
    void SetFontContainer(QObject* v) {
        FFontContainer = v;
        Changed();
    }
    QObject* ScrollBar() const noexcept { return FScrollBar; }
    void SetScrollBar(QObject* v) {
        FScrollBar = v;
        Changed();
    }
    QObject* ImageList() const noexcept { return FImageList; }
    void SetImageList(QObject* v) {
        FImageList = v;
        Changed();
    }
    QObject* KeyboardKeyButton() const noexcept { return FKeyboardKeyButton; }
    void SetKeyboardKeyButton(QObject* v) {
        FKeyboardKeyButton = v;
        Changed();
    }
    const QImage& Bitmap() const noexcept { return FBitmap; }
    void SetBitmap(const QImage& v) {
        FBitmap = v;
        Changed();
    }
    QColor ButtonColor() const { return FButtonColor; }
    QColor PanelColor() const { return FPanelColor; }
    // The colours change without a broadcast. Callers whose listeners must repaint call Changed
    // themselves.
    void SetSkinColors(const QColor& button, const QColor& panel) {
        FButtonColor = button;
        FPanelColor = panel;
    }

    void SetItemHeightProvider(std::function<int()> provider) { FItemHeightProvider = std::move(provider); }
    // Gives 20 when no provider is set. The provider is called on every read, so the height
    // follows whatever it measures at that moment.
    int ItemHeight() const { return FItemHeightProvider ? FItemHeightProvider() : 20; }

    void LoadFromIni(const TiniFile& ini);
    void SaveToIni(TiniFile& ini) const;

private:
    // Above zero while an update is open; Changed returns early while it is.
    int FUpdateCount = 0;
    TnotifyEventList FListeners;
    bool FSingleClickMultiSelect = false;
    int FSingleClickMultiSelectDelay = 500;
    int FKeySize = 60;
    bool FKeyboardsEnabled = true;
    bool FNoStars = false;
    QObject* FBitmapContainer = nullptr;
    QObject* FFontContainer = nullptr;
    QObject* FScrollBar = nullptr;
    QObject* FImageList = nullptr;
    QObject* FKeyboardKeyButton = nullptr;
    QImage FBitmap;
    QColor FButtonColor;
    QColor FPanelColor;
    std::function<int()> FItemHeightProvider;
};
