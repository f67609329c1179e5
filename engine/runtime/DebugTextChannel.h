#pragma once

// The shared-memory object that carries the variable text of a pause to
// the IDE ("/FMap<id>Text"): a CMyDebugTextHeader, then the text. The
// engine creates it when the debugger link opens and removes it when the
// link closes; the object only grows.

#include <cstddef>
#include <cstdint>
#include <string>

namespace scriv {

class DebugTextChannel {
public:
    // Offset of the text inside the object.
    static constexpr uint32_t kTextOffset = 8;

    DebugTextChannel() = default;
    DebugTextChannel(const DebugTextChannel&) = delete;
    DebugTextChannel& operator=(const DebugTextChannel&) = delete;
    ~DebugTextChannel() { close(); }

    // Creates the object under the POSIX name (with its leading "/"),
    // readable and writable by this user only. An object of that name
    // left behind by an earlier run is replaced.
    bool create(const std::string& name);
    // Writes the text and its header under the next pause number. False
    // when the object could not grow to hold the text: the header then
    // says the text is empty.
    bool publish(const uint8_t* text, uint32_t size);
    // Unmaps, closes and removes the object.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& name() const { return name_; }

private:
    bool resize(std::size_t size);
    void writeHeader(uint32_t length);

    std::string name_;
    int fd_ = -1;
    uint8_t* view_ = nullptr;
    std::size_t viewSize_ = 0;
    uint32_t pauseNumber_ = 0;
};

} // namespace scriv
