#pragma once

// A canonical Huffman code (RFC 1951) over n symbols, kept as a node array
// of 2 x n entries, two children per node: an entry below n is a leaf
// holding that symbol, an entry of n or more leads to node (entry - n), and
// 32767 marks a child no code uses. Node 0 is the root.
//
// Build reports PngError::OverSubscribedCode when the lengths describe more
// codes than fit. DecodeSymbol reports PngError::DataEndsInsideCode when the
// data ends inside a code and PngError::UnusedCodeTreeBranch when the bits
// lead to an unused child.
//
// Decoding walks the node array; a table of the first kFastBits bits' walks
// lets most symbols be taken in one step with the same outcomes.

#include "support/png/DeflateBitReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CodeTree {
public:
    static constexpr uint16_t kUnused = 32767;

    // lengths holds one code length per symbol (0 = symbol not used), none
    // above maxLength. Returns 0 or an error number. A tree that decodes
    // only a few hundred symbols is cheaper without the fast table.
    uint32_t Build(const unsigned* lengths, std::size_t symbolCount, unsigned maxLength, bool withFastTable = true);

    // The next symbol; on failure error is set and the result is 0.
    unsigned DecodeSymbol(DeflateBitReader& reader, uint32_t& error) const
    {
        // The fast table is only used when the whole look-ahead is real
        // data, so a code that would run past the end is still found by the
        // slow walk.
        if (reader.BitsLeft() < kFastBits || m_fast.empty())
            return DecodeSlow(reader, 0, error);
        const uint32_t entry = m_fast[reader.Peek(kFastBits)];
        reader.Skip((entry >> 16) & 0xFF);
        if ((entry >> 30) == FastLeaf)
            return entry & 0xFFFF;
        return DecodeAfterTable(reader, entry, error);
    }

    std::size_t SymbolCount() const { return m_symbolCount; }

private:
    static constexpr unsigned kFastBits = 10;
    // A fast-table entry: kind in the top two bits, bit count in the next
    // eight, symbol or node in the low 16.
    enum FastKind : uint32_t { FastLeaf = 0, FastUnused = 1, FastNode = 2 };

    void BuildFastTable();
    void FillFast(std::size_t node, unsigned depth, uint32_t pattern);
    unsigned DecodeAfterTable(DeflateBitReader& reader, uint32_t entry, uint32_t& error) const;
    unsigned DecodeSlow(DeflateBitReader& reader, std::size_t node, uint32_t& error) const;

    std::size_t m_symbolCount = 0;
    std::vector<uint16_t> m_nodes;
    std::vector<uint32_t> m_fast;
};
