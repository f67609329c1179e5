function none()
    return 1
end
function many(&t)
    var a = "x", b = array(1), c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i = 9
    t = t & a
    return none() + c + i
end
function down(n, &total, text)
    var mine = text & n
    var list = array(0)
    list[0] = n
    if (n == 0)
        return many(total)
    end
    var below = down(n - 1, total, mine)
    total = total & list[0]
    return below + none()
end
function main()
    var total = ""
    return down(40, total, "t") & total
end
function runaway(n)
    var keep = array(n)
    return runaway(n + 1)
end
