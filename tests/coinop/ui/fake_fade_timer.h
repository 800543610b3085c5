// A step timer for tests: ticks only when the test calls Fire.
#pragma once

#include "coinop/ui/frm_coins.h"

struct TfakeFadeTimer : IfadeTimer {
    struct State {
        bool Active = false;
        int Interval = 0;
        std::function<void()> Tick;
    };
    explicit TfakeFadeTimer(State& state) : S(state) {}
    void Start(int ms, std::function<void()> tick) override {
        S.Active = true;
        S.Interval = ms;
        S.Tick = std::move(tick);
    }
    void Stop() override { S.Active = false; }
    bool Active() const override { return S.Active; }
    State& S;
};

// Fires the timer while it runs, at most max times; returns the ticks fired.
inline int RunFade(TfakeFadeTimer::State& s, int max = 100) {
    int n = 0;
    while (s.Active && n < max) {
        s.Tick();
        ++n;
    }
    return n;
}
