#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Ends a subscription when reset or destroyed. Safe to outlive the list it came from.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }
    explicit operator bool() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// Callbacks raised in subscription order. A callback may subscribe or unsubscribe others while
// being raised: one removed mid-raise is not called, one added mid-raise waits for the next raise.
template <class... Args>
class Listeners {
public:
    Listeners() : entries_(std::make_shared<Entries>()) {}
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        entries_->push_back(entry);
        std::weak_ptr<Entries> list = entries_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([list, weakEntry] {
            auto entries = list.lock();
            auto target = weakEntry.lock();
            if (!entries || !target) return;
            target->active = false;
            std::erase(*entries, target);
        });
    }

    void Raise(Args... args) {
        const Entries snapshot = *entries_;
        for (const auto& entry : snapshot)
            if (entry->active) entry->callback(args...);
    }

    std::size_t size() const { return entries_->size(); }

private:
    struct Entry {
        std::function<void(Args...)> callback;
        bool active;
    };
    using Entries = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<Entries> entries_;
};

}  // namespace engine
