#pragma once
#include <cstdint>

namespace eng {

/// Reference-counted engine object. New objects start with no owner and sit in the release pool;
/// whatever still has no owner when the frame ends is deleted then. Releasing the last reference
/// never deletes at once, so a callback may remove the node that runs it.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    void retain() { ++refs_; }
    void release();
    int referenceCount() const { return refs_; }

    /// Deletes pooled objects that are still unowned. The frame loop calls this once per frame.
    static void drainPool();
    /// Objects alive now (leak checks in tests).
    static int64_t liveCount();

private:
    int refs_ = 0;
    bool pooled_ = false;
};

/// Intrusive owning pointer.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) { if (p_) p_->retain(); }
    Ref(const Ref& o) : p_(o.p_) { if (p_) p_->retain(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ref() { if (p_) p_->release(); }
    Ref& operator=(Ref o) noexcept { T* t = p_; p_ = o.p_; o.p_ = t; return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace eng
