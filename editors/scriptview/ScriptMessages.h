#pragma once

// Where the script editor's messages go: a message box with the caption
// "Lumivaret" over the main frame, unless a test has set a sink of its own.

#include <functional>
#include <string>

// `utf8` is the message's text.
void ShowScriptMessage(const std::string& utf8);
// An empty sink restores the message box. Gives the sink it replaces, so a
// caller that takes the messages for a while can put it back.
std::function<void(const std::string&)> SetScriptMessageSink(std::function<void(const std::string&)> sink);
