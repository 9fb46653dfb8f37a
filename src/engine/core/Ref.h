#pragma once
// Weak handles to objects and components. A Ref reads as empty once its target has been destroyed,
// so game code never holds a raw pointer to another object across frames.
#include <concepts>
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a Ref can point to. The shared token lives exactly as long as the target.
class Tracked {
 public:
  Tracked() : alive_(std::make_shared<char>(0)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() = default;

  const std::shared_ptr<char>& aliveToken() const { return alive_; }
  // True until the target is destroyed (deferred destruction counts once it has run).
  bool alive() const { return alive_ != nullptr; }

 private:
  friend class Runtime;
  // Ends the target's life for every handle.
  void MarkDestroyed() { alive_.reset(); }

  std::shared_ptr<char> alive_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) alive_ = static_cast<const Tracked*>(target)->aliveToken();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) : alive_(other.token()), ptr_(other.get()) {}

  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // The same live target (two empty handles are equal).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* other) const { return get() == other; }

  // Checked down-cast: empty when the target is absent or of another class.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  void reset() {
    alive_.reset();
    ptr_ = nullptr;
  }
  const std::weak_ptr<char>& token() const { return alive_; }

 private:
  std::weak_ptr<char> alive_;
  T* ptr_ = nullptr;
};

}  // namespace engine
