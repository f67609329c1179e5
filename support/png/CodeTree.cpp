/*
 * Turns per-symbol code lengths into a canonical Huffman tree and decodes symbols with it. Build
 * checks that the lengths fit, gives each symbol its canonical code and threads the code's bits
 * into the node array, then can fill a 1024-entry table indexed by the next ten input bits. Table
 * entries that stop at a deeper node or an unused child are finished by DecodeAfterTable and
 * DecodeSlow on the same array.
 */
#include "support/png/CodeTree.h"

#include "support/png/PngError.h"

#include <array>

uint32_t CodeTree::Build(const unsigned* lengths, std::size_t symbolCount, unsigned maxLength, bool withFastTable)
{
    m_symbolCount = symbolCount;
    m_nodes.assign(2 * symbolCount, kUnused);
    m_fast.clear();

    // Lengths above maxLength are counted with the unused symbols at index 0, and index 0 is then
    // cleared, so neither takes room in the code.
    std::array<uint32_t, 16> lengthCount{};
    for (std::size_t s = 0; s < symbolCount; ++s)
        ++lengthCount[lengths[s] <= maxLength ? lengths[s] : 0];
    lengthCount[0] = 0;
    // A code that promises more codes of a length than the tree has room
    // for cannot be built without codes overlapping.
    int64_t room = 1;
    // room is the count of free codes of the current length: each extra bit doubles it and the
    // codes of that length use some up. Lengths {1,1,1} give 2 - 3 = -1 at length 1 and fail.
    for (unsigned bits = 1; bits <= maxLength; ++bits) {
        room = room * 2 - lengthCount[bits];
        if (room < 0)
            return PngError::OverSubscribedCode;
    }
    std::array<uint32_t, 16> nextCode{};
    uint32_t code = 0;
    // Lengths {2,1,3,3} give first codes 0, 2 and 6, so symbol 1 gets 0, symbol 0 gets 10, and
    // symbols 2 and 3 get 110 and 111.
    for (unsigned bits = 1; bits <= maxLength; ++bits) {
        code = (code + lengthCount[bits - 1]) << 1;
        nextCode[bits] = code;
    }

    std::size_t nodesUsed = 0;
    for (std::size_t symbol = 0; symbol < symbolCount; ++symbol) {
        const unsigned length = lengths[symbol];
        if (length == 0 || length > maxLength)
            continue;
        const uint32_t symbolCode = nextCode[length]++;
        std::size_t node = 0;
        for (unsigned i = 0; i < length; ++i) {
            // Code bits enter the tree most significant bit first.
            const unsigned bit = (symbolCode >> (length - 1 - i)) & 1u;
            if (node + 2 > symbolCount)
                return PngError::OverSubscribedCode;
            uint16_t& child = m_nodes[2 * node + bit];
            const bool last = i + 1 == length;
            if (child == kUnused) {
                if (last) {
                    child = static_cast<uint16_t>(symbol);
                } else {
                    // Node 0 is the root, so new inner nodes are numbered from 1 and stored as
                    // nodesUsed + symbolCount to tell them from leaves.
                    ++nodesUsed;
                    if (nodesUsed + 2 > symbolCount)
                        return PngError::OverSubscribedCode;
                    child = static_cast<uint16_t>(nodesUsed + symbolCount);
                    node = nodesUsed;
                }
            } else if (last || child < symbolCount) {
                // The place is taken by another code or passes through a leaf.
                return PngError::OverSubscribedCode;
            } else {
                node = child - symbolCount;
            }
        }
    }
    if (withFastTable)
        BuildFastTable();
    return PngError::Success;
}

void CodeTree::BuildFastTable()
{
    m_fast.assign(std::size_t{1} << kFastBits, 0);
    FillFast(0, 0, 0);
}

// Walks the tree to the table's depth. pattern holds the depth bits read so
// far (first bit lowest); every table index that starts with them shares
// the outcome found at the end of the walk.
void CodeTree::FillFast(std::size_t node, unsigned depth, uint32_t pattern)
{
    if (depth == kFastBits) {
        m_fast[pattern] = (uint32_t{FastNode} << 30) | (kFastBits << 16) | static_cast<uint32_t>(node);
        return;
    }
    for (uint32_t bit = 0; bit < 2; ++bit) {
        const std::size_t child = m_nodes[2 * node + bit];
        const uint32_t prefix = pattern | (bit << depth);
        uint32_t entry = 0;
        if (child < m_symbolCount) {
            entry = (uint32_t{FastLeaf} << 30) | ((depth + 1) << 16) | static_cast<uint32_t>(child);
        } else if (child - m_symbolCount >= m_symbolCount) {
            entry = (uint32_t{FastUnused} << 30) | ((depth + 1) << 16);
        } else {
            FillFast(child - m_symbolCount, depth + 1, prefix);
            continue;
        }
        // A code of depth + 1 bits leaves the higher index bits free, so every index sharing its
        // low bits gets the entry: a one-bit code 0 at the root fills indices 0, 2, 4 up to 1022.
        for (uint32_t rest = prefix; rest < m_fast.size(); rest += 1u << (depth + 1))
            m_fast[rest] = entry;
    }
}

unsigned CodeTree::DecodeAfterTable(DeflateBitReader& reader, uint32_t entry, uint32_t& error) const
{
    // The bits up to this entry's outcome were already skipped; a node entry resumes the walk
    // there.
    if ((entry >> 30) == FastUnused) {
        error = PngError::UnusedCodeTreeBranch;
        return 0;
    }
    return DecodeSlow(reader, entry & 0xFFFF, error);
}

unsigned CodeTree::DecodeSlow(DeflateBitReader& reader, std::size_t node, uint32_t& error) const
{
    for (;;) {
        if (reader.BitsLeft() == 0 || m_nodes.empty()) {
            error = PngError::DataEndsInsideCode;
            return 0;
        }
        const std::size_t child = m_nodes[2 * node + reader.Read(1)];
        if (child < m_symbolCount)
            return static_cast<unsigned>(child);
        node = child - m_symbolCount;
        // An unused child holds kUnused, whose node number falls outside the array.
        if (node >= m_symbolCount) {
            error = PngError::UnusedCodeTreeBranch;
            return 0;
        }
    }
}
