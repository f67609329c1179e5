// The constant reader: one constant and whole constant array literals, as
// global definitions, the validator and hosts read them. Any text must be
// read or refused, never crash; a literal that reads gives an array whose
// text form can be made.

#include <scrivcore/MyException.h>
#include <scrivcore/MyValidator.h>
#include <scrivcore/StringHash.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::u16string text = TString::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        TValue constant;
        TValue::ArrayDefsetConstant(&constant, text.c_str());
        (void)MyValidator::validateConstant(text.c_str());
        (void)MyValidator::validateConstArrayDef(text);
        TValue array;
        if (TValue::constArrayDef(text.c_str(), &array) && array.type() == TVAR_ARRAY)
            (void)array.getArray()->toText();
    } catch (const MyException&) {
        // a clear error is a right answer
    }
    return 0;
}
