#pragma once

// The zlib (RFC 1950) and deflate (RFC 1951) reader of the PNG decoder.
// Decompress fills the output with the decompressed bytes and leaves error
// at 0, or sets error to a PngError number and leaves the output holding
// what was produced up to the failure. It reads only inside the input: the
// Adler-32 trailer is neither required nor checked. It stops once it has
// produced the bytes its caller needs: what the stream holds after them is
// not read, so a short image followed by a long stream costs no more than
// the image.

#include "support/png/CodeTree.h"
#include "support/png/DeflateBitReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZlibInflater {
public:
    uint32_t error = 0;

    // sizeEstimate is the expected output size; the output starts there and
    // grows by doubling when the data hold more, never past outputLimit,
    // where inflating ends (the output then holds exactly outputLimit
    // bytes).
    void Decompress(std::vector<uint8_t>& out, const uint8_t* in, std::size_t size, std::size_t sizeEstimate,
                    std::size_t outputLimit);

private:
    void Inflate(std::vector<uint8_t>& out, DeflateBitReader& reader, std::size_t sizeEstimate);
    void InflateStored(std::vector<uint8_t>& out, std::size_t& position, DeflateBitReader& reader);
    void InflateHuffman(std::vector<uint8_t>& out, std::size_t& position, DeflateBitReader& reader);
    void EnsureRoom(std::vector<uint8_t>& out, std::size_t needed) const;
    void BuildFixedTrees();
    void ReadDynamicTrees(DeflateBitReader& reader);

    // The trees of the current block: the dynamic ones below, or the fixed
    // ones, which are built once for the process.
    std::size_t m_limit = 0;
    const CodeTree* m_literal = nullptr;
    const CodeTree* m_distance = nullptr;
    CodeTree m_literalTree;
    CodeTree m_distanceTree;
    CodeTree m_codeLengthTree;
};
