#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace kirune::cli {

// Hands items from one thread to another, at most `capacity` waiting. Closing it lets the
// receiver take what is left and then get nothing, and makes the sender's Send fail, so
// that either side can end the other; the sender closes it with the failure that ended it,
// if one did, for the receiver to pass on. Waking a thread costs more than converting a block, so
// each side is woken only when there are several blocks for it: a waiting receiver once the
// channel is half full, a sender that found it full once it is half empty. A sender that is
// about to wait for its own input calls Flush, so that a slow input still flows through at
// once.
template <typename T>
class Channel {
  public:
    explicit Channel(std::size_t capacity) : capacity_(capacity) {}

    // Waits for room; false when the channel was closed.
    bool Send(T item) {
        std::unique_lock lock(mutex_);
        if (items_.size() >= capacity_) {
            changed_.wait(lock, [&] { return closed_ || items_.size() <= capacity_ / 2; });
        }
        if (closed_) {
            return false;
        }
        items_.push_back(std::move(item));
        if (items_.size() == (capacity_ + 1) / 2) {
            changed_.notify_all();
        }
        return true;
    }

    // Wakes a waiting receiver for the items there are.
    void Flush() {
        std::lock_guard lock(mutex_);
        if (!items_.empty()) {
            changed_.notify_all();
        }
    }

    // How many items are waiting.
    std::size_t Size() {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

    // Waits for an item; nothing once the channel is closed and empty.
    std::optional<T> Receive() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || !items_.empty(); });
        return Take();
    }

    // An item if one is waiting.
    std::optional<T> TryReceive() {
        std::lock_guard lock(mutex_);
        return Take();
    }

    // Ends the channel, with `failure` if it is the first to close it.
    void Close(std::exception_ptr failure = nullptr) {
        std::lock_guard lock(mutex_);
        if (!closed_) {
            closed_ = true;
            failure_ = std::move(failure);
        }
        changed_.notify_all();
    }

    // Once Receive gives nothing: throws the failure the channel was closed with, if any.
    void RethrowFailure() {
        std::lock_guard lock(mutex_);
        if (failure_ != nullptr) {
            std::rethrow_exception(failure_);
        }
    }

  private:
    std::optional<T> Take() {
        if (items_.empty()) {
            return std::nullopt;
        }
        T item = std::move(items_.front());
        items_.pop_front();
        if (items_.size() == capacity_ / 2) {
            changed_.notify_all();
        }
        return item;
    }

    std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<T> items_;
    bool closed_ = false;
    std::exception_ptr failure_;
};

}  // namespace kirune::cli
