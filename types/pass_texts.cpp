#include "types/pass_texts.h"

#include "files/mfmemo.h"
#include "types/short_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QUELT_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define QUELT_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define QUELT_POISON(address, size) static_cast<void>(0)
#define QUELT_UNPOISON(address, size) static_cast<void>(0)
#endif

namespace
{

// Nodes are carved from chunks kept for the whole run: a pass hands them out in order, the release
// only moves back to the first chunk.
constexpr std::size_t chunk_size = 64 * 1024;

struct free_bytes {
    void operator()(char *bytes) const { std::free(bytes); }
};

struct chunk {
    std::unique_ptr<char, free_bytes> bytes;
    std::size_t size = 0;
};

// A slot of the index is in use when it carries the current generation; a release moves to the next
// generation instead of clearing the slots.
struct index_slot {
    symbol_node *node = nullptr;
    std::size_t hash = 0;
    std::uint32_t generation = 0;
};

struct pass_store {
    std::vector<chunk> chunks;
    std::size_t current = 0; // the chunk being carved
    std::size_t used = 0; // bytes of it handed out
    std::vector<index_slot> index = std::vector<index_slot>(1024);
    std::size_t count = 0;
    std::uint32_t generation = 1;
};

pass_store store;

symbol_node *allocate_node(std::size_t length)
{
    const std::size_t needed
        = (sizeof(symbol_node) + length + 1 + alignof(symbol_node) - 1) & ~(alignof(symbol_node) - 1);
    while (store.current < store.chunks.size() && store.chunks[store.current].size - store.used < needed) {
        ++store.current;
        store.used = 0;
    }
    if (store.current == store.chunks.size()) {
        chunk fresh;
        fresh.size = std::max(chunk_size, needed);
        fresh.bytes.reset(static_cast<char *>(checked_alloc(fresh.size)));
        store.chunks.push_back(std::move(fresh));
        QUELT_POISON(store.chunks.back().bytes.get(), store.chunks.back().size);
        store.used = 0;
    }
    char *at = store.chunks[store.current].bytes.get() + store.used;
    store.used += needed;
    QUELT_UNPOISON(at, needed);
    auto *node = reinterpret_cast<symbol_node *>(at);
    node->prev = nullptr;
    node->next = nullptr;
    node->left = nullptr;
    node->right = nullptr;
    node->mark = symbol_mark_found;
    node->length = length < symbol_length_unknown ? std::uint32_t(length) : symbol_length_unknown;
    return node;
}

bool same_text(std::string_view text, const symbol_node *node)
{
    if (node->length != text.size())
        return false;
    if (text.size() <= short_words_max)
        return load_short(node_text(node), text.size()) == load_short(text.data(), text.size());
    return std::memcmp(text.data(), node_text(node), text.size()) == 0;
}

index_slot &find_slot(std::vector<index_slot> &index, std::string_view text, std::size_t hash)
{
    const std::size_t mask = index.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        index_slot &slot = index[i];
        if (slot.generation != store.generation || (slot.hash == hash && same_text(text, slot.node)))
            return slot;
    }
}

void grow_index()
{
    std::vector<index_slot> larger(store.index.size() * 2);
    for (const index_slot &slot : store.index) {
        if (slot.generation != store.generation)
            continue;
        const std::size_t mask = larger.size() - 1;
        std::size_t i = slot.hash & mask;
        while (larger[i].generation == store.generation)
            i = (i + 1) & mask;
        larger[i] = slot;
    }
    store.index = std::move(larger);
}

// The hash of a text without NUL bytes: a mix of its words when it is short, as most values are.
std::size_t text_hash(std::string_view text)
{
    if (text.size() <= short_words_max) {
        // The index takes the low bits, which a product mixes worst: they are folded with the high
        // ones, or texts that differ only in their last digits would crowd into neighbouring slots.
        std::uint64_t mixed = mix_short(load_short(text.data(), text.size()), text.size());
        mixed ^= mixed >> 33;
        mixed *= 0xff51afd7ed558ccdu;
        mixed ^= mixed >> 33;
        return std::size_t(mixed);
    }
    return std::hash<std::string_view> {}(text);
}

} // namespace

symbol pass_intern(std::string_view text)
{
    // A short value is checked for NUL bytes in its words; a longer one is searched.
    if (text.size() > short_words_max || short_has_nul(load_short(text.data(), text.size()), text.size()))
        text = text.substr(0, text.find('\0'));
    const std::size_t hash = text_hash(text);
    index_slot *slot = &find_slot(store.index, text, hash);
    if (slot->generation == store.generation)
        return slot->node;
    if ((store.count + 1) * 2 > store.index.size()) {
        grow_index();
        slot = &find_slot(store.index, text, hash);
    }
    symbol_node *node = allocate_node(text.size());
    if (!text.empty())
        std::memcpy(node_text(node), text.data(), text.size());
    node_text(node)[text.size()] = '\0';
    *slot = index_slot { node, hash, store.generation };
    ++store.count;
    return node;
}

void release_pass_texts()
{
    for (std::size_t i = 0; i <= store.current && i < store.chunks.size(); ++i)
        QUELT_POISON(store.chunks[i].bytes.get(), store.chunks[i].size);
    store.current = 0;
    store.used = 0;
    store.count = 0;
    if (++store.generation == 0) {
        // After four thousand million passes the stamps come round again: the slots are cleared once.
        std::fill(store.index.begin(), store.index.end(), index_slot {});
        store.generation = 1;
    }
}

void end_pass_texts()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kept = 0;
#else
    constexpr std::size_t kept = pass_texts_kept;
#endif
    if (store.current * chunk_size + store.used > kept)
        release_pass_texts();
}

std::size_t pass_text_count() { return store.count; }
