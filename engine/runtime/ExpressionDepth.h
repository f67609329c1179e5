#pragma once

// Counts how deeply expressions nest on this thread -- parentheses, and
// the indexes, arguments and array literals read inside an expression --
// so that deep input ends with the engine's own error instead of
// exhausting the native stack.

#include <string>

namespace scriv {

class ExpressionDepth {
public:
    static constexpr int kLimit = 200;

    class Guard {
    public:
        // The thread's counter is found once: finding it costs a call.
        Guard() : level_(level()) { ++level_; }
        ~Guard() { --level_; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        bool tooDeep() const { return level_ > kLimit; }

    private:
        int& level_;
    };

    static std::u16string message() { return u"表达式嵌套层次过深"; }
    // How deeply the thread is nested now.
    static int current() { return level(); }

private:
    static int& level()
    {
        thread_local int depth = 0;
        return depth;
    }
};

} // namespace scriv
