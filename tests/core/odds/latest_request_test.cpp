// The queue behind a ranking window: one job at a time, the newest request
// waiting, out-of-date results never shown and out-of-date jobs cancelled.

#include "core/odds/latest_request.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zarn::CancelToken;
using Requests = zarn::LatestRequest<std::string>;

// Walks one run. A starts, then B cancels A and waits, then C takes B's place. Finishing the
// cancelled A shows nothing and hands out C, and finishing C shows it.
TEST(LatestRequest, OneJobAtATimeAndOnlyTheNewestResultIsShown) {
    Requests q;
    auto a = q.ask("A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->request, "A");
    EXPECT_TRUE(q.busy());
    EXPECT_FALSE(q.ask("A")) << "the running request is not started twice";
    EXPECT_FALSE(q.ask("B")) << "B waits for A";
    EXPECT_TRUE(a->token.cancelled()) << "A is out of date once B is asked for";
    EXPECT_FALSE(q.ask("C")) << "C replaces B, which never starts";

    // This finish ends the cancelled A, so its result stays hidden.
    auto ended = q.finish();
    EXPECT_FALSE(ended.show);
    ASSERT_TRUE(ended.next);
    EXPECT_EQ(ended.next->request, "C");
    EXPECT_FALSE(ended.next->token.cancelled());

    ended = q.finish();
    EXPECT_TRUE(ended.show);
    EXPECT_FALSE(ended.next);
    EXPECT_FALSE(q.busy());
    EXPECT_EQ(q.shown(), "C");
}

// Once A's result is shown, asking for A again starts nothing until forgetShown drops it.
TEST(LatestRequest, WhatIsShownRunsAgainOnlyWhenForgotten) {
    Requests q;
    ASSERT_TRUE(q.ask("A"));
    ASSERT_TRUE(q.finish().show);
    EXPECT_FALSE(q.ask("A"));
    q.forgetShown();
    EXPECT_TRUE(q.ask("A"));
}

TEST(LatestRequest, AJobCancelledAndAskedForAgainRunsAgain) {
    Requests q;
    auto a = q.ask("A");
    ASSERT_TRUE(a);
    EXPECT_FALSE(q.ask("B"));
    EXPECT_FALSE(q.ask("A")) << "back to A while the cancelled A still runs";
    // The waiting A is handed out as a new job rather than counted as the cancelled run that just
    // ended.
    auto ended = q.finish();
    EXPECT_FALSE(ended.show) << "the cancelled run may have stopped half way";
    ASSERT_TRUE(ended.next);
    EXPECT_EQ(ended.next->request, "A");
    EXPECT_TRUE(q.finish().show);
}

TEST(LatestRequest, ClearCancelsTheRunningJobAndHidesItsResult) {
    Requests q;
    auto a = q.ask("A");
    ASSERT_TRUE(a);
    EXPECT_FALSE(q.ask("B"));
    // clear cancels A and drops the waiting B. Nothing is shown afterwards, so A may be asked for
    // again.
    q.clear();
    EXPECT_TRUE(a->token.cancelled());
    const auto ended = q.finish();
    EXPECT_FALSE(ended.show);
    EXPECT_FALSE(ended.next) << "what waited is gone too";
    EXPECT_FALSE(q.shown());
    EXPECT_TRUE(q.ask("A"));
}

TEST(LatestRequest, ATokenIsSharedByItsCopiesAndADefaultOneNeverCancels) {
    const CancelToken none;
    // A default token has nothing to share, so cancel leaves it uncancelled.
    none.cancel();
    EXPECT_FALSE(none.cancelled());
    const CancelToken token = CancelToken::make();
    // A copy of a made token sees a later cancel on the original, so cancelling one job reaches
    // every holder of its token.
    const CancelToken copy = token;
    EXPECT_FALSE(copy.cancelled());
    token.cancel();
    EXPECT_TRUE(copy.cancelled());
}

TEST(LatestRequest, FinishingWithNothingRunningDoesNothing) {
    // With no job running, finish hands out neither a result to show nor a next job.
    Requests q;
    const auto ended = q.finish();
    EXPECT_FALSE(ended.show);
    EXPECT_FALSE(ended.next);
}

} // namespace
