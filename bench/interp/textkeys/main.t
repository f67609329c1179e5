function main()
    var a = array()
    for (var i = 0; i < 1000000; i++)
        a["k" & i] = i
    end
    var total = 0
    for (var i = 0; i < 1000000; i++)
        total = total + a["k" & i] % 1000
    end
    return total
end
