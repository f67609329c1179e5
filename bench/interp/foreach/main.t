function main()
    var a = array[1000000]
    for (var i = 0; i < 1000000; i++)
        a[i] = i
    end
    var total = 0.0
    foreach (v : a)
        total = total + v
    end
    return total
end
