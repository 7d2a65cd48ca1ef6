#pragma once
// Game services whose sign-in has not answered yet (the player still on the sign-in screen): a
// test that drives sign-in, or the cloud set-up it starts, by hand installs these before the
// first frame. Complete() gives the answer.
#include <utility>

#include "platform/online/GameServices.h"

class PendingSignIn final : public platform::online::GameServices {
public:
    PendingSignIn() = default;
    ~PendingSignIn() override {
        if (platform::online::GameServices::Current() == this) platform::online::GameServices::SetCurrent(nullptr);
    }
    PendingSignIn(const PendingSignIn&) = delete;
    PendingSignIn& operator=(const PendingSignIn&) = delete;

    /// In place of the run's own services; call after the harness is made, before its first frame.
    void Install() { platform::online::GameServices::SetCurrent(this); }

    bool IsAvailable() const override { return true; }
    const platform::online::LocalPlayer* LocalUser() const override { return &m_player; }
    void Authenticate(platform::online::AuthenticateDone done) override { m_done = std::move(done); }
    std::unique_ptr<platform::online::Leaderboard> CreateLeaderboard(std::string_view, int) override { return nullptr; }
    void ReportScore(std::string_view, std::int64_t, platform::online::ReportDone done) override {
        done(false, "signed out");
    }

    bool Asked() const { return static_cast<bool>(m_done); }
    void Complete(bool success) {
        if (auto done = std::exchange(m_done, {})) done(success, success ? "" : "cancelled");
    }

private:
    platform::online::LocalPlayer m_player{.id = "", .displayName = "Player", .authenticated = false};
    platform::online::AuthenticateDone m_done;
};
