#pragma once

// One transfer of a document text to or from a file; lives for one call of
// CXmlDocument::ReadTextFile or CXmlDocument::WriteTextFile and leaves its
// notes behind. A write goes through the one whole-file writer
// (ReplaceFileWholeAt): a temporary file beside the target replaces it only
// once everything was written. Reading never follows a link at the file's
// name and never opens a pipe or a device; the At forms reach the file
// through its folder's descriptor, and WriteAt replaces a link at the name.

#include "support/text/FolderHandle.h"

#include <cstdint>
#include <string>
#include <string_view>

class XmlTextFile {
public:
    XmlTextFile() = default;
    ~XmlTextFile();
    XmlTextFile(const XmlTextFile&) = delete;
    XmlTextFile& operator=(const XmlTextFile&) = delete;

    // Reads the file as UTF-16 into text (emptied first). startFlags are the
    // document's flags before the read.
    bool Read(std::u16string_view path, std::u16string& text, int startFlags);
    bool ReadAt(const support::FolderHandle& folder, std::string_view name, std::u16string& text, int startFlags);
    // Writes text to the file in the encoding the flags or the text choose.
    // Write keeps a link at path a link (the file it ends at is rewritten).
    bool Write(std::u16string_view path, std::u16string_view text, int flags);
    bool WriteAt(const support::FolderHandle& folder, std::string_view name, std::u16string_view text, int flags);

    // The flags in effect, without the stream-mode bits.
    int Flags() const;
    const std::u16string& Notes() const { return m_notes; }
    const std::u16string& Encoding() const { return m_encoding; }

private:
    bool detectEncoding(const std::string& head);
    bool readAll(std::string& bytes);
    bool decode(std::string& bytes, std::u16string& text);
    bool refuseEncoding();
    bool replaceFile(const support::FolderHandle& folder, std::string_view name, std::string_view bytes);
    void fileError(int error);

    int m_file = -1;
    int m_flags = 0;
    int64_t m_count = 0;      // bytes read, or to write
    int64_t m_fileSize = 0;   // taken when a file is opened for reading
    int32_t m_position = 0;   // bytes of the byte-order mark
    int32_t m_unitSize = 1;   // 1 for 8-bit encodings, 2 for UTF-16
    int64_t m_unitCount = 0;  // units read or written
    std::u16string m_notes;
    std::u16string m_encoding; // empty: the ANSI code page
};
