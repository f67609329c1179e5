function main()
    var inside = 0
    for (var y = 0; y < 400; y++)
        var ci = y * 2.0 / 400 - 1.0
        for (var x = 0; x < 400; x++)
            var cr = x * 3.0 / 400 - 2.0
            var zr = 0.0
            var zi = 0.0
            var n = 0
            while (n < 100 && zr * zr + zi * zi < 4.0)
                var t = zr * zr - zi * zi + cr
                zi = 2.0 * zr * zi + ci
                zr = t
                n++
            end
            if (n == 100)
                inside++
            end
        end
    end
    return inside
end
