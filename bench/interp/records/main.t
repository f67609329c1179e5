var items = array()

function swap(i, j)
    var t = items[i]
    items[i] = items[j]
    items[j] = t
end

function quicksort(lo, hi)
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
            quicksort(lo, j)
            lo = i
        else
            quicksort(i, hi)
            hi = j
        end
    end
end

function main()
    var seed = 12345
    for (var i = 0; i < 200000; i++)
        seed = (seed * 1103 + 12345) % 1000003
        items[i] = array(seed, i)
    end
    quicksort(0, 199999)
    var check = 0
    for (var i = 0; i < 200000; i = i + 1000)
        check = (check + items[i][0] * 7 + items[i][1]) % 1000000007
    end
    return check
end
