function main()
    var a = array()
    for (var i = 0; i < 100000; i++)
        a["k" & i] = i
    end
    var total = 0.0
    for (var i = 0; i < 100000; i++)
        total = total + a["k" & i]
    end
    return total
end
