#include "runtime/DebugVariableText.h"

#include "runtime/DebugHook.h"

#include <scrivcore/ByteBuffer.h>
#include <scrivcore/CMyDebugManager.h>
#include <scrivcore/FormatWide.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TValue.h>

#include <string>
#include <string_view>

namespace scriv {
namespace {

constexpr std::u16string_view kArrayMarker = u"\u00A9\u00AA";

void appendUnits(ByteBuffer& buffer, std::u16string_view text)
{
    buffer.append(text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t)));
}

// name[...]= for one array entry: the key in quotes, or the position for
// an entry without key text (index-mode elements have none).
std::u16string entryLabel(const std::u16string& arrayName, const std::u16string& key, int32_t position)
{
    if (!key.empty())
        return formatWideString(u"%s[\"%s\"]=", arrayName, key);
    return formatWideString(u"%s[%d]=", arrayName, position);
}

void writeArrayEntry(ByteBuffer& buffer, const std::u16string& arrayName, const std::u16string& key,
                     int32_t position, const TValue& entry)
{
    const std::u16string label = entryLabel(arrayName, key, position);
    if (entry.type() == TVAR_STRING) {
        appendUnits(buffer, label);
        CMyDebugManager::writeStrBuffer(buffer, std::u16string_view(entry.stringStorage()));
        return;
    }
    if (entry.type() == TVAR_PLUGIN) {
        CMyDebugManager::writeBuffer(buffer, label + formatWideString(u"com->%d", static_cast<int32_t>(entry.getHandle())));
        return;
    }
    // Everything else in its text form, from a copy: a value that has no
    // text form adds nothing after the "=".
    TValue text(entry);
    if (text.ChangeType(TVAR_STRING))
        CMyDebugManager::writeBuffer(buffer, label + text.stringStorage());
    else
        CMyDebugManager::writeBuffer(buffer, label);
}

// The entries as the array holds them when its item starts; an index-mode
// array lists its elements by position.
void writeArray(ByteBuffer& buffer, const std::u16string& name, const StringHash& array)
{
    CMyDebugManager::writeBuffer(buffer, name);
    CMyDebugManager::writeBuffer(buffer, u"数组");
    appendUnits(buffer, kArrayMarker);
    const int32_t count = array.GetCurrentLength();
    std::u16string key;
    for (int32_t i = 0; i < count; ++i) {
        const TValue* entry = array.valueAt(i, &key);
        if (!entry)
            break;
        writeArrayEntry(buffer, name, key, i, *entry);
    }
    appendUnits(buffer, kArrayMarker);
}

void writeScalar(ByteBuffer& buffer, const std::u16string& name, std::u16string_view typeWord,
                 const std::u16string& text)
{
    CMyDebugManager::writeBuffer(buffer, name);
    CMyDebugManager::writeBuffer(buffer, typeWord);
    CMyDebugManager::writeBuffer(buffer, text);
}

void writeVariable(ByteBuffer& buffer, const std::u16string& name, const TValue& variable)
{
    // A by-reference parameter shows what it refers to, under its own name.
    const TValue& value = variable.type() == TVAR_REFERENCE ? variable.target() : variable;
    switch (value.type()) {
    case TVAR_STRING:
        CMyDebugManager::writeBuffer(buffer, name);
        CMyDebugManager::writeBuffer(buffer, u"字符串");
        CMyDebugManager::writeStrBuffer(buffer, std::u16string_view(value.stringStorage()));
        return;
    case TVAR_BOOL:
        writeScalar(buffer, name, u"逻辑型", value.getBool() ? u"true" : u"false");
        return;
    case TVAR_INT:
        writeScalar(buffer, name, u"整型", formatWideString(u"%d", value.getInt()));
        return;
    case TVAR_DOUBLE:
        writeScalar(buffer, name, u"浮点型", formatWideString(u"%lf", value.getDouble()));
        return;
    case TVAR_NULL:
        writeScalar(buffer, name, u"空类型", u"null");
        return;
    case TVAR_PLUGIN:
        writeScalar(buffer, name, u"插件", formatWideString(u"%d", static_cast<int32_t>(value.getHandle())));
        return;
    case TVAR_ARRAY:
        if (value.getArray())
            writeArray(buffer, name, *value.getArray());
        return;
    default:
        // int64, float, a reference to a reference and the reserved types
        // are not shown.
        return;
    }
}

} // namespace

void writeVariableText(ByteBuffer& buffer, const VisibleVariables& visible)
{
    visible.forEach([&buffer](const std::u16string& name, const TValue& value) { writeVariable(buffer, name, value); });
}

} // namespace scriv
