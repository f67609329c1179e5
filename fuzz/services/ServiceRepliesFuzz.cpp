// One reader of the web service's replies per build (FUZZ_NEWS_FRAME,
// FUZZ_ADDRESS_REPLY or FUZZ_APP_LIST): any bytes must give an answer,
// never a fault, and an answer that keeps the reader's promises.

#include "services/web/ServiceReplies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
#if defined(FUZZ_NEWS_FRAME)
    if (const auto item = ParseNewsFrame(bytes)) {
        if (item->title.size() > kAlertTitleLength || item->text.size() > kAlertTextLength
            || item->link.size() > kAlertLinkLength)
            std::abort();
    }
#elif defined(FUZZ_ADDRESS_REPLY)
    const AddressReply reply = ParseAddressReply(bytes);
    if (reply.kind == AddressReply::Kind::Address
        && !(reply.address.starts_with("http://") || reply.address.starts_with("https://")))
        std::abort();
#elif defined(FUZZ_APP_LIST)
    const AppListReply reply = ParseAppList(bytes);
    if (reply.kind != AppListReply::Kind::List && !reply.apps.empty())
        std::abort();
#endif
    return 0;
}
