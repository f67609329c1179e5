var g = 3

function walk(&r, q)
    var s = 0
    var n = 0
    for (var i = 2147483640; i != -2147483640; i++)
        var t = i % 5
        s = s + t * q
        n++
    end
    var j = 10
    while (j >= g)
        var u = (j * 1.5 + s) * (q - 0.5)
        s = (s + j) % 1000
        r = r + u
        j--
    end
    var k = 0
    while (k < q)
        k = k + 1
        s = s + 10 / (q - k + 1)
    end
    if (s <= q)
        s = -s
    end
    return s + n + r
end

function main()
    var r = 0.5
    var a = walk(r, 4)
    var b = walk(r, "7")
    var c = walk(r, 0)
    return a + b + c + r
end
