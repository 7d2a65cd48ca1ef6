// A wait for sign-in held apart from the screen it works for: it follows its host's life.
#include <gtest/gtest.h>

#include "base/Global.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "services/GoogleServiceManager.h"
#include "services/SignInWait.h"
#include "support/Harness.h"
#include "support/PendingSignIn.h"

namespace {

struct Host : engine::ComponentOf<Host> {};

TEST(SignInWaitTest, AWaitWhoseHostIsGoneRunsNothingAndAnotherHostsWaitRuns) {
    PendingSignIn pending;
    Harness harness;
    pending.Install();
    Global::instance()->CheckInitSetting();
    harness.RunFrame();
    ASSERT_TRUE(pending.Asked());
    Host* gone = engine::CreateObject("Gone")->AddComponent<Host>();
    Host* kept = engine::CreateObject("Kept")->AddComponent<Host>();
    int goneRuns = 0;
    int keptRuns = 0;
    SignInWait forGone;
    SignInWait forKept;
    forGone.Run(*gone, [&] { ++goneRuns; });
    forKept.Run(*kept, [&] { ++keptRuns; });
    // The frame after Destroy lets the host go while the sign-in is still open, so the answer
    // finds one dead host and one living one.
    engine::Destroy(gone->GetObject());
    harness.RunFrame();
    pending.Complete(true);
    // No frame runs after Complete, so the kept host's action has to run inside that call.
    EXPECT_EQ(goneRuns, 0);
    EXPECT_EQ(keptRuns, 1);
    // Both waits are over: one lost its host, the other has run.
    EXPECT_FALSE(forGone.Waiting());
    EXPECT_FALSE(forKept.Waiting());
}

}  // namespace
