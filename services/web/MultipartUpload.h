#pragma once

// HttpPostMultipart: one file and a set of text fields posted to a web
// address as multipart/form-data, and the reply collected. The body is
// built here byte for byte: for each field a part "--<boundary>",
// "Content-Disposition: form-data; name="<name>"", an empty line and the
// value; then the file's part with its field name, file name and
// "Content-Type: application/octet-stream"; then the file's bytes, CR LF,
// "--<boundary>--" and no line break. Head and tail go out in the
// system's ANSI code page (the service reads the file name so); a name or
// field the code page cannot hold is refused before anything is sent
// (kPostNotInCodePage). Fields are (name, value) pairs, so
// an "&" or "=" in a value stays inside its part. The request carries no
// "Expect:" header, follows no redirect (the form carries the password)
// and an https address stays https. The result is one of the codes below;
// a transfer that breaks after it started is the send failure (12), never
// success. The file is opened read-only and read whole, only a regular
// file and never through a link at its name; a file that the caller's
// open refuses because a link stands on its way (errno ELOOP) is
// kPostFileBehindLink.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kMultipartBoundary = "-----------------------------67491722032265";

enum MultipartResult : int {
    kPostSent = 0,
    kPostEmptyArgument = 1,
    kPostBadHttpAddress = 2,
    kPostBadHttpsAddress = 3,
    kPostFileNotOpened = 4,
    kPostBadPort = 5,
    kPostCannotResolve = 6,
    kPostCannotStart = 7,
    kPostCannotConnect = 8,
    kPostCannotOpenRequest = 9,
    kPostHeaderRefused = 10,
    kPostEmptyFile = 11,
    kPostSendFailed = 12,
    kPostNetworkStartFailed = 13,
    kPostNotInCodePage = 14,
    kPostFileBehindLink = 15,
};

// The text the upload shows for a result code 1 to 15; empty otherwise.
std::u16string_view MultipartResultText(int result);

struct FormField {
    std::string name;
    std::string value;
};

// "name@path": the field name and the file's path. open, when given,
// opens the file at send time (a descriptor, -1 when it cannot, errno
// saying why) and path only names it; otherwise the file at path is read.
struct FilePart {
    std::string fieldName;
    std::string path;
    std::function<int()> open = {};
};

// The part of a path after its last "/" or "\".
std::string UploadFileName(std::string_view path);
// Everything before the file's bytes, in UTF-8 as the caller gave it.
std::string BuildMultipartHead(const std::vector<FormField>& fields, const FilePart& file);
// What follows the file's bytes.
std::string BuildMultipartTail();
// UTF-8 text in the process-wide ANSI code page; false when a character
// has no form there (or no converter exists), and out is then unusable.
bool ToAnsiCodePage(std::string_view utf8, std::string& out);

// Where the request goes: "http[s]://host[:port]/path"; port 82 when none
// is written.
struct PostTarget {
    bool secure = false;
    std::string host;
    int port = 82;
    std::string path;
    std::string Url() const;
};
// Result kPostSent with the target, or the address's error code.
int ParsePostAddress(std::string_view url, PostTarget& target);

// headerLines: extra request header lines, each ended by CR LF; empty
// sends "Accept: */*". cancelled: asked during the transfer; may be empty.
int HttpPostMultipart(std::string_view url, const FilePart& file, const std::vector<FormField>& fields,
                      std::string& reply, std::string_view headerLines = {},
                      const std::function<bool()>& cancelled = {});
