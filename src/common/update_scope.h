// Scope guards for begin/end pairs: the end runs however the scope is left, so an exception
// between the two can never leave a list stuck in an update or a scan marked as running.
#pragma once

#include "common/error_log.h"

#include <exception>
#include <utility>

// Runs an action when the scope ends. An action that throws on a normal exit passes its
// exception on; while another exception is already on its way out, the action's own is
// logged and dropped, so the first error is the one the caller sees.
template <class F>
class TscopeExit {
public:
    explicit TscopeExit(F action) : FAction(std::move(action)) {}
    TscopeExit(const TscopeExit&) = delete;
    TscopeExit& operator=(const TscopeExit&) = delete;
    ~TscopeExit() noexcept(false) {
        if (std::uncaught_exceptions() == FUncaught) {
            FAction();
            return;
        }
        try {
            FAction();
        } catch (...) {
            LogCaughtError(QStringLiteral("Ending an operation that had already failed"));
        }
    }

private:
    F FAction;
    int FUncaught = std::uncaught_exceptions();
};

// BeginUpdate now, EndUpdate at the end of the scope, for anything with that pair (lists,
// settings, skin controls): the outermost end settles the target and fires its change once.
// A null target (an optional list) is left alone.
template <class T>
class TupdateScope {
public:
    explicit TupdateScope(T& target) : FEnd(Begin(&target)) {}
    explicit TupdateScope(T* target) : FEnd(Begin(target)) {}

private:
    struct End {
        T* Target;
        void operator()() const {
            if (Target) Target->EndUpdate();
        }
    };
    static End Begin(T* target) {
        if (target) target->BeginUpdate();
        return End{target};
    }
    TscopeExit<End> FEnd;
};
