function main()
    var a = array()
    for (var i = 0; i < 1000000; i++)
        a[i] = i * 3
    end
    var seed = 99
    var total = 0
    for (var i = 0; i < 1000000; i++)
        seed = (seed * 1103 + 12345) % 1000003
        total = (total + a[seed % 1000000]) % 1000000007
    end
    return total
end
