#pragma once

// UploadPackage: one upload of an application package with its retries.
// After a failed first attempt (a result other than 0, or an empty reply)
// it tries up to three more times, each with a cleared reply, pausing one
// second after each further failed attempt; a cancel ends the pauses and
// the attempts at once. The result text is the service's reply decoded
// from UTF-8 (up to its first zero byte), "网络异常，请重新上传！" for an
// empty one, the multipart result's text for a failure, or
// "未知异常，请重新上传！". The password is sent as stored, in the form
// only; it never appears in a result text.

#include "services/web/MultipartUpload.h"

#include <chrono>
#include <functional>
#include <string>

inline constexpr std::u16string_view kUploadSuccessText = u"云应用更新安装成功，重启成功";
inline constexpr std::u16string_view kUploadEmptyReplyText = u"网络异常，请重新上传！";
inline constexpr std::u16string_view kUploadUnknownText = u"未知异常，请重新上传！";

struct UploadRequest {
    std::string url;
    std::string packagePath;
    // Opens the package when it is sent (FilePart::open); empty: the file
    // at packagePath.
    std::function<int()> openPackage = {};
    // UTF-8 name, URL-encoded as the form carries it.
    std::string encodedUserName;
    // The password in UTF-8; the post sends the form's head in the
    // system's ANSI code page, the password with it.
    std::string password;
    std::string appId;
};

// The form's fields in their order: username, password, appid, isrestart
// "1", isbak "1".
std::vector<FormField> UploadFormFields(const UploadRequest& request);

struct UploadHooks {
    // One multipart post (HttpPostMultipart by default).
    std::function<int(const UploadRequest&, std::string& reply)> post;
    // Pauses; true when cancelled during the pause.
    std::function<bool(std::chrono::milliseconds)> pause;
    std::function<bool()> cancelled;
    // Progress 60 before, 90 after.
    std::function<void(int)> progress;
};

// The attempts made, for tests and the log.
struct UploadOutcome {
    std::u16string text;
    int result = 0;
    int attempts = 0;
};
UploadOutcome UploadPackage(const UploadRequest& request, const UploadHooks& hooks);

// The default post: HttpPostMultipart with the "file" field.
int PostUpload(const UploadRequest& request, std::string& reply, const std::function<bool()>& cancelled);
