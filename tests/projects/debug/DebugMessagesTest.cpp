/*
 * Checks the framing of debug messages. EncodeDebugMessage writes a 12-byte header of kind, line
 * and byte length, each a little-endian 32-bit value, followed by the text as UTF-16LE.
 * DebugMessageDecoder::Feed rebuilds whole messages from pieces of any size. A frame whose header
 * is sound but whose content is wrong is counted by Rejected and skipped. A header that cannot be
 * right sets Failed, and nothing more comes out.
 */
#include "projects/debug/DebugMessages.h"

#include "shell/api/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kPaused = 0x464;
constexpr uint32_t kOutput = 0x468;

// Builds a header by hand so tests can write frames the encoder would refuse. A negative line
// wraps to its two's-complement bytes, for example -5 becomes FB FF FF FF.
std::string header(uint32_t kind, int32_t line, uint32_t length)
{
    std::string bytes;
    for (uint32_t value : {kind, static_cast<uint32_t>(line), length})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

TEST(DebugMessagesTest, KindsAreTheFrameMessages)
{
    EXPECT_EQ(kPaused, static_cast<uint32_t>(FrameMessage::WM_DEBUG_PAUSED));
    EXPECT_EQ(kOutput, static_cast<uint32_t>(FrameMessage::WM_DEBUG_OUTPUT));
}

// The bytes of a pause written out by hand: kind, line, length, UTF-16LE.
TEST(DebugMessagesTest, PauseFrameBytes)
{
    const std::string frame = EncodeDebugMessage({kPaused, 7, u"/a.t"});
    const std::string expected = std::string("\x64\x04\x00\x00\x07\x00\x00\x00\x08\x00\x00\x00", 12)
                                 + std::string("/\0a\0.\0t\0", 8);
    EXPECT_EQ(frame, expected);
}

TEST(DebugMessagesTest, MessagesSurviveAnySplitOfTheStream)
{
    const std::vector<DebugMessage> sent{{kPaused, 12, u"/tmp/项目/main.t"},
                                         {kDebugVariablesKind, 0, u"n\u00A5\u00A6整型\u00A5\u00A63\u00A5\u00A6"},
                                         {kOutput, 0, u""},
                                         {kOutput, 0, u"a\r\nb\n\n"}};
    std::string stream;
    for (const DebugMessage& message : sent)
        stream += EncodeDebugMessage(message);
    // Piece 1 splits every byte, and 12 ends exactly after the first header. 13 ends one byte into
    // its text, and 1000 exceeds the 108-byte stream, so it arrives in a single Feed. The empty
    // output message must survive as a bare 12-byte frame.
    for (std::size_t piece : {1u, 3u, 12u, 13u, 1000u}) {
        DebugMessageDecoder decoder;
        std::vector<DebugMessage> received;
        for (std::size_t at = 0; at < stream.size(); at += piece)
            for (DebugMessage& message : decoder.Feed(std::string_view(stream).substr(at, piece)))
                received.push_back(std::move(message));
        EXPECT_EQ(received, sent) << "piece " << piece;
        EXPECT_FALSE(decoder.Failed());
    }
}

// A frame whose content is wrong is skipped; the next one still arrives.
TEST(DebugMessagesTest, BadContentSkipsOnlyThatFrame)
{
    const std::u16string longPath(kMaxDebugPathUnits + 1, u'a');
    const std::string good = EncodeDebugMessage({kOutput, 0, u"ok"});
    struct Case {
        const char* what;
        std::string frame;
    };
    // The header's length is valid in each case, so the decoder can step over the bad content. The
    // good frame after it still arrives.
    const Case cases[] = {
        {"pause at line 0", header(kPaused, 0, 2) + std::string("a\0", 2)},
        {"pause at a negative line", header(kPaused, -5, 2) + std::string("a\0", 2)},
        {"pause without a path", header(kPaused, 3, 0)},
        {"path too long", header(kPaused, 3, static_cast<uint32_t>(longPath.size() * 2))
                              + std::string(longPath.size() * 2, 'a')},
        {"path with a zero unit", header(kPaused, 3, 4) + std::string("a\0\0\0", 4)},
        {"lone surrogate", header(kOutput, 0, 2) + std::string("\x00\xD8", 2)},
        {"output with a line", header(kOutput, 9, 2) + std::string("a\0", 2)},
    };
    for (const Case& c : cases) {
        DebugMessageDecoder decoder;
        const std::vector<DebugMessage> received = decoder.Feed(c.frame + good);
        ASSERT_EQ(received.size(), 1u) << c.what;
        EXPECT_EQ(received[0].text, u"ok") << c.what;
        EXPECT_EQ(decoder.Rejected(), 1u) << c.what;
        EXPECT_FALSE(decoder.Failed()) << c.what;
    }
}

// A header that cannot be right leaves the rest unreadable.
TEST(DebugMessagesTest, BadHeaderStopsTheStream)
{
    const std::string good = EncodeDebugMessage({kOutput, 0, u"ok"});
    // An unknown kind, a length 2 bytes over the cap, the largest length, and an odd length that
    // is not whole UTF-16 units. After any of these, the junk bytes and the second good frame are
    // never read.
    const std::string headers[] = {
        header(0x465, 0, 2),
        header(kOutput, 0, kMaxDebugTextBytes + 2),
        header(kOutput, 0, 0xFFFFFFFF),
        header(kOutput, 0, 3),
    };
    for (const std::string& bad : headers) {
        DebugMessageDecoder decoder;
        EXPECT_EQ(decoder.Feed(good + bad + std::string(8, 'x') + good).size(), 1u);
        EXPECT_TRUE(decoder.Failed());
        EXPECT_TRUE(decoder.Feed(good).empty());
    }
}

TEST(DebugMessagesTest, TextAtTheCapPassesAndBeyondIsRefused)
{
    // Half the byte cap in units fills it exactly and is accepted. The encoder returns an empty
    // string for one unit more, or for an unknown kind.
    const std::u16string atCap(kMaxDebugTextBytes / 2, u'x');
    DebugMessageDecoder decoder;
    const std::vector<DebugMessage> received = decoder.Feed(EncodeDebugMessage({kDebugVariablesKind, 0, atCap}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].text.size(), atCap.size());
    EXPECT_TRUE(EncodeDebugMessage({kOutput, 0, atCap + u"x"}).empty());
    EXPECT_TRUE(EncodeDebugMessage({0x465, 0, u"x"}).empty());
}

} // namespace
