// A loaded shared library (dlopen) that is closed when its owner lets go of it. Plug-in loaders
// own one per library; lookups of exported symbols go through it.
#pragma once

#include <QString>

class TdynamicLibrary {
public:
    TdynamicLibrary() = default;
    // Loads the library now (symbols bound at once, kept local to it); check IsLoaded or
    // ErrorString afterwards.
    explicit TdynamicLibrary(const QString& fileName);
    ~TdynamicLibrary();
    TdynamicLibrary(TdynamicLibrary&& other) noexcept;
    TdynamicLibrary& operator=(TdynamicLibrary&& other) noexcept;
    TdynamicLibrary(const TdynamicLibrary&) = delete;
    TdynamicLibrary& operator=(const TdynamicLibrary&) = delete;

    bool IsLoaded() const noexcept { return FHandle != nullptr; }
    void* Handle() const noexcept { return FHandle; }
    const QString& FileName() const noexcept { return FFileName; }
    // Why the last load or lookup failed, as the system loader put it.
    const QString& ErrorString() const noexcept { return FError; }

    // The address of an exported symbol, or nullptr.
    void* Symbol(const char* name);
    template <class F>
    F Function(const char* name) {
        return reinterpret_cast<F>(Symbol(name));
    }

    void Close() noexcept;

private:
    void* FHandle = nullptr;
    QString FFileName;
    QString FError;
};
