#pragma once

// What a click on an alert's text does. A link that is a real http or
// https address (letter case of the scheme ignored) opens in the default
// browser; any other link starting "http" opens nothing, so a text from
// the service never reaches the desktop's opener as something else; any
// other non-empty link (the catalogue alert's "查看更新详情") shows the
// catalogue's update log; an empty link does nothing. The alert closes
// after the click in every case.

#include <string_view>

enum class AlertLinkAction { OpenBrowser, ShowUpdateLog, Nothing };

AlertLinkAction DecideAlertLinkAction(std::u16string_view link);
