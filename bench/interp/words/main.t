function main()
    var counts = array()
    var seed = 7
    for (var i = 0; i < 900000; i++)
        seed = (seed * 1103 + 12345) % 1000003
        var word = "w" & (seed % 20000)
        counts[word] = counts[word] + 1
    end
    var distinct = 0
    var most = 0
    foreach (c : counts)
        distinct++
        if (c > most)
            most = c
        end
    end
    return distinct * 1000 + most
end
