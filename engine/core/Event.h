/*
 * Keeps a list of callbacks and hands out a movable token for each, whose destruction removes the
 * callback. The list lives in a shared State; a token's cancel function holds a weak pointer to it
 * and the handler's id, so it does nothing once the event is gone. Invoke walks a copy of the list
 * but checks each id against the live one.
 */
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// Unsubscribes when destroyed or reset. Safe to outlive the event it came from.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    // The source is emptied explicitly, because a moved-from std::function may still hold its
    // target and would cancel on destruction.
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            // Cancels the subscription held so far; overwriting it would leave its handler
            // registered with no way to remove it.
            Reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }
    void Reset() {
        // Emptied before the call, so a Reset reached from within the cancel function finds
        // nothing to do.
        if (cancel_) std::exchange(cancel_, nullptr)();
    }
    bool Active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// Multicast notification. Handlers may subscribe or unsubscribe while it is being raised:
// a handler removed during a raise is not called afterwards; one added is called from the next raise.
template <class... Args>
class Event {
public:
    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn) {
        // Ids are not reused, so a token left over after Clear cannot remove a handler added
        // later.
        int id = state_->nextId++;
        state_->handlers.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }

    void Invoke(Args... args) const {
        // The copy shares the function objects, which keeps a handler alive while it runs even if
        // it unsubscribes itself.
        auto snapshot = state_->handlers;
        for (auto& h : snapshot) {
            if (!state_->Has(h.id)) continue;
            (*h.fn)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    bool Empty() const { return state_->handlers.empty(); }
    size_t Count() const { return state_->handlers.size(); }
    void Clear() { state_->handlers.clear(); }

private:
    struct Handler {
        int id;
        std::shared_ptr<std::function<void(Args...)>> fn;
    };
    struct State {
        std::vector<Handler> handlers;
        int nextId = 1;
        void Remove(int id) {
            for (auto it = handlers.begin(); it != handlers.end(); ++it)
                if (it->id == id) {
                    handlers.erase(it);
                    return;
                }
        }
        bool Has(int id) const {
            for (auto& h : handlers)
                if (h.id == id) return true;
            return false;
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace eng
