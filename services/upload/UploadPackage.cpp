/*
 * Builds the upload form and runs the post with its retries through hooks, so the transfer,
 * pauses, cancel check and progress can be replaced. UploadPackage reports progress 60, posts,
 * retries as long as attempts fail and a retry could help, reports 90, then turns the last result
 * and reply into one result text.
 */
#include "services/upload/UploadPackage.h"

#include "support/text/Utf8Codec.h"

namespace {

constexpr int kFurtherAttempts = 3;
constexpr std::chrono::milliseconds kPauseAfterFailure{1000};

bool failed(int result, const std::string& reply)
{
    // A sent post with an empty reply still counts as failed.
    return result != kPostSent || reply.empty();
}

// A name the code page cannot hold fails the same way every time.
bool worthRetrying(int result)
{
    // Retrying a name the code page cannot hold would fail again identically.
    return result != kPostNotInCodePage;
}

} // namespace

std::vector<FormField> UploadFormFields(const UploadRequest& request)
{
    return {{"username", request.encodedUserName},
            {"password", request.password},
            {"appid", request.appId},
            {"isrestart", "1"},
            {"isbak", "1"}};
}

int PostUpload(const UploadRequest& request, std::string& reply, const std::function<bool()>& cancelled)
{
    return HttpPostMultipart(request.url, FilePart{"file", request.packagePath, request.openPackage}, UploadFormFields(request),
                             reply, {}, cancelled);
}

UploadOutcome UploadPackage(const UploadRequest& request, const UploadHooks& hooks)
{
    const auto isCancelled = [&hooks] { return hooks.cancelled && hooks.cancelled(); };
    if (hooks.progress)
        hooks.progress(60);
    UploadOutcome outcome;
    std::string reply;
    outcome.result = hooks.post(request, reply);
    outcome.attempts = 1;
    // At most four attempts in all: 1 + kFurtherAttempts. Only the first may fail without a pause:
    // a failing second, third or fourth attempt each pauses one second.
    for (int attempt = 0; attempt < kFurtherAttempts && failed(outcome.result, reply) && worthRetrying(outcome.result)
                                     && !isCancelled(); ++attempt) {
        reply.clear();
        outcome.result = hooks.post(request, reply);
        ++outcome.attempts;
        if (failed(outcome.result, reply) && hooks.pause && hooks.pause(kPauseAfterFailure))
            break;
    }
    if (hooks.progress)
        hooks.progress(90);
    if (outcome.result == kPostSent) {
        // The reply is cut at its first zero byte before it is decoded from UTF-8.
        const std::u16string text = support::FromUtf8(std::string_view(reply).substr(0, reply.find('\0')));
        outcome.text = text.empty() ? std::u16string(kUploadEmptyReplyText) : text;
    } else if (const std::u16string_view text = MultipartResultText(outcome.result); !text.empty()) {
        outcome.text.assign(text);
    } else {
        // A failure the multipart code gives no text for gets the generic text.
        outcome.text.assign(kUploadUnknownText);
    }
    return outcome;
}
