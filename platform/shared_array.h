// A CArray that several owners read at once without copying it: copies of a SharedArray share
// one block of elements, and the first change through an owner that shares its block gives that
// owner a block of its own first (copy on write). The chart view lends its area soundings, ten
// million records at the largest map, to the map job this way.
//
// Reading goes through const members only; there is deliberately no non-const element access,
// so that reading never copies by accident. Changing goes through Edit() or the few members
// that replace the whole content.
//
// Threads: each owner is used by one thread at a time (or under its owner's lock), as a CArray
// would be; different owners of one block may live on different threads. The shared block
// itself is never written while another owner holds it: an owner decides to write in place only
// when it sees itself alone with its block, and that look (an acquire load of the owner count,
// which every owner's release decrements) also makes everything the other owners did with the
// block before letting it go happen before the write.
#pragma once

#include "platform/array.h"

#include <atomic>
#include <cstddef>
#include <utility>

template <class T>
class SharedArray {
public:
    using Array = CArray<T>;
    using const_iterator = typename Array::const_iterator;

    SharedArray() = default;
    //! Takes `elements` over without copying them.
    explicit SharedArray(Array&& elements) : m_block(new Block(std::move(elements))) {}
    SharedArray(const SharedArray& other) : m_block(other.m_block) { Hold(); }
    SharedArray(SharedArray&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    SharedArray& operator=(const SharedArray& other) {
        if (m_block != other.m_block) {
            Block* old = m_block;
            m_block = other.m_block;
            Hold();
            Drop(old);
        }
        return *this;
    }
    SharedArray& operator=(SharedArray&& other) noexcept {
        if (this != &other) {
            Drop(m_block);
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~SharedArray() { Drop(m_block); }

    // Reading.
    const Array& Get() const { return m_block ? m_block->elements : Empty(); }
    operator const Array&() const { return Get(); }
    int GetSize() const { return Get().GetSize(); }
    std::size_t size() const { return Get().size(); }
    bool IsEmpty() const { return Get().empty(); }
    bool empty() const { return Get().empty(); }
    const T& operator[](std::size_t i) const { return Get()[i]; }
    const_iterator begin() const { return Get().begin(); }
    const_iterator end() const { return Get().end(); }
    //! Whether this owner and `other` read one block.
    bool SharesWith(const SharedArray& other) const {
        return m_block && m_block == other.m_block;
    }

    // Changing.
    //! The elements to change in place: copied first when another owner reads them.
    Array& Edit() {
        if (!m_block)
            m_block = new Block(Array());
        else if (!Alone())
            Replace(new Block(Array(m_block->elements)));
        return m_block->elements;
    }
    //! The elements to fill anew: this owner's block with its storage when nobody else reads
    //! it, else an empty block of its own (the content is not copied).
    Array& Refill() {
        if (!m_block || !Alone()) Replace(new Block(Array()));
        return m_block->elements;
    }
    //! Replaces the content with `elements` (taken over); other owners keep the old content.
    void Assign(Array&& elements) { Replace(new Block(std::move(elements))); }
    //! Empties this owner; other owners keep the content.
    void RemoveAll() { Replace(nullptr); }
    int Add(const T& value) { return Edit().Add(value); }
    //! Exchanges the content with `other`'s elements.
    void swap(Array& other) {
        if (m_block && Alone()) {
            m_block->elements.swap(other);
            return;
        }
        Array mine(Get());
        Assign(std::move(other));
        other = std::move(mine);
    }

private:
    struct Block {
        explicit Block(Array&& e) : elements(std::move(e)) {}
        std::atomic<long> owners{1};
        Array elements;
    };

    static const Array& Empty() {
        static const Array none;
        return none;
    }
    void Hold() {
        if (m_block) m_block->owners.fetch_add(1, std::memory_order_relaxed);
    }
    // The release half of letting a block go: this owner's reads and writes of it come before
    // the next owner's look at the count (acquire) or the block's deletion.
    static void Drop(Block* block) {
        if (block && block->owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
    }
    bool Alone() const { return m_block->owners.load(std::memory_order_acquire) == 1; }
    void Replace(Block* block) {
        Drop(m_block);
        m_block = block;
    }

    Block* m_block = nullptr;
};
