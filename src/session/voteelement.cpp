/*
 * Supplies the memory for votes and copies them. Objects of exactly VoteElement's size come from
 * one process-wide pool and other sizes from the global heap; operator new and operator delete
 * make the same size test, so a block goes back where it came from. The pool cuts slabs into
 * blocks on a free list, guarded by one mutex, and keeps its slabs.
 */
#include "session/voteelement.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TALLYVOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLYVOX_ASAN 1
#endif
#endif
#ifdef TALLYVOX_ASAN
#include <sanitizer/asan_interface.h>
#define TALLYVOX_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define TALLYVOX_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define TALLYVOX_POISON(block, size) ((void)(block), (void)(size))
#define TALLYVOX_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace {

// Fixed-size blocks for votes, any thread; a block given back waits for the
// next vote (poisoned under AddressSanitizer, so a use after free is still
// reported).
class VoteBlocks
{
public:
    void *take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free)
            grow();
        Block *block = m_free;
        // Has to come before the read of next, because the link lies inside the poisoned block.
        TALLYVOX_UNPOISON(block, sizeof(Block));
        m_free = block->next;
        return block;
    }
    void give(void *memory)
    {
        auto *block = static_cast<Block *>(memory);
        std::lock_guard<std::mutex> lock(m_mutex);
        block->next = m_free;
        m_free = block;
        // Comes after the link is written into the same bytes, and still under the mutex:
        // otherwise another thread could take the block first and have it poisoned while in use.
        TALLYVOX_POISON(block, sizeof(Block));
    }

private:
    // A free block stores the list link in the bytes that hold the vote when it is in use, so the
    // list needs no memory of its own.
    union Block {
        Block *next;
        alignas(VoteElement) unsigned char bytes[sizeof(VoteElement)];
    };
    static constexpr std::size_t kBlocksPerSlab = 1024;

    void grow()
    {
        m_slabs.emplace_back(new Block[kBlocksPerSlab]);
        Block *slab = m_slabs.back().get();
        for (std::size_t i = 0; i < kBlocksPerSlab; ++i) {
            slab[i].next = m_free;
            m_free = &slab[i];
            TALLYVOX_POISON(&slab[i], sizeof(Block));
        }
    }

    std::mutex m_mutex;
    Block *m_free = nullptr;
    std::vector<std::unique_ptr<Block[]>> m_slabs;
};

VoteBlocks &blocks()
{
    // Never destroyed: a vote may be deleted by another static's destructor.
    static VoteBlocks *instance = new VoteBlocks;
    return *instance;
}

} // namespace

void *VoteElement::operator new(std::size_t size)
{
    // A derived class is larger than a block.
    return size == sizeof(VoteElement) ? blocks().take() : ::operator new(size);
}

void VoteElement::operator delete(void *block, std::size_t size)
{
    // The destructor is virtual, so size is that of the object's real type even when it is deleted
    // through a base pointer.
    if (size == sizeof(VoteElement))
        blocks().give(block);
    else
        ::operator delete(block);
}

VoteElement::VoteElement(const boost::posix_time::ptime &dateTime, const std::string &clickerID,
                         const std::string &answer, IVoteConstants::VoteMode voteMode,
                         unsigned char packetNumber, bool remoteVk, bool remoteVkNotAlpha)
    : m_voteMode(voteMode)
    , m_dateTime(dateTime)
    , m_clickerID(clickerID)
    , m_answer(answer)
    , m_packetNumber(packetNumber)
    , m_remoteVk(remoteVk)
    , m_remoteVkNotAlpha(remoteVkNotAlpha)
{
}

// The strings are built from data and length, so the copy shares no buffer with the original even
// where std::string is reference counted, and embedded zero bytes survive.
VoteElement::VoteElement(const VoteElement &other)
    : IVoteElement()
    , m_voteMode(other.m_voteMode)
    , m_dateTime(other.m_dateTime)
    , m_clickerID(other.m_clickerID.data(), other.m_clickerID.size())
    , m_answer(other.m_answer.data(), other.m_answer.size())
    , m_packetNumber(other.m_packetNumber)
    , m_remoteVk(other.m_remoteVk)
    , m_remoteVkNotAlpha(other.m_remoteVkNotAlpha)
{
}
