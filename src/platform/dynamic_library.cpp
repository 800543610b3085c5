/*
 * Owns one dlopen handle: the constructor loads, Symbol looks up exports, and Close or the
 * destructor releases the handle. Moves pass the handle on and leave the source with nullptr, so
 * each handle is closed exactly once. Failures of loading and lookup are kept as text in FError.
 */
#include "platform/dynamic_library.h"

#include <QFile>

#include <dlfcn.h>

#include <utility>

TdynamicLibrary::TdynamicLibrary(const QString& fileName) : FFileName(fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    // Clears any earlier loader error so that the message read after a failed dlopen belongs to
    // this call.
    dlerror();
    FHandle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char* why = dlerror();
        FError = why ? QString::fromLocal8Bit(why) : QStringLiteral("cannot load %1").arg(fileName);
    }
}

TdynamicLibrary::~TdynamicLibrary() { Close(); }

TdynamicLibrary::TdynamicLibrary(TdynamicLibrary&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)),
      FFileName(std::move(other.FFileName)),
      FError(std::move(other.FError)) {}

TdynamicLibrary& TdynamicLibrary::operator=(TdynamicLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        FHandle = std::exchange(other.FHandle, nullptr);
        FFileName = std::move(other.FFileName);
        FError = std::move(other.FError);
    }
    return *this;
}

void* TdynamicLibrary::Symbol(const char* name) {
    if (!FHandle) return nullptr;
    dlerror();
    void* address = dlsym(FHandle, name);
    // A successful lookup leaves FError as it was.
    if (!address) {
        const char* why = dlerror();
        FError =
            why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 not found").arg(QString::fromLatin1(name));
    }
    return address;
}

void TdynamicLibrary::Close() noexcept {
    if (FHandle) {
        dlclose(FHandle);
        FHandle = nullptr;
    }
}
