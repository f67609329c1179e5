var items = array()
var limit = 3
var words = array("5", "x")
var keyed = array()

function swap(i, j)
    var t = items[i]
    items[i] = items[j]
    items[j] = t
end

function sort(lo, hi)
    while (lo < hi)
        var pivot = items[(lo + hi) / 2][0]
        var i = lo
        var j = hi
        while (i <= j)
            while (items[i][0] < pivot)
                i++
            end
            while (items[j][0] > pivot)
                j--
            end
            if (i <= j)
                swap(i, j)
                i++
                j--
            end
        end
        if (j - lo < hi - i)
            sort(lo, j)
            lo = i
        else
            sort(i, hi)
            hi = j
        end
    end
end

function reads(&arr, k)
    keyed["2"] = 20
    keyed["0"] = 5.5
    var n = 0
    while (keyed[n] < 10 && n < 8)
        n = n + 2
    end
    if (arr[k][1] * limit > words[0] - items[k + 40][0] / 0)
        n = -1
    end
    return n + arr[1.5][0] + items[limit][limit - 3] % 7
end

function main()
    var seed = 11
    for (var i = 0; i < 40; i++)
        seed = (seed * 1103 + 12345) % 1009
        items[i] = array(seed, i)
    end
    sort(0, 39)
    return reads(items, 2) + items[(3 + 8) / 2][0] * items[39][1]
end
