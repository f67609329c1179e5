function fib(n)
    if (n < 2)
        return n
    end
    return fib(n - 1) + fib(n - 2)
end
function pick(a, b)
    if (twice(a) > twice(b))
        return twice(a) / 2
    elseif (a == b)
        return less(a, b) + 1
    else
        return b % a
    end
    return 0
end
function twice(x)
    return x * 2
end
function less(x, y)
    return x < y
end
function other(x, y)
    var z = x * 10
    return z + y
end
function mixed(a, b)
    if (a > 3)
        return other(a, b) + mixed(a - 1, b)
    end
    return other(b, a) + b
end
function down(n)
    if (n > 0)
        return down(n - 1)
    end
    return 10 / (n + 1)
end
function main()
    var s = fib(15) + pick(3, 4) + pick(4, 4) + pick(1, 2)
    s = s + mixed(5, 1.5) + down(20)
    return s + pick(0, 2)
end
function long()
    return down(2000) + fib(40)
end
