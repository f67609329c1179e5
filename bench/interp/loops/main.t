function main()
    var s = 0
    for (var i = 0; i < 10000; i++)
        for (var j = 0; j < 1000; j++)
            s = s + (i * j) % 7
        end
    end
    return s
end
