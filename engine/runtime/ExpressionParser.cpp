// Reading an expression: tokens, operands and the operator tree.

#include "program/CompiledExpression.h"
#include "runtime/OperatorTable.h"
#include "runtime/ExpressionDepth.h"
#include "runtime/NumericPath.h"
#include "runtime/NumericTree.h"
#include "runtime/PickedForms.h"

#include <scrivcore/FormatWide.h>
#include <scrivcore/TString.h>
#include <scrivcore/TValue.h>

#include "values/ItemSplitter.h"
#include "values/NumberText.h"
#include "values/TextViews.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <tuple>
#include <type_traits>

namespace scriv {

// Operands always rank 0, so when an operator climbs, an operand below it never stops it. A higher
// rank binds more loosely: a new node climbs past every node of equal or lower rank and settles
// below the first node of higher rank.
int nodeRank(ExpNodeType type, ExpNodeKind kind)
{
    return kind == ExpNodeKind::Operand ? 0 : operatorRow(type).rank;
}

namespace {


// One leading "(" and one trailing ")", each dropped on its own.
std::u16string_view withoutOneParen(std::u16string_view text)
{
    // Each end is dropped on its own, so "(a" gives "a" and "a)" gives "a"; "((a))" loses only the
    // outer pair.
    if (!text.empty() && text.front() == u'(')
        text.remove_prefix(1);
    if (!text.empty() && text.back() == u')')
        text.remove_suffix(1);
    return text;
}

} // namespace

// Stops the reading; the failure is already recorded.
struct ParseStop {};

// The working lists of one reading. They are kept per thread and nesting
// level (a nested text is read while its expression is being read), so
// that their room serves one expression after another and what is kept is
// laid out once, at its final size (see ExpressionBlock).
struct ReadingLists {
    // Operands are pushed in reading order, and Operand nodes refer to them by index into this
    // list.
    std::vector<Operand> operands;
    std::vector<ExpNode> nodes;
    // Kept in step with nodes: newNode pushes one entry to each, so the same index serves both.
    std::vector<int32_t> parents; // each node's parent while the tree is built
    // How the reading ended.
    int32_t root = -1;
    // 0 when the reading succeeded; otherwise the code passed to syntaxFailure, or 3 for a group
    // left unclosed at the end.
    int32_t syntaxError = 0;
    CompiledExpression::Failure failure = CompiledExpression::Failure::None;
    std::unique_ptr<const std::u16string> failureMessage;

    // Empties the lists but keeps their capacity, so the next lease on this slot reuses the room.
    void clear()
    {
        operands.clear();
        nodes.clear();
        parents.clear();
        root = -1;
        syntaxError = 0;
        failure = CompiledExpression::Failure::None;
        failureMessage.reset();
    }
};

// Lends one ReadingLists from a per-thread pool for the duration of one compile. Leases nest as
// compiles nest, and the counter is simply decremented on release, so leases must end in the
// reverse order they began, which their scoped use gives.
class ReadingListsLease {
public:
    ReadingListsLease() : pool_(pool())
    {
        // All slots are taken by outer readings, so the pool grows by one. The lists are held by
        // unique_ptr, so growing the vector never moves the ReadingLists that outer leases still
        // point to.
        if (pool_.inUse == pool_.lists.size())
            pool_.lists.push_back(std::make_unique<ReadingLists>());
        lists_ = pool_.lists[pool_.inUse++].get();
    }
    ~ReadingListsLease()
    {
        // Clearing here is what stops the next reading at this level from seeing stale nodes or a
        // stale failure.
        lists_->clear();
        --pool_.inUse;
    }
    ReadingListsLease(const ReadingListsLease&) = delete;
    ReadingListsLease& operator=(const ReadingListsLease&) = delete;

    ReadingLists& lists() const { return *lists_; }

private:
    struct Pool {
        std::vector<std::unique_ptr<ReadingLists>> lists;
        std::size_t inUse = 0;
    };
    static Pool& pool()
    {
        thread_local Pool threadPool;
        return threadPool;
    }

    Pool& pool_;
    ReadingLists* lists_;
};

// The nested texts read while an array literal is read, by where they lie
// in the text and how deeply they are read. A literal's items are read
// twice, as the call's arguments and as the literal's items, and an item
// with a key holds the other reading's text after its key: without this,
// every literal written in an item would be read twice as often as the
// one around it. A text read again where it was read before, as deeply,
// takes the reading made then (see CompiledExpression::share).
class SharedReadings {
public:
    // Keeps the record for the thread while the outermost array literal
    // is read; the literals inside it add to the same record.
    class Scope;

    static SharedReadings*& active()
    {
        thread_local SharedReadings* record = nullptr;
        return record;
    }

    // Returns a shared handle to an earlier reading when the same span of text is read again at
    // the same depth with the same resolver; otherwise compiles the text with parts and records
    // it.
    CompiledExpressionPtr read(std::u16string_view text, const NameResolver* resolver)
    {
        // The key is the address of the span, not its content: two equal items at different places
        // in the text are compiled separately.
        const Key key{reinterpret_cast<std::uintptr_t>(text.data()), text.size(), ExpressionDepth::current(),
                      reinterpret_cast<std::uintptr_t>(resolver)};
        if (const auto found = readings_.find(key); found != readings_.end())
            return found->second->share();
        CompiledExpressionPtr reading = CompiledExpression::compile(text, true, resolver);
        // The record keeps its own share, so both the returned pointer and the map entry release
        // the block once each; the last release frees it.
        readings_.emplace(key, reading->share());
        return reading;
    }

private:
    // Where the text begins and its length, the depth it is read at (the
    // nesting limit may fall inside), and the resolver that binds its names.
    using Key = std::tuple<std::uintptr_t, std::size_t, int, std::uintptr_t>;
    std::map<Key, CompiledExpressionPtr> readings_; // each held by a share
};

class SharedReadings::Scope {
public:
    // Only the outermost array-literal call creates the record; inner literals and any part read
    // inside see an active record and add to it.
    explicit Scope(bool arrayLiteral)
    {
        if (arrayLiteral && !active())
            active() = &record_.emplace();
    }
    ~Scope()
    {
        // Only the scope that installed the record removes it, so inner scopes leave the outer
        // record active.
        if (record_)
            active() = nullptr;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::optional<SharedReadings> record_;
};

// Reads one expression in a single pass: readToken yields tokens, operands are decoded as they are
// met and pushed to the lists, and buildGroup links nodes into a tree by climbing ranks. Failures
// record themselves in the lists and unwind with ParseStop.
class ExpressionParser {
public:
    ExpressionParser(std::u16string_view text, ReadingLists& lists, bool withParts, const NameResolver* resolver)
        : lists_(lists), text_(text), withParts_(withParts), resolver_(resolver)
    {
    }

    // buildGroup returns at End or at a Close; a leftover depth_ means End was reached inside an
    // open group, since every nested group also returned on that End.
    void parse()
    {
        try {
            const int32_t tree = buildGroup();
            if (depth_ != 0) {
                lists_.failure = CompiledExpression::Failure::Unclosed;
                lists_.syntaxError = 3;
                return;
            }
            lists_.root = tree;
        } catch (const ParseStop&) {
            // The failure kind, code and message were already stored by the routine that threw.
            lists_.root = -1;
        }
    }

private:
    enum class TokenKind { Operand, Binary, Prefix, Open, Close, End, Invalid };
    enum class State { Start, AfterOperand, AfterBinary, AfterPrefix, AfterClose };
    struct Token {
        TokenKind kind;
        ExpNodeType type;
        // Blanks before the token count as part of it, so syntax messages show the rest of the
        // text from just after the previous token.
        std::size_t start; // where the token began, blanks before it included
        std::size_t after; // just past the token
    };

    // --- failures -------------------------------------------------------

    [[noreturn]] void syntaxFailure(int code, std::size_t restFrom)
    {
        lists_.failure = CompiledExpression::Failure::Syntax;
        lists_.syntaxError = code;
        // Failing past the end of the text yields an empty rest rather than an out-of-range
        // substring.
        const std::u16string_view rest = restFrom < text_.size() ? std::u16string_view(text_).substr(restFrom) : u"";
        lists_.failureMessage = std::make_unique<const std::u16string>(formatWideString(u"错误的表达式语句 %s", rest));
        throw ParseStop{};
    }

    [[noreturn]] void readingFailure(std::u16string message)
    {
        lists_.failure = CompiledExpression::Failure::Reading;
        lists_.failureMessage = std::make_unique<const std::u16string>(std::move(message));
        throw ParseStop{};
    }

    // --- the tree ---------------------------------------------------------

    int32_t newNode(ExpNodeType type, ExpNodeKind kind)
    {
        ExpNode node;
        node.type = type;
        node.kind = kind;
        // The parent entry starts at -1 and is set once the node is linked into the tree.
        lists_.nodes.push_back(node);
        lists_.parents.push_back(-1);
        return static_cast<int32_t>(lists_.nodes.size()) - 1;
    }

    // Each group being read has a root of its own that holds the group's
    // tree while it grows; it is not kept with the expression's nodes.
    static constexpr int32_t kGroupRoot = -2;

    // kGroupRoot names the stack-local root of whichever group is being read, not a stored node.
    ExpNode& node(int32_t index)
    {
        return index == kGroupRoot ? *groupRoot_ : lists_.nodes[static_cast<std::size_t>(index)];
    }
    // A node's parent while the tree is built: another node, the group's
    // root, or -1 for the root itself.
    int32_t& parent(int32_t index)
    {
        // The group root's parent always reads as -1, which is what stops every climb at the group
        // root; a write to it is dropped because the slot is reset on each call.
        if (index == kGroupRoot) {
            rootParent_ = -1;
            return rootParent_;
        }
        return lists_.parents[static_cast<std::size_t>(index)];
    }

    class GroupRootScope {
    public:
        // Saves the enclosing group's root and restores it when the nested group ends, on return
        // or while a ParseStop unwinds.
        GroupRootScope(ExpNode*& active, ExpNode& root) : active_(active), outer_(active) { active_ = &root; }
        ~GroupRootScope() { active_ = outer_; }
        GroupRootScope(const GroupRootScope&) = delete;
        GroupRootScope& operator=(const GroupRootScope&) = delete;

    private:
        ExpNode*& active_;
        ExpNode* outer_;
    };

    // Climbs from the current node while the new node does not bind
    // tighter, then takes the operand slot of the node where it stopped
    // as its left operand.
    void insertClimbing(int32_t fresh, int32_t& current)
    {
        // Example a - b - c: the second - climbs past b and, at equal rank, past the first -,
        // stops at the group root and takes the first - as its left operand, giving (a - b) - c.
        const int rank = nodeRank(node(fresh).type, node(fresh).kind);
        int32_t at = current;
        while (parent(at) != -1 &&
               (node(at).kind == ExpNodeKind::Operand || rank >= nodeRank(node(at).type, node(at).kind)))
            at = parent(at);
        // The node taking the operand slot pushes whatever sat there down to become its left
        // child.
        const int32_t displaced = node(at).operand;
        node(fresh).left = displaced;
        if (displaced >= 0)
            parent(displaced) = fresh;
        node(at).operand = fresh;
        parent(fresh) = at;
        current = fresh;
    }

    static bool operandAllowed(State state)
    {
        return state == State::Start || state == State::AfterPrefix || state == State::AfterBinary;
    }

    int32_t buildGroup()
    {
        // One level per group, so both parentheses and nested part readings (which compile and so
        // reenter buildGroup) count against the thread's limit.
        const ExpressionDepth::Guard nesting;
        if (nesting.tooDeep())
            readingFailure(ExpressionDepth::message());

        ExpNode rootNode;
        rootNode.type = ExpNodeType::Group;
        rootNode.kind = ExpNodeKind::Binary;
        // Each group grows its tree under its own root, so inner parentheses never link into the
        // outer group's nodes.
        const GroupRootScope rootScope(groupRoot_, rootNode);
        const int32_t root = kGroupRoot;
        int32_t current = root;
        State state = State::Start;
        for (;;) {
            const Token token = readToken();
            switch (token.kind) {
            case TokenKind::Operand: {
                if (!operandAllowed(state))
                    syntaxFailure(2, token.start);
                const int32_t fresh = newNode(ExpNodeType::Operand, ExpNodeKind::Operand);
                // readToken has already pushed the operand, so its index is the last in the list.
                node(fresh).operandIndex = static_cast<int32_t>(lists_.operands.size()) - 1;
                insertClimbing(fresh, current);
                state = State::AfterOperand;
                break;
            }
            case TokenKind::Binary:
                if (state != State::AfterOperand && state != State::AfterClose)
                    syntaxFailure(2, token.start);
                insertClimbing(newNode(token.type, ExpNodeKind::Binary), current);
                state = State::AfterBinary;
                break;
            case TokenKind::Prefix: {
                if (!operandAllowed(state))
                    syntaxFailure(1, token.start);
                // A prefix node goes straight into the current node's operand slot without
                // climbing; the operand that follows then settles under it.
                const int32_t fresh = newNode(token.type, ExpNodeKind::Prefix);
                node(current).operand = fresh;
                parent(fresh) = current;
                current = fresh;
                state = State::AfterPrefix;
                break;
            }
            case TokenKind::Open: {
                if (!operandAllowed(state))
                    syntaxFailure(1, token.start);
                // Counts the open group; the matching Close decrements it, and a leftover count is
                // reported by parse as Unclosed.
                ++depth_;
                const int32_t nested = buildGroup();
                // current stays at the node that holds the group, so a following operator climbs
                // from there and takes the whole group as one operand, as with (a + b) * c.
                node(current).operand = nested;
                parent(nested) = current;
                state = State::AfterOperand;
                break;
            }
            case TokenKind::Close:
                // A Close with no open group fails with code 3, the message starting after the
                // stray ")".
                if (depth_ == 0)
                    syntaxFailure(3, token.after);
                if (state != State::AfterOperand && state != State::AfterClose)
                    syntaxFailure(3, token.start);
                --depth_;
                return finishGroup(root, State::AfterClose, token.after);
            case TokenKind::End:
                // End may be reached inside a nested group; the outer groups then read End again
                // and finish too.
                return finishGroup(root, state, token.after);
            case TokenKind::Invalid:
                // An unknown character stops the reading; syntaxFailure never returns, so no break
                // is needed.
                syntaxFailure(6, token.start);
            }
        }
    }

    int32_t finishGroup(int32_t root, State state, std::size_t after)
    {
        // Example: "()" leaves the root's slot empty and fails with code 4; "a +" ends after a
        // binary operator and fails with code 5.
        const int32_t tree = node(root).operand;
        if (tree < 0)
            syntaxFailure(4, after);
        if (state != State::AfterOperand && state != State::AfterClose)
            syntaxFailure(5, after);
        // The tree's top is detached from this group's root; an enclosing group sets its real
        // parent.
        parent(tree) = -1;
        node(root).operand = -1;
        return tree;
    }

    // --- tokens -------------------------------------------------------------

    bool at(std::size_t i, char16_t unit) const { return i < text_.size() && text_[i] == unit; }

    Token readToken()
    {
        // start records the cursor before blanks are skipped.
        Token token{TokenKind::End, ExpNodeType::Operand, cursor_, cursor_};
        while (cursor_ < text_.size() && isBlankOrTab(text_[cursor_]))
            ++cursor_;
        if (cursor_ >= text_.size()) {
            token.after = cursor_;
            return remember(token);
        }
        // A comment ends the expression. The cursor does not move past it, so every enclosing
        // group also reads End here.
        if (at(cursor_, u'/') && at(cursor_ + 1, u'/')) {
            token.after = cursor_ + 2;
            return remember(token);
        }
        const char16_t unit = text_[cursor_];
        if (unit == u'#' || TString::isDigit(unit) || unit == u'"' || isNameStart(unit)) {
            readOperand();
            token.kind = TokenKind::Operand;
            token.after = cursor_;
            return remember(token);
        }
        // previous_ decides whether + and - are binary or prefix: in a - -b the first - follows an
        // operand and subtracts, the second follows an operator and negates.
        const bool afterOperand = previous_ == TokenKind::Operand || previous_ == TokenKind::Close;
        const char16_t next = cursor_ + 1 < text_.size() ? text_[cursor_ + 1] : 0;
        std::size_t length = 1;
        token.kind = TokenKind::Binary;
        switch (unit) {
        // Two-unit operators are matched before their one-unit forms: "!=" before "!", "<<" and
        // "<=" before "<".
        case u'!':
            if (next == u'=') {
                token.type = ExpNodeType::NotEqual, length = 2;
            } else {
                token.kind = TokenKind::Prefix, token.type = ExpNodeType::Not;
            }
            break;
        case u'&':
            token.type = next == u'&' ? (length = 2, ExpNodeType::And) : ExpNodeType::Concat;
            break;
        case u'|':
            token.type = next == u'|' ? (length = 2, ExpNodeType::Or) : ExpNodeType::BitOr;
            break;
        case u'<':
            token.type = next == u'<'   ? (length = 2, ExpNodeType::ShiftLeft)
                         : next == u'=' ? (length = 2, ExpNodeType::LessEqual)
                                        : ExpNodeType::Less;
            break;
        case u'>':
            token.type = next == u'>'   ? (length = 2, ExpNodeType::ShiftRight)
                         : next == u'=' ? (length = 2, ExpNodeType::GreaterEqual)
                                        : ExpNodeType::Greater;
            break;
        case u'=':
            token.type = next == u'=' ? (length = 2, ExpNodeType::Equal) : ExpNodeType::Assign;
            break;
        case u'%':
            token.type = ExpNodeType::Remainder;
            break;
        case u'*':
            token.type = ExpNodeType::Multiply;
            break;
        case u'/':
            token.type = ExpNodeType::Divide;
            break;
        case u'^':
            token.type = ExpNodeType::BitXor;
            break;
        case u'~':
            token.kind = TokenKind::Prefix, token.type = ExpNodeType::BitNot;
            break;
        case u'+':
            token.type = ExpNodeType::Add;
            // In prefix position + keeps the type Add but is read as a Prefix node, with no left
            // operand.
            token.kind = afterOperand ? TokenKind::Binary : TokenKind::Prefix;
            break;
        case u'-':
            token.type = afterOperand ? ExpNodeType::Subtract : ExpNodeType::Negate;
            token.kind = afterOperand ? TokenKind::Binary : TokenKind::Prefix;
            break;
        case u'(':
            token.kind = TokenKind::Open;
            break;
        case u')':
            token.kind = TokenKind::Close;
            break;
        default:
            // length 0 leaves the cursor on the bad character, which the Invalid token's failure
            // message starts from.
            token.kind = TokenKind::Invalid;
            length = 0;
            break;
        }
        cursor_ += length;
        token.after = cursor_;
        return remember(token);
    }

    Token remember(const Token& token)
    {
        // Every token updates previous_, End included.
        previous_ = token.kind;
        return token;
    }

    // --- operands -------------------------------------------------------------

    void readOperand()
    {
        Operand operand;
        // Kept for textFrom and for the failure message of a bracket or argument list that never
        // closes.
        operandStart_ = cursor_;
        const char16_t unit = text_[cursor_];
        if (unit == u'#')
            readHex(operand);
        else if (TString::isDigit(unit))
            readNumber(operand);
        else if (unit == u'"')
            readString(operand);
        else
            readName(operand);
        lists_.operands.push_back(std::move(operand));
    }

    void readHex(Operand& operand)
    {
        // digits marks the first unit after "#", so the hex digits are read without the "#" while
        // operand.text keeps it.
        const std::size_t digits = ++cursor_;
        while (cursor_ < text_.size() && TString::isHex(text_[cursor_]))
            ++cursor_;
        operand.kind = OperandKind::Hex;
        operand.text = textFrom(operandStart_);
        operand.constant = readLongPrefix(std::u16string(text_.substr(digits, cursor_ - digits)).c_str(), 16);
    }

    void readNumber(Operand& operand)
    {
        bool point = false;
        // Any number of points is taken here, so "1.2.3" is one operand and its text is left for
        // readDoublePrefix and the compile-time check.
        while (cursor_ < text_.size() && (TString::isDigit(text_[cursor_]) || text_[cursor_] == u'.')) {
            point = point || text_[cursor_] == u'.';
            ++cursor_;
        }
        operand.kind = OperandKind::Number;
        operand.text = textFrom(operandStart_);
        // The readers take a terminated text.
        const std::u16string digits(operand.text);
        if (point) {
            operand.constant = readDoublePrefix(digits.c_str());
            return;
        }
        int32_t integer = 0;
        readWholeLong(digits.c_str(), 10, integer);
        // Example: "2147483647" is read again by readWholeDouble and stored as the double
        // 2147483647.0.
        if (integer == std::numeric_limits<int32_t>::max()) {
            double real = 0;
            readWholeDouble(digits.c_str(), real);
            operand.constant = real; // the largest int and beyond read as doubles
        } else {
            operand.constant = integer;
        }
    }

    void readString(Operand& operand)
    {
        std::u16string decoded;
        // The cursor starts on the opening quote; the loop leaves it on the closing quote, which
        // is stepped over after the loop.
        for (++cursor_;; ++cursor_) {
            if (cursor_ >= text_.size())
                readingFailure(u"字符串常量中意外遇到结尾符号");
            const char16_t unit = text_[cursor_];
            if (unit == u'"')
                break;
            if (unit != u'\\') {
                decoded.push_back(unit);
                continue;
            }
            // A backslash must be followed by an escape letter inside the text; the message shows
            // the rest of the text from the backslash.
            if (cursor_ + 1 >= text_.size() || !isEscapeLetter(text_[cursor_ + 1]))
                readingFailure(formatWideString(u"字符串常量中错误的转义字符 %s", std::u16string_view(text_).substr(cursor_)));
            const char16_t pair[2] = {u'\\', text_[cursor_ + 1]};
            decoded.push_back(TString::escapeCharacter(pair));
            ++cursor_;
        }
        ++cursor_;
        operand.kind = OperandKind::String;
        operand.text = textFrom(operandStart_);
        operand.constant.setString(std::move(decoded));
    }

    void readName(Operand& operand)
    {
        while (cursor_ < text_.size() && isNamePart(text_[cursor_]))
            ++cursor_;
        operand.text = textFrom(operandStart_);
        const std::u16string_view name = operand.text;
        // Keywords are checked before brackets and calls, so "true[1]" reads true and then fails
        // on "[" as an invalid token.
        if (name == u"true" || name == u"真") {
            operand.kind = OperandKind::True;
            operand.constant = true;
            return;
        }
        if (name == u"false" || name == u"假") {
            operand.kind = OperandKind::False;
            operand.constant = false;
            return;
        }
        if (name == u"null" || name == u"空") {
            operand.kind = OperandKind::Null;
            return;
        }
        // A bracket must follow the name directly; "a [1]" reads the variable a and then fails on
        // "[".
        if (at(cursor_, u'[')) {
            if (name == u"array" || name == u"数组")
                readSequenceArray(operand);
            else
                readElementAccess(operand);
            return;
        }
        std::size_t look = cursor_;
        while (look < text_.size() && isBlankOrTab(text_[look]))
            ++look;
        // Blanks between a name and "(" are allowed for calls: "f (x)" is a call.
        if (at(look, u'(')) {
            cursor_ = look;
            readCall(operand);
            return;
        }
        // For a variable the blanks are consumed too, so "x ++" reads as x with Increment.
        cursor_ = look;
        operand.kind = OperandKind::Variable;
        operand.postfix = readPostfix();
        bindName(operand);
    }

    Postfix readPostfix()
    {
        // Postfix ++ and -- are taken into the operand, so the tokenizer never sees them; "a++ +
        // b" is the operand a++ followed by a binary +.
        if (at(cursor_, u'+') && at(cursor_ + 1, u'+')) {
            cursor_ += 2;
            return Postfix::Increment;
        }
        if (at(cursor_, u'-') && at(cursor_ + 1, u'-')) {
            cursor_ += 2;
            return Postfix::Decrement;
        }
        return Postfix::None;
    }

    // Collects a bracketed or parenthesised text from the opening unit at
    // the cursor up to its match (both included), copying string literals
    // whole. Returns false when the text ends before the match.
    bool collectGroup(char16_t open, char16_t close, std::u16string_view& collected)
    {
        // begin sits on the opening unit, so the collected text always holds at least that unit.
        const std::size_t begin = cursor_;
        int nesting = 0;
        while (cursor_ < text_.size()) {
            const char16_t unit = text_[cursor_];
            if (unit == u'"') {
                // Inside a string a backslash skips the next unit, so an escaped quote or bracket
                // neither ends the string nor changes nesting.
                for (++cursor_; cursor_ < text_.size() && text_[cursor_] != u'"'; ++cursor_) {
                    if (text_[cursor_] == u'\\')
                        ++cursor_;
                }
                if (cursor_ >= text_.size()) {
                    // A backslash as the last unit can leave the cursor one past the end, so the
                    // end is clamped before the substring is taken.
                    const std::size_t end = std::min(cursor_, text_.size());
                    readingFailure(formatWideString(u"错误的表达式 %s",
                                                    std::u16string_view(text_).substr(operandStart_, end - operandStart_)));
                }
                ++cursor_;
                continue;
            }
            ++cursor_;
            if (unit == open) {
                ++nesting;
            } else if (unit == close && --nesting == 0) {
                collected = std::u16string_view(text_).substr(begin, cursor_ - begin);
                return true;
            }
        }
        // An unmatched group collects the rest of the text; the caller marks the operand unclosed.
        collected = std::u16string_view(text_).substr(begin);
        return false;
    }

    std::u16string_view textFrom(std::size_t start) const
    {
        return std::u16string_view(text_).substr(start, cursor_ - start);
    }

    static std::u16string_view bracketInside(std::u16string_view collected, bool closed)
    {
        // Example: "[i+1]" with closed true gives "i+1"; "[i+1" with closed false also gives
        // "i+1".
        const std::size_t length = collected.size() - 1 - (closed ? 1 : 0);
        return collected.substr(1, length);
    }

    void readElementAccess(Operand& operand)
    {
        operand.kind = OperandKind::Element;
        // The name is bound before its indexes are read, so the resolver is asked for the base
        // name only.
        bindName(operand);
        // Consecutive brackets with no blanks between them, as a[1][2], read as indexes of one
        // operand.
        while (at(cursor_, u'[')) {
            std::u16string_view collected;
            const bool closed = collectGroup(u'[', u']', collected);
            operand.parts().indexTexts.push_back(bracketInside(collected, closed));
            if (withParts_)
                operand.parts().indexes.push_back(compilePart(operand.parts().indexTexts.back()));
            // An unclosed index ends the operand without a postfix; the compile-time check raises
            // on unclosedBracket.
            if (!closed) {
                operand.unclosedBracket = true;
                return;
            }
        }
        operand.postfix = readPostfix();
    }

    void readSequenceArray(Operand& operand)
    {
        operand.kind = OperandKind::SequenceArray;
        std::u16string_view collected;
        const bool closed = collectGroup(u'[', u']', collected);
        operand.parts().sizeText = bracketInside(collected, closed);
        if (!closed) {
            operand.unclosedBracket = true;
            return;
        }
        // The value list may stand after blanks, as the compile-time check
        // reads it.
        std::size_t look = cursor_;
        while (look < text_.size() && isBlankOrTab(text_[look]))
            ++look;
        if (at(look, u'(')) {
            cursor_ = look;
            // Whether the list closed is not kept here, unlike the size bracket.
            collectGroup(u'(', u')', operand.parts().listText);
        }
        if (withParts_) {
            // Only leading blanks are dropped: a blank size leaves parts().size unset.
            std::u16string_view size = operand.parts().sizeText;
            while (!size.empty() && isBlankOrTab(size.front()))
                size.remove_prefix(1);
            if (!size.empty())
                operand.parts().size = compilePart(size);
            // readElements marks the plan absent when no list was written.
            operand.parts().elements = readElements(operand.parts().listText);
        }
    }

    void readCall(Operand& operand)
    {
        operand.kind = OperandKind::Call;
        // array(...) and 数组(...) are both calls and array literals; both plans are made from the
        // same list text.
        operand.parts().arrayLiteral = operand.text == u"array" || operand.text == u"数组";
        collectGroup(u'(', u')', operand.parts().listText);
        // Without parts only the texts are kept, which is what the compile-time check reads.
        if (!withParts_)
            return;
        // The scope covers both readings, so the literal's items reuse the readings made for the
        // arguments.
        const SharedReadings::Scope sharing(operand.parts().arrayLiteral);
        operand.parts().arguments = readArguments(operand.parts().listText);
        if (operand.parts().arrayLiteral)
            operand.parts().literal = readArrayLiteral(operand.parts().listText);
    }

    // --- lists ----------------------------------------------------------------

    // Splits a list; on a malformed string fills plan.failure with the
    // message the kind of list raises and returns false.
    bool splitList(std::u16string_view inside, std::u16string_view written, bool arguments, ListPlan& plan,
                   std::vector<std::u16string_view>& items)
    {
        // Stops at the first malformed item; the items already split are left in the list.
        ItemSplitter splitter(inside);
        while (!splitter.done()) {
            std::u16string_view item;
            std::size_t problemAt = 0;
            const auto status = splitter.next(item, problemAt);
            if (status == ItemSplitter::Status::BadEscape) {
                plan.failure = formatWideString(arguments ? u"%s 错误的函数调用实参列表,不正确的转义字符 %s"
                                                          : u"%s 错误的全局数组定义,不正确的转义字符 %s",
                                                written, inside.substr(problemAt));
                return false;
            }
            if (status == ItemSplitter::Status::Unterminated) {
                plan.failure = formatWideString(arguments ? u"%s 错误的函数调用实参列表,字符串没有正确的结尾 \" 符号"
                                                          : u"%s 错误的全局数组定义,字符串没有正确的结尾 \" 符号",
                                                written);
                return false;
            }
            items.push_back(item);
        }
        return true;
    }

    ListPlan readArguments(std::u16string_view written)
    {
        ListPlan plan;
        plan.present = true;
        // Example: " ( a , b ) " is trimmed, loses its outer parentheses and is trimmed again,
        // giving "a , b".
        const std::u16string_view inside = trimmedView(withoutOneParen(trimmedView(written)));
        std::vector<std::u16string_view> items;
        if (inside.empty() || !splitList(inside, written, true, plan, items))
            return plan;
        for (std::u16string_view item : items) {
            ListItem entry;
            entry.text = trimmedView(item);
            // An empty item still gets an entry, without a value, so entries keep their positions.
            if (!entry.text.empty()) {
                entry.value = compilePart(entry.text);
                entry.localSlot = entry.value->loneLocalSlot();
                // The pointer refers into the item's own compiled block, which entry.value keeps
                // alive.
                if (const Operand* lone = entry.value->loneOperand(); lone && isWrittenValue(lone->kind))
                    entry.literal = &lone->constant;
                // runsNothing is cleared by any item that is neither a lone local nor a written
                // value.
                if (entry.localSlot < 0 && !entry.literal)
                    plan.runsNothing = false;
            }
            plan.items.push_back(std::move(entry));
        }
        return plan;
    }

    ListPlan readElements(std::u16string_view written)
    {
        ListPlan plan;
        plan.present = !written.empty();
        const std::u16string_view inside = trimmedView(withoutOneParen(trimmedView(written)));
        std::vector<std::u16string_view> items;
        if (inside.empty() || !splitList(inside, written, false, plan, items))
            return plan;
        for (std::u16string_view item : items) {
            ListItem entry;
            // Unlike arguments, items keep their blanks and every item is compiled, empty or not.
            entry.text = item;
            entry.value = compilePart(entry.text);
            plan.items.push_back(std::move(entry));
        }
        return plan;
    }

    ListPlan readArrayLiteral(std::u16string_view written)
    {
        ListPlan plan;
        plan.present = true;
        // The written text here starts with "(" as collectGroup left it, so it is not trimmed
        // before the parentheses are dropped.
        const std::u16string_view inside = trimmedView(withoutOneParen(written));
        std::vector<std::u16string_view> items;
        if (inside.empty() || !splitList(inside, written, false, plan, items))
            return plan;
        for (std::u16string_view item : items) {
            while (!item.empty() && isBlankOrTab(item.front()))
                item.remove_prefix(1);
            ListItem entry;
            std::size_t valueStart = 0;
            // Items with a key have their value read from valueStart onward; items without one
            // keep their whole text as the value.
            if (const auto keyLength = findItemKey(item, valueStart)) {
                readItemKey(item.substr(0, *keyLength), entry);
                item = item.substr(valueStart);
            }
            entry.text = trimmedView(item);
            // An item whose key could not be read gets no value.
            if (entry.key != ListItem::Key::Skip)
                entry.value = compilePart(entry.text);
            plan.items.push_back(std::move(entry));
        }
        return plan;
    }

    static void readItemKey(std::u16string_view keyText, ListItem& entry)
    {
        TValue key;
        const std::u16string owned(keyText);
        // Skip is the default, kept when the key is not a constant or is a constant of another
        // type.
        entry.key = ListItem::Key::Skip;
        if (!TValue::ArrayDefsetConstant(&key, owned.c_str()))
            return;
        if (key.type() == TVAR_INT) {
            entry.key = ListItem::Key::Integer;
            entry.integerKey = key.getInt();
        } else if (key.type() == TVAR_DOUBLE) {
            // Doubles are truncated toward zero: 3.9 gives 3 and -2.5 gives -2; a value outside
            // int32, such as 1e10, and NaN, for which both comparisons fail, give INT32_MIN.
            const double whole = std::trunc(key.getDouble());
            entry.key = ListItem::Key::Integer;
            entry.integerKey = whole >= -2147483648.0 && whole <= 2147483647.0 ? static_cast<int32_t>(whole)
                                                                                : std::numeric_limits<int32_t>::min();
        } else if (key.type() == TVAR_STRING) {
            entry.key = ListItem::Key::Text;
            entry.textKey = key.stringStorage();
        }
    }

    CompiledExpressionPtr compilePart(std::u16string_view text) const
    {
        // Inside an array literal parts go through the shared record; elsewhere each part is
        // compiled on its own, with parts and the same resolver.
        if (SharedReadings* readings = SharedReadings::active())
            return readings->read(text, resolver_);
        return CompiledExpression::compile(text, true, resolver_);
    }

    void bindName(Operand& operand) const
    {
        // Without a resolver the operand's localSlot keeps its default.
        if (resolver_)
            operand.localSlot = (*resolver_)(operand.text);
    }

    ReadingLists& lists_;
    // Points at the stack-local root of the innermost group being read; null outside buildGroup.
    ExpNode* groupRoot_ = nullptr; // the root of the group being read
    int32_t rootParent_ = -1;
    std::u16string_view text_;
    bool withParts_;
    const NameResolver* resolver_;
    std::size_t cursor_ = 0;
    std::size_t operandStart_ = 0; // where the operand being read begins
    // Open parentheses not yet matched.
    int depth_ = 0;
    // Starts as Invalid, so a leading + or - reads as a prefix.
    TokenKind previous_ = TokenKind::Invalid;
};

// Lays an expression out in one block: the expression, its operands, its
// nodes, its text. The operands' texts are moved over from the text that
// was read to the block's copy.
class ExpressionBlock {
public:
    // Builds a single allocation and placement-constructs the expression at its start. The layout
    // follows the expression's own offsets, and the block is freed with ::operator delete in
    // CompiledExpressionRelease.
    static CompiledExpression* make(std::u16string_view text, ReadingLists& lists)
    {
        // Where the expression places them (operandsAt, nodesAt, textAt).
        const std::size_t size = CompiledExpression::operandsAt() + lists.operands.size() * sizeof(Operand) +
                                 lists.nodes.size() * sizeof(ExpNode) + text.size() * sizeof(char16_t);
        auto* expression = new (::operator new(size)) CompiledExpression();
        // Counts are stored before the data pointers are used, since those pointers are placed
        // from the counts.
        expression->operandCount_ = static_cast<uint32_t>(lists.operands.size());
        expression->nodeCount_ = static_cast<uint32_t>(lists.nodes.size());
        expression->textLength_ = static_cast<uint32_t>(text.size());
        // Nothing below throws, so the block is whole once it exists.
        static_assert(std::is_nothrow_move_constructible_v<Operand>);
        // The text is copied first so that every view can be moved to the copy as its operand is
        // moved over.
        char16_t* textCopy = expression->textData();
        std::copy(text.begin(), text.end(), textCopy);
        const Rebase rebase{text, textCopy};
        Operand* operands = expression->operandData();
        for (Operand& operand : lists.operands) {
            rebase.operand(operand);
            new (operands++) Operand(std::move(operand));
        }
        std::uninitialized_copy(lists.nodes.begin(), lists.nodes.end(), expression->nodeData());

        expression->root_ = lists.root;
        // rootType_ is set only when there is a tree; a failed reading leaves it as constructed.
        if (lists.root >= 0)
            expression->rootType_ = lists.nodes[static_cast<std::size_t>(lists.root)].type;
        expression->syntaxError_ = lists.syntaxError;
        expression->failure_ = lists.failure;
        // The message's ownership passes to the expression; the lists are cleared when their lease
        // ends.
        expression->failureMessage_ = std::move(lists.failureMessage);
        return expression;
    }

private:
    // Moves views into the text that was read over to the block's copy.
    struct Rebase {
        std::u16string_view from;
        const char16_t* to;

        void view(std::u16string_view& text) const
        {
            const char16_t* begin = from.data();
            // Only views that start inside the read text, its end included for empty views, are
            // moved. Example: a view at offset 4 becomes to + 4 with the same length; views into
            // other storage stay as they are.
            if (text.data() >= begin && text.data() <= begin + from.size())
                text = std::u16string_view(to + (text.data() - begin), text.size());
        }
        void list(ListPlan& plan) const
        {
            for (ListItem& item : plan.items)
                view(item.text);
        }
        void operand(Operand& operand) const
        {
            view(operand.text);
            // Operands without parts have only their own text to move.
            if (!operand.hasParts())
                return;
            OperandParts& parts = operand.parts();
            for (std::u16string_view& index : parts.indexTexts)
                view(index);
            view(parts.listText);
            view(parts.sizeText);
            list(parts.arguments);
            list(parts.literal);
            list(parts.elements);
        }
    };
};

CompiledExpression::~CompiledExpression()
{
    // The operands were placement-constructed in the block, so each one is destroyed by hand.
    Operand* operands = operandData();
    for (uint32_t i = 0; i < operandCount_; ++i)
        operands[i].~Operand();
}

void CompiledExpressionRelease::operator()(const CompiledExpression* expression) const noexcept
{
    if (!expression)
        return;
    // Each share adds one owner; releases are counted down, and only the final release destroys
    // and frees the block.
    if (expression->otherOwners_ > 0) {
        --expression->otherOwners_;
        return;
    }
    expression->~CompiledExpression();
    ::operator delete(const_cast<CompiledExpression*>(expression));
}

CompiledExpressionPtr CompiledExpression::share() const
{
    // Each share returned here must be released once for the block to be freed.
    ++otherOwners_;
    return CompiledExpressionPtr(this);
}

CompiledExpressionPtr CompiledExpression::compile(std::u16string_view text, bool withParts,
                                                  const NameResolver* resolver)
{
    CompiledExpressionPtr made;
    CompiledExpression* compiled = nullptr;
    {
        // A nested compile, started by a part reading inside this parse, takes the next lease in
        // the pool and returns it before this one ends.
        const ReadingListsLease lease;
        ReadingLists& lists = lease.lists();
        ExpressionParser(text, lists, withParts, resolver).parse();
        compiled = ExpressionBlock::make(text, lists);
        // Held by made at once, so the block is released if a later step throws.
        made.reset(compiled);
    }
    const ExpNode* nodes = compiled->nodeData();
    for (uint32_t i = 0; i < compiled->nodeCount_; ++i) {
        const ExpNode& node = nodes[i];
        // Only a left side that is directly an operand is marked; parentheses make no node, so (x)
        // = 1 marks x as well.
        if (node.type == ExpNodeType::Assign && node.left >= 0 && nodes[node.left].type == ExpNodeType::Operand)
            compiled->operandData()[nodes[node.left].operandIndex].assignTarget = true;
    }
    compiled->numericWay_ = readNumericWay(*compiled, compiled->numeric_, compiled->numericCalls_);
    // The in-place way is read only when no numeric way was found.
    if (!compiled->numericWay_)
        compiled->inPlace_ = readInPlaceWay(*compiled, compiled->place_);
    compiled->picked_ = pickForm(*compiled);
    if (const Operand* lone = compiled->loneOperand(); lone && lone->kind == OperandKind::Variable) {
        // Example: "i++" alone gives {slot of i, 1}, "i--" gives {slot, -1}, and "i" gives {slot,
        // 0}.
        const int32_t step = lone->postfix == Postfix::Increment ? 1 : lone->postfix == Postfix::Decrement ? -1 : 0;
        compiled->loneLocalStep_ = {lone->localSlot, step};
    }
    return made;
}

} // namespace scriv
