function mix(a, b, c)
    return a + b * 2 - c
end

function main()
    var total = 0
    for (var i = 0; i < 5000000; i++)
        total = mix(total, i, 3) % 1000000007
    end
    return total
end
