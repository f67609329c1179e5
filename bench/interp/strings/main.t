function main()
    var chunk = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyzAB"
    var s = ""
    for (var i = 0; i < 10000; i++)
        s = s & chunk
    end
    return s == s
end
