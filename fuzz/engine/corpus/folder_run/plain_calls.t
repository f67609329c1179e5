function mix(a, b, c)
    a = a + 1
    return a + b * 2 - c
end
function grow(a, b = 2)
    a[0] = b
    return a[0]
end
function swap(&x, &y)
    var t = x
    x = y
    y = t
    return x
end
function fib(n)
    if (n < 2)
        return n
    elseif (n > 30)
        return n / 0
    end
    return fib(n - 1) + fib(n - 2)
end
function pick(n)
    while (n > 0)
        if (n == 3)
            return n * 100
        end
        n--
    end
    return
end
function main(p)
    var total = 0
    var i = 5
    var arr = array(1, 2, 3)
    for (var k = 0; k < 20; k++)
        total = mix(total, k, 3) % 1000000007
    end
    total = total + grow(arr) + grow((arr), i) + arr[0]
    total = total + swap(i, total) + fib(i) + fib(12) * fib(3) - fib(2)
    total = total + mix(i, "2", 1.5) + pick(7) + pick(p)
    return total + fib(p)
end
