// Reads a constant of the script language -- a number, a quoted text, true,
// null, or an array literal such as array("k"=1, 2) -- and prints its type
// and the text form the engine gives it.
//
//   scriv-literal 'array[3](1, "two")'

#include <scrivcore/scrivcore.h>

#include <cstdio>
#include <string>

namespace {

const char* typeName(TVARTYPE type)
{
    switch (type) {
    case TVAR_STRING: return "string";
    case TVAR_BOOL: return "bool";
    case TVAR_INT: return "int";
    case TVAR_DOUBLE: return "double";
    case TVAR_NULL: return "null";
    case TVAR_ARRAY: return "array";
    default: return "other";
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: scriv-literal CONSTANT\n");
        return 2;
    }
    const std::u16string text = TString::fromUtf8(argv[1]);
    const std::u16string_view start(text.c_str() + text.find_first_not_of(u" \t") % (text.size() + 1));
    TValue value;
    const bool isArray = start.starts_with(u"array") || start.starts_with(u"数组");
    const bool parsed = isArray ? TValue::constArrayDef(start.data(), &value)
                                : TValue::ArrayDefsetConstant(&value, text.c_str());
    if (!parsed) {
        std::fprintf(stderr, "not a constant: %s\n", argv[1]);
        return 1;
    }
    const std::u16string shown = StringHash::elementText(value);
    std::printf("%s: %s\n", typeName(value.type()), TString::toUtf8(shown).c_str());
    return 0;
}
