#pragma once

#include <atomic>

namespace Modulation
{
/** A single value that one thread writes and others read without a lock.

        Settings of modulation sources are written by the editor on the message thread while the
        audio thread reads them; each access only has to be indivisible, never ordered against
        another value, so every load and store is relaxed. Reads and writes look like those of a
        plain member (`rateHz = 2.0f`, `float r = rateHz;`). Copying copies the current value.
    */
template <typename Type>
class RelaxedAtomic
{
public:
    constexpr RelaxedAtomic (Type initialValue = Type {}) noexcept
        : value (initialValue) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept
        : value (other.load()) {}

    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept
    {
        store (other.load());
        return *this;
    }

    RelaxedAtomic& operator= (Type newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator Type() const noexcept { return load(); }

    Type load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (Type newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<Type> value;

    static_assert (std::atomic<Type>::is_always_lock_free, "shared settings must be lock-free");
};
} // namespace Modulation
