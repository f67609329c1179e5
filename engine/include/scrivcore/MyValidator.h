#pragma once

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>

#include <cstdint>
#include <string_view>

class BaseBlock;
class TRunManager;

// Index into the keyword tables (English and Chinese spellings alike).
// testKeyword answers 0 to 17, or TOKEN_NONE (19) for a word that is no
// keyword; false, 假, null and 空 are ordinary words there.
enum TOKENS_INDEX : int32_t {
    TOKEN_FUNCTION = 0,
    TOKEN_TLLEXPORT = 1,
    TOKEN_VAR = 2,
    TOKEN_IF = 3,
    TOKEN_ELSE = 4,
    TOKEN_ELSEIF = 5,
    TOKEN_RETURN = 6,
    TOKEN_FOR = 7,
    TOKEN_FOREACH = 8,
    TOKEN_WHILE = 9,
    TOKEN_BREAK = 10,
    TOKEN_CONTINUE = 11,
    TOKEN_SELECT = 12,
    TOKEN_CASE = 13,
    TOKEN_DEFAULT = 14,
    TOKEN_END = 15,
    TOKEN_ARRAY = 16,
    TOKEN_TRUE = 17,
    TOKEN_FALSE = 18,
    TOKEN_NONE = 19
};

// Compile-time checks of keywords, names, constants, parameter lists,
// visible variables and calls. A check returns whether a text is well
// formed, and raises MyException (message only) for a definite error; the
// compiler adds the file and line.
//
// `scope` is the block whose body holds the statement being checked.
class SCRIVCORE_API MyValidator {
public:
    MyValidator() = default;
    MyValidator& operator=(const MyValidator&) { return *this; }

    static TOKENS_INDEX testKeyword(const char16_t* word);
    // A name: at most 63 units, a letter, "_" or Chinese character first,
    // then also digits, and no keyword. Raises the matching message.
    static bool validateName(std::u16string_view name);
    // The same checks, false instead of an exception.
    static bool validateNameNoException(const char16_t* name);

    // The type of a constant's text (trimmed first): TVAR_STRING, TVAR_BOOL,
    // TVAR_INT, TVAR_DOUBLE, TVAR_NULL, or TVAR_NOT_CONSTANT.
    static TVARTYPE validateConstant(const char16_t* text);
    // A constant array literal, as global definitions may use.
    static bool validateConstArrayDef(std::u16string_view text);

    static bool validateArrayPramLegality(BaseBlock* scope, std::u16string_view arguments);
    static bool validateVarNameExist(BaseBlock* scope, std::u16string_view name);
    static bool validatePramListContainsName(std::u16string_view list, std::u16string_view name);
    static bool validateCallLegality(BaseBlock* scope, std::u16string_view callText);
    static bool validateFuncPramLegality(TRunManager* runManager, std::u16string_view list);
    static bool validateCallArgumentLegality(BaseBlock* scope, std::u16string_view arguments,
                                             std::u16string_view prototype);
    static bool validateStrFormatArgument(BaseBlock* scope, std::u16string_view arguments);
    static bool validateRunfunArgument(BaseBlock* scope, std::u16string_view arguments);
    static bool validatethreadbeginArgument(BaseBlock* scope, std::u16string_view arguments);
    static bool validateIndexArrayInitialValue(BaseBlock* scope, std::u16string_view elements);
    static bool validateComArgumentLegality(BaseBlock* scope, std::u16string_view arguments);
    static bool validatedllcallArgument(BaseBlock* scope, std::u16string_view arguments);
    // The compile-time expression check in the scope of the block.
    static bool validateExp(BaseBlock* scope, std::u16string_view text);
};
