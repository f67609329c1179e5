var g = 4

function mix(&r, d)
    var a = array()
    for (var i = 0; i < 20; i++)
        a[i] = i * 3 - 7
    end
    var t = 0
    var s = 2147483600
    var x = 1.5
    for (var i = 0; i < 20; i++)
        s = s + (i * i) % 7
        t = (t + a[(s % 20 + 20) % 20]) % 1000003
        x = x * 1.5 - x / 3.0
        r = r + i
        t = t - (g * i) / d
        if (i % 4 == 0 && x > 2.5 || i >= 19)
            t = t + a[i] * -1
        end
    end
    var z = a[3] + 0.5
    z = (z + a[5]) % d
    return t + s + x + z
end

function main()
    var r = 0
    var n = mix(r, 3)
    var m = mix(r, 0)
    return n + r + m
end
