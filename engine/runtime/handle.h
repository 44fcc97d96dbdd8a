#pragma once
// Safe references: every scene object and component owns a slot in one process-wide table;
// a Ref holds {slot index, generation} and reads empty once its target is destroyed, whether by
// Destroy, by the unload of its scene or by the end of the runtime.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

class Object;

class ObjectTable {
  public:
    /// Registers an object and returns its slot; never slot 0 (the empty reference).
    static std::uint32_t add(Object* object, std::uint32_t& generation);
    /// Frees a slot; references to it read empty from now on.
    static void remove(std::uint32_t index);
    /// The live object at {index, generation}, or null: index 0, out of range, freed, or reused
    /// by a newer object (generation mismatch) all read null.
    static Object* get(std::uint32_t index, std::uint32_t generation) {
        auto& s = slots();
        if (index == 0 || index >= s.size() || s[index].generation != generation) return nullptr;
        return s[index].object;
    }
    static std::size_t liveCount();

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 0;
    };
    static std::vector<Slot>& slots();
    static std::vector<std::uint32_t>& freeList();
};

/// Base of everything a Ref can point at.
class Object {
  public:
    Object() { index_ = ObjectTable::add(this, generation_); }
    // A copy is a new object with its own identity.
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectTable::remove(index_); }

    std::uint32_t slotIndex() const { return index_; }
    std::uint32_t slotGeneration() const { return generation_; }

  private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// A reference that reads empty once its target is gone. Cheap to copy; does not own.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: implicit from a pointer, like the engine's own references
        if (target) {
            index_ = static_cast<const Object*>(target)->slotIndex();
            generation_ = static_cast<const Object*>(target)->slotGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    /// The target, or null when it was never set or has been destroyed.
    T* get() const { return static_cast<T*>(ObjectTable::get(index_, generation_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() { index_ = generation_ = 0; }

    /// Two references are equal when they name the same live target, or are both empty.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace eng
