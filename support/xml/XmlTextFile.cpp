/*
 * Moves a document's text between a file and UTF-16, and records each step as a note in m_notes.
 * Reading opens a regular file through a folder handle and checks its size. It then reads every
 * byte, picks the encoding from a byte-order mark, a declaration or a UTF-8 test, drops the mark
 * and decodes. Writing takes the encoding from the caller's mark flags or from the text's own
 * declaration, encodes the text and hands the bytes to the whole-file writer. ReadAt and WriteAt
 * each clear the notes and replace the stream and mark bits of m_flags, so both describe the last
 * call.
 */
#include "support/xml/XmlTextFile.h"

#include "support/text/ContentLimit.h"
#include "support/text/LinkChain.h"
#include "support/text/PathHelpers.h"
#include "support/text/Utf8Codec.h"
#include "support/text/WholeFileWrite.h"
#include "support/xml/TextConverter.h"
#include "support/xml/XmlDocument.h"
#include "support/xml/XmlEncoding.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// One recognised mark: its leading bytes, the flag it adds to m_flags, the encoding it stands for
// and the size of one code unit in bytes.
struct ByteOrderMark {
    std::string_view bytes;
    int flag;
    std::u16string_view encoding;
    int32_t unitSize;
};

// Tried in this order, on reading and on writing.
constexpr std::array kByteOrderMarks{
    ByteOrderMark{"\xEF\xBB\xBF", CXmlDocument::kFlagUtf8, u"UTF-8", 1},
    ByteOrderMark{"\xFF\xFE", CXmlDocument::kFlagUtf16LE, u"UTF-16LE", 2},
    ByteOrderMark{"\xFE\xFF", CXmlDocument::kFlagUtf16BE, u"UTF-16BE", 2},
};

// detectEncoding sees at most this many leading bytes, so it does not find a declaration that
// comes later in the file.
constexpr std::size_t kHeadSize = 1024;
// Cap, in UTF-16 units, on a system message placed in a note.
constexpr std::size_t kMessageLimit = 100;
// Stream-mode bits: Flags() hides them, and every read or write replaces them with its own.
constexpr int kStreamFlags = CXmlDocument::kFlagRead | CXmlDocument::kFlagWrite | CXmlDocument::kFlagAppend;
// A project file (the one document read through here) is project content.
constexpr int64_t kLargestFile = static_cast<int64_t>(support::kLargestContentFile);

// Turns an errno value into a one-line note text. It takes the generic-category message, converts
// it to UTF-16, cuts it at the first CR or LF and then at kMessageLimit units.
std::u16string systemMessage(int error)
{
    std::u16string message = support::FromUtf8(std::error_code(error, std::generic_category()).message());
    const std::size_t lineEnd = message.find_first_of(u"\r\n");
    if (lineEnd != std::u16string::npos)
        message.resize(lineEnd);
    if (message.size() > kMessageLimit)
        message.resize(kMessageLimit);
    return message;
}

} // namespace

// ReadAt can return with the descriptor still open after a failed fstat, too large a file or a
// failed read; the destructor closes it in those cases.
XmlTextFile::~XmlTextFile()
{
    if (m_file >= 0)
        close(m_file);
}

// Keeps the caller's flags and the mark bits this transfer set.
int XmlTextFile::Flags() const
{
    return m_flags & ~kStreamFlags;
}

// Records both the system message and the errno value, so readers of Notes() can tell errors apart
// by number.
void XmlTextFile::fileError(int error)
{
    CXmlDocument::AddNote(m_notes, u"file_error", systemMessage(error),
                          CXmlDocument::kNoteMessage | CXmlDocument::kNoteNumber, error);
}

// Note and refusal for an encoding this file layer cannot carry.
bool XmlTextFile::refuseEncoding()
{
    CXmlDocument::AddNote(m_notes, u"unsupported_encoding", m_encoding, CXmlDocument::kNoteEncoding);
    return false;
}

// Checks the marks in table order. The first prefix that matches sets the mark flag, the encoding,
// the unit size and m_position, which is the count of mark bytes ReadAt strips. Returns false only
// when a named encoding cannot be read as 8-bit text.
bool XmlTextFile::detectEncoding(const std::string& head)
{
    for (const ByteOrderMark& mark : kByteOrderMarks) {
        if (head.size() >= mark.bytes.size() && std::string_view(head).substr(0, mark.bytes.size()) == mark.bytes) {
            m_flags |= mark.flag;
            m_encoding = mark.encoding;
            m_unitSize = mark.unitSize;
            m_position = static_cast<int32_t>(mark.bytes.size());
            CXmlDocument::AddNote(m_notes, u"bom", std::nullopt, 0);
            return true;
        }
    }
    // With no mark, the head is read as UTF-8 and searched for a declared encoding.
    m_encoding = GetDeclaredEncoding(support::FromUtf8(head));
    // Without a declaration, a head that opens with '<' is taken as UTF-8. Any other head keeps
    // the empty name, and decode tests the bytes for UTF-8 later.
    if (m_encoding.empty() && !head.empty() && head.front() == '<')
        m_encoding = u"UTF-8";
    if (m_encoding.empty())
        return true;
    // Without a mark the bytes are read as 8-bit text, which UTF-16 and
    // UTF-32 are not.
    const TextConverter converter(m_encoding);
    return !converter.IsWideEncoding() && converter.IsAvailable();
}

// Reads until read() reports end of file rather than stopping at the fstat size, so a file whose
// size changed is still read whole, up to kLargestFile bytes. Example: a size of 10 gives an
// 11-byte buffer; the first read fills 10 bytes, the second returns 0 into the spare byte, and the
// loop ends without growing.
bool XmlTextFile::readAll(std::string& bytes)
{
    // One byte more than the size, so that the read that meets the end of
    // the file needs no larger buffer.
    bytes.resize(static_cast<std::size_t>(std::max<int64_t>(m_fileSize, 0)) + 1);
    std::size_t filled = 0;
    for (;;) {
        // A full buffer means the file grew, so 4096 more bytes make room for the next read.
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 4096);
        const ssize_t got = read(m_file, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR)
                continue;
            fileError(errno);
            return false;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
        // Checked after every read, so a file that grows past the limit while it is being read
        // still fails with EFBIG.
        if (static_cast<int64_t>(filled) > kLargestFile) {
            fileError(EFBIG);
            return false;
        }
    }
    bytes.resize(filled);
    return true;
}

// Splits the path into folder and name, and a bare name is read from the current folder. Links in
// the folder part are followed; the name itself is left to ReadAt.
bool XmlTextFile::Read(std::u16string_view path, std::u16string& text, int startFlags)
{
    const std::filesystem::path file = ToFileSystemPath(path);
    return ReadAt(support::FolderHandle::OpenFollowing(file.has_parent_path() ? file.parent_path() : "."),
                  file.filename().string(), text, startFlags);
}

bool XmlTextFile::ReadAt(const support::FolderHandle& folder, std::string_view name, std::u16string& text,
                         int startFlags)
{
    // Emptied first, so a failed read leaves no text and only this read's notes.
    text.clear();
    m_notes.clear();
    // The caller's flags carry over without their stream and mark bits; this read adds the read
    // bit and whichever mark it finds.
    m_flags = (startFlags & ~(kStreamFlags | CXmlDocument::kByteOrderMarkFlags)) | CXmlDocument::kFlagRead;

    m_file = support::OpenRegularFileAt(folder, name);
    if (m_file < 0) {
        fileError(errno);
        return false;
    }
    struct stat status {};
    if (fstat(m_file, &status) != 0) {
        fileError(errno);
        return false;
    }
    m_fileSize = status.st_size;
    // Rejected before any buffer is sized from st_size.
    if (m_fileSize > kLargestFile) {
        fileError(EFBIG);
        return false;
    }

    std::string bytes;
    if (!readAll(bytes))
        return false;
    // The bytes are already in hand, so a failing close is noted but does not fail the read.
    if (close(m_file) != 0)
        fileError(errno);
    // Marks the descriptor closed so the destructor does not close it a second time.
    m_file = -1;

    // An empty file skips detection, and decode then notes a zero-length read.
    if (!bytes.empty() && !detectEncoding(bytes.substr(0, std::min(bytes.size(), kHeadSize))))
        return refuseEncoding();
    // Drops the mark, whose length detectEncoding stored in m_position.
    bytes.erase(0, static_cast<std::size_t>(m_position));
    m_count = static_cast<int64_t>(bytes.size());
    return decode(bytes, text);
}

// Takes one of two paths. With a UTF-16 mark it joins byte pairs into units itself. Otherwise it
// removes zero bytes and lets a TextConverter for m_encoding produce the UTF-16. On both paths the
// read note counts units before any zeros are dropped.
bool XmlTextFile::decode(std::string& bytes, std::u16string& text)
{
    constexpr int kReadNote = CXmlDocument::kNoteEncoding | CXmlDocument::kNoteLength;
    if (bytes.empty()) {
        CXmlDocument::AddNote(m_notes, u"read", m_encoding, kReadNote, 0);
        return true;
    }

    if (m_flags & (CXmlDocument::kFlagUtf16LE | CXmlDocument::kFlagUtf16BE)) {
        const bool bigEndian = (m_flags & CXmlDocument::kFlagUtf16BE) != 0;
        m_unitCount = static_cast<int64_t>(bytes.size() / 2); // an odd last byte is dropped
        CXmlDocument::AddNote(m_notes, u"read", m_encoding, kReadNote, static_cast<int>(m_unitCount));
        text.reserve(static_cast<std::size_t>(m_unitCount));
        std::size_t zeros = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            // Example: the bytes 2D 4E give the unit 0x4E2D when read little-endian and 0x2D4E
            // when read big-endian.
            const auto unit = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
            // Zero units are counted and left out, just as zero bytes are on the 8-bit path.
            if (unit == 0)
                ++zeros;
            else
                text.push_back(unit);
        }
        if (zeros > 0)
            CXmlDocument::AddNote(m_notes, u"nulls_removed", std::nullopt, CXmlDocument::kNoteCount,
                                  static_cast<int>(zeros));
        if (bigEndian)
            CXmlDocument::AddNote(m_notes, u"endian_swap", std::nullopt, 0);
        return true;
    }

    m_unitCount = static_cast<int64_t>(bytes.size());
    CXmlDocument::AddNote(m_notes, u"read", m_encoding, kReadNote, static_cast<int>(m_unitCount));
    const std::size_t zeros = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    if (zeros > 0) {
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
        CXmlDocument::AddNote(m_notes, u"nulls_removed", std::nullopt, CXmlDocument::kNoteCount,
                              static_cast<int>(zeros));
    }
    // If there is no name yet, bytes that are valid UTF-8 are named UTF-8 and get an update note;
    // otherwise the converter is made with the empty name. The utf8_detection note is added in
    // both cases.
    if (m_encoding.empty()) {
        if (IsUtf8Text(bytes)) {
            m_encoding = u"UTF-8";
            CXmlDocument::AddNote(m_notes, u"read", m_encoding, CXmlDocument::kNoteUpdate | CXmlDocument::kNoteEncoding);
        }
        CXmlDocument::AddNote(m_notes, u"utf8_detection", std::nullopt, 0);
    }
    TextConverter converter(m_encoding);
    // An unavailable converter refuses the read, and the text stays empty.
    if (!converter.IsAvailable())
        return refuseEncoding();
    // The converted_to note gives the UTF-16 unit count that ToUtf16 returns, which can differ
    // from m_unitCount, a byte count.
    const std::size_t units = converter.ToUtf16(bytes, &text);
    CXmlDocument::AddNote(m_notes, u"converted_to", u"UTF-16", CXmlDocument::kNoteEncoding | CXmlDocument::kNoteLength,
                          static_cast<int>(units));
    return true;
}

// Resolves the link chain to its final target, then opens that file's folder. An empty result from
// FollowLinkChain is reported as ELOOP.
bool XmlTextFile::Write(std::u16string_view path, std::u16string_view text, int flags)
{
    // A link is written through, so that it stays a link: the file it ends
    // at is replaced.
    std::string target = FollowLinkChain(ToFileSystemPath(path).native());
    if (target.empty()) {
        // WriteAt, which clears the notes, is not reached on this path, so they are cleared here.
        m_notes.clear();
        fileError(ELOOP);
        return false;
    }
    const std::filesystem::path file(target);
    const support::FolderHandle folder =
        support::FolderHandle::OpenFollowing(file.has_parent_path() ? file.parent_path() : ".");
    if (!folder.Valid()) {
        // errno is taken at once, before m_notes.clear() and fileError make calls that could
        // change it.
        const int error = errno;
        m_notes.clear();
        fileError(error);
        return false;
    }
    return WriteAt(folder, file.filename().string(), text, flags);
}

bool XmlTextFile::WriteAt(const support::FolderHandle& folder, std::string_view name, std::u16string_view text,
                          int flags)
{
    m_notes.clear();
    // An invalid folder fails before any flag or encoding changes.
    if (!folder.Valid()) {
        fileError(EBADF);
        return false;
    }
    m_flags = (flags & ~(kStreamFlags | CXmlDocument::kByteOrderMarkFlags)) | CXmlDocument::kFlagWrite;
    const ByteOrderMark* mark = nullptr;
    // When the caller sets more than one mark flag, the first in table order wins: UTF-8, then
    // UTF-16LE, then UTF-16BE.
    for (const ByteOrderMark& candidate : kByteOrderMarks) {
        if (flags & candidate.flag) {
            mark = &candidate;
            break;
        }
    }

    // Cleared so that empty text with no mark is noted with an empty encoding.
    m_encoding.clear();
    if (mark) {
        m_flags |= mark->flag;
        m_encoding = mark->encoding;
        m_unitSize = mark->unitSize;
    } else if (!text.empty()) {
        m_encoding = GetDeclaredEncoding(text);
        if (m_encoding.empty())
            m_encoding = u"UTF-8";
        const TextConverter converter(m_encoding);
        if (converter.IsWideEncoding() || !converter.IsAvailable())
            return refuseEncoding();
    }

    std::string bytes;
    // The output starts with the mark bytes, and m_position keeps their length for m_count.
    if (mark) {
        bytes = mark->bytes;
        m_position = static_cast<int32_t>(mark->bytes.size());
        CXmlDocument::AddNote(m_notes, u"bom", std::nullopt, 0);
    }

    constexpr int kWriteNote = CXmlDocument::kNoteEncoding | CXmlDocument::kNoteLength;
    // Empty text replaces the file with just the mark, or with an empty file when there is no
    // mark.
    if (text.empty()) {
        CXmlDocument::AddNote(m_notes, u"write", m_encoding, kWriteNote, 0);
        return replaceFile(folder, name, bytes);
    }

    // Each unit is split into its low and high byte. Example: 0x4E2D is written as 2D 4E
    // little-endian and 4E 2D big-endian.
    if (m_flags & (CXmlDocument::kFlagUtf16LE | CXmlDocument::kFlagUtf16BE)) {
        const bool bigEndian = (m_flags & CXmlDocument::kFlagUtf16BE) != 0;
        bytes.reserve(text.size() * 2);
        for (const char16_t unit : text) {
            const auto low = static_cast<char>(unit & 0xFF);
            const auto high = static_cast<char>(unit >> 8);
            bytes.push_back(bigEndian ? high : low);
            bytes.push_back(bigEndian ? low : high);
        }
        if (bigEndian)
            CXmlDocument::AddNote(m_notes, u"endian_swap", std::nullopt, 0);
        m_unitCount = static_cast<int64_t>(text.size());
    } else {
        // Every other encoding goes through TextConverter. A lossy conversion is still written,
        // with a conversion_loss note.
        TextConverter converter(m_encoding);
        std::string converted;
        converter.FromUtf16(text, &converted);
        CXmlDocument::AddNote(m_notes, u"converted_from", u"UTF-16", kWriteNote, static_cast<int>(text.size()));
        if (converter.HadLoss())
            CXmlDocument::AddNote(m_notes, u"conversion_loss", std::nullopt, 0);
        m_unitCount = static_cast<int64_t>(converted.size());
        bytes += converted;
    }
    // m_count excludes the mark bytes.
    m_count = static_cast<int64_t>(bytes.size()) - m_position;
    if (!replaceFile(folder, name, bytes))
        return false;
    // The write note is added only after the file has been replaced.
    CXmlDocument::AddNote(m_notes, u"write", m_encoding, kWriteNote, static_cast<int>(m_unitCount));
    return true;
}

// The callback writes the bytes to the descriptor that ReplaceFileWholeAt passes in. It keeps
// errno as it was at the failure, before later steps of the replacement can change it.
bool XmlTextFile::replaceFile(const support::FolderHandle& folder, std::string_view name, std::string_view bytes)
{
    int error = 0;
    const bool written = support::ReplaceFileWholeAt(folder, name, [bytes, &error](int descriptor) {
        const bool all = support::WriteAllBytes(descriptor, bytes.data(), bytes.size());
        error = all ? 0 : errno;
        return all;
    });
    if (!written)
        fileError(error != 0 ? error : (errno != 0 ? errno : EIO));
    return written;
}
