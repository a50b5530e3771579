#pragma once
// One job at a time for the newest request: a window that ranks weapons as
// its inputs change starts a job, keeps at most one request waiting behind
// it (the newest; what it replaces was never started), and shows a result
// only when nothing newer was asked for while it ran. A job that a newer
// request makes out of date has its cancel token set, so a job that checks
// the token can stop early; its result is never shown either way.

#include <atomic>
#include <memory>
#include <optional>

namespace zarn {

// Shared between the one who asked for a job and the job: cancelled once,
// for good. A default token is never cancelled.
class CancelToken {
public:
    CancelToken() = default;
    static CancelToken make() {
        CancelToken token;
        token.flag_ = std::make_shared<std::atomic<bool>>(false);
        return token;
    }
    void cancel() const {
        if (flag_) flag_->store(true, std::memory_order_relaxed);
    }
    bool cancelled() const { return flag_ && flag_->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

template <class Request> class LatestRequest {
public:
    struct Start {
        Request request;
        CancelToken token;
    };
    struct Ended {
        bool show = false;         // the job's result is the newest: show it
        std::optional<Start> next; // the request that waited: start it now
    };

    // A request for the inputs as they now stand. Returns the job to start
    // now, if any: none while another runs (this one waits, or is the one
    // running) or when its result is already shown.
    std::optional<Start> ask(const Request& request) {
        if (running_) {
            if (running_->request == request && !running_->token.cancelled()) {
                waiting_.reset();
            } else { // a cancelled job of the same request runs again after it
                waiting_ = request;
                running_->token.cancel();
            }
            return std::nullopt;
        }
        if (shown_ == request) return std::nullopt;
        return begin(request);
    }

    // The running job ended (with or without its result).
    Ended finish() {
        Ended ended;
        if (!running_) return ended;
        const Start done = std::move(*running_);
        running_.reset();
        if (waiting_) {
            const Request next = std::move(*waiting_);
            waiting_.reset();
            ended.next = begin(next);
            return ended;
        }
        ended.show = !done.token.cancelled();
        if (ended.show) shown_ = done.request;
        return ended;
    }

    // Nothing is shown or waits any more; a running job is cancelled and
    // its result will not be shown.
    void clear() {
        shown_.reset();
        waiting_.reset();
        if (running_) running_->token.cancel();
    }

    // The result shown is no longer what the request said (its inputs were
    // replaced): the next request for it runs again.
    void forgetShown() { shown_.reset(); }

    bool busy() const { return running_.has_value(); }
    const std::optional<Request>& shown() const { return shown_; }

private:
    Start begin(const Request& request) {
        running_ = Start{request, CancelToken::make()};
        return *running_;
    }

    std::optional<Start> running_;
    std::optional<Request> waiting_;
    std::optional<Request> shown_;
};

} // namespace zarn
