/*
 * Turns an address, one file and some text fields into a single multipart POST and maps how it
 * ended onto the numbered result codes. HttpPostMultipart runs its steps in a fixed order:
 * ParsePostAddress checks the address, readWholeFile loads the file, the head and tail are built
 * and converted with ToAnsiCodePage, and the caller's header lines are split and checked. Only
 * after all of that is HttpClient::Perform called, and only once. Every check that can fail
 * returns before anything is sent, so a bad address, an unreadable file or a name the code page
 * cannot hold never reaches the server.
 */
#include "services/web/MultipartUpload.h"

#include "services/web/HttpClient.h"

#include "support/text/CodePageConverter.h"
#include "support/text/Utf8Codec.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>

namespace {

// Every line of the multipart head and every caller header line must end in exactly this pair; the
// tail also starts with it.
constexpr std::string_view kLineEnd = "\r\n";
// The reply of an upload is a short text; more than this is no reply of
// the service.
constexpr std::size_t kReplyCap = 1024 * 1024;
// Host names are at most 253 characters.
constexpr std::size_t kHostCap = 253;

// Read means at least one byte arrived; Empty is a regular file of length zero, kept apart so the
// caller can report it with its own code.
enum class ReadOutcome { Read, CannotOpen, BehindLink, Empty };

// Only the regular file at the path itself is read: a link put in the
// package's place (or a pipe that would block) is no package to upload.
// The caller's opener, when given, opens it (through its folder's
// descriptor) at this moment.
ReadOutcome readWholeFile(const FilePart& file, std::string& bytes)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_NONBLOCK keeps a FIFO at that name from blocking the open; O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int fd = file.open ? file.open() : ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    // Only an ELOOP from the caller's opener counts as BehindLink; the same errno from the
    // built-in open ends as CannotOpen.
    if (fd < 0)
        return file.open && errno == ELOOP ? ReadOutcome::BehindLink : ReadOutcome::CannotOpen;
    struct stat status {};
    // The type is tested on the opened descriptor, not on the path, so the file tested is the file
    // read; a directory, socket or device ends as CannotOpen.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadOutcome::CannotOpen;
    }
    // The file is read in 64 KiB chunks until read returns 0, each chunk appended to bytes, so the
    // whole file ends up in memory.
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A failed read ends as CannotOpen; the caller then returns kPostFileNotOpened and never
        // looks at what was appended.
        if (got < 0) {
            ::close(fd);
            return ReadOutcome::CannotOpen;
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes.empty() ? ReadOutcome::Empty : ReadOutcome::Read;
}

// Header lines each ended by CR LF, without the CR LF; false when a line
// is not so ended or holds a line break inside.
bool splitHeaderLines(std::string_view text, std::vector<std::string>& lines)
{
    // Each pass consumes one line and its CR LF. Example: "A: 1\r\nB: 2\r\n" gives two lines,
    // while "A: 1\r\nB: 2" fails at the second because no CR LF follows it.
    while (!text.empty()) {
        const std::size_t end = text.find(kLineEnd);
        if (end == std::string_view::npos)
            return false;
        const std::string_view line = text.substr(0, end);
        // An empty line would end the header block early, and a lone CR or LF would split a line
        // in two, so both make the whole set fail.
        if (line.empty() || line.find_first_of("\r\n") != std::string_view::npos)
            return false;
        lines.emplace_back(line);
        text.remove_prefix(end + kLineEnd.size());
    }
    return true;
}

// True when some line's text before its first colon equals name, comparing lower-cased line
// characters, so name must be written in lower case. Example: "ACCEPT: x" matches "accept" because
// its colon is at 6, the length of name, and each letter lowers to match.
bool namesHeader(const std::vector<std::string>& lines, std::string_view name)
{
    for (const std::string& line : lines) {
        const std::size_t colon = line.find(':');
        // A colon at any other position means a name of a different length, so that line cannot
        // match; a line with no colon gives npos and is skipped as well.
        if (colon != name.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < colon && same; ++i)
            same = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (same)
            return true;
    }
    return false;
}

} // namespace

// kPostSent (0) and any code outside 1 to 15 give an empty view; the views point at string
// literals, so they stay valid after the call.
std::u16string_view MultipartResultText(int result)
{
    switch (result) {
    case kPostEmptyArgument: return u"网站或者上传文件路径为空！";
    case kPostBadHttpAddress: return u"http类型网站路径不合法！";
    case kPostBadHttpsAddress: return u"https类型网站路径不合法！";
    case kPostFileNotOpened: return u"要上传的文件无法访问！";
    case kPostBadPort: return u"域名中的端口超过正常范围！";
    case kPostCannotResolve: return u"域名解析失败！";
    case kPostCannotStart: return u"InternetOpen 失败！";
    case kPostCannotConnect: return u"连接服务器失败！";
    case kPostCannotOpenRequest: return u"HttpOpenRequestA 失败！";
    case kPostHeaderRefused: return u"添加http请求头失败！";
    case kPostEmptyFile: return u"申请虚拟内在失败！";
    case kPostSendFailed: return u"向服务器发送数据失败！";
    case kPostNetworkStartFailed: return u"网络初始化失败！";
    case kPostNotInCodePage: return u"文件名或账号中有系统编码(GBK)不能表示的字符，未上传！请改用其他名称。";
    case kPostFileBehindLink: return u"安装包或它所在的文件夹是链接，未上传！请重新生成安装包。";
    default: return {};
    }
}

std::string UploadFileName(std::string_view path)
{
    // Both separators count, so a path written with backslashes also yields only its last part; a
    // path ending in a separator gives an empty file name.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Names and values go in as given. Example: the fields {("a", "1")} give
// "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n", followed by the file part's
// lines, where B is the boundary. The result ends with the empty line after the file part's
// headers, so the file's bytes follow directly.
std::string BuildMultipartHead(const std::vector<FormField>& fields, const FilePart& file)
{
    std::string head;
    const auto line = [&head](std::string_view text) {
        head += text;
        head += kLineEnd;
    };
    const std::string boundaryLine = "--" + std::string(kMultipartBoundary);
    for (const FormField& field : fields) {
        line(boundaryLine);
        line("Content-Disposition: form-data; name=\"" + field.name + "\"");
        line("");
        line(field.value);
    }
    line(boundaryLine);
    line("Content-Disposition: form-data; name=\"" + file.fieldName + "\"; filename=\"" + UploadFileName(file.path)
         + "\"");
    line("Content-Type: application/octet-stream");
    line("");
    return head;
}

std::string BuildMultipartTail()
{
    // The leading CR LF belongs to the closing delimiter, not to the file, so the file's bytes go
    // out unchanged.
    return std::string(kLineEnd) + "--" + std::string(kMultipartBoundary) + "--";
}

bool ToAnsiCodePage(std::string_view utf8, std::string& out)
{
    // out is cleared first, so a failed call never leaves an earlier text in it; the UTF-8 is
    // decoded to UTF-16 and then encoded into the code page.
    out.clear();
    return support::CodePageConverter(support::kAnsiCodePage).EncodeExact(support::FromUtf8(utf8), out);
}

std::string PostTarget::Url() const
{
    return (secure ? "https://" : "http://") + host + ":" + std::to_string(port) + path;
}

int ParsePostAddress(std::string_view url, PostTarget& target)
{
    std::string_view rest;
    int noPath = kPostBadHttpsAddress;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
        noPath = kPostBadHttpAddress;
        target.secure = false;
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
        target.secure = true;
    } else {
        return kPostBadHttpsAddress;
    }
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return noPath;
    std::string_view host = rest.substr(0, slash);
    target.path.assign(rest.substr(slash));
    // The port is reset here so that a reused target gets 82 when the address writes no port.
    target.port = 82;
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view digits = host.substr(colon + 1);
        int port = 0;
        // from_chars must consume every character after the colon. "h:", "h:8x" and "h:0" all give
        // kPostBadPort, while "h:8080" sets port 8080 and host "h".
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        if (error != std::errc() || end != digits.data() + digits.size() || port < 1 || port > 65535)
            return kPostBadPort;
        target.port = port;
        host = host.substr(0, colon);
    }
    // A host the address cannot carry as it is is never looked up.
    if (host.empty() || host.size() > kHostCap || host.find_first_of("@?#\\ ") != std::string_view::npos)
        return kPostCannotResolve;
    target.host.assign(host);
    return kPostSent;
}

int HttpPostMultipart(std::string_view url, const FilePart& file, const std::vector<FormField>& fields,
                      std::string& reply, std::string_view headerLines, const std::function<bool()>& cancelled)
{
    // reply is cleared first, so every failure leaves it empty.
    reply.clear();
    if (url.empty() || file.path.empty())
        return kPostEmptyArgument;
    PostTarget target;
    if (const int result = ParsePostAddress(url, target); result != kPostSent)
        return result;
    std::string fileBytes;
    // The file is read only after the address has passed, so a bad address is reported even when
    // the file is missing.
    switch (readWholeFile(file, fileBytes)) {
    case ReadOutcome::CannotOpen: return kPostFileNotOpened;
    case ReadOutcome::BehindLink: return kPostFileBehindLink;
    case ReadOutcome::Empty: return kPostEmptyFile;
    case ReadOutcome::Read: break;
    }

    std::string head;
    std::string tail;
    // Only the head and the tail are converted; the file's bytes are sent exactly as read.
    if (!ToAnsiCodePage(BuildMultipartHead(fields, file), head) || !ToAnsiCodePage(BuildMultipartTail(), tail))
        return kPostNotInCodePage;

    HttpRequest request;
    request.url = target.Url();
    request.post = true;
    request.followRedirects = false;
    // A reply longer than kReplyCap ends as TooLarge, which becomes kPostSendFailed below.
    request.bodyCap = kReplyCap;
    request.cancelled = cancelled;
    if (headerLines.empty())
        request.headers.emplace_back("Accept: */*");
    else if (!splitHeaderLines(headerLines, request.headers))
        return kPostHeaderRefused;
    else if (!namesHeader(request.headers, "accept"))
        request.headers.emplace_back("Accept:"); // keeps curl's own default out
    // This header is added after the caller's lines and uses the same boundary constant as the
    // body, so the two always agree.
    request.headers.push_back("Content-Type: multipart/form-data; boundary=" + std::string(kMultipartBoundary));
    // No "100-continue" round trip: the service answers the whole body.
    request.headers.emplace_back("Expect:");
    // The body is the converted head, then the file's bytes, then the converted tail, in that
    // order.
    request.postBody = std::move(head);
    request.postBody += fileBytes;
    request.postBody += tail;
    fileBytes.clear();

    HttpResponse response = HttpClient::Perform(request);
    // Ok means a reply arrived whatever its HTTP status, so a 404 or 500 still returns kPostSent
    // with that reply's body. TooLarge, Cancelled and Failed all become kPostSendFailed.
    switch (response.outcome) {
    case HttpResponse::Outcome::Ok:
        reply = std::move(response.body);
        return kPostSent;
    case HttpResponse::Outcome::BadAddress: return kPostCannotOpenRequest;
    case HttpResponse::Outcome::CannotResolve: return kPostCannotResolve;
    case HttpResponse::Outcome::CannotConnect: return kPostCannotConnect;
    default: return kPostSendFailed;
    }
}
