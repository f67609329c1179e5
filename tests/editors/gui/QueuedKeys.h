#pragma once

// Keys handed to an editor window the way the toolkit hands it a key press
// (key down, the character for a character key, key up), either one at a
// time with the event loop run until idle after each, or all queued at
// once: a burst that is all waiting before the window handles any of it,
// as when keys come faster than a busy machine or a remote display lets
// the window take them. What the keys do to the text must not depend on
// which.

#include "shell/gui/GuiTestMain.h"

#include "support/text/Utf8Codec.h"

#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/window.h>

#include <initializer_list>
#include <string_view>
#include <vector>

namespace editortest {

struct Key {
    int code = WXK_NONE;    // a key that types no character (Return, Tab, End …)
    char32_t character = 0; // the character a character key types
    bool shift = false;
};

using Keys = std::vector<Key>;

inline Keys Pressed(int code, bool shift = false)
{
    return {Key{code, 0, shift}};
}

// The character keys that type the text (UTF-8), one per character.
inline Keys Typed(std::string_view utf8)
{
    Keys keys;
    const std::u16string wide = support::FromUtf8(std::string(utf8));
    for (const char16_t unit : wide)
        keys.push_back(Key{WXK_NONE, unit, false});
    return keys;
}

inline Keys KeysOf(std::initializer_list<Keys> parts)
{
    Keys all;
    for (const Keys& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Queues the events of one key press on the window, without handling them.
inline void QueueKey(wxWindow& window, const Key& key)
{
    const auto queue = [&window, &key](wxEventType type, int code, wxChar unicode) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_uniChar = unicode;
        event.SetShiftDown(key.shift);
        event.SetId(window.GetId());
        event.SetEventObject(&window);
        window.GetEventHandler()->QueueEvent(event.Clone());
    };
    if (key.character == 0) {
        const wxChar unicode = key.code < WXK_START ? static_cast<wxChar>(key.code) : 0;
        queue(wxEVT_KEY_DOWN, key.code, unicode);
        queue(wxEVT_KEY_UP, key.code, unicode);
        return;
    }
    const auto character = static_cast<wxChar>(key.character);
    // The toolkit names a letter key by its capital; a key beyond ASCII has
    // no code of its own, only its character.
    int code = WXK_NONE;
    if (key.character < 0x80)
        code = key.character >= 'a' && key.character <= 'z' ? static_cast<int>(key.character - 'a' + 'A')
                                                             : static_cast<int>(key.character);
    queue(wxEVT_KEY_DOWN, code, character);
    queue(wxEVT_CHAR, key.character < 0x80 ? static_cast<int>(key.character) : WXK_NONE, character);
    queue(wxEVT_KEY_UP, code, character);
}

// Each key handled, with everything it set off, before the next is queued.
inline void SendKeysOneAtATime(wxWindow& window, const Keys& keys)
{
    for (const Key& key : keys) {
        QueueKey(window, key);
        EXPECT_TRUE(guitest::RunEventsUntilIdle());
    }
}

// Every key queued before the window handles the first.
inline void SendKeysInOneBurst(wxWindow& window, const Keys& keys)
{
    for (const Key& key : keys)
        QueueKey(window, key);
    EXPECT_TRUE(guitest::RunEventsUntilIdle());
}

} // namespace editortest
