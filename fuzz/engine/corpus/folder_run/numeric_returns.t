function mix(a, b, c)
    return a + b * 2 - c
end
function ratio(a, b)
    return a / b
end
function bump(a)
    return (a = a + 1) * a
end
function both(a, b)
    return a && b || a < b
end
function later(a, b, c)
    return a + b + c
    var unused
end
function loop()
    var total = 0
    for (var i = 0; i < 100; i++)
        total = mix(total, i, 3) % 1000000007
        total = total + ratio(i, 7) + bump(i) + later(i, 2, 1)
    end
    var t = "x"
    var r = mix(t, 1, 2)
    return both(total, 0) + ratio(total, 0)
end
function deep(n)
    if (n > 0)
        return deep(n - 1)
    end
    return mix(n, 2.5, 1)
end
function main()
    return deep(1200) + loop()
end
