/*
 * Holds the per-kind data a web view's editing component is configured with: blank-separated
 * keyword lists, style entries in the form "N=fore:#RRGGBB[,bold][,back:#RRGGBB]", and lexer
 * properties, all constants in an anonymous namespace. WebKeywordSets places the lists into six
 * sets per kind, and for pages four HTML lists are joined into set 0. WebStyleTable appends the
 * kind's entries to the shared ones. WebLexerName and WebLexerProperties answer from a switch and
 * from literals. Every answer refers only to literals, constant arrays or function-local statics,
 * so none of its views dangle.
 */
#include "editors/web/WebEditorConfig.h"

#include <initializer_list>
#include <iterator>

namespace {

// ---- keyword lists ----

constexpr const char* kCss1Properties =
    "color background-color background-image background-repeat background-attachment background-position "
    "background font-family font-style font-variant font-weight font-size font word-spacing "
    "letter-spacing text-decoration vertical-align text-transform text-align text-indent line-height "
    "margin-top margin-right margin-bottom margin-left margin padding-top padding-right padding-bottom "
    "padding-left padding border-top-width border-right-width border-bottom-width border-left-width "
    "border-width border-top border-right border-bottom border-left border border-color border-style "
    "width height float clear display white-space list-style-type list-style-image list-style-position "
    "list-style";

// Set 1 of a style sheet. Its last four words, "first-letter", "first-line", "before" and "after",
// are also in kCssPseudoElements (set 4), so they sit in two sets.
constexpr const char* kCssPseudoClasses =
    "link active visited first-child focus hover lang left right first empty enabled disabled checked "
    "not root target only-child last-child nth-child nth-last-child first-of-type last-of-type "
    "nth-of-type nth-last-of-type only-of-type valid invalid required optional first-letter first-line "
    "before after";

// Set 2 of a style sheet; "border-color" and "border-style" are also in kCss1Properties, which is
// set 0.
constexpr const char* kCss2Properties =
    "border-top-color border-right-color border-bottom-color border-left-color border-color "
    "border-top-style border-right-style border-bottom-style border-left-style border-style top right "
    "bottom left position z-index direction unicode-bidi min-width max-width min-height max-height "
    "overflow clip visibility content quotes counter-reset counter-increment marker-offset size marks "
    "page-break-before page-break-after page-break-inside page orphans widows font-stretch "
    "font-size-adjust unicode-range units-per-em src panose-1 stemv stemh slope cap-height x-height "
    "ascent descent widths bbox definition-src baseline centerline mathline topline text-shadow "
    "caption-side table-layout border-collapse border-spacing empty-cells speak-header cursor outline "
    "outline-width outline-style outline-color volume speak pause-before pause-after pause cue-before "
    "cue-after cue play-during azimuth elevation speech-rate voice-family pitch pitch-range stress "
    "richness speak-punctuation speak-numeral";

// Set 3 of a style sheet. Like every list here, its words are separated by single blanks with none
// at either end, so the string goes to the component as it stands.
constexpr const char* kCss3Properties =
    "background-size border-radius border-top-right-radius border-bottom-right-radius "
    "border-bottom-left-radius border-top-left-radius box-shadow columns column-width column-count "
    "column-rule column-gap column-rule-color column-rule-style column-rule-width resize opacity "
    "word-wrap";

// Set 4 of a style sheet; every word here except "selection" is also in set 1.
constexpr const char* kCssPseudoElements =
    "first-letter first-line before after selection";

// Set 5 of a style sheet, the last one a style sheet fills. Four of its five entries begin with
// "^" and are kept as written; "filter" is a plain word.
constexpr const char* kCssBrowserProperties =
    "^-moz- ^-webkit- ^-o- ^-ms- filter";

// Set 0 of a script and set 1 of a page, the one list two kinds share. A script fills no other
// set, so its sets 1 to 5 are empty strings.
constexpr const char* kJavaScriptWords =
    "abstract boolean break byte case catch char class const continue debugger default delete do double "
    "else enum export extends final finally float for function goto if implements import in instanceof "
    "int interface long native new package private protected public return short static super switch "
    "synchronized this throw throws transient try typeof var void volatile while with";

// Set 2 of a page, all in lower case like every list here except kSgmlWords.
constexpr const char* kVbScriptWords =
    "addressof alias and as attribute base begin binary boolean byref byte byval call case cdbl cint "
    "clng compare const csng cstr currency date decimal declare defbool defbyte defcur defdate defdbl "
    "defdec defint deflng defobj defsng defstr defvar dim do double each else elseif empty end enum eqv "
    "erase error event exit explicit false for friend function get global gosub goto if imp implements "
    "in input integer is len let lib like load lock long loop lset me mid midb mod new next not nothing "
    "null object on option optional or paramarray preserve print private property public raiseevent "
    "randomize redim rem resume return rset seek select set single static step stop string sub text then "
    "time to true type typeof unload until variant wend while with withevents xor";

// Set 3 of a page, given to the component unchanged.
constexpr const char* kPythonWords =
    "and as assert break class continue def del elif else except exec finally for from global if import "
    "in is lambda not or pass print raise return try while with yield";

// Set 4 of a page; the double-underscore names are listed in lower case like the rest.
constexpr const char* kPhpWords =
    "and array as bool boolean break case cfunction class const continue declare default die directory "
    "do double echo else elseif empty enddeclare endfor endforeach endif endswitch endwhile eval exit "
    "extends false float for foreach function global goto if include include_once int integer isset list "
    "namespace new null object old_function or parent print real require require_once resource return "
    "static stdclass string switch true unset use var while xor abstract catch clone exception final "
    "implements interface php_user_filter private protected public this throw try __class__ __dir__ "
    "__file__ __function__ __line__ __method__ __namespace__ __sleep __wakeup";

// Set 5 of a page, and the only list written in capitals.
constexpr const char* kSgmlWords =
    "ELEMENT DOCTYPE ATTLIST ENTITY NOTATION";

// The first of the four lists joined, in this order, into set 0 of a page: kHtmlElements,
// kHtmlAttributes, kHtml5Elements, kHtml5Attributes.
constexpr const char* kHtmlElements =
    "a abbr acronym address applet area b base basefont bdo big blockquote body br button caption center "
    "cite code col colgroup dd del dfn dir div dl dt em fieldset font form frame frameset h1 h2 h3 h4 h5 "
    "h6 head hr html i iframe img input ins isindex kbd label legend li link map menu meta noframes "
    "noscript object ol optgroup option p param pre q s samp script select small span strike strong "
    "style sub sup table tbody td textarea tfoot th thead title tr tt u ul var xml xmlns";

// Second of the lists joined into a page's set 0. Besides attribute names it holds input-type
// values such as "password", "checkbox" and "hidden", and it ends with the entry "^data-".
constexpr const char* kHtmlAttributes =
    "abbr accept-charset accept accesskey action align alink alt archive axis background bgcolor border "
    "cellpadding cellspacing char charoff charset checked cite class classid clear codebase codetype "
    "color cols colspan compact content coords data datafld dataformatas datapagesize datasrc datetime "
    "declare defer dir disabled enctype event face for frame frameborder headers height href hreflang "
    "hspace http-equiv id ismap label lang language leftmargin link longdesc marginwidth marginheight "
    "maxlength media method multiple name nohref noresize noshade nowrap object onblur onchange onclick "
    "ondblclick onfocus onkeydown onkeypress onkeyup onload onmousedown onmousemove onmouseover "
    "onmouseout onmouseup onreset onselect onsubmit onunload profile prompt readonly rel rev rows "
    "rowspan rules scheme scope selected shape size span src standby start style summary tabindex target "
    "text title topmargin type usemap valign value valuetype version vlink vspace width text password "
    "checkbox radio submit reset file hidden image ^data-";

// Third of the lists joined into a page's set 0. The words "address", "base" and "menu" also
// appear in kHtmlElements, so set 0 holds each of them twice.
constexpr const char* kHtml5Elements =
    "address article aside audio base canvas command details datalist embed figure figcaption footer "
    "header hgroup keygen mark menu meter nav output progress ruby rt rp section source time video wbr";

// Last of the lists joined into a page's set 0; WebKeywordSets appends two more words after it.
constexpr const char* kHtml5Attributes =
    "async autocomplete autofocus contenteditable contextmenu draggable form formaction formenctype "
    "formmethod formnovalidate formtarget list manifest max min novalidate pattern placeholder required "
    "reversed role sandbox scoped seamless sizes spellcheck srcdoc step";

// ---- style tables ----

constexpr std::u16string_view kCommonStyles[] = {
    u"33=fore:#C0C0C0", u"34=fore:#0000FF,bold", u"35=fore:#FF0000,bold", u"37=fore:#C0C0C0,back:#FFFFFF",
    u"0=fore:#000000",
};

// Style-sheet entries, applied after the five shared ones in kCommonStyles. Their style numbers
// run from 1 to 23 with no gap, and each entry sets a foreground colour, some with bold.
constexpr std::u16string_view kCssStyles[] = {
    u"1=fore:#00007F,bold", u"2=fore:#00007F,bold", u"3=fore:#0040E0,bold", u"4=fore:#FFFF00",
    u"5=fore:#000000", u"6=fore:#0040E0", u"7=fore:#FF0000,bold", u"8=fore:#000000", u"9=fore:#007F00",
    u"10=fore:#007F7F", u"11=fore:#FF8000,bold", u"12=fore:#7F7F00", u"13=fore:#CE7B00", u"14=fore:#CE7B00",
    u"15=fore:#0040E0", u"16=fore:#0040E0", u"17=fore:#0040E0", u"18=fore:#0040E0", u"19=fore:#0040E0",
    u"20=fore:#0040E0", u"21=fore:#0040E0", u"22=fore:#7F7F00,bold", u"23=fore:#DD9900",
};

// Script entries. The numbers run from 1 to 27, with no entry for 11, and then from 64 to 90, with
// none for 83. A style without an entry keeps the font that SetupLexer gave it and whatever
// colours the component already holds.
constexpr std::u16string_view kJavaScriptStyles[] = {
    u"1=fore:#007F00", u"2=fore:#007F00", u"3=fore:#3F703F", u"4=fore:#007F7F", u"5=fore:#0000FF,bold",
    u"6=fore:#CE7B00", u"7=fore:#CE7B00", u"8=fore:#804080", u"9=fore:#7F7F00", u"10=fore:#000000",
    u"12=fore:#000000", u"13=fore:#007F00", u"14=fore:#3F7F3F", u"15=fore:#3F703F", u"16=fore:#0000FF",
    u"17=fore:#3060A0", u"18=fore:#804020", u"19=fore:#DD9900", u"20=fore:#7F007F", u"21=fore:#007F00",
    u"22=fore:#007F00", u"23=fore:#659900", u"24=fore:#3F703F", u"25=fore:#C06000", u"26=fore:#BE07FF",
    u"27=fore:#7F007F", u"64=fore:#000000", u"65=fore:#90B090", u"66=fore:#90B090", u"67=fore:#D0D0D0",
    u"68=fore:#90B0B0", u"69=fore:#0000FF", u"70=fore:#CE7B00", u"71=fore:#CE7B00", u"72=fore:#C0C0C0",
    u"73=fore:#B0B090", u"74=fore:#000000", u"75=fore:#B0B0B0", u"76=fore:#000000", u"77=fore:#90B090",
    u"78=fore:#7FAF7F", u"79=fore:#C0C0C0", u"80=fore:#0000FF", u"81=fore:#C0C0C0", u"82=fore:#C0C0C0",
    u"84=fore:#B090B0", u"85=fore:#90B090", u"86=fore:#90B090", u"87=fore:#A0C090", u"88=fore:#C0C0C0",
    u"89=fore:#D7A090", u"90=fore:#C3A1CF",
};

// Page entries, reaching up to style 127. The view's kLastLexerStyle is set to this number. Styles
// 34 and 35 are listed once in kCommonStyles and twice here, all with the same foregrounds.
// ApplyStyleTable only ever sets bold and never clears it, so both styles stay bold from the
// shared entries.
constexpr std::u16string_view kPhpStyles[] = {
    u"1=fore:#000080", u"2=fore:#FF0000", u"3=fore:#008080", u"4=fore:#FF0000", u"5=fore:#007F7F",
    u"6=fore:#CE7B00", u"7=fore:#CE7B00", u"8=fore:#800080", u"9=fore:#808000", u"10=fore:#800080",
    u"11=fore:#000080", u"12=fore:#0000FF", u"13=fore:#0000FF", u"14=fore:#000080", u"15=fore:#FFFF00",
    u"16=fore:#FFDF00", u"17=fore:#FFDF00", u"18=fore:#0000FF", u"19=fore:#FF00FF", u"20=fore:#000000",
    u"21=fore:#000080", u"22=fore:#000080", u"23=fore:#006600", u"24=fore:#800000", u"25=fore:#993300",
    u"26=fore:#800000", u"27=fore:#3366FF", u"28=fore:#333333", u"29=fore:#808000", u"30=fore:#808000",
    u"31=fore:#000066", u"34=fore:#0000FF", u"35=fore:#FF0000", u"40=fore:#7F7F00", u"41=fore:#000000",
    u"42=fore:#007F00", u"43=fore:#007F00", u"44=fore:#3F703F", u"45=fore:#007F7F", u"46=fore:#000000",
    u"47=fore:#00007F", u"48=fore:#CE7B00", u"49=fore:#CE7B00", u"50=fore:#000000", u"51=fore:#BFBBB0",
    u"52=fore:#FFBBB0", u"55=fore:#7F7F00", u"56=fore:#000000", u"57=fore:#007F00", u"58=fore:#007F00",
    u"59=fore:#7F7F7F", u"60=fore:#007F7F", u"61=fore:#000000", u"62=fore:#00007F", u"63=fore:#CE7B00",
    u"64=fore:#CE7B00", u"65=fore:#000000", u"66=fore:#BFBBB0", u"67=fore:#FFBBB0", u"71=fore:#000000",
    u"72=fore:#008000", u"73=fore:#008080", u"74=fore:#000080", u"75=fore:#CE7B00", u"76=fore:#000080",
    u"77=fore:#000080", u"81=fore:#000000", u"82=fore:#008000", u"83=fore:#008080", u"84=fore:#000080",
    u"85=fore:#CE7B00", u"86=fore:#000080", u"87=fore:#000080", u"90=fore:#808080", u"91=fore:#808080",
    u"92=fore:#007F00", u"93=fore:#007F7F", u"94=fore:#CE7B00", u"95=fore:#CE7B00", u"96=fore:#00007F",
    u"97=fore:#7F0000", u"98=fore:#7F0000", u"99=fore:#0000FF", u"100=fore:#007F7F", u"101=fore:#EFFFEF",
    u"102=fore:#EFFFEF", u"104=fore:#007F00", u"105=fore:#808080", u"106=fore:#808080", u"107=fore:#007F00",
    u"108=fore:#007F7F", u"109=fore:#CE7B00", u"110=fore:#CE7B00", u"111=fore:#00007F", u"112=fore:#7F0000",
    u"113=fore:#7F0000", u"114=fore:#0000FF", u"115=fore:#007F7F", u"116=fore:#CFEFCF", u"117=fore:#CFEFCF",
    u"118=fore:#000033", u"119=fore:#CE7B00", u"120=fore:#CE7B00", u"121=fore:#7F007F", u"122=fore:#CC9900",
    u"123=fore:#00007F", u"124=fore:#999999", u"125=fore:#666666", u"126=fore:#007F00", u"127=fore:#000000",
    u"34=fore:#0000FF", u"35=fore:#FF0000",
};

// Joins the parts with one blank between each two: {"a b", "c"} gives "a b c". A part read while
// the text is still empty gets no blank before it, so leading empty parts vanish, while an empty
// part later on leaves two blanks in a row.
std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) {
        if (!text.empty())
            text += ' ';
        text += part;
    }
    return text;
}

} // namespace

// Scripts use the component's "cpp" lexer and pages its "hypertext" one. The return after the
// switch gives a value outside the three enumerators the style-sheet lexer, as WebKeywordSets
// does.
std::string_view WebLexerName(WebKind kind)
{
    switch (kind) {
    case WebKind::Css: return "css";
    case WebKind::JavaScript: return "cpp";
    case WebKind::Php: return "hypertext";
    }
    return "css";
}

const std::array<std::string, 6>& WebKeywordSets(WebKind kind)
{
    // These are function-local statics: the language builds each array once, on the first call,
    // even when first calls race, and the returned reference stays valid to the end of the
    // program. A style sheet's sets are, in order, CSS1 properties, pseudo-classes, CSS2
    // properties, CSS3 properties, pseudo-elements and the browser list.
    static const std::array<std::string, 6> css{kCss1Properties, kCssPseudoClasses,  kCss2Properties,
                                                kCss3Properties, kCssPseudoElements, kCssBrowserProperties};
    static const std::array<std::string, 6> javaScript{kJavaScriptWords, "", "", "", "", ""};
    // The page's set 0 ends with the words "public" and "!doctype".
    static const std::array<std::string, 6> php{
        joined({kHtmlElements, kHtmlAttributes, kHtml5Elements, kHtml5Attributes}) + " public !doctype",
        kJavaScriptWords, kVbScriptWords, kPythonWords, kPhpWords, kSgmlWords};
    // Each case returns one of the statics above; the trailing return covers an enum value outside
    // the switch.
    switch (kind) {
    case WebKind::Css: return css;
    case WebKind::JavaScript: return javaScript;
    case WebKind::Php: return php;
    }
    return css;
}

// Builds a fresh vector on each call, in the order the view sets the properties. Every value is
// "1" except two: "lexer.tex.interface.default" is always "0", and "lexer.tex.comment.process" is
// "0" for pages and "1" otherwise. The views point at literals, so they outlive the call.
std::vector<std::pair<std::string_view, std::string_view>> WebLexerProperties(WebKind kind)
{
    return {
        {"fold", "1"},
        {"fold.comment", "1"},
        {"fold.compact", "1"},
        {"fold.html", "1"},
        {"fold.preprocessor", "1"},
        {"lexer.errorlist.value.separate", "1"},
        {"lexer.pascal.smart.highlighting", "1"},
        {"lexer.tex.auto.if", "1"},
        {"lexer.tex.comment.process", kind == WebKind::Php ? "0" : "1"},
        {"lexer.tex.interface.default", "0"},
        {"lexer.tex.use.keywords", "1"},
        {"tab.timmy.whinge.level", "1"},
    };
}

std::vector<std::u16string_view> WebStyleTable(WebKind kind)
{
    // The five shared entries come first, so a later entry of the kind for the same style number
    // replaces their colours when the view applies the table in order.
    std::vector<std::u16string_view> table(std::begin(kCommonStyles), std::end(kCommonStyles));
    // A kind outside the switch gets only the shared entries.
    switch (kind) {
    case WebKind::Css: table.insert(table.end(), std::begin(kCssStyles), std::end(kCssStyles)); break;
    case WebKind::JavaScript:
        table.insert(table.end(), std::begin(kJavaScriptStyles), std::end(kJavaScriptStyles));
        break;
    case WebKind::Php: table.insert(table.end(), std::begin(kPhpStyles), std::end(kPhpStyles)); break;
    }
    return table;
}
