function setTo(&x, v)
    x = v
    return 1
end
function twice(n)
    return n * 2
end
function word()
    return "7"
end
function main()
    var i = 1
    var s = twice(i) + i++ * setTo(i, 4) - i
    s = s + word() * 2 + twice(twice(s) % 5) / 2.5
    while (twice(i) < 20 && s != i)
        i = i + setTo(s, i) + twice(i--)
    end
    return s * i
end
