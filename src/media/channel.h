// Unbounded first-in-first-out channel between threads: any number of senders, one receiver.
// A send never blocks; a receive may wait until a deadline. When every sender is gone, or the
// receiver is gone, the channel is disconnected and the other side learns it. Waiting uses a
// condition variable, never a spin.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velora {

enum class ReceiveStatus {
    Received,
    Empty,         // try_receive: nothing queued
    TimedOut,      // receive_until: nothing arrived before the deadline
    Disconnected,  // nothing queued and every sender is gone
};

template <typename T>
struct Received {
    ReceiveStatus status = ReceiveStatus::Empty;
    std::optional<T> value;  // present exactly when status is Received
};

namespace channel_detail {

template <typename T>
struct Shared {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<T> queue;
    int senders = 0;
    bool receiver_alive = true;
};

}  // namespace channel_detail

template <typename T>
class Receiver;

template <typename T>
class Sender {
  public:
    Sender() = default;
    Sender(const Sender& other) : shared_(other.shared_) { attach(); }
    Sender(Sender&& other) noexcept : shared_(std::move(other.shared_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(shared_, other.shared_);
        return *this;
    }
    ~Sender() { reset(); }

    // Queues the value; false (and the value dropped) when the receiver is gone.
    bool send(T value) const {
        if (!shared_) {
            return false;
        }
        {
            std::lock_guard lock(shared_->mutex);
            if (!shared_->receiver_alive) {
                return false;
            }
            shared_->queue.push_back(std::move(value));
        }
        shared_->arrived.notify_one();
        return true;
    }

    bool connected() const {
        if (!shared_) {
            return false;
        }
        std::lock_guard lock(shared_->mutex);
        return shared_->receiver_alive;
    }

    // Drops this end now.
    void reset() {
        if (!shared_) {
            return;
        }
        bool last = false;
        {
            std::lock_guard lock(shared_->mutex);
            last = --shared_->senders == 0;
        }
        if (last) {
            shared_->arrived.notify_all();
        }
        shared_.reset();
    }

  private:
    template <typename U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel();

    explicit Sender(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {
        attach();
    }
    void attach() {
        if (shared_) {
            std::lock_guard lock(shared_->mutex);
            ++shared_->senders;
        }
    }

    std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <typename T>
class Receiver {
  public:
    Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept : shared_(std::move(other.shared_)) {}
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            reset();
            shared_ = std::move(other.shared_);
        }
        return *this;
    }
    ~Receiver() { reset(); }

    Received<T> try_receive() {
        if (!shared_) {
            return {ReceiveStatus::Disconnected, std::nullopt};
        }
        std::lock_guard lock(shared_->mutex);
        return take(ReceiveStatus::Empty);
    }

    // Waits until a value is queued, every sender is gone, or the deadline (steady clock) passes.
    // Queued values are delivered before disconnection is reported.
    Received<T> receive_until(std::chrono::steady_clock::time_point deadline) {
        if (!shared_) {
            return {ReceiveStatus::Disconnected, std::nullopt};
        }
        std::unique_lock lock(shared_->mutex);
        shared_->arrived.wait_until(lock, deadline,
                                    [this] { return !shared_->queue.empty() || shared_->senders == 0; });
        return take(ReceiveStatus::TimedOut);
    }

    void reset() {
        if (!shared_) {
            return;
        }
        {
            std::lock_guard lock(shared_->mutex);
            shared_->receiver_alive = false;
            // Values nobody will read are released now, not when the last sender goes.
            shared_->queue.clear();
        }
        shared_.reset();
    }

  private:
    template <typename U>
    friend std::pair<Sender<U>, Receiver<U>> make_channel();

    explicit Receiver(std::shared_ptr<channel_detail::Shared<T>> shared) : shared_(std::move(shared)) {}

    // Caller holds the lock.
    Received<T> take(ReceiveStatus when_nothing) {
        if (!shared_->queue.empty()) {
            Received<T> out{ReceiveStatus::Received, std::move(shared_->queue.front())};
            shared_->queue.pop_front();
            return out;
        }
        if (shared_->senders == 0) {
            return {ReceiveStatus::Disconnected, std::nullopt};
        }
        return {when_nothing, std::nullopt};
    }

    std::shared_ptr<channel_detail::Shared<T>> shared_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto shared = std::make_shared<channel_detail::Shared<T>>();
    return {Sender<T>(shared), Receiver<T>(shared)};
}

}  // namespace velora
